#pragma once
#include <QDateTime>
#include <QString>

namespace Nwt {

// Appends "[HH:mm - dd.MM.yyyy] text" to logs/NWT.log ("NWT") or logs/calltree.log ("CALLTREE")
// under logFolder(); other channels write nothing.
void logMessage(const QString& channel, const QString& text);
// The same line without the file, for tests and for the log writer itself.
QString formatLogLine(const QDateTime& when, const QString& text);
// Folder that receives "logs/": NWT_LOG_DIR when set, else logFolderFor(the program's folder).
QString logFolder();
// A portable copy whose folder is writable logs beside the program; a package install, or a
// folder the user cannot write, logs into the user's state folder (~/.local/state/nwt).
QString logFolderFor(const QString& programFolder);
// The file that NWT's messages go to.
QString logFilePath();

// Process-wide message handler. It stays silent until the main frame says it exists;
// with message logging on, messages go to NWT.log, otherwise to standard error.
void installMessageHandler();
void setMessageHandlerReady(bool ready);
void setMessageLogging(bool on);
bool messageLogging();

// Turns the debug output of every "nwt.*" category off, traces included: a benchmark prints only
// its numbers. Warnings still come through.
void silenceDebugOutput();

} // namespace Nwt
