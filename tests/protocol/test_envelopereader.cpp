// Reading one envelope: the rows of array commands and long values come out the same whether they
// are read ahead from the bytes or through the general XML path, and malformed envelopes are
// refused whole.
#include "protocol/envelopereader.h"

#include <QXmlStreamReader>
#include <QtTest>

namespace {

QByteArray wrap(const QByteArray& rows, const QByteArray& extra = {})
{
    return "<ENVELOPE ID=\"2\" PID=\"1\">" + extra + "<COMMANDS><DISPLAYARRAY><ROWS>" + rows
        + "</ROWS></DISPLAYARRAY></COMMANDS></ENVELOPE>";
}

QStringList describe(const ParsedEnvelope& envelope)
{
    // Each row becomes "subscript:values#count", as in "1:a|b c#2". The count tells a row without
    // values ("6:#0") from one holding a single empty value ("6:#1"), which the joined text alone
    // can't do.
    QStringList result;
    for (const QDomElement& command : envelope.commands) {
        for (QDomElement rows = command.firstChildElement(QStringLiteral("ROWS")); !rows.isNull();
             rows = rows.nextSiblingElement(QStringLiteral("ROWS"))) {
            // The rows are looked up through the envelope with the ROWS element as key, not read
            // from the element's children. The result is dereferenced unchecked, so each ROWS
            // below a command must have an entry.
            for (const ArrayRow& row : *envelope.rowsOf(rows))
                result << QString::number(row.subscript) + QLatin1Char(':')
                        + row.values.toStringList().join(QLatin1Char('|')) + QLatin1Char('#')
                        + QString::number(row.values.size());
        }
    }
    return result;
}

// Every node of the commands: kind, name, attributes in name order, texts, and the rows.
QString dump(const QDomNode& node, const ParsedEnvelope& envelope)
{
    // isText() is also true for a CDATA section in Qt's DOM, so it has to be excluded here, or
    // both kinds would print as T and a difference between them would go unseen.
    if (node.isText() && !node.isCDATASection())
        return QStringLiteral("T(%1)").arg(node.toText().data());
    if (node.isCDATASection())
        return QStringLiteral("C(%1)").arg(node.toCDATASection().data());
    if (node.isComment())
        return QStringLiteral("!(%1)").arg(node.toComment().data());
    if (node.isProcessingInstruction())
        return QStringLiteral("?(%1 %2)")
            .arg(node.toProcessingInstruction().target(), node.toProcessingInstruction().data());
    const QDomElement element = node.toElement();
    if (element.isNull())
        return QStringLiteral("?");
    // Rows are printed from rowsOf() and the function returns at once, so neither the attributes
    // of ROWS nor any child nodes below it appear in the dump.
    if (element.tagName() == QLatin1String("ROWS")) {
        QStringList rows;
        for (const ArrayRow& row : *envelope.rowsOf(element))
            rows << QString::number(row.subscript) + QLatin1Char(':')
                    + row.values.toStringList().join(QLatin1Char('|'));
        return QStringLiteral("ROWS[%1]").arg(rows.join(QLatin1Char(';')));
    }
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes << map.item(i).nodeName() + QLatin1Char('=') + map.item(i).nodeValue();
    // QDomNamedNodeMap promises no order, so without sorting two equal elements could print
    // differently.
    attributes.sort();
    QString out = element.tagName() + QLatin1Char('{') + attributes.join(QLatin1Char(',')) + QLatin1Char('}');
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        out += dump(child, envelope);
    // The closing '/' keeps the nesting visible: B inside A gives "A{}B{}//", while B after A
    // gives "A{}/B{}/".
    return out + QLatin1Char('/');
}

QString dump(const ParsedEnvelope& envelope)
{
    QString out = QStringLiteral("%1/%2:").arg(envelope.id).arg(envelope.pid);
    for (const QDomElement& command : envelope.commands)
        out += dump(command, envelope);
    return out;
}

// Filler that makes a value long. The letter x needs no escaping, so whatever a row adds to it is
// the one special thing in that value.
QByteArray text(int size, char c = 'x')
{
    return QByteArray(size, c);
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
    void longValuesSameOnBothPaths_data();
    void longValuesSameOnBothPaths();
    void malformedLongValuesAreRefused_data();
    void malformedLongValuesAreRefused();
};

void TestEnvelopeReader::rowsSameOnBothPaths_data()
{
    QTest::addColumn<QByteArray>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("plain") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V><V>b c</V></VS></ROW>")
                           << QStringList { "1:a|b c#2" };
    // The first value, a lone blank, comes out empty just like <V/> and <V></V>, while the blanks
    // around x are kept. That makes three empty values and " x ", joined as "||| x ".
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
    // The expected text goes through QString::fromUtf8 too, so both sides have the same
    // replacement characters. The lone \xc3 would begin a two-byte character, and it must not take
    // the '<' of the end tag with it.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("<ROW SUBSCRIPT=\"8\"><VS><V>a\xff\xfe b</V><V>\xc3</V><V>ok</V></VS></ROW>")
        << QStringList { "8:" + QString::fromUtf8("a\xff\xfe b") + "|" + QString::fromUtf8("\xc3") + "|ok#3" };
    // An empty VS still yields a row, one with no values. Dropping it would lose the subscript.
    QTest::newRow("empty VS") << QByteArray("<ROW SUBSCRIPT=\"6\"><VS/></ROW><ROW SUBSCRIPT=\"7\"><VS></VS></ROW>")
                              << QStringList { "6:#0", "7:#0" };
    // shapes the read-ahead leaves to the general path
    QTest::newRow("subscript not a number")
        << QByteArray("<ROW SUBSCRIPT=\"x\"><VS><V>a</V></VS></ROW>") << QStringList { "0:a#1" };
    // Two things are left out: the X among the values, and the second VS, since just the first
    // child element of a ROW is read.
    QTest::newRow("second child ignored")
        << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V><X>no</X></VS><VS><V>b</V></VS></ROW>")
        << QStringList { "1:a#1" };
    // The text of nested elements is joined to the text around it, so a, b and c give one value
    // "abc".
    QTest::newRow("nested element in a value")
        << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a<B>b</B>c</V></VS></ROW>") << QStringList { "1:abc#1" };
    QTest::newRow("character reference") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>&#65;&#x42;</V></VS></ROW>")
                                         << QStringList { "1:AB#1" };
    // XML turns the pair \r\n into a single \n, so a value copied straight from the bytes would be
    // one character too long.
    QTest::newRow("carriage return") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a\r\nb</V></VS></ROW>")
                                     << QStringList { "1:a\nb#1" };
    QTest::newRow("cdata") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V><![CDATA[<x>]]></V></VS></ROW>")
                           << QStringList { "1:<x>#1" };
    // The name of the first child isn't checked: W serves as well as VS.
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
    // Both results are held against the written expectation and not just against each other, so an
    // error common to both paths would show as well.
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
    // The </ROWS> that wrap() adds meets a ROW that is still open.
    QTest::newRow("unclosed row") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a</V></VS>");
    // XML itself predefines five entities: amp, lt, gt, quot and apos. Without a declaration, nbsp
    // is an error and not a blank.
    QTest::newRow("bad entity") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a &nbsp; b</V></VS></ROW>");
    QTest::newRow("bare ampersand") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a & b</V></VS></ROW>");
    QTest::newRow("cdata end in text") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a ]]> b</V></VS></ROW>");
    QTest::newRow("control character") << QByteArray("<ROW SUBSCRIPT=\"1\"><VS><V>a \x01 b</V></VS></ROW>");
    // These three bytes are well-formed UTF-8 for U+FFFE, which XML doesn't allow. Checking the
    // encoding alone would let it through.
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
    // The error comes after COMMANDS has been opened, yet nothing read up to there may remain in
    // the result.
    QVERIFY(envelope.commands.isEmpty());
}

