// The client ends while a program runs through an SSH session: every session is closed in order
// (the program's windows, the tunnels' channels, the shell, the connection) before the SSH library
// is finalised, and a server that stopped answering cannot hold the exit for ever.
#include "fixtures/sshd/sshdfixture.h"
#include "testregistry.h"

#include "ssh/sshtunnel.h"
#include "ssh/vssh.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <libssh/libssh.h>
#include <signal.h>

namespace {
QString runtimeBinary()
{
    return QStringLiteral(NWT_BINARY_DIR "/tools/demo-runtime/demo-runtime");
}

// A program that does its first command and then waits for a reply the test never gives.
const char* const kScript
    = "timeout 120000\n"
      "handshake\n"
      "send <ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS><CLOSEWINDOW WINDOW=\"w\"/></COMMANDS></ENVELOPE>\n"
      "expect NEVER\n";

// The server's processes: the listener (by its pid file) and everything it started.
QList<pid_t> serverProcesses(const SshdFixture& sshd)
{
    QFile pidFile(sshd.dir() + QStringLiteral("/sshd.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return {};
    QList<pid_t> result { pid_t(pidFile.readAll().trimmed().toLongLong()) };
    QHash<pid_t, pid_t> parents;
    QDirIterator it(QStringLiteral("/proc"));
    while (it.hasNext()) {
        bool ok = false;
        const pid_t pid = pid_t(QFileInfo(it.next()).fileName().toLongLong(&ok));
        if (!ok)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks, the part after its ")" does not.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        parents.insert(pid, pid_t(fields.value(1).toLongLong()));
    }
    for (qsizetype i = 0; i < result.size(); ++i) {
        for (auto p = parents.cbegin(); p != parents.cend(); ++p)
            if (p.value() == result.at(i) && !result.contains(p.key()))
                result.append(p.key());
    }
    return result;
}

// Whether the connection between two ports on loopback was closed in order, as the kernel tells:
// the side that closed first keeps it in TIME_WAIT for a minute. A socket closed with bytes it
// never read resets the connection instead, and neither side keeps anything.
bool closedInOrder(int clientPort, int serverPort)
{
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return false;
    const auto address = [](int port) {
        return QByteArray("0100007F:") + QByteArray::number(port, 16).toUpper().rightJustified(4, '0');
    };
    const QByteArray client = address(clientPort);
    const QByteArray server = address(serverPort);
    const QByteArray timeWait("06");
    for (const QByteArray& line : table.readAll().split('\n')) {
        // "sl local_address rem_address st ..."
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() > 3 && fields.at(3) == timeWait
            && ((fields.at(1) == client && fields.at(2) == server)
                || (fields.at(1) == server && fields.at(2) == client)))
            return true;
    }
    return false;
}
} // namespace

class TestSshShutdown : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    QString m_application;

    // A session as the login window makes it (deleted when its thread ends), with the program
    // running and its window open.
    QPointer<VSSH> startProgram(const SshdFixture& sshd, TestRegistry& registry, const QString& application)
    {
        auto* session = new VSSH(
            QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(), application.arg(sshd.dir()));
        session->setPort(sshd.port());
        connect(session, &QThread::finished, session, &QObject::deleteLater);
        session->start();
        [&] {
            QTRY_VERIFY_WITH_TIMEOUT(
                registry.screen(5) && registry.screen(5)->calls().contains(QStringLiteral("closeWindow(w)")), 30000);
        }();
        return session;
    }

