#pragma once
// How this copy of NWT was installed. The system package ships the file "package-install" in the
// program folder: the package manager owns that folder and brings the updates, so the program
// never replaces itself there and logs into the user's state folder. A portable copy (unpacked by
// hand or built) has no such file: it updates itself and logs beside the program while it may
// write there.
#include <QString>

namespace Nwt {

inline constexpr const char* packageMarkerName = "package-install";

// The running program's folder (or programFolder) holds the package's marker file.
bool isPackageInstall(const QString& programFolder = {});
// The user's state folder for NWT: $XDG_STATE_HOME/nwt, else ~/.local/state/nwt.
QString userStateFolder();

} // namespace Nwt
