/*
 * Most tests here write a small entry file into one shared temporary folder, open it with a
 * SedParser and read it in a fixed order: the header first, then one record per nextRecord,
 * querying values and attributes in between. A number straight after the @ assigns an entry to
 * that record; a key without one belongs to the header. The static helpers are tested on bare
 * strings, parseEntry and isNumber against regular expressions that serve as the reference. The
 * last tests watch the Logger singleton, whose level setting outlives a single test.
 */
#include "documents/logger.h"
#include "documents/sedparser.h"
#include "odftestutil.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QtTest>

using namespace OdfTest;

// Qt Test finds the private slots through the meta-object. A slot ending in _data fills a table
// first, and the slot of the same name without the suffix then runs once per row.
class TestSedParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headerThenRecords();
    void multiLineValues_data();
    void multiLineValues();
    void blaStandsForEntryEnd_data();
    void blaStandsForEntryEnd();
    void headerAfterRecordsEndsSequence();
    void longFile();
    void ignoresBrokenEntries();
    void collectsAttributes();
    void forgetsOtherRecordsAttributes();
    void subRecordCount_data();
    void subRecordCount();
    void subRecordNumber_data();
    void subRecordNumber();
    void parseEntry_data();
    void parseEntry();
    void pictureEntry_data();
    void pictureEntry();
    void isNumber_data();
    void isNumber();
    void isNumberAgreesWithThePatterns();
    void missingFileIsLogged();
    void loggerLevels_data();
    void loggerLevels();

private:
    QTemporaryDir m_dir;
    // Returns the bare file name, not the path, because SedParser takes folder and name
    // separately.
    QString write(const QByteArray& data);
};

QString TestSedParser::write(const QByteArray& data)
{
    // Static, so that each call, including one per data row, gets a name of its own: data1.sed,
    // data2.sed and so on. No test reads what another one left behind.
    static int counter = 0;
    const QString name = QStringLiteral("data%1.sed").arg(++counter);
    writeFile(m_dir.filePath(name), data);
    return name;
}

void TestSedParser::headerThenRecords()
{
    SedParser sed(m_dir.path(),
        write("@TITLE%/Rechnung@#\n@CUSTOMER%/Muster GmbH@#\n"
              "@1ITEM%/Schrauben@#\n@1PRICE%/1,50@#\n@2ITEM%/Muttern@#\n"));
    QVERIFY(sed.readHeader(QStringLiteral("ods")));
    QCOMPARE(sed.headerValues().size(), 2);
    QCOMPARE(sed.headerValue(QStringLiteral("@CUSTOMER")), QStringLiteral("Muster GmbH"));

    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    QCOMPARE(sed.currentRecord(), 1);
    QCOMPARE(sed.recordValues().size(), 2);
    QCOMPARE(sed.recordValue(QStringLiteral("@1PRICE")), QStringLiteral("1,50"));

    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    QCOMPARE(sed.currentRecord(), 2);
    // recordValues holds the current record alone: the two values of record 1 are gone, and asking
    // for one of them below gives an empty text.
    QCOMPARE(sed.recordValues().size(), 1);
    QCOMPARE(sed.recordValue(QStringLiteral("@2ITEM")), QStringLiteral("Muttern"));
    QCOMPARE(sed.recordValue(QStringLiteral("@1ITEM")), QString());

    QVERIFY(!sed.nextRecord(QStringLiteral("ods")));
    // Reading the header again at the end finds nothing new.
    sed.readHeader(QStringLiteral("ods"));
    QCOMPARE(sed.headerValues().size(), 2);
}

void TestSedParser::multiLineValues_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QString>("expected");
    // The same three lines come out in three ways. A text document gets the <line-break> markup in
    // header and records alike, a spreadsheet record gets one blank per line end, and a
    // spreadsheet header gets the blank and keeps the line feed after it.
    QTest::newRow("text document record") << "odt" << false << "Zeile 1<line-break>Zeile 2<line-break>Zeile 3";
    QTest::newRow("text document header") << "odt" << true << "Zeile 1<line-break>Zeile 2<line-break>Zeile 3";
    QTest::newRow("spreadsheet record") << "ods" << false << "Zeile 1 Zeile 2 Zeile 3";
    QTest::newRow("spreadsheet header keeps line ends") << "ods" << true << "Zeile 1 \nZeile 2 \nZeile 3";
}

