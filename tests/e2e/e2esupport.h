#pragma once
// What the end-to-end tests share: a home of their own for the real nwt (settings, logs, the
// temporary folder, the native store and a working folder), the way to start nwt in it, and the
// 4GL runtime's side of a connection to it.
#include "processrest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace E2e {

inline quint16 freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

inline QString nwtProgram()
{
    return QStringLiteral(NWT_BINARY_DIR "/src/nwt");
}

class NwtHome {
public:
    NwtHome()
    {
        for (const char* folder : { "tmp", "settings", "logs", "work", "config", "data" })
            QDir(m_dir.path()).mkpath(QString::fromLatin1(folder));
    }

    bool isValid() const { return m_dir.isValid(); }

    // The private temporary folder the running nwt made for its session inside this home's "tmp"
    // (the newest, when nwt was started more than once); "tmp" itself until one exists.
    QString temporaryFolder() const
    {
        const QDir tmp(filePath(QStringLiteral("tmp")));
        const QFileInfoList sessions = tmp.entryInfoList(
            { QStringLiteral("nwt-*") }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Time);
        for (const QFileInfo& session : sessions) {
            if (!session.fileName().startsWith(QLatin1String("nwt-update-")))
                return session.absoluteFilePath();
        }
        return tmp.absolutePath();
    }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // The environment nwt runs in: everything it writes stays in this home. An empty platform
    // leaves nwt on the X server of the test wrapper.
    QProcessEnvironment environment(const QString& platform) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("NWT_SETTINGS_DIR"), filePath(QStringLiteral("settings")));
        env.insert(QStringLiteral("NWT_LOG_DIR"), filePath(QStringLiteral("logs")));
        env.insert(QStringLiteral("TMPDIR"), filePath(QStringLiteral("tmp")));
        if (platform.isEmpty())
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        else
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        return env;
    }

    // As if the user had chosen "&1234,56" under Options: amounts show two decimals and go back
    // as the program sent them. Without a choice the first format (16 decimals) is stored.
    bool chooseTwoDecimalFormat() const
    {
        QFile local(filePath(QStringLiteral("settings/settings-local.ini")));
        if (!local.open(QIODevice::WriteOnly))
            return false;
        return local.write("[General]\nscreenFormat=-\nsetDBMONEY=\",\"\n") > 0;
    }

    // Starts nwt in this home, working in its folder "work".
    void start(
        QProcess& process, const QStringList& arguments, const QString& platform = QStringLiteral("offscreen")) const
    {
        process.setProcessEnvironment(environment(platform));
        process.setWorkingDirectory(filePath(QStringLiteral("work")));
        process.start(nwtProgram(), arguments);
    }

    // Starts nwt on a free port of its own; "-squish", since another NWT may hold port 1350. The
    // port, or 0 when nwt did not start.
    quint16 startOnFreePort(QProcess& process) const
    {
        const quint16 port = freePort();
        if (port == 0)
            return 0;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        start(process, { QStringLiteral("-p"), QString::number(port), QStringLiteral("-squish") });
        return process.waitForStarted(10000) ? port : 0;
    }

    // Starts nwt on the X server of the test wrapper, listening on a free port of its own;
    // "-squish", since another NWT may hold port 1350. The port, or 0 when nwt did not start.
    quint16 startOnXServer(QProcess& process) const
    {
        const quint16 port = freePort();
        if (port == 0)
            return 0;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        start(process, { QStringLiteral("-p"), QString::number(port), QStringLiteral("-squish") }, QString());
        return process.waitForStarted(10000) ? port : 0;
    }

private:
    QTemporaryDir m_dir;
};

// ---- the X server side: windows by title, keys and screenshots through xdotool and ImageMagick ----

inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(10000);
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed();
}

// Visible windows of a process whose title matches the pattern (xdotool's regular expression).
inline QStringList windowsMatching(qint64 pid, const QString& titlePattern)
{
    return runTool(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid), QStringLiteral("--name"), titlePattern })
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