void TestEnvelopeReader::rowsOutsideCommandsDoNotShiftBlocks()
{
    // The first ROWS block lies outside COMMANDS. If blocks were paired with elements by plain
    // counting, the DISPLAYARRAY would get the row "outside" with subscript 1.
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
    // The hidden row has another subscript and another value than the real one, so a mix-up shows
    // in describe() whether it is added or takes the real row's place.
    const QByteArray hidden = "<ROWS><ROW SUBSCRIPT=\"2\"><VS><V>hidden</V></VS></ROW></ROWS>";
    const QByteArray cdata = "<MESSAGE><![CDATA[" + hidden + "]]></MESSAGE>";
    const auto envelope = [](const QByteArray& commands) {
        return "<ENVELOPE ID=\"1\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>";
    };
    QTest::newRow("comment before") << envelope("<!-- " + hidden + " -->" + real) << QString();
    QTest::newRow("comment after") << envelope(real + "<!-- " + hidden + " -->") << QString();
    // Inside CDATA the markup is plain text, so the message must give back the hidden rows
    // character for character.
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
    // Stays empty when there is no MESSAGE. QString compares null and empty as equal, so the rows
    // without one can pass QString().
    QString shown;
    for (const QDomElement& command : std::as_const(envelope.commands))
        if (command.tagName() == QLatin1String("MESSAGE"))
            shown = command.text();
    QCOMPARE(shown, message);
}

