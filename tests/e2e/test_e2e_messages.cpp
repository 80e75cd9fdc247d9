// What a program tells and asks its user outside the form, through the real nwt on a real X
// server: the demo runtime plays a scripted conversation and checks every reply exactly, while
// this test plays the user (keys typed with xdotool) and watches what nwt shows. A message box is
// answered with its default by Return, a PROMPT with typed text, a progress window is created,
// advanced and closed, and "Waiting for Server." appears when the runtime has been silent for 5
// seconds and goes with its next envelope. With NWT_E2E_SCREENSHOTS set to a folder, the screen
// is saved there at each step.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {

constexpr int kSilenceMs = 7000; // the runtime's pause after the menu reply



// A menu reply with exactly these attributes and no content, whatever their order.
QString menuReply(const QString& id)
{
    return QStringLiteral("^<TRIGGERED(?=[^>]* ID=\"%1\")(?=[^>]* ENVELOPEID=\"71\")(?=[^>]* BUFFERTOUCHED=\"0\")"
                          "(?=[^>]* LASTCURSOR=\"0\")(?![^>]*INFIELD)(?:\\s+\\w+=\"[^\"]*\"){4}\\s*/>\\s*$")
        .arg(id);
}

QString conversation()
{
    const QString command = QStringLiteral("<MENUCOMMAND ID=\"%1\" TEXT=\"%2\" DESCRIPTION=\"%3\" KEYS=\"\"/>");
    const QString frontCall
        = QStringLiteral("<FRONTCALL MODULE=\"INTERNAL\" NAME=\"%1\" EXPECT=\"%2\"><PARAMS>%3</PARAMS></FRONTCALL>");
    QStringList lines;
    lines << "timeout 30000"
          << "handshake"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
             "<PROGRAMSTARTUP PROGRAMNAME=\"p_meldungen\" ID=\"71\"><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/>"
             "</PROGRAMSTARTUP>"
             "<CREATEWINDOW NAME=\"w_meldungen\" ID=\"71\" X=\"2\" Y=\"2\" H=\"20\" W=\"80\" SOURCE=\"f_e2e_meld\" "
             "STYLE=\"\"/>"
             "<OPENFORM FORMNAME=\"f_kunden\"><XMLFORM>"
            + E2e::base64Fixture("customer.xml")
            + "</XMLFORM></OPENFORM><DISPLAYFORM FORMNAME=\"f_kunden\"/>"
              "<MENU CONTEXT=\"0\" TITLE=\"Meldungen\" COMMENT=\"\" STYLE=\"\" IMAGE=\"\">"
            + command.arg(1).arg("Weiter").arg("Weiter") + command.arg(2).arg("Fertig").arg("Programm beenden")
            + "</MENU><WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect " + menuReply("1")
          // The program is busy: the client waits without an envelope.
          << "sleep " + QString::number(kSilenceMs)
          // Return takes the default button; the answer goes out at once with the program's id.
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><WINQUESTION TITLE=\"Loeschen\" TEXT=\"Kunde "
             "loeschen?\" DEFAULT=\"cancel\" POS=\"OK,Cancel\" ICON=\"Question\"/></COMMANDS></ENVELOPE>"
          << "expect ^<TRIGGERED(?=[^>]* ID=\"CANCEL\")(?=[^>]* ENVELOPEID=\"71\")(?:\\s+\\w+=\"[^\"]*\"){2}\\s*/>$"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><PROMPT TEXT=\"Titel des Berichts:\" CHARMODE=\"0\" "
             "FIELDATTRIBUTE=\"0\" ATTRIB_STYLE=\"\"/><WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect (?s)^<TRIGGERED ID=\"ACCEPT\">\\s*<SVS>\\s*<SV>Quartal 4</SV>\\s*</SVS>\\s*</TRIGGERED>$"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"PROMPT\" CONTEXT=\"1\"/>"
            + frontCall.arg("ui.progress.create").arg(1).arg("") + "</COMMANDS></ENVELOPE>"
          << "expect ^<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>$"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
            + frontCall.arg("ui.progress.settitle").arg(0).arg("<P>0</P><P>Export</P>")
            + frontCall.arg("ui.progress.settext").arg(0).arg("<P>0</P><P>Kunden werden gelesen</P>")
            + frontCall.arg("ui.progress.show").arg(0).arg("<P>0</P>") + "</COMMANDS></ENVELOPE>"
          << "sleep 1500"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
            + frontCall.arg("ui.progress.settext").arg(0).arg("<P>0</P><P>Zeile 400 von 1000</P><P>40</P>")
            + "</COMMANDS></ENVELOPE>"
          << "sleep 1500"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
            + frontCall.arg("ui.progress.settext").arg(0).arg("<P>0</P><P>Zeile 900 von 1000</P><P>90</P>")
            + "</COMMANDS></ENVELOPE>"
          << "sleep 1500"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>" + frontCall.arg("ui.progress.close").arg(0).arg("<P>0</P>")
            + "<WAITFOREVENT/></COMMANDS></ENVELOPE>"
          << "expect " + menuReply("2")
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"MENU\" CONTEXT=\"0\"/>"
             "<CLOSEWINDOW WINDOW=\"w_meldungen\"/></COMMANDS></ENVELOPE>"
          << "sleep 500";
    return lines.join('\n') + '\n';
}






