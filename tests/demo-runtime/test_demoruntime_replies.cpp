/*
 * Checks both directions of the wire format in memory, without a socket or a process. Incoming
 * bytes go into a ReplyReader in chunks of any size; it hands out handshake lines or complete
 * TRIGGERED elements as text, and Reply::parse takes such an element apart into id, field names
 * and values. In the other direction an Envelope is turned into bytes that must fit on one line.
 * The encoding links the two: the reader decodes by its UTF-8 flag, and Envelope::announcesUtf8
 * tells from an envelope whether it announces that encoding.
 */
#include "envelope.h"
#include "reply.h"
#include "replyreader.h"

#include <QDomDocument>
#include <QTest>

class TestDemoRuntimeReplies : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitsReplies_data();
    void splitsReplies();
    void keepsIncompleteElement();
    void readsHandshakeLines();
    void parsesReply_data();
    void parsesReply();
    void envelopeIsOneLine();
    void announcesUtf8_data();
    void announcesUtf8();
};

// Each entry of "chunks" is one delivery from the connection, and "expected" lists the elements in
// the order they must come out, wherever the cuts fall.
void TestDemoRuntimeReplies::splitsReplies_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<bool>("utf8");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("one per line") << QList<QByteArray>{"<TRIGGERED ID=\"1\"/>\n<TRIGGERED ID=\"2\"/>\n"} << false
                                  << QStringList{"<TRIGGERED ID=\"1\"/>", "<TRIGGERED ID=\"2\"/>"};
    // Replies on connections the client opened itself come without line feeds.
    QTest::newRow("no line feeds") << QList<QByteArray>{"<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"a\" T=\"1\">x</SV></SVS></TRIGGERED><TRIGGERED ID=\"3\"/>"}
                                   << false
                                   << QStringList{"<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"a\" T=\"1\">x</SV></SVS></TRIGGERED>",
                                                  "<TRIGGERED ID=\"3\"/>"};
    // The first cut falls inside the element name and the second inside a quoted attribute value,
    // so the start tag is known to be complete only with the third chunk.
    QTest::newRow("split inside the start tag")
            << QList<QByteArray>{"<TRIGG", "ERED ID=\"4\" ENVELOPEID=\"1", "\"/>\n"} << false
            << QStringList{"<TRIGGERED ID=\"4\" ENVELOPEID=\"1\"/>"};
    // The line feed belongs to the value and must be kept, so a reader that ended a reply at the
    // first line feed would cut this one in two.
    QTest::newRow("line break inside a value")
            << QList<QByteArray>{"<TRIGGERED ID=\"-123\"><SVS><SV>line one\n", "line two</SV></SVS></TRIGGERED>\n"} << false
            << QStringList{"<TRIGGERED ID=\"-123\"><SVS><SV>line one\nline two</SV></SVS></TRIGGERED>"};
    QTest::newRow("> inside an attribute")
            << QList<QByteArray>{"<TRIGGERED ID=\"1\" INFIELD=\"a>b\"/>\n"} << false
            << QStringList{"<TRIGGERED ID=\"1\" INFIELD=\"a>b\"/>"};
    // TRIGGEREDX begins with the right letters, so the name has to be compared to its end. The
    // loose text after it is dropped as well.
    QTest::newRow("other element names are skipped")
            << QList<QByteArray>{"<TRIGGEREDX/>noise\n<TRIGGERED ID=\"5\"/>"} << false << QStringList{"<TRIGGERED ID=\"5\"/>"};
    // The single byte FC is ü in Latin-1 but no valid UTF-8, so the name comes out right only if
    // the flag is respected.
    QTest::newRow("latin-1 before the start-up")
            << QList<QByteArray>{"<TRIGGERED ID=\"1\"><SVS><SV>M\xfcller</SV></SVS></TRIGGERED>\n"} << false
            << QStringList{QString::fromUtf8("<TRIGGERED ID=\"1\"><SVS><SV>Müller</SV></SVS></TRIGGERED>")};
    // In UTF-8 ü is the two bytes C3 BC, and the cut falls between them. Decoding each chunk by
    // itself would spoil the letter, so bytes have to be joined before they are decoded.
    QTest::newRow("utf-8 after the start-up, split inside a character")
            << QList<QByteArray>{"<TRIGGERED ID=\"1\"><SVS><SV>M\xc3", "\xbcller</SV></SVS></TRIGGERED>\n"} << true
            << QStringList{QString::fromUtf8("<TRIGGERED ID=\"1\"><SVS><SV>Müller</SV></SVS></TRIGGERED>")};
}

void TestDemoRuntimeReplies::splitsReplies()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(bool, utf8);
    QFETCH(QStringList, expected);
    ReplyReader reader;
    reader.setUtf8(utf8);
    QStringList got;
    // Elements are taken after every chunk, so the reader is also asked while it holds only part
    // of one. The inner loop is needed because a chunk can complete more than one element.
    for (const QByteArray& chunk : chunks) {
        reader.append(chunk);
        QString element;
        while (reader.takeElement(&element))
            got.append(element);
    }
    QCOMPARE(got, expected);
    // Line feeds after the last element must not be left behind, or the reader would seem to hold
    // the start of another reply.
    QVERIFY(reader.isEmpty());
}

void TestDemoRuntimeReplies::keepsIncompleteElement()
{
    ReplyReader reader;
    reader.append("<TRIGGERED ID=\"1\"><SVS><SV>half");
    QString element;
    // A failed take must leave the buffer as it was, byte for byte, since the rest of the element
    // is appended to it.
    QVERIFY(!reader.takeElement(&element));
    QCOMPARE(reader.pending(), QByteArray("<TRIGGERED ID=\"1\"><SVS><SV>half"));
    reader.append("</SV></SVS></TRIGGERED>");
    QVERIFY(reader.takeElement(&element));
    QCOMPARE(Reply::parse(element).values, QStringList{"half"});
}

