// Typing into a form through the real nwt on a real X server: the runtime (the demo runtime playing
// a scripted conversation) displays a value and runs INPUT and CONSTRUCT statements; the keys are
// typed with xdotool, and the runtime checks every reply exactly, values included: Tab and F12 with
// an AFTER FIELD, an INTEGER field refusing a letter, Escape, a CONSTRUCT with a range, and keys
// typed while the runtime was busy. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved
// there while the user types.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {



QString envelope(const QString& commands)
{
    return QStringLiteral("send <ENVELOPE ID=\"91\" PID=\"0\"><COMMANDS>%1</COMMANDS></ENVELOPE>").arg(commands);
}

const QString kWait = QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

// The whole reply: its ID, whether the user typed, and every field value in the statement's order
// (name, touched, value, as typed: the reply escapes it for XML); the cursor position and the field
// it stands in are not fixed here.
QString exactReply(const QString& id, int touched, const QList<QStringList>& values)
{
    QString svs;
    for (const QStringList& v : values) {
        svs += v.at(2).isEmpty() ? QStringLiteral("<SV FN=\"%1\" T=\"%2\"/>").arg(v.at(0), v.at(1))
                                 : QStringLiteral("<SV FN=\"%1\" T=\"%2\">%3</SV>")
                                       .arg(v.at(0), v.at(1), QRegularExpression::escape(v.at(2).toHtmlEscaped()));
    }
    return QStringLiteral("expect ^<TRIGGERED ID=\"%1\" ENVELOPEID=\"91\"(?: INFIELD=\"\\w+\")? BUFFERTOUCHED=\"%2\" "
                          "LASTCURSOR=\"\\d+\"><SVS>%3</SVS></TRIGGERED>\\s*$")
        .arg(id)
        .arg(touched)
        .arg(svs);
}

QString input(const QString& events, const QStringList& fields, const QString& type = QStringLiteral("INPUT"))
{
    QString list;
    for (const QString& field : fields)
        list += QStringLiteral("<FIELD NAME=\"%1\"/>").arg(field);
    const QString options = type == QLatin1String("INPUT") ? QStringLiteral(" WITHOUT_DEFAULTS=\"1\"") : QString();
    return QStringLiteral(
        "<%1 CONTEXT=\"1\"%2 WRAP=\"0\" ATTRIBUTE=\"0\"><EVENTS>%3</EVENTS><FIELDLIST>%4</FIELDLIST></%1>")
        .arg(type, options, events, list);
}

QString conversation()
{
    QStringList lines;
    lines << "timeout 20000"
          << "handshake"
          << envelope("<PROGRAMSTARTUP PROGRAMNAME=\"p_felder\" ID=\"91\"><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/>"
                      "<ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/><ENV NAME=\"A4GL_NUMERIC\" VALUE=\".\"/>"
                      "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>"
                      "<OPENWINDOWWITHFORM WINDOW=\"w_felder\" ID=\"91\" X=\"2\" Y=\"2\" SOURCE=\"f_e2e_felder\" "
                      "STYLE=\"\"><XMLFORM>"
                 + E2e::base64Fixture("input.xml")
                 + "</XMLFORM></OPENWINDOWWITHFORM>"
                   "<DISPLAYTO ATTRIBUTE=\"0\"><FIELDLIST><FIELD NAME=\"preis\"/></FIELDLIST><VS><V>1234.50</V></VS>"
                   "</DISPLAYTO>"
                 + input("<AFTER_FIELD_EVENT FIELD=\"name\" ID=\"12\"/>", { "nr", "name", "preis" }) + kWait)
          << "sleep 1500"
          // The number field takes the digits and refuses the letter.
          << "type 4x2"
          << "key Tab"
          << "type Lampe"
          << "key F12"
          << exactReply("12", 1, { { "nr", "1", "42" }, { "name", "1", "Lampe" }, { "preis", "0", "1234.50" } })
          << envelope(kWait)
          << exactReply("ACCEPT", 0, { { "nr", "1", "42" }, { "name", "1", "Lampe" }, { "preis", "0", "1234.50" } })
          << envelope("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>" + input(QString(), { "nr", "name" }) + kWait)
          << "sleep 800"
          << "key Escape"
          << exactReply("INTERRUPT", 0, { { "nr", "0", "42" }, { "name", "0", "Lampe" } })
          // CONSTRUCT: query text in the number and the price field, then accept.
          << envelope("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>" + input(QString(), { "nr", "preis" }, "CONSTRUCT") + kWait)
          << "sleep 800"
          << "type 10:20"
          << "key Tab"
          << "type >5"
          << "key F12"
          << exactReply("ACCEPT", 1, { { "nr", "1", "10:20" }, { "preis", "1", ">5" } })
          // The runtime is busy (no WAITFOREVENT yet) while the user types on: the keys wait and
          // are replayed in order. The Tab ends the number field (its AFTER FIELD goes out with
          // "7"); the rest follows after the next WAITFOREVENT, F12 last.
          << envelope("<FREE TYPE=\"CONSTRUCT\" CONTEXT=\"1\"/>"
                 + input("<AFTER_FIELD_EVENT FIELD=\"nr\" ID=\"30\"/>", { "nr", "name" }))
          << "sleep 800"
          << "key ctrl+a"
          << "type 7"
          << "key Tab"
          << "type ab"
          << "key F12"
          << "sleep 500" << envelope(kWait) << exactReply("30", 1, { { "nr", "1", "7" }, { "name", "0", "Lampe" } })
          << envelope(kWait) << exactReply("ACCEPT", 1, { { "nr", "1", "7" }, { "name", "1", "ab" } })
          << envelope("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/><CLOSEWINDOW WINDOW=\"w_felder\"/>"
                      "<PROGRAMSTOP EXITCODE=\"0\"/>")
          << "sleep 500";
    return lines.join('\n') + '\n';
}

} // namespace

class TestE2eFields : public QObject {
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
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        QVERIFY(m_home.chooseTwoDecimalFormat());
        m_home.start(m_nwt, { "-p", QString::number(m_port), "-squish" }, QString());
        QVERIFY(m_nwt.waitForStarted(10000));
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void typedValuesAndKeysReachTheRuntimeExactly()
    {
        const QString script = m_home.filePath("fields.conv");
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, script, conversation(), m_port));
        QVERIFY(runtime.waitForFinished(120000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY2(report.contains("6 replies checked"), qPrintable(report));
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eFields)
#include "test_e2e_fields.moc"
