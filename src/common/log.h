#pragma once
#include <QDateTime>
#include <QString>

namespace Nwt {

// Appends "[HH:mm - dd.MM.yyyy] text" to logs/NWT.log ("NWT") or logs/calltree.log ("CALLTREE")
// under the program's folder; other channels write nothing.
void logMessage(const QString& channel, const QString& text);
// The same line without the file, for tests and for the log writer itself.
QString formatLogLine(const QDateTime& when, const QString& text);
// Folder that receives "logs/"; defaults to the program's folder, NWT_LOG_DIR overrides it.
QString logFolder();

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
