/*
 * Starts the programs that open files and links, send mail and dial, on Windows and on xdg
 * desktops. Each operation takes its command line or link from DesktopCommands, after looking up
 * the registry or the desktop entries where needed, and the launches end in startDetached.
 * defaultProgram only finds a command; runAndWait is the function that starts one and follows the
 * process by its id. An empty command means that no program was found, and startDetached turns it
 * into false.
 */
#include "platform/desktop.h"

#include "common/trace.h"
#include "platform/desktopcommands.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#ifdef Q_OS_WIN
#include <QSettings>
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace Nwt::Desktop {

namespace {

// The first element is the program, the rest its arguments. Standard input is the null device, so
// the program cannot read from this process's input. pid stays untouched when the command is
// empty.
bool startDetached(const QStringList& command, qint64* pid = nullptr)
{
    if (command.isEmpty() || command.first().isEmpty())
        return false;
    QProcess process;
    process.setProgram(command.first());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    return process.startDetached(pid);
}

#ifdef Q_OS_WIN
// "Default" is the name under which QSettings reads the unnamed value of a registry key. A missing
// key gives an empty string.
QString registryDefault(const QString& key)
{
    return QSettings(key, QSettings::NativeFormat).value(QStringLiteral("Default")).toString();
}

QStringList urlHandlerCommand(const QString& target)
{
    return { QStringLiteral("rundll32"), QStringLiteral("url.dll,FileProtocolHandler"), target };
}
#endif

} // namespace

bool openDetached(const QString& fileOrLink)
{
#ifdef Q_OS_WIN
    // Only an existing file gets backslashes; in a link the slashes have to stay.
    const bool isFile = QFileInfo::exists(fileOrLink);
    return startDetached(urlHandlerCommand(isFile ? QDir::toNativeSeparators(fileOrLink) : fileOrLink));
#else
    return startDetached({ QStringLiteral("xdg-open"), fileOrLink });
#endif
}

QStringList defaultProgram(const QString& file)
{
#ifdef Q_OS_WIN
    const QString suffix = QFileInfo(file).completeSuffix();
    // The user's own choice for the file type comes first; the type's general registration is read
    // only when there is none.
    QString progId = QSettings(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                                              "Explorer\\FileExts\\.")
            + suffix + QStringLiteral("\\UserChoice"),
        QSettings::NativeFormat)
                         .value(QStringLiteral("Progid"))
                         .toString();
    if (progId.isEmpty()) {
        nwtDebug() << "regValue is empty";
        progId = registryDefault(QStringLiteral("HKEY_CLASSES_ROOT\\.") + suffix);
    }
    const QString registered
        = registryDefault(QStringLiteral("HKEY_CLASSES_ROOT\\") + progId + QStringLiteral("\\Shell\\open\\command"));
    if (registered.isEmpty())
        return {};
    const QString command = DesktopCommands::windowsOpenCommand(registered, QDir::toNativeSeparators(file),
        qEnvironmentVariable("ProgramFiles"), qEnvironmentVariable("SystemRoot"));
    nwtDebug().noquote() << "Open File with Program: " + command;
    // The command is one string up to here, so a path with spaces stays a single argument only
    // where quotes surround it.
    return QProcess::splitCommand(command);
#else
    const QString mimeType = QMimeDatabase().mimeTypeForFile(file).name();
    if (mimeType.isEmpty())
        return {};
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), { QStringLiteral("query"), QStringLiteral("default"), mimeType });
    // Also true when xdg-mime is not installed, since waiting for a process that did not start
    // fails at once.
    if (!query.waitForFinished(5000) || query.exitCode() != 0) {
        query.kill();
        nwtDebug() << "xdg-mime finds no default program for" << mimeType;
        return {};
    }
    const QString desktopId = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
    QString entryPath
        = desktopId.isEmpty() ? QString() : QStandardPaths::locate(QStandardPaths::ApplicationsLocation, desktopId);
    if (entryPath.isEmpty() && desktopId.contains(QLatin1Char('-'))) {
        // "vendor-app.desktop" may live as "vendor/app.desktop".
        QString nested = desktopId;
        // Only the first hyphen becomes a folder: "a-b-c.desktop" is looked up as "a/b-c.desktop".
        nested[nested.indexOf(QLatin1Char('-'))] = QLatin1Char('/');
        entryPath = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, nested);
    }
    QFile entry(entryPath);
    if (entryPath.isEmpty() || !entry.open(QIODevice::ReadOnly)) {
        nwtDebug() << "no desktop entry for" << mimeType << desktopId;
        return {};
    }
    const QString exec = DesktopCommands::desktopEntryExec(QString::fromUtf8(entry.readAll()));
    // An entry without a usable Exec line gives an empty list here, the same answer as for no
    // default program.
    const QStringList command = DesktopCommands::desktopExecArguments(exec, file);
    nwtDebug().noquote() << "Open File with Program: " + command.join(QLatin1Char(' '));
    return command;
#endif
}

bool runAndWait(const QStringList& command, const std::function<bool()>& stop)
{
    qint64 pid = 0;
    // The id must be positive: kill() with 0 would address this process's own group, and the wait
    // below would not see the program end.
    if (!startDetached(command, &pid) || pid <= 0)
        return false;
        // Started detached, so that a wait given up (the connection closes) leaves the user's
        // program and its document alone.
#ifdef Q_OS_WIN
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    // The program did start, but there is no handle to wait on, so the call returns without
    // waiting.
    if (!process)
        return true;
    // The timeout is also the interval at which stop is asked. An empty stop means waiting until
    // the program ends.
    while (WaitForSingleObject(process, 200) == WAIT_TIMEOUT && !(stop && stop())) { }
    CloseHandle(process);
#else
    while (!(stop && stop())) {
        // Signal 0 sends nothing and only tests whether the process exists. A detached program is
        // no child of this process, so waitpid() cannot be used. Errors other than ESRCH, such as
        // a missing permission, still mean that it runs.
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            break;
        QThread::msleep(200);
    }
#endif
    return true;
}

bool sendMail(const QString& text, const QString& tempFolder)
{
#ifdef Q_OS_WIN
    QString registered
        = registryDefault(QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Classes\\mailto\\shell\\open\\command"));
    if (registered.isEmpty())
        registered = registryDefault(QStringLiteral("HKEY_CLASSES_ROOT\\mailto\\shell\\open\\command"));
    const QString command = DesktopCommands::windowsMailCommand(registered, text, QDir::toNativeSeparators(tempFolder));
    nwtDebug().noquote() << "starte Prozess: " + command;
    // With no registered mail program the command is empty, splits into an empty list and yields
    // false.
    return startDetached(QProcess::splitCommand(command));
#else
    // xdg-email takes separate options, so the mail text is first parsed into its fields.
    const QStringList args = DesktopCommands::xdgEmailArguments(DesktopCommands::parseMailText(text), tempFolder);
    nwtDebug().noquote() << "starte Prozess: xdg-email" << args;
    return startDetached(QStringList { QStringLiteral("xdg-email") } + args);
#endif
}

bool openTobitLink(const QString& text, const QString& tempFolder)
{
    const QString link = DesktopCommands::tobitLink(text, QDir::toNativeSeparators(tempFolder));
    const bool started = openDetached(link);
    nwtDebug().noquote() << "runtxt: " + link;
    return started;
}

bool dial(const QString& number)
{
    // telLink converts the number itself and is given the raw one; the converted form below is
    // only for the log.
    const QString link = DesktopCommands::telLink(number);
    nwtDebug().noquote() << "call number: " + DesktopCommands::dialNumber(number);
    return openDetached(link);
}

} // namespace Nwt::Desktop