inline QStringList windowsOf(qint64 pid, const QString& title)
{
    return windowsMatching(pid, QLatin1Char('^') + title + QLatin1Char('$'));
}

// The first window matching the pattern, or an empty text when none appeared in time.
inline QString waitForWindowMatching(qint64 pid, const QString& titlePattern, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        const QStringList found = windowsMatching(pid, titlePattern);
        if (!found.isEmpty())
            return found.first();
        QTest::qWait(100);
    }
    return QString();
}

inline QString waitForWindow(qint64 pid, const QString& title, int timeoutMs = 20000)
{
    return waitForWindowMatching(pid, QLatin1Char('^') + title + QLatin1Char('$'), timeoutMs);
}

inline bool waitForNoWindowMatching(qint64 pid, const QString& titlePattern, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (windowsMatching(pid, titlePattern).isEmpty())
            return true;
        QTest::qWait(100);
    }
    return false;
}

inline bool waitForNoWindow(qint64 pid, const QString& title, int timeoutMs = 20000)
{
    return waitForNoWindowMatching(pid, QLatin1Char('^') + title + QLatin1Char('$'), timeoutMs);
}

// Waits until the processes (nwt, and the runtime where it plays the program) and the X server have
// come to rest: everything sent has been carried out and shown, and the user may type on. False,
// with the reason as a warning, when they did not within the time.
inline bool settle(const QList<qint64>& pids, int timeoutMs = 30000)
{
    ProcessRest rest(pids, { ProcessRest::xServer() });
    if (rest.wait(timeoutMs, [](int ms) { QTest::qWait(ms); }))
        return true;
    qWarning().noquote() << rest.errorString();
    return false;
}

// With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there under the name.
inline void screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("NWT_E2E_SCREENSHOTS");
    if (!folder.isEmpty())
        runTool(QStringLiteral("import"),
            { QStringLiteral("-window"), QStringLiteral("root"),
                folder + QLatin1Char('/') + name + QStringLiteral(".png") });
}

inline QString demoRuntimeProgram()
{
    return QStringLiteral(NWT_BINARY_DIR "/tools/demo-runtime/demo-runtime");
}

// A form of tests/fixtures/forms as the runtime sends it (Base64).
inline QString base64Fixture(const QString& name)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toBase64()) : QString();
}

// Why a test that types through the X server cannot run here; empty when it can.
inline QString missingForXTest(bool needsDemoRuntime)
{
    if (!QFileInfo(nwtProgram()).isExecutable())
        return nwtProgram() + QStringLiteral(" is not built");
    if (needsDemoRuntime && !QFileInfo(demoRuntimeProgram()).isExecutable())
        return demoRuntimeProgram() + QStringLiteral(" is not built");
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return QStringLiteral("xdotool is missing (scripts/install-deps.sh installs it)");
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("needs the X server of the test wrapper");
    return QString();
}

// Writes a scripted conversation to path and starts the demo runtime playing it against the
// client on port, whose process "settle" watches; false when the file cannot be written or the
// runtime does not start.
inline bool startScript(
    QProcess& runtime, const QString& path, const QString& conversation, quint16 port, qint64 clientPid = 0)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(conversation.toUtf8()) < 0)
        return false;
    file.close();
    runtime.setProcessChannelMode(QProcess::MergedChannels);
    runtime.start(demoRuntimeProgram(),
        { QStringLiteral("--script"), path, QStringLiteral("--port"), QString::number(port), QStringLiteral("--retry"),
            QStringLiteral("20"), QStringLiteral("--client-pid"), QString::number(clientPid) });
    return runtime.waitForStarted(10000);
}

inline void stopNwt(QProcess& process)
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(10000);
    }
}

