#pragma once
// Folders only this user can write to. The system's temporary folder is shared by every user of
// the machine on Linux: anyone can plant a file or a symbolic link there under a name a program
// of the server will use. So each session of NWT works in a fresh folder of its own (mode 0700),
// and nothing is started from a folder another user could have written to.
#include <QString>

namespace Nwt::PrivateFolder {

// Makes a fresh private folder under the system's temporary folder and makes it the temporary
// folder of this process and of the programs it starts (TMPDIR; TMP and TEMP on Windows), so
// that QDir::tempPath() names it from now on. Its path; empty when none could be made (the
// system's folder then stays in use, and a warning is logged). Call once, early, before threads.
QString installSessionTemporaryFolder();

// A fresh private folder under parent, named prefix and random letters; empty when none could be
// made. It stays when the program ends (a program started from it still runs then).
QString create(const QString& parent, const QString& prefix);

// True when path is a real folder (not a symbolic link) owned by this user that no other user may
// write to.
bool isPrivate(const QString& path);

} // namespace Nwt::PrivateFolder