void TestSedParser::multiLineValues()
{
    QFETCH(QString, type);
    QFETCH(bool, header);
    QFETCH(QString, expected);
    const QByteArray key = header ? "@ADDRESS" : "@1ADDRESS";
    // A record value that is not the first entry of the records: header reading reads that one ahead.
    const QByteArray before = header ? QByteArray() : QByteArray("@1FIRST%/x@#\n");
    // The value spans three lines of the file, so the entry ends at its @#, not at a line feed.
    // @1NEXT gives the parser something to stop at; in the header case it is the record entry that
    // ends the header.
    SedParser sed(m_dir.path(), write(before + key + "%/Zeile 1\nZeile 2\nZeile 3@#\n@1NEXT%/x@#\n"));
    sed.readHeader(type);
    if (!header)
        QVERIFY(sed.nextRecord(type));
    const QString value
        = header ? sed.headerValue(QString::fromLatin1(key)) : sed.recordValue(QString::fromLatin1(key));
    QCOMPARE(value, expected);
}

void TestSedParser::blaStandsForEntryEnd_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one line") << QByteArray("@1MAIL%/info<bla>example.com@#\n") << "info@#example.com";
    // The value goes on after the line that holds "<bla>"; the entry must not end there.
    QTest::newRow("first of two lines") << QByteArray("@1MAIL%/a<bla>b\nc@#\n") << "a@#b<line-break>c";
}

void TestSedParser::blaStandsForEntryEnd()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, expected);
    SedParser sed(m_dir.path(), write(file));
    // False means that no header entry was found, not that reading failed. The record entry met on
    // the way is kept, so the nextRecord below still delivers @1MAIL.
    QVERIFY(!sed.readHeader(QStringLiteral("odt")));
    QVERIFY(sed.nextRecord(QStringLiteral("odt")));
    QCOMPARE(sed.recordValue(QStringLiteral("@1MAIL")), expected);
}

void TestSedParser::headerAfterRecordsEndsSequence()
{
    SedParser sed(m_dir.path(), write("@1A%/eins@#\n@LATE%/spaet@#\n@2A%/zwei@#\n"));
    QVERIFY(!sed.readHeader(QStringLiteral("odt")));
    QVERIFY(sed.nextRecord(QStringLiteral("odt")));
    QCOMPARE(sed.recordValue(QStringLiteral("@1A")), QStringLiteral("eins"));
    // @LATE has no record number and ends the records, so @2A is not delivered although it follows
    // in the file. The second call checks that the end is final and the parser does not resume
    // behind @LATE.
    QVERIFY(!sed.nextRecord(QStringLiteral("odt")));
    QVERIFY(!sed.nextRecord(QStringLiteral("odt")));
}

// A file far longer than a read: lines that straddle the pieces it is read in, one line longer than
// a piece, multi-byte characters and a last entry without a line feed arrive whole.
void TestSedParser::longFile()
{
    QByteArray file = "@TITLE%/Liste@#\n";
    QStringList expected;
    for (int record = 1; record <= 3000; ++record) {
        // In UTF-8 the umlauts take two bytes each and the euro sign three, and the growing record
        // number changes the line length. Cuts between pieces thus fall at varying places, also
        // inside a character.
        QString value = QStringLiteral("Wert %1 äöü €").arg(record);
        if (record == 1500)
            value += QString(200000, QLatin1Char('x'));
        expected << value;
        file += "@" + QByteArray::number(record) + "NAME%/" + value.toUtf8() + (record == 3000 ? "@#" : "@#\n");
    }
    SedParser sed(m_dir.path(), write(file));
    QVERIFY(sed.readHeader(QStringLiteral("ods")));
    QCOMPARE(sed.headerValue(QStringLiteral("@TITLE")), QStringLiteral("Liste"));
    for (int record = 1; record <= 3000; ++record) {
        QVERIFY(sed.nextRecord(QStringLiteral("ods")));
        QCOMPARE(sed.currentRecord(), record);
        QCOMPARE(sed.recordValue(QStringLiteral("@%1NAME").arg(record)), expected.at(record - 1));
    }
    QVERIFY(!sed.nextRecord(QStringLiteral("ods")));
}

void TestSedParser::ignoresBrokenEntries()
{
    SedParser sed(m_dir.path(), write("@H%/kopf@#\r\nkein Eintrag@#\n@lower%/x@#\n@1A%/eins@#\n@1B/ohne Prozent@#\n"));
    // False although the file opens with @H: a carriage return follows its @#, so that line does
    // not end in the end mark. The other broken lines lack the @, use lower case in the key or
    // lack the % before the slash. They are passed over without ending the search, so @1A is still
    // found.
    QVERIFY(!sed.readHeader(QStringLiteral("odt")));
    QVERIFY(sed.nextRecord(QStringLiteral("odt")));
    QCOMPARE(sed.recordValues().keys(), QStringList { "@1A" });
}

