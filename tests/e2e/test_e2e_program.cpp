// One program's road through the real nwt over loopback: handshake, start-up, a window, a menu,
// a program stop that leaves "error.log" beside the other logs, a malformed envelope that the connection survives.
#include "e2esupport.h"

#include <QFile>

class TestE2eProgram : public QObject {
    Q_OBJECT
private:
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY2(QFile::exists(E2e::nwtProgram()), qPrintable(E2e::nwtProgram()));
        m_port = m_home.startOnFreePort(m_nwt);
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void programRunsAndStopsWithErrorLog()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.write("PROTOCOL?\n");
        QCOMPARE(runtime.readLine(), QByteArray("UIVERSION 1.0\n"));
        // The handshake word is a batch of its own; in one read with an envelope it would be
        // envelope data.
        runtime.write("START\n");
        QTest::qWait(500);
        runtime.sendEnvelope(41,
            "<PROGRAMSTARTUP PROGRAMNAME=\"p_kunden\" ID=\"41\">"
            "<ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/></PROGRAMSTARTUP>"
            "<CREATEWINDOW NAME=\"w_kunden\" ID=\"41\" X=\"1\" Y=\"1\" H=\"20\" W=\"80\" "
            "SOURCE=\"f_kunden\" STYLE=\"\"/>"
            "<MENU CONTEXT=\"0\" TITLE=\"Kunden\"><MENUCOMMAND KEYS=\"F1\" ID=\"1\" "
            "TEXT=\"Suchen\" DESCRIPTION=\"Kunden suchen\"/></MENU>"
            "<WAITFOREVENT/>");
        runtime.sendEnvelope(41,
            "<FREE TYPE=\"MENU\" CONTEXT=\"0\"/><CLOSEWINDOW WINDOW=\"w_kunden\"/>"
            "<PROGRAMSTOP EXITCODE=\"3\"><line>Fehler -201</line><line>in p_kunden</line>"
            "</PROGRAMSTOP><MESSAGE>not executed</MESSAGE>");
        // Beside the other logs (NWT_LOG_DIR of the home).
        const QString log = m_home.filePath("logs/logs/error.log");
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
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.write("<ENVELOPE ID=\"42\"><COMMANDS><MESSAGE>x</MSG></COMMANDS></ENVELOPE>\n");
        QTest::qWait(500);
        runtime.write("PROTOCOL?\n");
        QCOMPARE(runtime.readLine(), QByteArray("UIVERSION 1.0\n"));
        // a peer that goes away in the middle of an envelope does not take the client with it
        runtime.write("<ENVELOPE ID=\"42\"><COMMANDS><MESSAGE>half\n");
        runtime.abort();
        QTest::qWait(500);
        QCOMPARE(m_nwt.state(), QProcess::Running);
        E2e::RuntimeConnection next;
        QVERIFY(next.connectTo(m_port));
        next.write("PROTOCOL?\n");
        QCOMPARE(next.readLine(), QByteArray("UIVERSION 1.0\n"));
    }
};

QTEST_GUILESS_MAIN(TestE2eProgram)
#include "test_e2e_program.moc"
