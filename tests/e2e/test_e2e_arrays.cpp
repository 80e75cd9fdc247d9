// Screen arrays through the real nwt on a real X server: the runtime (the demo runtime playing a
// scripted conversation) runs a DISPLAY ARRAY that the user moves with Down and takes with Return,
// then an INPUT ARRAY in which the user inserts a row, types its values and accepts. Keys are typed
// with xdotool on the client's display; the runtime checks every reply exactly. With
// NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there at each step.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QStandardPaths>
#include <QtTest>

namespace {


QString base64Form()
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/demo-runtime/conversations/form-window/liste.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toBase64()) : QString();
}

QString rows(const QStringList& items)
{
    QString text;
    for (int i = 0; i < items.size(); ++i)
        text += QStringLiteral("<ROW SUBSCRIPT=\"%1\"><VS><V>%2</V><V>%3</V><V>%4.50</V></VS></ROW>")
                    .arg(i + 1)
                    .arg(50001 + i)
                    .arg(items.at(i))
                    .arg(10 * (i + 1));
    return text;
}

// The attributes of a reply's start tag, each wherever it stands.
QString has(const QStringList& attributes)
{
    QString pattern = QStringLiteral("^<TRIGGERED");
    for (const QString& attribute : attributes)
        pattern += QStringLiteral("(?=[^>]* %1)").arg(attribute);
    return pattern;
}

// A value row of SYNCROWS exactly.
QString syncRow(int subscript, const QStringList& values)
{
    QString row = QStringLiteral("<ROW SUBSCRIPT=\"%1\"><SVS>").arg(subscript);
    for (const QString& value : values)
        row += value.isEmpty() ? QStringLiteral("<SV/>") : QStringLiteral("<SV>%1</SV>").arg(value);
    return row + QStringLiteral("</SVS></ROW>");
}

QString conversation()
{
    const QStringList items { "Stuhl", "Toner", "Lampe", "Tisch", "Regal" };
    QStringList lines;
    lines << "timeout 20000"
          << "handshake"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS>"
             "<PROGRAMSTARTUP PROGRAMNAME=\"p_liste\" ID=\"71\"><ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/>"
             "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>"
             "<OPENWINDOWWITHFORM WINDOW=\"w_liste\" ID=\"71\" X=\"1\" Y=\"1\" SOURCE=\"e2e_liste\" STYLE=\"\">"
             "<XMLFORM>"
            + base64Form()
            + "</XMLFORM></OPENWINDOWWITHFORM>"
              "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"5\" ARRVARIABLES=\"5\" MAXARRSIZE=\"5\">"
              "<EVENTS><ON_ACTION_EVENT ACTION=\"details\" ID=\"63\"/></EVENTS>"
              "<FIELDLIST><FIELD NAME=\"sr_auftrag.*\"/></FIELDLIST><ROWS>"
            + rows(items)
            + "</ROWS></DISPLAYARRAY>"
              "<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/></COMMANDS></ENVELOPE>"
          << "sleep 3000"
          // Two rows down, a pause between the presses, then Return takes the third row.
          << "key Down"
          << "sleep 400"
          << "key Down"
          << "sleep 400"
          << "key Return"
          << "expect "
            + has({ "ID=\"ACCEPT\"", "ARRCOUNT=\"5\"", "SCRLINE=\"3\"", "ARRLINE=\"3\"", "ENVELOPEID=\"71\"" })
            + "(?!.*<SYNCROWS)"
          // An INPUT ARRAY of two rows: insert a row before the first, type its values, accept.
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"DISPLAY\" CONTEXT=\"1\"/>"
             "<INPUTARRAY CONTEXT=\"1\" ARRCOUNT=\"2\" ARRVARIABLES=\"2\" MAXARRSIZE=\"10\" WITHOUT_DEFAULTS=\"1\" "
             "ALLOWINSERT=\"1\" ALLOWDELETE=\"1\"><EVENTS><BEFORE_INSERT_EVENT ID=\"70\"/></EVENTS>"
             "<FIELDLIST><FIELD NAME=\"sr_auftrag.*\"/></FIELDLIST><ROWS>"
            + rows(items.mid(0, 2))
            + "</ROWS></INPUTARRAY>"
              "<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/></COMMANDS></ENVELOPE>"
          << "sleep 2000"
          << "key F3"
          << "expect " + has({ "ID=\"70\"", "ARRCOUNT=\"2\"", "ENVELOPEID=\"71\"" })
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><WAITFOREVENT CACHED=\"0\" "
             "CHANGED=\"0\"/></COMMANDS></ENVELOPE>"
          << "sleep 800"
          << "type 50009"
          << "key Tab"
          << "type Papier"
          << "key Tab"
          << "type 4,99"
          << "sleep 300"
          << "key F12"
          << "expect (?s)" + has({ "ID=\"ACCEPT\"", "ARRCOUNT=\"3\"", "ENVELOPEID=\"71\"" }) + ".*<SYNCROWS>"
            + syncRow(1, { "50009", "Papier", "4.99" }) + syncRow(2, { "50001", "Stuhl", "10.50" })
            + syncRow(3, { "50002", "Toner", "20.50" }) + "</SYNCROWS>"
          << "send <ENVELOPE ID=\"71\" PID=\"0\"><COMMANDS><FREE TYPE=\"INPUTARRAY\" CONTEXT=\"1\"/>"
             "<CLOSEWINDOW WINDOW=\"w_liste\"/><PROGRAMSTOP EXITCODE=\"0\"/></COMMANDS></ENVELOPE>"
          << "sleep 500";
    return lines.join('\n') + '\n';
}




} // namespace

class TestE2eArrays : public QObject {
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
        m_port = E2e::freePort();
        QVERIFY(m_port > 0);
        QVERIFY(m_home.chooseTwoDecimalFormat());
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        m_home.start(m_nwt, { "-p", QString::number(m_port), "-squish" }, QString());
        QVERIFY(m_nwt.waitForStarted(10000));
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void displayArrayMovedAndTakenThenInputArrayWithAnInsertedRow()
    {
        const QString script = m_home.filePath("arrays.conv");
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, script, conversation(), m_port));
        if (!qEnvironmentVariableIsEmpty("NWT_E2E_SCREENSHOTS"))
            QFile::copy(script, qEnvironmentVariable("NWT_E2E_SCREENSHOTS") + "/arrays.conv");
        const QString window = E2e::waitForWindow(m_nwt.processId(), "w_liste");
        QVERIFY2(!window.isEmpty(), "the array window did not appear");
        // The keys the runtime types go to the window the user would have clicked (there is no
        // window manager to give it the focus); the runtime waits three seconds before it types.
        QTest::qWait(1000);
        E2e::runTool("xdotool", { "windowfocus", "--sync", window });
        QTest::qWait(500);
        E2e::screenshot("display-array");
        QVERIFY(runtime.waitForFinished(60000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY2(report.contains("3 replies checked"), qPrintable(report));
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eArrays)
#include "test_e2e_arrays.moc"