void TestSedParser::collectsAttributes()
{
    // The attribute is the text between % and /: "@1A%G/gruen@#" has the attribute G and the value
    // "gruen".
    SedParser sed(m_dir.path(), write("@1A%G/gruen@#\n@1B%/ohne@#\n@2A%R/rot@#\n"));
    sed.readHeader(QStringLiteral("ods"));
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    // Attributes of passed records stay known.
    QCOMPARE(sed.attribute(QStringLiteral("@1A")), QStringLiteral("G"));
    QCOMPARE(sed.attribute(QStringLiteral("@2A")), QStringLiteral("R"));
    QCOMPARE(sed.attribute(QStringLiteral("@1B")), QString());
}

void TestSedParser::forgetsOtherRecordsAttributes()
{
    SedParser sed(m_dir.path(), write("@1A%G/gruen@#\n@1B%O/x@#\n@2A%R/rot@#\n@2B%/ohne@#\n@3A%G/drei@#\n"));
    sed.readHeader(QStringLiteral("ods"));
    const auto keys = [&sed] {
        QStringList list = sed.attributes().keys();
        // Sorted so that the comparisons do not depend on the order in which the container returns
        // its keys.
        list.sort();
        return list;
    };
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    // The entry that begins record 2 was read ahead, and its attribute with it.
    QCOMPARE(keys(), QStringList({ "@1A", "@1B", "@2A" }));
    sed.forgetOtherRecordsAttributes();
    QCOMPARE(keys(), QStringList({ "@1A", "@1B" }));
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    sed.forgetOtherRecordsAttributes();
    // The first forgetOtherRecordsAttributes dropped @2A, which had been read ahead, so nextRecord
    // has to enter it again when record 2 becomes current. @2B is missing because an empty
    // attribute leaves no key.
    QCOMPARE(keys(), QStringList({ "@2A" }));
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    // @3A went the same way: read ahead with record 2, forgotten, and known again once its own
    // record is current.
    QCOMPARE(sed.attribute(QStringLiteral("@3A")), QStringLiteral("G"));
}

void TestSedParser::subRecordCount_data()
{
    QTest::addColumn<QList<int>>("path");
    QTest::addColumn<int>("count");
    // The result is the highest number on the level, not the number of entries: record 5 has 5_1,
    // 5_2 and 5_4, which gives 4. The first 0 in the path marks the level that is counted, so { 5,
    // 2, 0, 0 } asks for the third level below 5_2.
    QTest::newRow("level 2 of record 5") << QList<int> { 5, 0, 0, 0 } << 4;
    QTest::newRow("level 3 below 5_2") << QList<int> { 5, 2, 0, 0 } << 3;
    QTest::newRow("level 3 below 5_1") << QList<int> { 5, 1, 0, 0 } << 0;
    QTest::newRow("level 4 below 5_2_3") << QList<int> { 5, 2, 3, 0 } << 2;
    QTest::newRow("no record") << QList<int> { 0, 0, 0, 0 } << 0;
}

void TestSedParser::subRecordCount()
{
    QFETCH(QList<int>, path);
    QFETCH(int, count);
    SedParser sed(m_dir.path(),
        write("@5NAME%/x@#\n@5_1PRICE%/1@#\n@5_2PRICE%/2@#\n@5_2_3NOTE%/n@#\n@5_2_3_2_LINE%/l@#\n@5_4PRICE%/4@#\n"));
    sed.readHeader(QStringLiteral("ods"));
    QVERIFY(sed.nextRecord(QStringLiteral("ods")));
    QCOMPARE(sed.subRecordCount(path[0], path[1], path[2], path[3]), count);
}

void TestSedParser::subRecordNumber_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<int>("number");
    // The number is the run of digits right after the prefix, and it counts if a name in upper
    // case follows, directly, after one underscore or behind deeper levels. Otherwise the result
    // is 0, which stands for "not a sub-record of this prefix".
    QTest::newRow("level 2") << "@5_12PRICE" << "@5_" << 12;
    QTest::newRow("deeper levels follow") << "@5_2_3_NOTE" << "@5_" << 2;
    QTest::newRow("underscore before the name") << "@5_2_3_4__7_LINE" << "@5_2_3_4__" << 7;
    QTest::newRow("another record") << "@55_1NAME" << "@5_" << 0;
    QTest::newRow("no digits") << "@5_NAME" << "@5_" << 0;
    QTest::newRow("no name") << "@5_1" << "@5_" << 0;
    QTest::newRow("no name after the underscore") << "@5_1_" << "@5_" << 0;
    QTest::newRow("two underscores") << "@5_1__A" << "@5_" << 0;
    QTest::newRow("name in lower case") << "@5_1name" << "@5_" << 0;
    // Unlike "@5_2_3_NOTE" above, nothing but a number follows the underscore here, so no name is
    // ever reached.
    QTest::newRow("name from a digit") << "@5_1_2" << "@5_" << 0;
}

