// The loop nearly every 4GL program is made of: a MENU, one of its commands runs a statement, the
// statement ends, the program frees it and waits in its MENU again. Each row of the table runs one
// statement kind ended one way, through the real nwt on a real X server (keys by xdotool, the
// runtime played by the demo runtime's scripted conversations), and then chooses the next menu
// command by its key: its reply must arrive, exactly.
#include "e2esupport.h"

#include <QtTest>

namespace {

const int kProgramId = 611;

// A statement of context 1 on the form "statements", with ON KEY F5 (key code 3004) registered
// where the statement takes events.
QString statementElement(const QString& kind)
{
    const QString onKey = QStringLiteral("<EVENTS><ONKEY_EVENT KEY=\"3004\" ID=\"50\"/></EVENTS>");
    const QString rows = QStringLiteral("<ROWS><ROW SUBSCRIPT=\"1\"><VS><V>1</V><V>Stuhl</V><V>2</V></VS></ROW>"
                                        "<ROW SUBSCRIPT=\"2\"><VS><V>2</V><V>Tisch</V><V>1</V></VS></ROW></ROWS>");
    if (kind == QLatin1String("INPUT"))
        return "<INPUT CONTEXT=\"1\" WITHOUT_DEFAULTS=\"1\" WRAP=\"0\" ATTRIBUTE=\"0\">" + onKey
            + "<FIELDLIST><FIELD NAME=\"name\"/><FIELD NAME=\"ort\"/></FIELDLIST></INPUT>";
    if (kind == QLatin1String("CONSTRUCT"))
        return "<CONSTRUCT CONTEXT=\"1\" WRAP=\"0\" ATTRIBUTE=\"0\">" + onKey
            + "<FIELDLIST><FIELD NAME=\"name\"/><FIELD NAME=\"ort\"/></FIELDLIST></CONSTRUCT>";
    if (kind == QLatin1String("DISPLAYARRAY"))
        return "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"2\" ARRVARIABLES=\"3\" MAXARRSIZE=\"2\">" + onKey
            + "<FIELDLIST><FIELD NAME=\"sr_pos.*\"/></FIELDLIST>" + rows + "</DISPLAYARRAY>";
    if (kind == QLatin1String("INPUTARRAY"))
        return "<INPUTARRAY CONTEXT=\"1\" ARRCOUNT=\"2\" ARRVARIABLES=\"3\" MAXARRSIZE=\"10\" WITHOUT_DEFAULTS=\"1\" "
               "ALLOWINSERT=\"1\" ALLOWDELETE=\"1\">"
            + onKey + "<FIELDLIST><FIELD NAME=\"sr_pos.*\"/></FIELDLIST>" + rows + "</INPUTARRAY>";
    return QStringLiteral("<PROMPT TEXT=\"Anzahl?\" CHARMODE=\"0\" FIELDATTRIBUTE=\"0\" ATTRIB_STYLE=\"\"/>");
}

// FREE names DISPLAY ARRAY "DISPLAY", as the runtime does.
QString freeType(const QString& kind)
{
    return kind == QLatin1String("DISPLAYARRAY") ? QStringLiteral("DISPLAY") : kind;
}

QString envelope(const QString& commands)
{
    return QStringLiteral("send <ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS>%2</COMMANDS></ENVELOPE>")
        .arg(kProgramId)
        .arg(commands);
}

const QString kWait = QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

// The reply to a menu command: its id and nothing of a statement (no field, no values, no rows).
QString menuReply(int id)
{
    return QStringLiteral("expect ^<TRIGGERED ID=\"%1\" ENVELOPEID=\"%2\" BUFFERTOUCHED=\"0\" LASTCURSOR=\"\\d+\"/>$")
        .arg(id)
        .arg(kProgramId);
}

QString conversation(const QString& kind, const QString& ending, const QString& key, const QString& expected)
{
    QStringList lines { "timeout 20000", "handshake", "setbase64 form statements.xml" };
    lines << envelope(QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"p_stmt\" ID=\"%1\">"
                                     "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>"
                                     "<OPENWINDOWWITHFORM WINDOW=\"w_stmt\" ID=\"%1\" X=\"1\" Y=\"1\" SOURCE=\"e2e_stmt\" "
                                     "STYLE=\"\"><XMLFORM>${form}</XMLFORM></OPENWINDOWWITHFORM>"
                                     "<MENU CONTEXT=\"0\" TITLE=\"Kunden\" COMMENT=\"\" STYLE=\"\" IMAGE=\"\">"
                                     "<MENUCOMMAND ID=\"1\" TEXT=\"Statement\" DESCRIPTION=\"\" KEYS=\"\" CONTEXT=\"0\"/>"
                                     "<MENUCOMMAND ID=\"2\" TEXT=\"Weiter\" DESCRIPTION=\"\" KEYS=\"\" CONTEXT=\"0\"/>"
                                     "<MENUCOMMAND ID=\"3\" TEXT=\"Ende\" DESCRIPTION=\"\" KEYS=\"\" CONTEXT=\"0\"/>"
                                     "</MENU>")
                          .arg(kProgramId)
            + kWait);
    // There is no window manager to give the window the focus the user's click would.
    lines << "focus w_stmt"
          << "settle"
          << "key s" << menuReply(1);
    // Twice round the loop: the second statement must start from a MENU that still answers.
    for (int round = 0; round < 2; ++round) {
        lines << envelope(statementElement(kind) + kWait) << "settle";
        const QString free = QStringLiteral("<FREE TYPE=\"%1\" CONTEXT=\"%2\"/>")
                                 .arg(freeType(kind))
                                 .arg(kind == QLatin1String("PROMPT") ? 0 : 1);
        if (ending == QLatin1String("program")) {
            // The program ends the statement while the user has done nothing.
            lines << envelope(free + "<MESSAGE>Vorbei.</MESSAGE>" + kWait);
        } else {
            lines << "key " + key << "expect " + expected;
            lines << envelope(free + "<MESSAGE>Vorbei.</MESSAGE>" + kWait);
        }
        lines << "settle"
              << "key " + QString(round == 0 ? "w" : "s") << menuReply(round == 0 ? 2 : 1);
    }
    lines << envelope(QStringLiteral("<FREE TYPE=\"MENU\" CONTEXT=\"0\"/><CLOSEWINDOW WINDOW=\"w_stmt\"/>"
                                     "<PROGRAMSTOP EXITCODE=\"0\"/>"))
          << "settle";
    return lines.join('\n') + '\n';
}

} // namespace