void TestEnvelopeReader::commandsAndIds()
{
    // Three things must stay out of the commands: the MESSAGE below OTHER, the comment between two
    // commands, and the whole second COMMANDS element.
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

// Long texts and attribute values (a file's Base64, an embedded form) are read ahead from the bytes
// where they are plain, and left to the general path where they are not; the envelope comes out
// the same, node for node.
void TestEnvelopeReader::longValuesSameOnBothPaths_data()
{
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QByteArray>("outside"); // beside COMMANDS, in the root
    // 3000 bytes make 4000 Base64 characters, and as 3000 is divisible by three there is no '=' at
    // the end.
    const QByteArray base64 = QByteArray(3000, 'q').toBase64();
    QByteArray lines;
    // 60 lines of 76 characters and a line feed, 4620 bytes in all. The text is long as a whole
    // though each line is short.
    for (int i = 0; i < 60; ++i)
        lines += base64.left(76) + '\n';
    QTest::newRow("attribute") << "<BENCH V=\"" + text(5000) + "\"/>" << QByteArray();
    // V has 1024 bytes and W has 1023, one on each side of the limit, in the same tag.
    QTest::newRow("attribute of just the length taken")
        << "<A V=\"" + text(1024) + "\" W=\"" + text(1023) + "\"/>" << QByteArray();
    // The double quote inside is ordinary data here, so the value has to end at the kind of quote
    // that opened it.
    QTest::newRow("attribute in single quotes") << "<A V='" + text(2000) + "\"" + text(10) + "'/>" << QByteArray();
    QTest::newRow("attribute with entities")
        << "<A V=\"" + text(2000) + "&amp;&lt;&gt;&quot;&apos;" + text(10) + "\">x</A>" << QByteArray();
    QTest::newRow("attribute with '>'") << "<A V=\"" + text(2000) + "->" + "\"></A>" << QByteArray();
    // XML turns a literal tab or line feed in an attribute value into a blank, unlike in element
    // text, so these bytes can't simply be copied.
    QTest::newRow("attribute with a tab") << "<A V=\"" + text(2000) + "\t" + text(10) + "\"/>" << QByteArray();
    QTest::newRow("attribute with a line feed") << "<A V=\"" + text(2000) + "\n" + text(40) + "\"/>" << QByteArray();
    // A \r\n pair counts as one line end and the lone \r after it as another, so the three bytes
    // are not three separate ends.
    QTest::newRow("attribute with line ends") << "<A V=\"" + text(2000) + "\r\n\r" + text(10) + "\"/>" << QByteArray();
    QTest::newRow("attribute beyond ASCII") << "<A V=\"" + text(2000) + "Müller €" + text(100) + "\"/>" << QByteArray();
    QTest::newRow("attribute not UTF-8") << "<A V=\"" + text(2000) + "\xff\xc3\"/>" << QByteArray();
    QTest::newRow("attribute with a character reference") << "<A V=\"" + text(2000) + "&#65;\"/>" << QByteArray();
    QTest::newRow("attribute deep down and beside others")
        << "<A N=\"n\"><B><C V=\"" + text(2000) + "\" W=\"w\"/></B></A>" << QByteArray();
    QTest::newRow("file") << "<FILE NAME=\"a.4tb\">" + base64 + "</FILE>" << QByteArray();
    QTest::newRow("file in lines") << "<FILE NAME=\"a.4tb\">\n" + lines + "</FILE>" << QByteArray();
    // replace() changes the array it is called on, so it works on a copy of the lines.
    QTest::newRow("file in lines ending in returns")
        << "<FILE NAME=\"a.4tb\">\n" + QByteArray(lines).replace("\n", "\r\n") + "</FILE>" << QByteArray();
    QTest::newRow("text with entities") << "<MESSAGE>" + text(2000) + " M&amp;M &lt;b&gt;</MESSAGE>" << QByteArray();
    // "]>" and "]]b>" resemble the forbidden "]]>" without being it, so this text must be
    // accepted.
    QTest::newRow("text with a tab and '>'") << "<MESSAGE>" + text(2000) + "\t]>a]]b>" + "</MESSAGE>" << QByteArray();
    QTest::newRow("text beyond ASCII") << "<MESSAGE>" + text(2000) + " Müller €" + text(100) + "</MESSAGE>"
                                       << QByteArray();
    QTest::newRow("text not UTF-8") << "<MESSAGE>" + text(2000) + "\xff</MESSAGE>" << QByteArray();
    QTest::newRow("text with an unknown entity") << "<MESSAGE>" + text(2000) + "&#x42;</MESSAGE>" << QByteArray();
    QTest::newRow("white space alone") << "<A>" + text(2000, ' ') + "<B/>\n" + text(2000, '\n') + "</A>"
                                       << QByteArray();
    // Text stands between and after child elements, so each piece must return to its own place
    // among the siblings. dump() prints the children in order and would show a swap.
    QTest::newRow("texts between elements") << "<PROGRAMSTOP EXITCODE=\"2\"><line>" + text(1500) + "</line>"
            + text(1500, 'y') + "<line>b</line>" + text(3000, 'z')
            + "</PROGRAMSTOP>" << QByteArray();
    QTest::newRow("beside rows") << "<DISPLAYARRAY N=\"" + text(1500)
            + "\"><ROWS><ROW SUBSCRIPT=\"1\"><VS><V>a</V></VS></ROW></ROWS></DISPLAYARRAY><MESSAGE>" + text(1500)
            + "</MESSAGE>" << QByteArray();
    // 1500 zeros and a 7 are still the number 7, so a long subscript must be complete again by the
    // time it is turned into a number.
    QTest::newRow("long subscript in rows the general path reads") << "<DISPLAYARRAY><ROWS X=\"1\"><ROW SUBSCRIPT=\""
            + text(1500, '0')
            + "7\"><VS><V>a</V></VS></ROW></ROWS></DISPLAYARRAY>" << QByteArray();
    QTest::newRow("in rows the general path reads")
        << "<DISPLAYARRAY><ROWS X=\"" + text(1500) + "\"><ROW SUBSCRIPT=\"1\"><VS><V>" + text(1500) + "</V><V X=\""
            + text(1500) + "\">b</V></VS></ROW></ROWS></DISPLAYARRAY>"
        << QByteArray();
    // Data may look like the marker itself, as an attribute value or as escaped text. It has to
    // come out as written and not be taken for a marker.
    QTest::newRow("the marker's words inside a long value")
        << "<A V=\"nwt-preread:0" + text(2000) + "\">&lt;?nwt-preread 0?&gt;" + text(2000) + "</A>" << QByteArray();
    // V is short and W is long, so a value that merely looks like a marker stands beside one long
    // enough to be read ahead.
    QTest::newRow("the marker's words in a short value")
        << "<A V=\"nwt-preread:0\" W=\"" + text(2000) + "\"/>" << QByteArray();
    QTest::newRow("outside the commands")
        << QByteArray("<MESSAGE>m</MESSAGE>") << "<X V=\"" + text(2000) + "\">" + text(2000) + "</X>" + text(2000);
}

void TestEnvelopeReader::longValuesSameOnBothPaths()
{
    QFETCH(QByteArray, commands);
    QFETCH(QByteArray, outside);
    // the root's attributes are read where they stand
    const QByteArray envelope = "<ENVELOPE ID=\"" + text(2000, '0') + "4\" PID=\"2\">" + outside + "<COMMANDS>"
        + commands + "</COMMANDS></ENVELOPE>";
    QString error;
    int line = 0, column = 0;
    ParsedEnvelope fast;
    QVERIFY2(EnvelopeReader::read(envelope, fast, error, line, column), qPrintable(error));
    // a comment sends the whole envelope through the general path
    ParsedEnvelope general;
    QByteArray commented = envelope;
    // The comment goes in before COMMANDS and after the outside part, so the commands compared
    // below are the same bytes in both runs.
    commented.insert(commented.indexOf("<COMMANDS>"), "<!-- general -->");
    QVERIFY2(EnvelopeReader::read(commented, general, error, line, column), qPrintable(error));
    // Two empty results would dump alike, so the general path must first prove that it read
    // commands and the right id.
    QVERIFY(!general.commands.isEmpty());
    QCOMPARE(general.id, 4);
    QCOMPARE(dump(fast), dump(general));
}

void TestEnvelopeReader::malformedLongValuesAreRefused_data()
{
    QTest::addColumn<QByteArray>("envelope");
    const auto wrapped = [](const QByteArray& commands) {
        return "<ENVELOPE ID=\"1\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>";
    };
    QTest::newRow("'<' in an attribute") << wrapped("<A V=\"" + text(2000) + "<" + text(10) + "\"/>");
    // No further quote follows in the envelope, so the value runs on through "/>" until it meets
    // the '<' of </COMMANDS>.
    QTest::newRow("attribute without its end") << wrapped("<A V=\"" + text(2000) + "/>");
    QTest::newRow("control character in an attribute") << wrapped("<A V=\"" + text(2000) + "\x02\"/>");
    QTest::newRow("bare ampersand in an attribute") << wrapped("<A V=\"" + text(2000) + " & \"/>");
    QTest::newRow("cdata end in a text") << wrapped("<A>" + text(2000) + "]]>" + text(100) + "</A>");
    QTest::newRow("control character in a text") << wrapped("<A>" + text(2000) + "\x01</A>");
    QTest::newRow("bare ampersand in a text") << wrapped("<A>" + text(2000) + " & </A>");
    QTest::newRow("unknown entity in a text") << wrapped("<A>" + text(2000) + " &nbsp; </A>");
    // The U+FFFE here has plain bytes behind it, while the U+FFFF in the next row is the last
    // character before the end tag, so both places in a run are covered.
    QTest::newRow("noncharacter in an attribute")
        << wrapped("<A V=\"" + text(2000) + "\xef\xbf\xbe" + text(100) + "\"/>");
    QTest::newRow("noncharacter in a text") << wrapped("<A>" + text(2000) + "\xef\xbf\xbf</A>");
    QTest::newRow("text before the root") << text(2000) + wrapped("<A/>");
    // Not wrapped, because the bytes must simply stop inside the text with three elements still
    // open.
    QTest::newRow("text in an unclosed element") << "<ENVELOPE ID=\"1\"><COMMANDS><A>" + text(2000);
    QTest::newRow("mismatched end after a text") << wrapped("<A>" + text(2000) + "</B>");
}

void TestEnvelopeReader::malformedLongValuesAreRefused()
{
    QFETCH(QByteArray, envelope);
    ParsedEnvelope parsed;
    QString error;
    int line = 0, column = 0;
    QVERIFY(!EnvelopeReader::read(envelope, parsed, error, line, column));
    QVERIFY(parsed.commands.isEmpty());
    // the XML reader's own error, at its place in the envelope as received
    QXmlStreamReader reader(QString::fromUtf8(envelope));
    // atEnd() also becomes true on an error, so the loop stops at the first one and the position
    // stays there.
    while (!reader.atEnd())
        reader.readNext();
    // Makes sure the row really is malformed for the XML reader, as otherwise there would be no
    // error to compare with.
    QVERIFY(reader.hasError());
    QCOMPARE(error, reader.errorString());
    // lineNumber() and columnNumber() return qint64, and QCOMPARE wants both sides of one type.
    QCOMPARE(line, int(reader.lineNumber()));
    QCOMPARE(column, int(reader.columnNumber()));
}

// Creates a main() with a QCoreApplication, so the test needs no display. The .moc file is
// included below because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestEnvelopeReader)
#include "test_envelopereader.moc"
