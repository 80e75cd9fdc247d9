// The real nwt binary on a real X server (Xvfb): one NWT per workstation through port 1350, the
// "-p" port beside it, and "-squish" ignoring a taken port. The notice is found and answered like a
// user would: by its window title and the "Quit" button's key, through xdotool.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QString kMainTitle = QStringLiteral("^NWT - Quenda Desktop Client$");
const QString kNoticeTitle = QStringLiteral("^NWT$");

bool portFree(quint16 port)
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, port);
}

// Asks the listener for its protocol version, as a 4GL runtime does first.
QString handshake(quint16 port, int timeoutMs = 3000)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(timeoutMs))
        return QString();
    socket.write("PROTOCOL?\n");
    QElapsedTimer timer;
    timer.start();
    while (!socket.canReadLine() && timer.elapsed() < timeoutMs)
        socket.waitForReadyRead(100);
    return QString::fromLatin1(socket.readLine()).trimmed();
}

bool waitForHandshake(quint16 port, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        if (handshake(port, 1000) == QLatin1String("UIVERSION 1.0"))
            return true;
        QTest::qWait(200);
    }
    return false;
}

// Visible X windows of a process whose title matches the pattern.
QStringList windowsOf(qint64 pid, const QString& titlePattern)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
                                               QStringLiteral("--pid"), QString::number(pid),
                                               QStringLiteral("--name"), titlePattern });
    xdotool.waitForFinished(5000);
    return QString::fromLatin1(xdotool.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList waitForWindows(qint64 pid, const QString& titlePattern, int timeoutMs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < timeoutMs) {
        QStringList found = windowsOf(pid, titlePattern);
        if (!found.isEmpty())
            return found;
        QTest::qWait(200);
    }
    return {};
}

bool xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(5000) && process.exitCode() == 0;
}

} // namespace

class TestE2eSingleInstance : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    bool m_port1350WasFree = false;
    QList<QProcess*> m_started;

    QProcess* startNwt(const QStringList& arguments)
    {
        auto* process = new QProcess(this);
        // On the X server, where the notice and the main window are looked for.
        m_home.start(*process, arguments, QString());
        m_started.append(process);
        return process;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Checked before anything of ours starts: afterwards 1350 may be ours.
        m_port1350WasFree = portFree(1350);
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(false);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup()
    {
        for (QProcess* process : std::as_const(m_started)) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
            delete process;
        }
        m_started.clear();
    }

    void secondInstanceSaysAlreadyRunningAndQuits()
    {
        if (!m_port1350WasFree || !portFree(1350))
            QSKIP("port 1350 was taken by another process before this test began; the single-instance "
                  "rule cannot be checked without owning it");
        QProcess* first = startNwt({});
        QVERIFY2(waitForHandshake(1350), "the first NWT does not answer on port 1350");
        QVERIFY(!waitForWindows(first->processId(), kMainTitle).isEmpty());

        QProcess* second = startNwt({});
        const QStringList notices = waitForWindows(second->processId(), kNoticeTitle);
        QVERIFY2(!notices.isEmpty(), "the second NWT shows no notice titled NWT");
        // the second instance shows no main window
        QVERIFY(windowsOf(second->processId(), kMainTitle).isEmpty());
        QCOMPARE(second->state(), QProcess::Running);

        // "Quit" is the notice's only button, centred at its bottom: click it as a user would.
        QProcess geometry;
        geometry.start("xdotool", { "getwindowgeometry", "--shell", notices.first() });
        QVERIFY(geometry.waitForFinished(5000));
        QMap<QString, int> g;
        for (const QString& line : QString::fromLatin1(geometry.readAllStandardOutput()).split('\n')) {
            const QStringList pair = line.split('=');
            if (pair.size() == 2)
                g.insert(pair.at(0), pair.at(1).toInt());
        }
        QVERIFY2(g.value("WIDTH") > 0 && g.value("HEIGHT") > 30, "no geometry for the notice");
        const int x = g.value("X") + g.value("WIDTH") / 2;
        const int y = g.value("Y") + g.value("HEIGHT") - 27;
        QVERIFY(xdotool({ "mousemove", "--sync", QString::number(x), QString::number(y), "click", "1" }));
        QVERIFY2(second->waitForFinished(10000), "the second NWT did not end on Quit");
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        const QString errors = QString::fromLocal8Bit(second->readAllStandardError());
        QVERIFY2(errors.contains("clientTcp->serverError(): "), qPrintable(errors));

        // the first one keeps running and serving
        QCOMPARE(first->state(), QProcess::Running);
        QCOMPARE(handshake(1350), QString("UIVERSION 1.0"));
    }

    void extraPortListensBesideTheStandardPort()
    {
        const bool ours = portFree(1350);
        const quint16 port = E2e::freePort();
        QProcess* nwt = startNwt({ "-p", QString::number(port) });
        QVERIFY2(waitForHandshake(port), "no answer on the -p port");
        if (!ours)
            QSKIP("port 1350 belongs to another process; only the -p port could be checked");
        QVERIFY2(waitForHandshake(1350), "no answer on port 1350");
        QVERIFY(!waitForWindows(nwt->processId(), kMainTitle).isEmpty());
        QVERIFY(windowsOf(nwt->processId(), kNoticeTitle).isEmpty());
    }

    void squishIgnoresTheTakenPort()
    {
        // Take 1350 ourselves when it is free; when someone else holds it, it is taken all the same.
        QTcpServer blocker;
        blocker.listen(QHostAddress::Any, 1350);
        QVERIFY(!portFree(1350));
        QProcess* nwt = startNwt({ "-squish" });
        QVERIFY2(!waitForWindows(nwt->processId(), kMainTitle).isEmpty(), "no main window with -squish");
        QVERIFY(windowsOf(nwt->processId(), kNoticeTitle).isEmpty());
        QCOMPARE(nwt->state(), QProcess::Running);
    }

    void theSplashLeavesOnceTheLoginWindowShows()
    {
        QProcess* nwt = startNwt({ "-squish", "-p", QString::number(E2e::freePort()) });
        const QStringList main = waitForWindows(nwt->processId(), kMainTitle);
        QVERIFY2(!main.isEmpty(), "no main window");
        // Every window of nwt but the login window: the splash must not stay on the screen.
        QTRY_COMPARE_WITH_TIMEOUT(windowsOf(nwt->processId(), ".*"), main, 3000);
        QCOMPARE(nwt->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eSingleInstance)
#include "test_e2e_single_instance.moc"
