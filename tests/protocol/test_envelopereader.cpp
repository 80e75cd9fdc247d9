// Reading one envelope: the rows of array commands come out the same whether they are read ahead
// from the bytes or through the general XML path, and malformed envelopes are refused whole.
#include "protocol/envelopereader.h"

#include <QtTest>

namespace {

QByteArray wrap(const QByteArray& rows, const QByteArray& extra = {})
{
    return "<ENVELOPE ID=\"2\" PID=\"1\">" + extra + "<COMMANDS><DISPLAYARRAY><ROWS>" + rows
        + "</ROWS></DISPLAYARRAY></COMMANDS></ENVELOPE>";
}

QStringList describe(const ParsedEnvelope& envelope)
{
    QStringList result;
    for (const QDomElement& command : envelope.commands) {
        for (QDomElement rows = command.firstChildElement(QStringLiteral("ROWS")); !rows.isNull();
             rows = rows.nextSiblingElement(QStringLiteral("ROWS"))) {
            for (const ArrayRow& row : *envelope.rowsOf(rows))
                result << QString::number(row.subscript) + QLatin1Char(':')
                        + row.values.toStringList().join(QLatin1Char('|')) + QLatin1Char('#')
                        + QString::number(row.values.size());
        }
    }
    return result;
}

} // namespace

class TestEnvelopeReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rowsSameOnBothPaths_data();
    void rowsSameOnBothPaths();
    void malformedRowsAreRefused_data();
    void malformedRowsAreRefused();
    void rowsOutsideCommandsDoNotShiftBlocks();
    void rowsInCommentsAreNoRows_data();
    void rowsInCommentsAreNoRows();
    void commandsAndIds();
};

void TestEnvelopeReader::rowsSameOnBothPaths_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V><V>b c</V></VS></ROW>")
                           << QStringList { "1:a|b c#2" };
    QTest::newRow("blank and empty values")
        << QByteArray("<ROW SUBSCRIPT=\"2\"><VS><V> </V><V/><V></V><V> x </V></VS></ROW>")
        << QStringList { "2:||| x #4" };
    QTest::newRow("white space between tags")
        << QByteArray("\n <ROW SUBSCRIPT=\"3\">\n <VS>\n  <V>a</V>\n </VS>\n</ROW>\n") << QStringList { "3:a#1" };
    QTest::newRow("entities") << QByteArray(
        "<ROW SUBSCRIPT=\"4\"><VS><V>M&amp;M &lt;b&gt; &quot;q&quot; &apos;</V></VS></ROW>")
                              << QStringList { "4:M&M <b> \"q\" '#1" };
    QTest::newRow("non-ascii") << QByteArray("<ROW SUBSCRIPT=\"5\"><VS><V>Müller €</V></VS></ROW>")
                               << QStringList { QString::fromUtf8("5:Müller €#1") };
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<ROW SUBSCRIPT=\"8\"><VS><V>a\xff\xfe b</V><V>\xc3</V><V>ok</V></VS></ROW>")
        << QStringList { "8:" + QString::fromUtf8("a\xff\xfe b") + "|" + QString::fromUtf8("\xc3") + "|ok#3" };
    QTest::newRow("empty VS") << QByteArray("<ROW SUBSCRIPT=\"6\"><VS/></ROW><ROW SUBSCRIPT=\"7\"><VS></VS></ROW>")
                              << QStringList { "6:#0", "7:#0" };
    // shapes the read-ahead leaves to the general path
    QTest::newRow("subscript not a number")
        << QByteArray("<ROW SUBSCRIPT=\"x\"><VS><V>a</V></VS></ROW>") << QStringList { "0:a#1" };
    QTest::newRow("second child ignored")
        << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V><X>no</X></VS><VS><V>b</V></VS></ROW>")
        << QStringList { "1:a#1" };
    QTest::newRow("nested element in a value")
        << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a<B>b</B>c</V></VS></ROW>") << QStringList { "1:abc#1" };
    QTest::newRow("character reference") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>&#65;&#x42;</V></VS></ROW>")
                                         << QStringList { "1:AB#1" };
    QTest::newRow("carriage return") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a\r\nb</V></VS></ROW>")
                                     << QStringList { "1:a\nb#1" };
    QTest::newRow("cdata") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V><![CDATA[<x>]]></V></VS></ROW>")
                           << QStringList { "1:<x>#1" };
    QTest::newRow("other first child name")
        << QByteArray("<ROW SUBSCRIPT=\"9\"><W><V>a</V></W></ROW>") << QStringList { "9:a#1" };
}

void TestEnvelopeReader::rowsSameOnBothPaths()
{
    QFETCH(QByteArray, rows);
    QFETCH(QStringList, expected);
    QString error;
    int line = 0, column = 0;
    ParsedEnvelope fast;
    QVERIFY(EnvelopeReader::read(wrap(rows), fast, error, line, column));
    QCOMPARE(describe(fast), expected);
    // a comment anywhere sends the whole envelope through the general path
    ParsedEnvelope general;
    QVERIFY(EnvelopeReader::read(wrap(rows, "<!-- general -->"), general, error, line, column));
    QCOMPARE(describe(general), expected);
}

