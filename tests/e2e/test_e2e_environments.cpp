// Two programs in one nwt at the same time, each with its own DBDATE, DBMONEY and A4GL_NUMERIC:
// each window shows the date and the amount in its own program's notation and hands them back in
// it, however the other program's start-up came in between. Played on a real X server with this
// test as both runtimes; what the user sees is read from the clipboard (Ctrl+C in each field),
// what the program gets from the ACCEPT reply. With NWT_E2E_SCREENSHOTS set to a folder, the
// screen is saved there.
#include "e2eclipboard.h"

#include <QtTest>

namespace {

struct Program {
    int id;
    int x; // the window's column, so both stand side by side
    QString window;
    QString dbdate;
    QString dbmoney;
    QString numeric;
    QString date; // 24 December 2026 as this program sends it, shows it and gets it back
    QString shownAmount;
    QString returnedAmount;
    QString typed; // 1 February 2026 typed short, in this program's order
    QString typedShown;
};

const QString kInput = QStringLiteral("<INPUT CONTEXT=\"1\" WITHOUT_DEFAULTS=\"1\" WRAP=\"0\" ATTRIBUTE=\"0\"><EVENTS/>"
                                      "<FIELDLIST><FIELD NAME=\"datum\"/><FIELD NAME=\"betrag\"/></FIELDLIST></INPUT>"
                                      "<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

// The program starts and asks for a date and an amount in empty fields.
QString startup(const Program& p)
{
    return QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"p_%1\" ID=\"%2\"><ENV NAME=\"DBDATE\" VALUE=\"%3\"/>"
                          "<ENV NAME=\"DBMONEY\" VALUE=\"%4\"/><ENV NAME=\"A4GL_NUMERIC\" VALUE=\"%5\"/>"
                          "</PROGRAMSTARTUP>"
                          "<OPENWINDOWWITHFORM WINDOW=\"%1\" ID=\"%2\" X=\"%7\" Y=\"2\" SOURCE=\"f_%1\" STYLE=\"\">"
                          "<XMLFORM>%6</XMLFORM></OPENWINDOWWITHFORM>")
               .arg(p.window)
               .arg(p.id)
               .arg(p.dbdate, p.dbmoney, p.numeric, E2e::base64Fixture(QStringLiteral("dateandamount.xml")))
               .arg(p.x)
        + kInput;
}

// After the first input the program shows what it found and asks again.
QString displayAndInput(const Program& p)
{
    return QStringLiteral("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/><DISPLAYTO ATTRIBUTE=\"0\"><FIELDLIST>"
                          "<FIELD NAME=\"datum\"/><FIELD NAME=\"betrag\"/></FIELDLIST><VS><V>%1</V><V>1234.5</V></VS>"
                          "</DISPLAYTO>")
               .arg(p.date)
        + kInput;
}

} // namespace

class TestE2eEnvironments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = E2e::missingForXTest(false);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void eachProgramFormatsWithItsOwnEnvironment()
    {
        const Program programs[] = {
            { 71, 2, "w_dmy", "DMY4.", ",", ",", "24.12.2026", "1234,50", "1234,50", "010226", "01.02.2026" },
            { 72, 42, "w_mdy", "MDY4/", ".", ".", "12/24/2026", "1234.50", "1234.50", "020126", "02/01/2026" },
        };
        E2e::NwtHome home;
        QVERIFY(home.isValid());
        QProcess nwt;
        const quint16 port = E2e::freePort();
        QVERIFY(port > 0);
        nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        home.start(nwt, { "-p", QString::number(port), "-squish" }, QString());
        QVERIFY(nwt.waitForStarted(10000));

        // Both programs wait in their first input before either shows a value, so the second
        // one's start-up comes between the first one's start-up and its values.
        E2e::RuntimeConnection runtimes[2];
        QString windows[2];
        for (int i = 0; i < 2; ++i) {
            QVERIFY(runtimes[i].connectTo(port));
            runtimes[i].sendEnvelope(programs[i].id, startup(programs[i]));
            windows[i] = E2e::waitForWindow(nwt.processId(), programs[i].window);
            QVERIFY2(!windows[i].isEmpty(), qPrintable(programs[i].window + " did not appear"));
        }
        QTest::qWait(800);
        for (int i = 0; i < 2; ++i) {
            E2e::runTool("xdotool", { "windowfocus", "--sync", windows[i] });
            QTest::qWait(300);
            E2e::runTool("xdotool", { "key", "F12" });
            const QByteArray first = runtimes[i].nextReply();
            QVERIFY2(first.contains("ID=\"ACCEPT\""), first.constData());
            runtimes[i].sendEnvelope(programs[i].id, displayAndInput(programs[i]));
        }
        QTest::qWait(1000);

        for (int i = 0; i < 2; ++i) {
            const Program& p = programs[i];
            E2e::runTool("xdotool", { "windowfocus", "--sync", windows[i] });
            QTest::qWait(300);
            E2e::screenshot("environments-" + p.window);
            QCOMPARE(E2e::copiedField(), p.date);
            E2e::runTool("xdotool", { "key", "Tab" });
            QTest::qWait(200);
            QCOMPARE(E2e::copiedField(), p.shownAmount);
            E2e::runTool("xdotool", { "key", "F12" });
            const QByteArray accepted = runtimes[i].nextReply();
            QVERIFY2(accepted.contains("ID=\"ACCEPT\""), accepted.constData());
            QVERIFY2(accepted.contains(QStringLiteral("ENVELOPEID=\"%1\"").arg(p.id).toLatin1()), accepted.constData());
            QCOMPARE(E2e::replyFieldValue(accepted, "datum"), p.date);
            QCOMPARE(E2e::replyFieldValue(accepted, "betrag"), p.returnedAmount);

            // A date typed short is read in the program's own order when the cursor leaves it.
            runtimes[i].sendEnvelope(p.id, QStringLiteral("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>") + kInput);
            QTest::qWait(800);
            E2e::runTool("xdotool", { "windowfocus", "--sync", windows[i] });
            QTest::qWait(300);
            E2e::runTool("xdotool", { "key", "ctrl+a" });
            E2e::runTool("xdotool", { "type", "--delay", "50", p.typed });
            E2e::runTool("xdotool", { "key", "Tab" });
            QTest::qWait(300);
            E2e::runTool("xdotool", { "key", "shift+Tab" });
            QTest::qWait(300);
            QCOMPARE(E2e::copiedField(), p.typedShown);
            E2e::runTool("xdotool", { "key", "F12" });
            const QByteArray typed = runtimes[i].nextReply();
            QVERIFY2(typed.contains("ID=\"ACCEPT\""), typed.constData());
            QCOMPARE(E2e::replyFieldValue(typed, "datum"), p.typedShown);
        }

        for (int i = 0; i < 2; ++i)
            runtimes[i].sendEnvelope(programs[i].id,
                QStringLiteral("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/><CLOSEWINDOW WINDOW=\"%1\"/>"
                               "<PROGRAMSTOP EXITCODE=\"0\"/>")
                    .arg(programs[i].window));
        QTest::qWait(300);
        E2e::stopNwt(nwt);
    }
};

QTEST_MAIN(TestE2eEnvironments)
#include "test_e2e_environments.moc"