    bool installProgram(const SshdFixture& sshd)
    {
        const QString runtime = sshd.dir() + QStringLiteral("/demo-runtime");
        QFile script(sshd.dir() + QStringLiteral("/waits.txt"));
        if (!QFile::copy(runtimeBinary(), runtime) || !script.open(QIODevice::WriteOnly))
            return false;
        script.write(kScript);
        script.setPermissions(script.permissions() | QFileDevice::ReadOther);
        return QFile::setPermissions(
                   runtime, QFile::permissions(runtime) | QFileDevice::ExeOther | QFileDevice::ReadOther)
            && sshd.writeKnownHosts(QDir::homePath() + QStringLiteral("/.ssh/known_hosts"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        // The session logs the shell's output as debug lines: the program that floods its
        // terminal would fill the test's log with them.
        QLoggingCategory::setFilterRules(QStringLiteral("nwt.ssh.debug=false"));
        QVERIFY(QFile::exists(runtimeBinary()));
        m_application = QStringLiteral("%1/demo-runtime --script %1/waits.txt");
    }

    void exitEndsRunningSession_data()
    {
        QTest::addColumn<QString>("application");
        QTest::newRow("quiet program") << m_application;
        // Its output is still on the way when the client ends: bytes the client never reads wait
        // in its socket as it closes.
        QTest::newRow("program flooding its terminal") << QStringLiteral("yes tick & ") + m_application;
    }

    void exitEndsRunningSession()
    {
        QFETCH(QString, application);
        // At this level sshd also logs a connection that was reset ("Connection reset by peer").
        SshdFixture sshd(QStringLiteral("LogLevel VERBOSE"));
        QVERIFY(sshd.start());
        QVERIFY(installProgram(sshd));
        TestRegistry registry;
        QPointer<VSSH> session = startProgram(sshd, registry, application);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session);
        QVERIFY(!registry.deleted().contains(QStringLiteral("5/0")));

        // What main does once the event loop has ended.
        QElapsedTimer timer;
        timer.start();
        const bool ended = VSSH::endAllSessions(10000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ssh_finalize();
        ssh_init(); // for the tests that follow
        qInfo() << "sessions ended in" << timer.elapsed() << "ms";
        QVERIFY(ended);

        // The tunnel closed the program's windows on its way out.
        QVERIFY(registry.deleted().contains(QStringLiteral("5/0")));
        // The server was told goodbye instead of finding the connection gone.
        QTRY_VERIFY2_WITH_TIMEOUT(
            sshd.log().contains(QLatin1String("Received disconnect from 127.0.0.1")), qPrintable(sshd.log()), 10000);
        // sshd writes its line of the user's logout just after that of the goodbye.
        QTRY_VERIFY2_WITH_TIMEOUT(sshd.log().contains(QLatin1String("Disconnected from user ") + SshdFixture::user()),
            qPrintable(sshd.log()), 10000);
        QVERIFY(!session);
        // The connection was closed, not reset: a reset drops whatever the kernel had not sent yet,
        // and the goodbye arrives only by luck.
        const QRegularExpression login(QStringLiteral("Accepted password for \\S+ from 127.0.0.1 port (\\d+)"));
        const int clientPort = login.match(sshd.log()).captured(1).toInt();
        QVERIFY(clientPort > 0);
        QTRY_VERIFY2_WITH_TIMEOUT(closedInOrder(clientPort, sshd.port()), qPrintable(sshd.log()), 5000);
    }

    void hungServerDoesNotHoldTheExit()
    {
        SshdFixture sshd;
        QVERIFY(sshd.start());
        QVERIFY(installProgram(sshd));
        TestRegistry registry;
        QPointer<VSSH> session = startProgram(sshd, registry, m_application);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(session);
        QTRY_COMPARE(session->tunnels().size(), 1);

        const QList<pid_t> server = serverProcesses(sshd);
        QVERIFY(server.size() > 1);
        for (pid_t pid : server)
            ::kill(pid, SIGSTOP);
        // More than the channel window and the socket buffers take: the tunnel waits for a server
        // that does not read.
        session->tunnels().first()->sendBytes(QByteArray(8 * 1024 * 1024, ' '));
        QTest::qWait(500);

        QElapsedTimer timer;
        timer.start();
        const bool ended = VSSH::endAllSessions(1500);
        const qint64 elapsed = timer.elapsed();
        for (pid_t pid : server)
            ::kill(pid, SIGCONT);
        QVERIFY2(elapsed < 2500, qPrintable(QString::number(elapsed)));
        QVERIFY(!ended);

        // Once the server answers again, the session ends as usual.
        QVERIFY(VSSH::endAllSessions(60000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!session);
    }
};

QTEST_GUILESS_MAIN(TestSshShutdown)
#include "test_sshshutdown.moc"