void TestEnvelopeReader::malformedRowsAreRefused_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::newRow("mismatched value tag") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</W></VS></ROW>");
    QTest::newRow("unclosed row") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V></VS>");
    QTest::newRow("bad entity") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a &nbsp; b</V></VS></ROW>");
    QTest::newRow("bare ampersand") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a & b</V></VS></ROW>");
    QTest::newRow("cdata end in text") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a ]]> b</V></VS></ROW>");
    QTest::newRow("control character") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a \x01 b</V></VS></ROW>");
    QTest::newRow("noncharacter") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a \xef\xbf\xbe b</V></VS></ROW>");
}

void TestEnvelopeReader::malformedRowsAreRefused()
{
    QFETCH(QByteArray, rows);
    ParsedEnvelope envelope;
    QString error;
    int line = 0, column = 0;
    QVERIFY(!EnvelopeReader::read(wrap(rows), envelope, error, line, column));
    QVERIFY(!error.isEmpty());
    QCOMPARE(line, 1);
    QVERIFY(column > 0);
    QVERIFY(envelope.commands.isEmpty());
}

void TestEnvelopeReader::rowsOutsideCommandsDoNotShiftBlocks()
{
    const QByteArray text = "<ENVELOPE ID=\"1\"><X><ROWS><ROW SUBSCRIPT=\"1\"><VS><V>outside</V></VS></ROW></ROWS></X>"
                            "<COMMANDS><DISPLAYARRAY><ROWS><ROW SUBSCRIPT=\"2\"><VS><V>inside</V></VS></ROW></ROWS>"
                            "</DISPLAYARRAY></COMMANDS></ENVELOPE>";
    ParsedEnvelope envelope;
    QString error;
    int line = 0, column = 0;
    QVERIFY(EnvelopeReader::read(text, envelope, error, line, column));
    QCOMPARE(describe(envelope), QStringList { "2:inside#1" });
}

// Rows written inside a comment, a CDATA section or a processing instruction are no rows, before
// or after real ones, and a declaration ahead of the envelope changes nothing.
void TestEnvelopeReader::rowsInCommentsAreNoRows_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("message"); // the text of a MESSAGE beside the rows
    const QByteArray real = "<DISPLAYARRAY><ROWS><ROW SUBSCRIPT=\"1\"><VS><V>real</V></VS></ROW></ROWS></DISPLAYARRAY>";
    const QByteArray hidden = "<ROWS><ROW SUBSCRIPT=\"2\"><VS><V>hidden</V></VS></ROW></ROWS>";
    const QByteArray cdata = "<MESSAGE><![CDATA[" + hidden + "]]></MESSAGE>";
    const auto envelope = [](const QByteArray& commands) {
        return "<ENVELOPE ID=\"1\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>";
    };
    QTest::newRow("comment before") << envelope("<!-- " + hidden + " -->" + real) << QString();
    QTest::newRow("comment after") << envelope(real + "<!-- " + hidden + " -->") << QString();
    QTest::newRow("cdata before") << envelope(cdata + real) << QString::fromUtf8(hidden);
    QTest::newRow("cdata after") << envelope(real + cdata) << QString::fromUtf8(hidden);
    QTest::newRow("instruction after") << envelope(real + "<?x " + hidden + " ?>") << QString();
    QTest::newRow("declaration") << "<?xml version=\"1.0\"?>\n" + envelope(real + "<MESSAGE>m</MESSAGE>") << "m";
}

void TestEnvelopeReader::rowsInCommentsAreNoRows()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, message);
    ParsedEnvelope envelope;
    QString error;
    int line = 0, column = 0;
    QVERIFY2(EnvelopeReader::read(text, envelope, error, line, column), qPrintable(error));
    QCOMPARE(describe(envelope), QStringList { "1:real#1" });
    QString shown;
    for (const QDomElement& command : std::as_const(envelope.commands))
        if (command.tagName() == QLatin1String("MESSAGE"))
            shown = command.text();
    QCOMPARE(shown, message);
}

void TestEnvelopeReader::commandsAndIds()
{
    const QByteArray text
        = "<ENVELOPE ID=\"12\" PID=\"3\"><OTHER><MESSAGE>no</MESSAGE></OTHER><COMMANDS>\n"
          "<MESSAGE>a</MESSAGE><!-- c --><ERROR>b</ERROR></COMMANDS><COMMANDS><MESSAGE>second</MESSAGE>"
          "</COMMANDS></ENVELOPE>";
    ParsedEnvelope envelope;
    QString error;
    int line = 0, column = 0;
    QVERIFY(EnvelopeReader::read(text, envelope, error, line, column));
    QCOMPARE(envelope.id, 12);
    QCOMPARE(envelope.pid, 3);
    QStringList names;
    for (const QDomElement& command : envelope.commands)
        names << command.tagName() + QLatin1Char('=') + command.text();
    QCOMPARE(names, (QStringList { "MESSAGE=a", "ERROR=b" }));
}

QTEST_GUILESS_MAIN(TestEnvelopeReader)
#include "test_envelopereader.moc"
