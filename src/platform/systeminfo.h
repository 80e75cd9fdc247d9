#pragma once
// What NWT asks of the running system: its version (for the log and the rule that updates need
// Windows 7 or higher) and the name of the user logged in at the workstation.
#include <QOperatingSystemVersion>
#include <QString>

namespace Nwt {

// The version of the running system as the system names it ("12" on Debian 12, "10" on Windows 10).
QString systemVersion();

// True on Windows 95, 2000, XP and Vista, where an update is refused: updates need Windows 7 or
// higher. False on every other system, Windows or not.
bool updatesNeedNewerWindows();
bool updatesNeedNewerWindows(const QOperatingSystemVersion& system);

// The workstation user's login name from the session's environment; empty when it is not set.
QString workstationUserName();

} // namespace Nwt
