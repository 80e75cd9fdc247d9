#pragma once
// Starts a program the user asked for (the remote-support program) without waiting for it. The
// path travels as one argument, never through a shell, so blanks or quotes in it change nothing.
#include <QString>
#include <QStringList>

namespace Nwt {

struct ProgramCommand {
    QString program;
    QStringList arguments;
};

// What runs for a program path. Windows hands the file to its protocol handler:
// "C:\QS\QUENDA_QS.exe" -> rundll32 {"url.dll,FileProtocolHandler", "C:\QS\QUENDA_QS.exe"};
// elsewhere the program itself runs: "/opt/qs/QUENDA_QS" -> "/opt/qs/QUENDA_QS" {}.
ProgramCommand programStartCommand(const QString& path);

// False when the program could not be started (missing, not executable).
bool startProgram(const QString& path);

} // namespace Nwt