// A line ends at its line feed and loses the carriage return too. "alice" has no line end, so
// takeLine refuses it and leaves it in place for takeAll, which suits a client that answers
// without line feeds.
void TestDemoRuntimeReplies::readsHandshakeLines()
{
    ReplyReader reader;
    reader.append("UIVERSION 1.0\r\nalice");
    QString line;
    QVERIFY(reader.takeLine(&line));
    QCOMPARE(line, QStringLiteral("UIVERSION 1.0"));
    QVERIFY(!reader.takeLine(&line));
    QCOMPARE(reader.takeAll(), QStringLiteral("alice"));
}

// Names and values stay in step: a value without FN gets an empty name, and an empty SV still
// gives an empty value. In the first row the character reference has to arrive as a real line
// feed. Text that is not valid XML clears wellFormed, yet its id and values must still be read.
void TestDemoRuntimeReplies::parsesReply_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("values");

    QTest::newRow("input values") << "<TRIGGERED ID=\"ACCEPT\" BUFFERTOUCHED=\"1\"><SVS><SV FN=\"name\" T=\"1\">two&#x0A;lines</SV><SV FN=\"zip\" T=\"0\"/></SVS></TRIGGERED>"
                                  << true << "ACCEPT" << QStringList{"name", "zip"} << QStringList{"two\nlines", ""};
    QTest::newRow("escaped value") << "<TRIGGERED ID=\"-123\"><SVS><SV>a &amp; b &lt; c</SV></SVS></TRIGGERED>"
                                   << true << "-123" << QStringList{""} << QStringList{"a & b < c"};
    // Asynchronous front-call results are written without escaping.
    QTest::newRow("unescaped value") << "<TRIGGERED ID=\"-123\"><SVS><SV>a & b < c</SV></SVS></TRIGGERED>"
                                     << false << "-123" << QStringList{""} << QStringList{"a & b < c"};
    QTest::newRow("message box answer") << "<TRIGGERED ID=\"YES\" ENVELOPEID=\"42\"/>" << true << "YES" << QStringList{}
                                        << QStringList{};
}

void TestDemoRuntimeReplies::parsesReply()
{
    QFETCH(QString, text);
    QFETCH(bool, wellFormed);
    QFETCH(QString, id);
    QFETCH(QStringList, names);
    QFETCH(QStringList, values);
    const Reply r = Reply::parse(text);
    QCOMPARE(r.wellFormed, wellFormed);
    QCOMPARE(r.id(), id);
    QCOMPARE(r.fieldNames, names);
    QCOMPARE(r.values, values);
}

// The text holds a line feed and markup characters. The bytes may contain a single line feed, the
// closing one, so the inner one has to be sent in escaped form. Parsing the bytes again must give
// back the same text, which shows that nothing was lost on the way.
void TestDemoRuntimeReplies::envelopeIsOneLine()
{
    Envelope e(7, 1);
    e.command(QStringLiteral("MESSAGE")).appendChild(e.document().createTextNode(QStringLiteral("first\nsecond <&>")));
    const QByteArray bytes = e.toBytes();
    QVERIFY(bytes.endsWith('\n'));
    QCOMPARE(bytes.count('\n'), 1);
    QVERIFY(bytes.contains("</ENVELOPE>"));
    QDomDocument doc;
    QVERIFY(doc.setContent(bytes));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("ID")), QStringLiteral("7"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("PID")), QStringLiteral("1"));
    QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("COMMANDS")).firstChildElement().text(),
             QStringLiteral("first\nsecond <&>"));
}

void TestDemoRuntimeReplies::announcesUtf8_data()
{
    QTest::addColumn<QByteArray>("envelope");
    QTest::addColumn<bool>("utf8");
    QTest::newRow("UTF8 locale") << QByteArray("<ENVELOPE><COMMANDS><PROGRAMSTARTUP><ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP></COMMANDS></ENVELOPE>") << true;
    // Attribute order has no meaning in XML, so a search that expects NAME before VALUE would miss
    // this one.
    QTest::newRow("value first") << QByteArray("<ENVELOPE><COMMANDS><PROGRAMSTARTUP><ENV VALUE=\"en_US.UTF8\" NAME=\"DB_LOCALE\"/></PROGRAMSTARTUP></COMMANDS></ENVELOPE>") << true;
    // The client looks for "UTF8" without a hyphen, case-sensitive.
    QTest::newRow("hyphenated") << QByteArray("<ENVELOPE><COMMANDS><PROGRAMSTARTUP><ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF-8\"/></PROGRAMSTARTUP></COMMANDS></ENVELOPE>") << false;
    QTest::newRow("other variable") << QByteArray("<ENVELOPE><COMMANDS><PROGRAMSTARTUP><ENV NAME=\"LANG\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP></COMMANDS></ENVELOPE>") << false;
    // Both words appear, but as the text of a message. Only an ENV entry of the start-up counts,
    // so a plain search for the words would be wrong here.
    QTest::newRow("no start-up") << QByteArray("<ENVELOPE><COMMANDS><MESSAGE>DB_LOCALE UTF8</MESSAGE></COMMANDS></ENVELOPE>") << false;
}

void TestDemoRuntimeReplies::announcesUtf8()
{
    QFETCH(QByteArray, envelope);
    QFETCH(bool, utf8);
    QCOMPARE(Envelope::announcesUtf8(envelope), utf8);
}

QTEST_GUILESS_MAIN(TestDemoRuntimeReplies)
#include "test_demoruntime_replies.moc"
