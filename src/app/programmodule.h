#pragma once
// The modules beside the program that hold what only some clients need (the web engine's windows,
// the sound player), loaded on first use: loadProgramModule loads the module once, resolves every
// symbol it needs from the program (a module that does not fit this program fails here, with the
// name, instead of in the middle of a window) and calls its entry, which installs what it brings.
//
// GUI thread only.
#include <QString>

namespace Nwt {

// Where a module is looked for: beside the program (QLibrary adds the platform's suffix).
QString programModulePath(const QString& baseName);

// Loads the module and calls its entry (extern "C" void entry()); false, logged with what, when
// either cannot be had. A module loaded once is not loaded again.
bool loadProgramModule(const QString& baseName, const char* entry, const QString& what);

} // namespace Nwt