void TestSedParser::subRecordNumber()
{
    QFETCH(QString, key);
    QFETCH(QString, prefix);
    QFETCH(int, number);
    QCOMPARE(SedParser::subRecordNumber(key, prefix), number);
}

// The entry's grammar as a pattern; the parser scans by hand and must read every entry alike.
void TestSedParser::parseEntry_data()
{
    QTest::addColumn<QString>("text");
    for (const char* text : { "@NAME%/Anna@#", "@5_1PRICE%G/1,50@#", "@5_2_3_4_LINE%/x@#", "@12%/zwölf@#",
             "@5%/fünf@#", "@_5A%/x@#", "@A%/@#", "@A%@#", "@A%x%y/v@#", "@A%x/v", "@a%/klein@#", "NAME%/x@#",
             "@%/leer@#", "@A B%/x@#", "@A%R/a/b@#", "@A%/zwei\nZeilen@#", "@A%/@#@#", "@99999999999X%/gross@#",
             "@007A%/null@#" })
        QTest::newRow(text) << QString::fromUtf8(text);
}

void TestSedParser::parseEntry()
{
    QFETCH(QString, text);
    // The dot must match line feeds too, since a value may span lines. The value is greedy and
    // gives back just the last end mark: "@A%/@#@#" has the value "@#". The attribute may hold
    // neither % nor /, so "@A%R/a/b@#" splits at the first slash into "R" and "a/b".
    static const QRegularExpression grammar(
        QStringLiteral("^(@(([0-9]+)(_[0-9]+)*){0,1}[A-Z0-9_]+)%([^%/]*)/(.*)(@#)$"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = grammar.match(text);
    const SedParser::Entry entry = SedParser::parseEntry(text);
    QCOMPARE(entry.valid, match.hasMatch());
    if (!entry.valid)
        return;
    QCOMPARE(entry.key, match.captured(1));
    // The key needs at least one character after the record number, which decides the odd cases.
    // For "@12" the pattern gives back the 2 as the name and leaves record 1; for "@5" no digit is
    // left over and the record is 0. "@99999999999X" overflows toInt, which also gives 0.
    QCOMPARE(entry.record, match.captured(3).toInt());
    QCOMPARE(entry.attribute, match.captured(5));
    QCOMPARE(entry.value, match.captured(6));
}

void TestSedParser::pictureEntry_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("href");
    QTest::newRow("path with folders") << "/home/user/bilder/logo.png"
                                       << "Pictures/logo.png";
    QTest::newRow("bare name") << "logo.png"
                               << "Pictures/logo.png";
}

void TestSedParser::pictureEntry()
{
    QFETCH(QString, value);
    QFETCH(QString, href);
    // The template says "@LOGO" while the file says "@3_2LOGO": pictureEntry has to put the record
    // path it is given between the @ and the name to find the value.
    SedParser sed(m_dir.path(), write("@3_2LOGO%/" + value.toUtf8() + "@#\n"));
    sed.readHeader(QStringLiteral("odt"));
    QVERIFY(sed.nextRecord(QStringLiteral("odt")));
    QDomDocument doc;
    QVERIFY(doc.setContent(QByteArray("<draw:frame><draw:image xlink:href=\"@LOGO\"/></draw:frame>")));
    // The element is changed in place. QDomElement is a handle to the node in doc, so the new
    // xlink:href shows up there, while the returned list holds the media type and the unshortened
    // source path.
    const QStringList entry = sed.pictureEntry(doc.documentElement(), QStringLiteral("3_2"));
    QCOMPARE(entry, QStringList({ "image/png", value }));
    QCOMPARE(doc.documentElement().firstChildElement().attribute("xlink:href"), href);
}

void TestSedParser::isNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("number");
    // German notation: points separate groups of three digits, a comma starts the decimals. Hence
    // "12.34" and the date fail on their grouping, and "1,234.5" on the point after the comma.
    QTest::newRow("thousands and decimals") << "1.234,5" << true;
    QTest::newRow("negative") << "-12,50" << true;
    QTest::newRow("blanks around") << "  7 " << true;
    QTest::newRow("digit run") << "123456" << true;
    QTest::newRow("millions") << "1.234.567" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << " " << false;
    QTest::newRow("english decimals") << "1,234.5" << false;
    QTest::newRow("bad grouping") << "12.34" << false;
    QTest::newRow("with unit") << "5 EUR" << false;
    QTest::newRow("date") << "14.12.2026" << false;
}