// One connection of the runtime: raw bytes or envelopes out; lines and TRIGGERED replies in, as
// the bytes that arrived.
class RuntimeConnection {
public:
    bool connectTo(quint16 port, int timeoutMs = 30000)
    {
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            m_socket.connectToHost(QHostAddress::LocalHost, port);
            if (m_socket.waitForConnected(1000))
                return true;
            m_socket.abort();
            QTest::qWait(200);
        }
        return false;
    }

    void write(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }

    void sendEnvelope(int id, const QString& commands)
    {
        write(QStringLiteral("<ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS>%2</COMMANDS></ENVELOPE>\n")
                  .arg(id)
                  .arg(commands)
                  .toUtf8());
    }

    QByteArray readLine(int timeoutMs = 20000)
    {
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const qsizetype at = m_buffer.indexOf('\n');
            if (at >= 0) {
                const QByteArray line = m_buffer.left(at + 1);
                m_buffer.remove(0, at + 1);
                return line;
            }
            if (!waitForBytes(deadline))
                return QByteArray();
        }
    }

    // The next reply, without the line feed that ends it.
    QByteArray nextReply(int timeoutMs = 20000)
    {
        static const QByteArray end("</TRIGGERED>\n");
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const qsizetype at = m_buffer.indexOf(end);
            if (at >= 0) {
                QByteArray reply = m_buffer.left(at + end.size() - 1);
                m_buffer.remove(0, at + end.size());
                return reply;
            }
            if (!waitForBytes(deadline))
                return QByteArray();
        }
    }

    void disconnectFromHost() { m_socket.disconnectFromHost(); }
    void abort() { m_socket.abort(); }

private:
    bool waitForBytes(const QDeadlineTimer& deadline)
    {
        if (deadline.hasExpired() || m_socket.state() != QAbstractSocket::ConnectedState)
            return false;
        if (m_socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime()))))
            m_buffer += m_socket.readAll();
        return true;
    }

    QTcpSocket m_socket;
    QByteArray m_buffer;
};

// The value of a field in a TRIGGERED reply ("<SV FN=... T=...>value</SV>"); empty when missing.
inline QString replyFieldValue(const QByteArray& reply, const QString& field)
{
    const QRegularExpression sv(QStringLiteral("<SV FN=\"%1\" T=\"\\d\">([^<]*)</SV>").arg(field));
    return sv.match(QString::fromUtf8(reply)).captured(1);
}

// A FRONTCALL element as a runtime writes it; the parameters are XML text.
inline QString frontCall(const QString& name, int expect, const QStringList& params = {})
{
    QString xml
        = QStringLiteral("<FRONTCALL MODULE=\"INTERNAL\" NAME=\"%1\" EXPECT=\"%2\"><PARAMS>").arg(name).arg(expect);
    for (const QString& p : params)
        xml += QStringLiteral("<P>") + p.toHtmlEscaped() + QStringLiteral("</P>");
    return xml + QStringLiteral("</PARAMS></FRONTCALL>");
}

// A FILE element carrying content to the workstation's temporary folder.
inline QString fileElement(const QString& name, const QByteArray& content)
{
    return QStringLiteral("<FILE NAME=\"%1\">%2</FILE>").arg(name, QString::fromLatin1(content.toBase64()));
}

// The chunks of one REQUESTFILE, put together; empty when the reply is not a file.
inline QByteArray requestFile(RuntimeConnection& runtime, int id, const QString& name, int timeoutMs = 20000)
{
    runtime.sendEnvelope(id, QStringLiteral("<REQUESTFILE FILEID=\"%1\"/>").arg(name));
    static const QRegularExpression chunk("^<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"[^\"]*\" FILELEN=\"(-?\\d+)\">"
                                          "<SVS><SV>([A-Za-z0-9+/=]*)</SV></SVS></TRIGGERED>$");
    QByteArray base64;
    for (;;) {
        const auto m = chunk.match(QString::fromLatin1(runtime.nextReply(timeoutMs)));
        if (!m.hasMatch())
            return QByteArray();
        base64 += m.captured(2).toLatin1();
        if (m.captured(1).toInt() >= 0)
            return QByteArray::fromBase64(base64);
    }
}

} // namespace E2e