// Types one key into a window, as a user who clicked it first would.
void typeInto(const QString& window, const QString& key)
{
    E2e::runTool("xdotool", { "windowfocus", "--sync", window });
    QTest::qWait(300);
    E2e::runTool("xdotool", { "key", key });
}

} // namespace

class TestE2eMessages : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;
    QString m_trace; // nwt's trace output ("-D"), as far as read

    // Waits until the trace holds text after position from; its position, or -1.
    qsizetype waitForTrace(const QString& text, qsizetype from, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            m_trace += QString::fromUtf8(m_nwt.readAllStandardError());
            const qsizetype at = m_trace.indexOf(text, from);
            if (at >= 0 || timer.elapsed() > timeoutMs)
                return at;
            QTest::qWait(50);
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        m_port = E2e::freePort();
        QVERIFY(m_port > 0);
        // The trace ("-D") shows what the status line is given; it goes to standard error.
        m_home.start(m_nwt, { "-p", QString::number(m_port), "-squish", "-D" }, QString());
        QVERIFY(m_nwt.waitForStarted(10000));
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void questionsPromptProgressAndTheWaitingIndicator()
    {
        const QString script = m_home.filePath("messages.conv");
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, script, conversation(), m_port));
        const qint64 pid = m_nwt.processId();
        // On a failure the runtime's report says which reply it was waiting for.
        struct Report {
            QProcess& runtime;
            QString& trace;
            QProcess& nwt;
            ~Report()
            {
                if (!QTest::currentTestFailed())
                    return;
                qWarning().noquote() << "runtime:" << QString::fromUtf8(runtime.readAll());
                trace += QString::fromUtf8(nwt.readAllStandardError());
                qWarning().noquote() << "nwt, last lines:" << trace.right(6000);
            }
        } report { runtime, m_trace, m_nwt };

        const QString window = E2e::waitForWindow(pid, "w_meldungen");
        QVERIFY2(!window.isEmpty(), "the program's window did not appear");
        QTest::qWait(500);

        // "Weiter": the reply goes out, and the runtime stays silent.
        const qsizetype before = m_trace.size();
        typeInto(window, "w");
        QElapsedTimer silence;
        silence.start();
        const QString shown = "StatusBar::setMessageWithIcon(Waiting for Server., pics:progressbar.gif)";
        const qsizetype shownAt = waitForTrace(shown, before, kSilenceMs + 2000);
        const qint64 shownAfter = silence.elapsed();
        QVERIFY2(shownAt >= 0, "\"Waiting for Server.\" was never shown");
        QVERIFY2(shownAfter >= 4500, qPrintable(QString("shown after %1 ms already").arg(shownAfter)));
        QVERIFY2(shownAfter < kSilenceMs, qPrintable(QString("shown only after %1 ms").arg(shownAfter)));
        E2e::screenshot("waiting-for-server");

        // The next envelope (the message box) takes the indicator away.
        const QString box = E2e::waitForWindow(pid, "Loeschen");
        QVERIFY2(!box.isEmpty(), "the message box did not appear");
        QVERIFY2(waitForTrace("StatusBar::closeMessageWithIcon()", shownAt, 5000) >= 0,
            "the indicator stayed after the runtime's envelope");
        QTest::qWait(300);
        E2e::screenshot("message-box");
        typeInto(box, "Return");
        QVERIFY2(E2e::waitForNoWindow(pid, "Loeschen"), "the message box stayed open");

        // The PROMPT takes the keyboard; the user types the title and confirms it.
        QVERIFY2(waitForTrace("ScreenHandler::createPrompt(Titel des Berichts:", shownAt, 20000) >= 0,
            "no prompt was opened");
        QTest::qWait(800);
        E2e::screenshot("prompt");
        E2e::runTool("xdotool", { "type", "--delay", "60", "Quartal 4" });
        QTest::qWait(200);
        E2e::runTool("xdotool", { "key", "Return" });

        // Progress window: created, advanced twice, closed.
        const QString progress = E2e::waitForWindow(pid, "Export");
        QVERIFY2(!progress.isEmpty(), "the progress window did not appear");
        E2e::screenshot("progress-animation");
        QVERIFY(waitForTrace("ProgressWindow::setText(Zeile 400 von 1000, 40)", shownAt, 10000) >= 0);
        QTest::qWait(300);
        E2e::screenshot("progress-40");
        QVERIFY(waitForTrace("ProgressWindow::setText(Zeile 900 von 1000, 90)", shownAt, 10000) >= 0);
        QVERIFY(!E2e::windowsOf(pid, "Export").isEmpty());
        QVERIFY2(E2e::waitForNoWindow(pid, "Export"), "the progress window was not closed");

        typeInto(window, "f");
        QVERIFY2(E2e::waitForNoWindow(pid, "w_meldungen"), "the window did not close");
        QVERIFY(runtime.waitForFinished(30000));
        const QString output = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains("5 replies checked"), qPrintable(output));
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eMessages)
#include "test_e2e_messages.moc"
