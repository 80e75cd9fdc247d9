#pragma once
// The update check a 4GL main program's start asks for. The screen handler decides whether it runs
// (never from a backup installation, only when the server told its 4GL version); the application
// layer, which knows the login window, installs what runs it.
#include <functional>

namespace Nwt {

void setProgramStartUpdateCheck(std::function<void()> check);
// Runs the installed check, if any; false when none is installed.
bool runProgramStartUpdateCheck();

} // namespace Nwt