class TestE2eStatements : public QObject {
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
        QVERIFY(QFile::copy(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/statements.xml"),
            m_home.filePath("statements.xml")));
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void menuAnswersAfterTheStatement_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        const QString accept = QStringLiteral("(?<![A-Z])ID=\"ACCEPT\"");
        const QString interrupt = QStringLiteral("(?<![A-Z])ID=\"INTERRUPT\"");
        const QString onKey = QStringLiteral("(?<![A-Z])ID=\"50\"");
        for (const QString kind : { "INPUT", "CONSTRUCT", "DISPLAYARRAY", "INPUTARRAY", "PROMPT" }) {
            const bool prompt = kind == QLatin1String("PROMPT");
            const QByteArray name = kind.toLower().toLatin1();
            QTest::newRow((name + " accepted").constData()) << kind << "user" << (prompt ? "Return" : "F12") << accept;
            QTest::newRow((name + " interrupted").constData()) << kind << "user" << "Escape" << interrupt;
            if (!prompt)
                QTest::newRow((name + " ended by ON KEY").constData()) << kind << "user" << "F5" << onKey;
            QTest::newRow((name + " freed by the program").constData()) << kind << "program" << QString() << QString();
        }
    }

    void menuAnswersAfterTheStatement()
    {
        QFETCH(QString, kind);
        QFETCH(QString, ending);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        const QString script = m_home.filePath("statement.conv");
        QFile::remove(script);
        QProcess runtime;
        runtime.setWorkingDirectory(m_home.path());
        QVERIFY(E2e::startScript(
            runtime, script, conversation(kind, ending, key, expected), m_port, m_nwt.processId()));
        QVERIFY(runtime.waitForFinished(90000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY2(m_nwt.state() == QProcess::Running, "nwt ended");
        QVERIFY(E2e::waitForNoWindow(m_nwt.processId(), "w_stmt"));
    }
};

QTEST_GUILESS_MAIN(TestE2eStatements)
#include "test_e2e_statements.moc"