void TestSedParser::isNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, number);
    QCOMPARE(SedParser::isNumber(text), number);
}

// The two patterns that define a number; the test by hand must agree with them on every text of
// these characters up to eight long (any other character is as much a number as a letter, which
// the table above has).
void TestSedParser::isNumberAgreesWithThePatterns()
{
    // Both patterns are needed: "1.111" matches the grouped one alone, "1111" the plain one alone.
    // The class "[ -]*" admits several signs mixed with blanks, so "- -1" counts as a number as
    // well.
    static const QRegularExpression grouped(
        QRegularExpression::anchoredPattern(QStringLiteral(" *[ -]*[0-9]{1,3}(\\.[0-9]{3})*(,[0-9]+)? *")));
    static const QRegularExpression plain(
        QRegularExpression::anchoredPattern(QStringLiteral(" *[ -]*[0-9]+(,[0-9]+)? *")));
    // One digit is enough, as the patterns treat all ten alike. Five characters and lengths from 0
    // to 8 make 488281 texts.
    const QString alphabet = QStringLiteral(" -.,1");
    QList<QString> texts { QString() };
    // The list is its own work queue: each text shorter than eight appends its five extensions,
    // and size() is read anew on each pass. The loop ends because texts of length eight append
    // nothing.
    for (qsizetype from = 0; from < texts.size(); ++from) {
        // A copy, not a reference, since appending to texts below may move its elements.
        const QString text = texts.at(from);
        const bool number = grouped.match(text).hasMatch() || plain.match(text).hasMatch();
        if (SedParser::isNumber(text) != number)
            QFAIL(qPrintable(QStringLiteral("\"%1\" should%2 be a number").arg(text, number ? "" : " not")));
        if (text.size() < 8) {
            for (QChar c : alphabet)
                texts << text + c;
        }
    }
}

void TestSedParser::missingFileIsLogged()
{
    // The spy has to exist before the parser, because the constructor already tries to open the
    // file and logs the failure.
    QSignalSpy spy(Logger::instance(), &Logger::logged);
    SedParser sed(m_dir.path(), QStringLiteral("missing.sed"));
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), 3);
    QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("Failed to open SED File."));
    // A parser without a file can still be called; it reports neither header nor records.
    QVERIFY(!sed.readHeader(QStringLiteral("ods")));
    QVERIFY(!sed.nextRecord(QStringLiteral("ods")));
}

void TestSedParser::loggerLevels_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("written");
    // Setting and level are different scales, so comparing the two directly would not do: level 3
    // (errors) is written from setting 3 on, level 1 (information) needs setting 4.
    QTest::newRow("setting 0 writes nothing") << 0 << 3 << false;
    QTest::newRow("setting 4 writes information") << 4 << 1 << true;
    QTest::newRow("setting 4 writes errors") << 4 << 3 << true;
    QTest::newRow("setting 3 writes errors") << 3 << 3 << true;
    QTest::newRow("setting 3 skips information") << 3 << 1 << false;
    QTest::newRow("setting 1 skips errors") << 1 << 3 << false;
}

namespace {
// At namespace scope because qInstallMessageHandler takes a plain function pointer, which cannot
// carry a list of its own.
QStringList g_messages;
void collectMessage(QtMsgType, const QMessageLogContext&, const QString& text)
{
    g_messages << text;
}
} // namespace

void TestSedParser::loggerLevels()
{
    QFETCH(int, setting);
    QFETCH(int, level);
    QFETCH(bool, written);
    Logger* logger = Logger::instance();
    QSignalSpy spy(logger, &Logger::logged);
    logger->setLevelSetting(setting);
    g_messages.clear();
    // Installed just around the one log call, so that messages of the test framework do not end up
    // in the list.
    const QtMessageHandler previous = qInstallMessageHandler(collectMessage);
    logger->log(level, QStringLiteral("Packing document."));
    qInstallMessageHandler(previous);
    // Reset before the comparisons, because a failing QCOMPARE returns from the function at once
    // and the singleton would carry the setting into later tests.
    logger->setLevelSetting(0);
    QCOMPARE(g_messages, written ? QStringList { "[LOG]: Packing document." } : QStringList());
    // The signal is sent whatever the setting, so listeners also learn of messages that are not
    // written.
    QCOMPARE(spy.count(), 1);
}

// Runs on QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSedParser)
#include "test_sedparser.moc"
