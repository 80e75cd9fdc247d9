/*
 * Routes Qt's messages and the program's own log texts to a log file or to stderr.
 * installMessageHandler() puts messageHandler() in Qt's path, which drops everything until
 * setMessageHandlerReady(true) and then picks the file or stderr by setMessageLogging(). File
 * output goes through logMessage(), which works out the folder anew for each line. The switches
 * are atomic because messages can come from any thread.
 */
#include "log.h"
#include "installation.h"
#include "trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Nwt {

std::atomic<bool> g_traceEnabled { false };

namespace {
const QString kDebugOn = QStringLiteral("nwt.*.debug=true");
const QString kDebugOff = QStringLiteral("nwt.*.debug=false");
} // namespace

// Passing false clears only the flag; the debug rule stays in force until silenceDebugOutput()
// replaces it.
void setTraceEnabled(bool on)
{
    g_traceEnabled.store(on);
    if (on)
        QLoggingCategory::setFilterRules(kDebugOn);
}

void silenceDebugOutput() { QLoggingCategory::setFilterRules(kDebugOff); }

// Turns "void Nwt::Foo::bar(const QString&)" into "Foo::bar".
QString traceFunctionName(const char* prettyFunction)
{
    // Strip the return type and the parameter list of the compiler's signature.
    QString name = QString::fromLatin1(prettyFunction);
    // The parameters go first, since their spaces would mislead the search for the end of the
    // return type.
    int paren = name.indexOf(QLatin1Char('('));
    if (paren >= 0)
        name.truncate(paren);
    int space = name.lastIndexOf(QLatin1Char(' '));
    if (space >= 0)
        name = name.mid(space + 1);
    // In "char *Nwt::name" the mark sticks to the name and would hide the "Nwt::" prefix from the
    // test below.
    while (name.startsWith(QLatin1Char('*')) || name.startsWith(QLatin1Char('&')))
        name.remove(0, 1);
    if (name.startsWith(QLatin1String("Nwt::")))
        name.remove(0, 5);
    return name;
}

namespace {
std::atomic<bool> handlerReady { false };
std::atomic<bool> loggingOn { false };
} // namespace

QString formatLogLine(const QDateTime& when, const QString& text)
{
    return QLatin1Char('[') + when.toString(QStringLiteral("HH:mm")) + QStringLiteral(" - ")
        + when.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("] ") + text + QLatin1Char('\n');
}

QString logFolderFor(const QString& programFolder)
{
    // A user cannot write into a package's folder (and must not even as root): the log would be lost.
    if (!isPackageInstall(programFolder) && QFileInfo(programFolder).isWritable())
        return programFolder;
    return userStateFolder();
}

// NWT_LOG_DIR wins without a check for a package install or for write access.
QString logFolder()
{
    const QString dir = qEnvironmentVariable("NWT_LOG_DIR");
    if (!dir.isEmpty())
        return dir;
    return logFolderFor(QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath());
}

QString logFilePath() { return QDir(logFolder()).filePath(QStringLiteral("logs/NWT.log")); }

// Knows two channels, each with its own file; text for any other channel is dropped before a
// folder is made.
void logMessage(const QString& channel, const QString& text)
{
    QString fileName;
    if (channel == QLatin1String("NWT"))
        fileName = QStringLiteral("NWT.log");
    else if (channel == QLatin1String("CALLTREE"))
        fileName = QStringLiteral("calltree.log");
    else
        return;
    QDir dir(logFolder());
    // Repeated for each message, so logging recovers when the folder is deleted while the program
    // runs.
    dir.mkpath(QStringLiteral("logs"));
    QFile file(dir.filePath(QStringLiteral("logs/") + fileName));
    if (!file.open(QIODevice::Append | QIODevice::Text)) {
        // Written straight to stderr: a Qt warning here could lead back into this function through
        // messageHandler().
        fputs("cannot open file to log NWT messages.\n", stderr);
        return;
    }
    file.write(formatLogLine(QDateTime::currentDateTime(), text).toUtf8());
}

void setMessageHandlerReady(bool ready) { handlerReady.store(ready); }
void setMessageLogging(bool on) { loggingOn.store(on); }
bool messageLogging() { return loggingOn.load(); }

namespace {
void messageHandler(QtMsgType type, const QMessageLogContext&, const QString& msg)
{
    if (!handlerReady.load() || type == QtInfoMsg)
        return;
    if (loggingOn.load()) {
        const char* format = "[Debug] - %1";
        switch (type) {
        case QtWarningMsg: format = "[WARNING] - %1"; break;
        case QtCriticalMsg: format = "[CRITICAL] - %1"; break;
        case QtFatalMsg: format = "[FATAL] - %1"; break;
        default: break;
        }
        // The message is inserted as an argument, so percent signs in it survive: "90% full" as a
        // warning becomes "[WARNING] - 90% full".
        logMessage(QStringLiteral("NWT"), QString::fromLatin1(format).arg(msg));
    } else {
        // These are printf formats, unlike the QString ones above; each needs exactly one %s.
        const char* format = "Debug: %s\n";
        switch (type) {
        case QtWarningMsg: format = "Warning: %s\n"; break;
        case QtCriticalMsg: format = "Critical1: %s\n"; break;
        case QtFatalMsg: format = "Fatal: %s\n"; break;
        default: break;
        }
        fprintf(stderr, format, msg.toLocal8Bit().constData());
    }
    if (type == QtFatalMsg)
        abort();
}
} // namespace

void installMessageHandler() { qInstallMessageHandler(messageHandler); }

} // namespace Nwt
