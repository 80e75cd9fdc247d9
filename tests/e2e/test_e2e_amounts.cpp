// Amounts through the real nwt on a real X server, with this test as the 4GL runtime: a field
// with its own picture, a DECIMAL(8,2) and a FLOAT without one, and the amount column of a screen
// array, under each number format of the Options menu, under none (a fresh installation) and
// under the choice earlier versions stored on their own. What the user sees is read from the
// clipboard (Ctrl+C in each field); what the program gets back is read from the replies and must
// be the value it sent. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there.
#include "e2eclipboard.h"

#include <QFile>
#include <QtTest>

namespace {

const QString kGrouped = QStringLiteral("##,###,###,###,##&.&&&&&&&&&&&&&&&&");

QString fieldInput()
{
    return QStringLiteral("<INPUT CONTEXT=\"1\" WITHOUT_DEFAULTS=\"1\" WRAP=\"0\" ATTRIBUTE=\"0\"><EVENTS/><FIELDLIST>"
                          "<FIELD NAME=\"betrag\"/><FIELD NAME=\"preis\"/><FIELD NAME=\"faktor\"/></FIELDLIST></INPUT>");
}

QString arrayInput()
{
    return QStringLiteral("<INPUTARRAY CONTEXT=\"2\" ARRCOUNT=\"2\" ARRVARIABLES=\"2\" MAXARRSIZE=\"5\" "
                          "WITHOUT_DEFAULTS=\"1\" ALLOWINSERT=\"1\" ALLOWDELETE=\"1\"><EVENTS/>"
                          "<FIELDLIST><FIELD NAME=\"sr_pos.*\"/></FIELDLIST><ROWS>"
                          "<ROW SUBSCRIPT=\"1\"><VS><V>59.7</V><V>Lampe</V></VS></ROW>"
                          "<ROW SUBSCRIPT=\"2\"><VS><V>1234.5</V><V>Tisch</V></VS></ROW>"
                          "</ROWS></INPUTARRAY>");
}

const QString kWait = QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

QStringList syncValues(const QByteArray& reply)
{
    QStringList values;
    static const QRegularExpression sv(QStringLiteral("<SV>([^<]*)</SV>"));
    const qsizetype rows = reply.indexOf("<SYNCROWS>");
    for (const auto& m : sv.globalMatch(QString::fromUtf8(reply.mid(rows < 0 ? reply.size() : rows))))
        values << m.captured(1);
    return values;
}

} // namespace

