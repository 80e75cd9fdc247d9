// One program's road through the real nwt over loopback: handshake, start-up, a window, a menu,
// a program stop that leaves "error.log" behind, a malformed envelope that the connection survives.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool connectTo(QTcpSocket& socket, int port)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        socket.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (socket.waitForConnected(1000))
            return true;
        socket.abort();
        QTest::qWait(200);
    }
    return false;
}

QByteArray readLine(QTcpSocket& socket, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!socket.canReadLine() && !deadline.hasExpired())
        socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    return socket.readLine();
}

QByteArray envelope(int id, const QByteArray& commands)
{
    return "<ENVELOPE ID=\"" + QByteArray::number(id) + "\" PID=\"0\"><COMMANDS>" + commands
        + "</COMMANDS></ENVELOPE>\n";
}

} // namespace

class TestE2eProgram : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_home;
    QProcess m_nwt;
    int m_port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        for (const char* folder : { "tmp", "settings", "logs", "work" })
            QDir(m_home.path()).mkpath(folder);
        const QString program = QStringLiteral(NWT_BINARY_DIR) + "/src/nwt";
        QVERIFY2(QFile::exists(program), qPrintable(program));
        m_port = freePort();
        QVERIFY(m_port > 0);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NWT_SETTINGS_DIR", m_home.filePath("settings"));
        env.insert("NWT_LOG_DIR", m_home.filePath("logs"));
        env.insert("TMPDIR", m_home.filePath("tmp"));
        env.insert("HOME", m_home.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        m_nwt.setProcessEnvironment(env);
        m_nwt.setWorkingDirectory(m_home.filePath("work"));
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        // "-squish": another NWT may hold port 1350; this one only needs its own port.
        m_nwt.start(program, { "-p", QString::number(m_port), "-squish" });
        QVERIFY(m_nwt.waitForStarted(10000));
    }

    void cleanupTestCase()
    {
        if (m_nwt.state() != QProcess::NotRunning) {
            m_nwt.kill();
            m_nwt.waitForFinished(10000);
        }
    }

    void programRunsAndStopsWithErrorLog()
    {
        QTcpSocket runtime;
        QVERIFY(connectTo(runtime, m_port));
        runtime.write("PROTOCOL?\n");
        QCOMPARE(readLine(runtime), QByteArray("UIVERSION 1.0\n"));
        // The handshake word is a batch of its own; in one read with an envelope it would be
        // envelope data.
        runtime.write("START\n");
        runtime.flush();
        QTest::qWait(500);
        runtime.write(envelope(41,
            "<PROGRAMSTARTUP PROGRAMNAME=\"p_kunden\" ID=\"41\">"
            "<ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/></PROGRAMSTARTUP>"
            "<CREATEWINDOW NAME=\"w_kunden\" ID=\"41\" X=\"1\" Y=\"1\" H=\"20\" W=\"80\" "
            "SOURCE=\"f_kunden\" STYLE=\"\"/>"
            "<MENU CONTEXT=\"0\" TITLE=\"Kunden\"><MENUCOMMAND KEYS=\"F1\" ID=\"1\" "
            "TEXT=\"Suchen\" DESCRIPTION=\"Kunden suchen\"/></MENU>"
            "<WAITFOREVENT/>"));
        runtime.write(envelope(41,
            "<FREE TYPE=\"MENU\" CONTEXT=\"0\"/><CLOSEWINDOW WINDOW=\"w_kunden\"/>"
            "<PROGRAMSTOP EXITCODE=\"3\"><line>Fehler -201</line><line>in p_kunden</line>"
            "</PROGRAMSTOP><MESSAGE>not executed</MESSAGE>"));
        runtime.flush();
        const QString log = m_home.filePath("work/error.log");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(log), 20000);
        QFile file(log);
        QTRY_VERIFY_WITH_TIMEOUT(file.size() > 0, 10000);
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        QCOMPARE(file.readAll(), QByteArray("Fehler -201\nin p_kunden\n"));
        runtime.disconnectFromHost();
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }

    void malformedEnvelopeKeepsConnection()
    {
        QTcpSocket runtime;
        QVERIFY(connectTo(runtime, m_port));
        runtime.write("<ENVELOPE ID=\"42\"><COMMANDS><MESSAGE>x</MSG></COMMANDS></ENVELOPE>\n");
        runtime.flush();
        QTest::qWait(500);
        runtime.write("PROTOCOL?\n");
        QCOMPARE(readLine(runtime), QByteArray("UIVERSION 1.0\n"));
        // a peer that goes away in the middle of an envelope does not take the client with it
        runtime.write("<ENVELOPE ID=\"42\"><COMMANDS><MESSAGE>half\n");
        runtime.flush();
        runtime.abort();
        QTest::qWait(500);
        QCOMPARE(m_nwt.state(), QProcess::Running);
        QTcpSocket next;
        QVERIFY(connectTo(next, m_port));
        next.write("PROTOCOL?\n");
        QCOMPARE(readLine(next), QByteArray("UIVERSION 1.0\n"));
    }
};

QTEST_GUILESS_MAIN(TestE2eProgram)
#include "test_e2e_program.moc"
