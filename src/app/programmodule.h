#pragma once
// The modules beside the program that hold what only some clients need (the web engine's windows,
// the sound player), loaded on first use: loadProgramModule loads the module once, resolves every
// symbol it needs from the program (a module that does not fit this program fails here, with the
// name, instead of in the middle of a window) and calls its entry, which installs what it brings.
//
// GUI thread only.
#include <QString>

namespace Nwt {

// Loads the module from beside the program and calls its entry (extern "C" void entry());
// false, logged with what, when either cannot be had. A module loaded once is not loaded again.
bool loadProgramModule(const QString& baseName, const char* entry, const QString& what);

// Whether loadProgramModule has loaded the module.
bool isProgramModuleLoaded(const QString& baseName);

} // namespace Nwt