class TestE2eAmounts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = E2e::missingForXTest(false);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void amountsShowAndComeBack_data()
    {
        QTest::addColumn<QString>("screenFormat"); // stored under Options; empty: nothing stored
        QTest::addColumn<QString>("setDbmoney");
        QTest::addColumn<QString>("dbmoney"); // the program's
        // What the user sees: the field with its own picture, the DECIMAL(8,2), the FLOAT and the
        // screen array's DECIMAL(10,2) column.
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("fresh installation")
            << "" << "" << "EUR," << QStringList { "EUR1.234,50", "1234,50", "12,5", "59,70" };
        QTest::newRow("1.234,56") << kGrouped << "," << "." << QStringList { "$1.234,50", "1.234,50", "12,5", "59,70" };
        QTest::newRow("1,234.56") << kGrouped << "." << "," << QStringList { "$1,234.50", "1,234.50", "12.5", "59.70" };
        QTest::newRow("1234,56") << "-" << "," << "." << QStringList { "1234,50", "1234,50", "12,50", "59,70" };
        QTest::newRow("1234.56") << "--" << "." << "," << QStringList { "1234.50", "1234.50", "12.50", "59.70" };
        // What earlier versions stored at the first start, with a program that sends DBMONEY ".".
        QTest::newRow("stored old choice")
            << kGrouped << "," << "." << QStringList { "$1.234,50", "1.234,50", "12,5", "59,70" };
    }

    void amountsShowAndComeBack()
    {
        QFETCH(QString, screenFormat);
        QFETCH(QString, setDbmoney);
        QFETCH(QString, dbmoney);
        QFETCH(QStringList, shown);

        E2e::NwtHome home;
        QVERIFY(home.isValid());
        if (!screenFormat.isEmpty()) {
            QFile local(home.filePath("settings/settings-local.ini"));
            QVERIFY(local.open(QIODevice::WriteOnly));
            // Quoted, as the settings store writes a value with commas.
            local.write(QStringLiteral("[General]\nscreenFormat=\"%1\"\nsetDBMONEY=\"%2\"\n")
                            .arg(screenFormat, setDbmoney)
                            .toUtf8());
        }
        QProcess nwt;
        const quint16 port = E2e::freePort();
        QVERIFY(port > 0);
        nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        // On the test's X server, where xdotool types and the clipboard is shared.
        home.start(nwt, { "-p", QString::number(port), "-squish" }, QString());
        QVERIFY(nwt.waitForStarted(10000));
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(81,
            QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"p_betrag\" ID=\"81\"><ENV NAME=\"DBMONEY\" VALUE=\"%1\"/>"
                           "<ENV NAME=\"A4GL_NUMERIC\" VALUE=\".\"/></PROGRAMSTARTUP>"
                           "<OPENWINDOWWITHFORM WINDOW=\"w_betrag\" ID=\"81\" X=\"2\" Y=\"2\" SOURCE=\"f_betrag\" "
                           "STYLE=\"\"><XMLFORM>%2</XMLFORM></OPENWINDOWWITHFORM>"
                           "<DISPLAYTO ATTRIBUTE=\"0\"><FIELDLIST><FIELD NAME=\"betrag\"/><FIELD NAME=\"preis\"/>"
                           "<FIELD NAME=\"faktor\"/></FIELDLIST><VS><V>1234.5</V><V>1234.5</V><V>12.5</V></VS>"
                           "</DISPLAYTO>")
                    .arg(dbmoney, E2e::base64Fixture("amounts.xml"))
                + fieldInput() + kWait);
        const QString window = E2e::waitForWindow(nwt.processId(), "w_betrag");
        QVERIFY2(!window.isEmpty(), "the form window did not appear");
        QVERIFY(E2e::settle({ nwt.processId() }));
        E2e::runTool("xdotool", { "windowfocus", "--sync", window });
        QVERIFY(E2e::settle({ nwt.processId() }));
        E2e::screenshot("amounts-" + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-'));

        QCOMPARE(E2e::copiedField(), shown.at(0));
        E2e::runTool("xdotool", { "key", "Tab" });
        QVERIFY(E2e::settle({ nwt.processId() }));
        QCOMPARE(E2e::copiedField(), shown.at(1));
        E2e::runTool("xdotool", { "key", "Tab" });
        QVERIFY(E2e::settle({ nwt.processId() }));
        QCOMPARE(E2e::copiedField(), shown.at(2));
        E2e::runTool("xdotool", { "key", "F12" });
        const QByteArray accepted = runtime.nextReply();
        QVERIFY2(accepted.contains("ID=\"ACCEPT\""), accepted.constData());
        // Handed back as numbers equal to what the program sent.
        QCOMPARE(E2e::replyFieldValue(accepted, "betrag").toDouble(), 1234.5);
        QCOMPARE(E2e::replyFieldValue(accepted, "preis").toDouble(), 1234.5);
        QCOMPARE(E2e::replyFieldValue(accepted, "faktor").toDouble(), 12.5);

        // The screen array's amount column: the cell editor stands in it first.
        runtime.sendEnvelope(81, QStringLiteral("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>") + arrayInput() + kWait);
        QVERIFY(E2e::settle({ nwt.processId() }));
        E2e::runTool("xdotool", { "windowfocus", "--sync", window });
        QVERIFY(E2e::settle({ nwt.processId() }));
        QCOMPARE(E2e::copiedField(), shown.at(3));
        E2e::runTool("xdotool", { "key", "F12" });
        const QByteArray rows = runtime.nextReply();
        QVERIFY2(rows.contains("<SYNCROWS>"), rows.constData());
        const QStringList values = syncValues(rows);
        QCOMPARE(values.size(), 4);
        QCOMPARE(values.at(0).toDouble(), 59.7);
        QCOMPARE(values.at(2).toDouble(), 1234.5);

        runtime.sendEnvelope(81, QStringLiteral("<FREE TYPE=\"INPUTARRAY\" CONTEXT=\"2\"/>"
                                                "<CLOSEWINDOW WINDOW=\"w_betrag\"/><PROGRAMSTOP EXITCODE=\"0\"/>"));
        // Whatever the client stores at a program's end is written once it has come to rest.
        QVERIFY(E2e::settle({ nwt.processId() }));
        // A fresh installation still has no number format stored.
        if (screenFormat.isEmpty()) {
            QFile local(home.filePath("settings/settings-local.ini"));
            QVERIFY(!local.open(QIODevice::ReadOnly) || !local.readAll().contains("screenFormat"));
        }
        E2e::stopNwt(nwt);
    }
};

QTEST_MAIN(TestE2eAmounts)
#include "test_e2e_amounts.moc"
