// A program's windows through the real nwt on a real X server: the runtime (the demo runtime
// playing a scripted conversation) creates a window, lays a form into it and runs a MENU; a second
// window opens over it with its own MENU, is closed, and the first is made current again. Every
// command is chosen by its key, typed with xdotool into the window that shows it, and the runtime
// checks each reply exactly. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there
// at each step.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {



// A reply with exactly these attributes and no content, whatever their order.
QString exactReply(const QString& id)
{
    return QStringLiteral("^<TRIGGERED(?=[^>]* ID=\"%1\")(?=[^>]* ENVELOPEID=\"61\")(?=[^>]* BUFFERTOUCHED=\"0\")"
                          "(?=[^>]* LASTCURSOR=\"0\")(?![^>]*INFIELD)(?:\\s+\\w+=\"[^\"]*\"){4}\\s*/>\\s*$")
        .arg(id);
}

QString conversation()
{
    const QString menu
        = QStringLiteral("<MENU CONTEXT=\"%1\" TITLE=\"%2\" COMMENT=\"\" STYLE=\"\" IMAGE=\"\">%3</MENU>");
    const QString command = QStringLiteral("<MENUCOMMAND ID=\"%1\" TEXT=\"%2\" DESCRIPTION=\"%3\" KEYS=\"\"/>");
    QStringList lines;
    lines
        << "timeout 30000"
        << "handshake"
        << "send <ENVELOPE ID=\"61\" PID=\"0\"><COMMANDS>"
           "<PROGRAMSTARTUP PROGRAMNAME=\"p_kunden\" ID=\"61\"><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/></PROGRAMSTARTUP>"
           "<CREATEWINDOW NAME=\"dummy_quenda\" ID=\"61\" X=\"0\" Y=\"0\" H=\"100\" W=\"100\" SOURCE=\"\" STYLE=\"\"/>"
           "<CREATEWINDOW NAME=\"w_kunden\" ID=\"61\" X=\"2\" Y=\"2\" H=\"20\" W=\"80\" SOURCE=\"f_e2e_kunden\" "
           "STYLE=\"\"/>"
           "<OPENFORM FORMNAME=\"f_kunden\"><XMLFORM>"
            + E2e::base64Fixture("customer.xml")
            + "</XMLFORM></OPENFORM>"
              "<DISPLAYFORM FORMNAME=\"f_kunden\"/>"
            + menu.arg(0).arg("Kunden").arg(command.arg(1).arg("Suchen").arg("Kunden suchen")
                + command.arg(2).arg("Positionen").arg("Positionen zeigen")
                + command.arg(3).arg("Beenden").arg("Programm beenden"))
            + "<WAITFOREVENT/></COMMANDS></ENVELOPE>"
        // "s" chooses Suchen: the program answers with nothing new and waits again.
        << "expect " + exactReply("1")
        << "send <ENVELOPE ID=\"61\" PID=\"0\"><COMMANDS><WAITFOREVENT/></COMMANDS></ENVELOPE>"
        // "p" chooses Positionen: a second window over the first, with a menu of its own.
        << "expect " + exactReply("2")
        << "send <ENVELOPE ID=\"61\" PID=\"0\"><COMMANDS>"
           "<CREATEWINDOW NAME=\"w_pos\" ID=\"61\" X=\"20\" Y=\"8\" H=\"16\" W=\"72\" SOURCE=\"f_e2e_pos\" STYLE=\"\"/>"
           "<OPENFORM FORMNAME=\"f_pos\"><XMLFORM>"
            + E2e::base64Fixture("order.xml") + "</XMLFORM></OPENFORM><DISPLAYFORM FORMNAME=\"f_pos\"/>"
            + menu.arg(1).arg("Positionen").arg(command.arg(11).arg("Zurueck").arg("Zurueck zu den Kunden"))
            + "<WAITFOREVENT/></COMMANDS></ENVELOPE>"
        << "expect " + exactReply("11")
        << "send <ENVELOPE ID=\"61\" PID=\"0\"><COMMANDS><FREE TYPE=\"MENU\" CONTEXT=\"1\"/>"
           "<CLOSEWINDOW WINDOW=\"w_pos\"/><CURRENTWINDOW WINDOW=\"w_kunden\"/><WAITFOREVENT/></COMMANDS></ENVELOPE>"
        << "expect " + exactReply("3")
        << "send <ENVELOPE ID=\"61\" PID=\"0\"><COMMANDS><FREE TYPE=\"MENU\" CONTEXT=\"0\"/>"
           "<CLOSEWINDOW WINDOW=\"w_kunden\"/></COMMANDS></ENVELOPE>"
        << "sleep 500";
    return lines.join('\n') + '\n';
}






// Types one key into a window, as a user who clicked it first would.
void typeInto(const QString& window, const QString& key)
{
    E2e::runTool("xdotool", { "windowfocus", "--sync", window });
    QTest::qWait(300); // the menu takes the focus once the window has it
    E2e::runTool("xdotool", { "key", "--window", window, key });
}

} // namespace

class TestE2eWindows : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        m_port = m_home.startOnXServer(m_nwt);
        QVERIFY2(m_port > 0, "nwt did not start");
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void windowsOpenActivateAndCloseAndMenusAnswerByKey()
    {
        const QString script = m_home.filePath("windows.conv");
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, script, conversation(), m_port));
        const qint64 pid = m_nwt.processId();

        const QString customers = E2e::waitForWindow(pid, "w_kunden");
        QVERIFY2(!customers.isEmpty(), "the customer window did not appear");
        // The placeholder every program starts with is never shown.
        QVERIFY(E2e::windowsOf(pid, "dummy_quenda").isEmpty());
        QTest::qWait(500);
        E2e::screenshot("customer-window");
        typeInto(customers, "s");
        typeInto(customers, "p");

        const QString positions = E2e::waitForWindow(pid, "w_pos");
        QVERIFY2(!positions.isEmpty(), "the second window did not appear");
        QVERIFY(!E2e::windowsOf(pid, "w_kunden").isEmpty());
        QTest::qWait(500);
        E2e::screenshot("two-windows");
        typeInto(positions, "z");

        QVERIFY2(E2e::waitForNoWindow(pid, "w_pos"), "the second window did not close");
        QVERIFY(!E2e::windowsOf(pid, "w_kunden").isEmpty());
        typeInto(customers, "b");

        QVERIFY2(E2e::waitForNoWindow(pid, "w_kunden"), "the customer window did not close");
        QVERIFY(runtime.waitForFinished(30000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY2(report.contains("4 replies checked"), qPrintable(report));
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eWindows)
#include "test_e2e_windows.moc"
