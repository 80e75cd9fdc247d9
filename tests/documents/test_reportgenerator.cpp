/*
 * Builds small office documents as templates, has the report generator fill them from data files,
 * and reads the resulting archives back to compare rows, styles, numbers, pictures and the
 * manifest. Each test gets two fresh folders: one serves as the temporary folder from which the
 * generator takes template, data and pictures, the other receives the document. Most tests go
 * through a shared helper that writes the data, generates and returns the document's path. The
 * last two tests leave the generator aside and hold the record block's output against QDom's, byte
 * for byte.
 */
#include "documents/logger.h"
#include "documents/recordblock.h"
#include "documents/reportgenerator.h"
#include "odftestutil.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <thread>

using namespace OdfTest;
using Rows = QList<QStringList>;

// TMPDIR belongs to the whole process and is redirected for each test, so tests must take their
// paths from the two folder members and not from the system's temporary path.
class TestReportGenerator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void recordRows_data();
    void recordRows();
    void cellColours();
    void numbers_data();
    void numbers();
    void lineBreaksInTextDocument();
    void headerVariablesInStyles();
    void blanksBetweenFormattedWords();
    void picturesAndBarcodes();
    void missingPictureIsNotListed();
    void destinationWithoutFolder();
    void replacesExistingDestination();
    void brokenTemplateIsLogged();
    void generatorsOfTwoConnections();
    void recordBlockCopies_data();
    void recordBlockCopies();
    void recordBlockChanges_data();
    void recordBlockChanges();

private:
    // Writes the SED file, generates into the output folder and returns the document's path.
    QString generate(const QString& templateName, const QByteArray& sed, const QString& destination = QString());
    QDomDocument content(const QString& document) { return parse(zipEntry(document, "content.xml")); }

    // The temporary path as it was before TMPDIR was redirected. The folders of each test are
    // created here; taken from the redirected path, they would be nested in the previous test's
    // folder.
    QString m_systemTemp;
    // Assigning a new folder destroys the previous one, and QTemporaryDir then removes it with its
    // contents. A test's files thus stay until the next test starts.
    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<QTemporaryDir> m_out;
};

// Runs once, ahead of the first init(), while TMPDIR still has its own value.
void TestReportGenerator::initTestCase()
{
    m_systemTemp = QDir::tempPath();
}

void TestReportGenerator::init()
{
    m_tmp = std::make_unique<QTemporaryDir>(m_systemTemp + "/nwt-repgen-tmp-XXXXXX");
    m_out = std::make_unique<QTemporaryDir>(m_systemTemp + "/nwt-repgen-out-XXXXXX");
    // The generator takes the server's files from the temporary folder and works below it.
    qputenv("TMPDIR", m_tmp->path().toUtf8());
}

// QtTest calls this after a failed test as well, so a redirected TMPDIR does not outlive its test.
void TestReportGenerator::cleanup()
{
    qputenv("TMPDIR", m_systemTemp.toUtf8());
}

// A failure gives a warning and not a test failure, since a function that returns a value cannot
// use QVERIFY; the caller's comparison of the document fails instead. The path returned is the
// generator's own, because a destination without a folder is completed by it.
QString TestReportGenerator::generate(const QString& templateName, const QByteArray& sed, const QString& destination)
{
    writeFile(m_tmp->filePath("data.sed"), sed);
    // The document keeps the template's type: list.ods gives result.ods in the output folder.
    const QString target
        = destination.isEmpty() ? m_out->filePath("result." + QFileInfo(templateName).suffix()) : destination;
    ReportGenerator generator(templateName, "data.sed", target);
    const bool written = generator.generate();
    if (!written)
        qWarning() << "generate failed";
    // The working folder goes once the document is written.
    if (QDir(generator.workingFolder()).exists())
        qWarning() << "working folder left behind";
    return generator.destinationPath();
}

// An entry of the data is a name, a percent sign, an optional colour letter, a slash, the value
// and the end mark. Numbers before the name tell the record: @2NAME belongs to record 2, @1_2SUB
// to sub-record 2 of record 1, and a name without a number to the header. The template repeats
// what stands between a block's opening and closing marker.
void TestReportGenerator::recordRows_data()
{
    QTest::addColumn<Rows>("templateRows");
    QTest::addColumn<QByteArray>("sed");
    QTest::addColumn<Rows>("expected");

    // Opening and closing marker stand in one row, so this row is the whole block. The marker
    // cells are emptied but stay, which keeps the columns in place.
    QTest::newRow("three records give three rows")
        << Rows { { "Liste @TITLE" }, { "[P1[", "@NAME", "]P1]" }, { "Ende" } }
        << QByteArray("@TITLE%/Kunden@#\n@1NAME%/Anna@#\n@2NAME%/Bert@#\n@3NAME%/Cleo@#\n")
        << Rows { { "Liste Kunden" }, { "", "Anna", "" }, { "", "Bert", "" }, { "", "Cleo", "" }, { "Ende" } };

    // Sub-records of record 2 are numbered 1, 2 and 4. The gap still gives a row, with empty
    // cells, so the highest number decides and not the count of entries. The row that closes level
    // 1 stays as an empty row after each record.
    QTest::newRow("level 2 repeated per sub-record")
        << Rows { { "[P1[", "@ITEM" }, { "[P2[", "@SUB", "]P2]" }, { "]P1]" } }
        << QByteArray("@1ITEM%/A@#\n@1_1SUB%/a1@#\n@1_2SUB%/a2@#\n"
                      "@2ITEM%/B@#\n@2_1SUB%/b1@#\n@2_2SUB%/b2@#\n@2_4SUB%/b4@#\n")
        << Rows { { "", "A" }, { "", "a1", "" }, { "", "a2", "" }, { "" }, { "", "B" }, { "", "b1", "" },
               { "", "b2", "" }, { "", "", "" }, { "", "b4", "" }, { "" } };

    // Record 1_1 has two details and 1_2 has one, so the inner block must count anew for each
    // outer record. Each closing marker's row is left once per pass of its block.
    QTest::newRow("level 3 inside level 2")
        << Rows { { "[P1[", "@ITEM" }, { "[P2[", "@SUB" }, { "[P3[", "@DET", "]P3]" }, { "]P2]" }, { "]P1]" } }
        << QByteArray("@1ITEM%/X@#\n@1_1SUB%/s1@#\n@1_1_1DET%/d11@#\n@1_1_2DET%/d12@#\n"
                      "@1_2SUB%/s2@#\n@1_2_1DET%/d21@#\n")
        << Rows { { "", "X" }, { "", "s1" }, { "", "d11", "" }, { "", "d12", "" }, { "" }, { "", "s2" },
               { "", "d21", "" }, { "" }, { "" } };

    // At this level an underscore also separates the numbers from the name: @1_1_1_2_DET fills
    // @DET in the second row of details.
    QTest::newRow("level 4 inside level 3") << Rows { { "[P1[", "@ITEM" }, { "[P2[" }, { "[P3[" },
        { "[P4[", "@DET", "]P4]" }, { "]P3]" }, { "]P2]" },
        { "]P1]" } } << QByteArray("@1ITEM%/X@#\n@1_1_1_1_DET%/d1@#\n@1_1_1_2_DET%/d2@#\n@1_1_1_3_DET%/d3@#\n")
                                            << Rows { { "", "X" }, { "" }, { "" }, { "", "d1", "" }, { "", "d2", "" },
                                                   { "", "d3", "" }, { "" }, { "" }, { "" } };

    // The marker text disappears here, but the row comes out once with both variables unfilled,
    // even the one in a cell of its own.
    QTest::newRow("marker sharing its text node")
        << Rows { { "[P1[@NAME", "@CITY", "]P1]" } } << QByteArray("@1NAME%/Anna@#\n@1CITY%/Bonn@#\n")
        << Rows { { "@NAME", "@CITY", "" } };

    // @TITLE has a header value, yet inside the block it becomes empty. The blank before it stays,
    // hence "Anna " with a blank at its end.
    QTest::newRow("record variables never from the header")
        << Rows { { "[P1[", "@NAME @TITLE", "]P1]" } } << QByteArray("@TITLE%/Kopf@#\n@1NAME%/Anna@#\n")
        << Rows { { "", "Anna ", "" } };

    // The name ends before the exclamation mark, which is kept.
    QTest::newRow("header variable without value disappears")
        << Rows { { "Kunde: @CUSTOMER!", "@TITLE" } } << QByteArray("@TITLE%/Liste@#\n")
        << Rows { { "Kunde: !", "Liste" } };

    // Filling goes over a text once. A second pass would turn @BB into b and could run on without
    // end for a value that holds its own name.
    QTest::newRow("value holding a variable is not looked up again")
        << Rows { { "@VAR" } } << QByteArray("@VAR%/@VAR und @BB@#\n@BB%/b@#\n") << Rows { { "@VAR und @BB" } };

    // With no record the marker cells do not stay behind as empty ones: the whole row goes.
    QTest::newRow("no records removes the block") << Rows { { "Kopf" }, { "[P1[", "@NAME", "]P1]" }, { "Ende" } }
                                                  << QByteArray("@TITLE%/x@#\n") << Rows { { "Kopf" }, { "Ende" } };
}

// The complete table is compared, so a surplus row fails just like a wrong cell.
void TestReportGenerator::recordRows()
{
    QFETCH(Rows, templateRows);
    QFETCH(QByteArray, sed);
    QFETCH(Rows, expected);
    QString rows;
    for (const QStringList& cells : templateRows)
        rows += row(cells);
    QVERIFY(writeSpreadsheet(m_tmp->filePath("list.ods"), rows));
    const QString document = generate("list.ods", sed);
    QCOMPARE(tableRows(content(document)), expected);
}

// The colour letter before the slash selects a background. A coloured cell gets a style derived
// from its own, named after it with the letter added: ce1 with G becomes ce1-G, and a cell without
// a style starts from Default.
void TestReportGenerator::cellColours()
{
    QVERIFY(
        writeSpreadsheet(m_tmp->filePath("colours.ods"), row({ "[P1[", "ce1|@PRICE", "ce1|@QTY", "@NOTE", "]P1]" })));
    // Record 2 gives QTY no colour and leaves NOTE out: neither cell may inherit the colour that
    // record 1 had in that column.
    const QString document = generate("colours.ods",
        "@1PRICE%G/1@#\n@1QTY%G/2@#\n@1NOTE%O/n@#\n"
        "@2PRICE%R/3@#\n@2QTY%/4@#\n");
    const QDomDocument doc = content(document);
    QHash<QString, QDomElement> styles;
    QStringList order;
    const QDomNodeList styleNodes = doc.elementsByTagName("style:style");
    for (int i = 0; i < styleNodes.count(); ++i) {
        const QDomElement style = styleNodes.at(i).toElement();
        // PRICE and QTY of record 1 both need ce1-G, which must still be defined just once.
        QVERIFY2(!styles.contains(style.attribute("style:name")), "style defined twice");
        styles.insert(style.attribute("style:name"), style);
        order << style.attribute("style:name");
    }
    auto background = [&](const QString& name) {
        return styles.value(name).firstChildElement("style:table-cell-properties").attribute("fo:background-color");
    };
    QCOMPARE(background("ce1-G"), QStringLiteral("#94bd5e"));
    QCOMPARE(background("ce1-R"), QStringLiteral("#ff8080"));
    QCOMPARE(background("Default-O"), QStringLiteral("#ffcc99"));
    // The derived style has to be a copy: colouring ce1 itself would colour the uncoloured cells
    // as well.
    QCOMPARE(background("ce1"), QString());
    // The border comes from ce1 and shows that the copy keeps the other cell properties.
    QCOMPARE(styles.value("ce1-G").firstChildElement("style:table-cell-properties").attribute("fo:border"),
        QStringLiteral("0.5pt solid #000000"));
    // This also proves that ce1 still exists: a missing name has index -1, and the comparison
    // would fail.
    QVERIFY(order.indexOf("ce1-G") < order.indexOf("ce1"));

    QStringList cellStyles;
    const QDomNodeList cells = doc.elementsByTagName("table:table-cell");
    for (int i = 0; i < cells.count(); ++i)
        cellStyles << cells.at(i).toElement().attribute("table:style-name");
    // Five cells for each record, the first and last of them being the emptied marker cells.
    QCOMPARE(cellStyles, QStringList({ "", "ce1-G", "ce1-G", "Default-O", "", "", "ce1-R", "ce1", "", "" }));
}

// Values come in German notation, with dots between thousands and a comma before the decimals,
// while the file format wants a plain decimal point. So 1.234,5 becomes 1234.5, and -12,50 keeps
// its last zero as -12.50.
void TestReportGenerator::numbers_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("officeValue"); // empty: stays a text cell
    QTest::newRow("thousands and decimals") << "1.234,5"
                                            << "1234.5";
    QTest::newRow("negative") << "-12,50"
                              << "-12.50";
    QTest::newRow("whole") << "7"
                           << "7";
    QTest::newRow("text") << "7 Stück"
                          << "";
    // Made of digits and dots like a number with thousands, yet it has to stay text.
    QTest::newRow("date") << "14.12.2026"
                          << "";
}

// The same value is put into a header cell and into a record, since the two are filled in
// different ways and must agree on what a number is.
void TestReportGenerator::numbers()
{
    QFETCH(QString, value);
    QFETCH(QString, officeValue);
    QVERIFY(writeSpreadsheet(m_tmp->filePath("numbers.ods"), row({ "@SUM" }) + row({ "[P1[", "@AMOUNT", "]P1]" })));
    const QString document
        = generate("numbers.ods", "@SUM%/" + value.toUtf8() + "@#\n@1AMOUNT%/" + value.toUtf8() + "@#\n");
    const QDomDocument doc = content(document);
    const QDomNodeList cells = doc.elementsByTagName("table:table-cell");
    for (int index : { 0, 2 }) { // the header cell and the record cell
        const QDomElement cell = cells.at(index).toElement();
        // The visible text keeps the notation it came in; the converted form goes into the
        // attribute alone.
        QCOMPARE(cell.text(), value);
        // QDom returns an empty string for an absent attribute, so for the text rows this checks
        // that no number was set.
        QCOMPARE(cell.attribute("office:value"), officeValue);
        QCOMPARE(cell.attribute("office:value-type"),
            officeValue.isEmpty() ? QStringLiteral("string") : QStringLiteral("float"));
        if (!officeValue.isEmpty())
            QCOMPARE(cell.attribute("calcext:value-type"), QStringLiteral("float"));
    }
}

// A value may run over several lines of the data, up to its end mark. Each line break in it must
// become an element of its own, because a bare newline in a paragraph counts as a blank in this
// format.
void TestReportGenerator::lineBreaksInTextDocument()
{
    QVERIFY(writeTextDocument(m_tmp->filePath("letter.odt"),
        "<text:p>@ADDRESS</text:p><text:p>[P1[</text:p><text:p>Pos @TEXT</text:p>"
        "<text:p>]P1]</text:p>"));
    const QString document = generate("letter.odt",
        "@ADDRESS%/Weg 1\n12345 Ort\nLand@#\n"
        "@1TEXT%/erste\nzweite@#\n@2TEXT%/nur eine@#\n");
    const QDomDocument doc = content(document);
    QStringList paragraphs;
    const QDomNodeList nodes = doc.elementsByTagName("text:p");
    for (int i = 0; i < nodes.count(); ++i) {
        QString text;
        // Elements are written as their name between bars, so a break can be told from text in the
        // comparison.
        for (QDomNode child = nodes.at(i).firstChild(); !child.isNull(); child = child.nextSibling())
            text += child.isText() ? child.nodeValue() : "|" + child.nodeName() + "|";
        paragraphs << text;
    }
    // One address paragraph and two records of three paragraphs each make seven. The paragraphs
    // that held the markers remain, empty.
    QCOMPARE(paragraphs,
        QStringList({ "Weg 1|text:line-break|12345 Ort|text:line-break|Land", "", "Pos erste|text:line-break|zweite",
            "", "", "Pos nur eine", "" }));
}

// By default QDom drops text that consists of blanks alone when it parses, which would join the
// two names. The blanks must therefore reach the document as text:s elements, in the content and
// in the styles alike.
void TestReportGenerator::blanksBetweenFormattedWords()
{
    QVERIFY(writeTextDocument(m_tmp->filePath("names.odt"),
        "<text:p><text:span text:style-name=\"T1\">@FIRST</text:span> "
        "<text:span text:style-name=\"T2\">@LAST</text:span>   <text:span>!</text:span></text:p>",
        "<text:span>@FIRST</text:span> <text:span>@LAST</text:span>"));
    const QString document = generate("names.odt", "@FIRST%/Erika@#\n@LAST%/Mustermann@#\n");
    // Just child elements are visited, so a blank counts if it is a text:s. Its text:c holds the
    // number of blanks and means 1 when absent: the three before the exclamation mark may be one
    // element.
    auto paragraph = [](const QDomDocument& doc) {
        QString text;
        const QDomElement p = doc.elementsByTagName("text:p").at(0).toElement();
        for (QDomElement child = p.firstChildElement(); !child.isNull(); child = child.nextSiblingElement())
            text += child.tagName() == "text:s" ? QString(child.attribute("text:c", "1").toInt(), ' ') : child.text();
        return text;
    };
    QCOMPARE(paragraph(content(document)), QStringLiteral("Erika Mustermann   !"));
    QCOMPARE(paragraph(parse(zipEntry(document, "styles.xml"))), QStringLiteral("Erika Mustermann"));
}

// A page header lives in styles.xml and not in the content, so it has to be filled separately.
// @DATE has no value and leaves the blank before it.
void TestReportGenerator::headerVariablesInStyles()
{
    QVERIFY(writeSpreadsheet(m_tmp->filePath("styled.ods"), row({ "x" }), "Rechnung @NO vom @DATE"));
    const QString document = generate("styled.ods", "@NO%/42@#\n");
    const QDomDocument styles = parse(zipEntry(document, "styles.xml"));
    QCOMPARE(styles.elementsByTagName("style:header").at(0).toElement().text(), QStringLiteral("Rechnung 42 vom "));
}

// Follows pictures along three tracks: the bytes in the archive, the entries in the manifest and
// the frames in the content. Picture values are paths below the temporary folder; in the document
// the folder part is dropped, so bilder/logo.png becomes Pictures/logo.png.
void TestReportGenerator::picturesAndBarcodes()
{
    const QString frame = "<draw:frame draw:name=\"Bild\" text:anchor-type=\"as-char\" svg:width=\"2cm\" "
                          "svg:height=\"1cm\"><draw:image xlink:href=\"%1\" xlink:type=\"simple\"/></draw:frame>";
    // The block holds a frame with a variable, a frame with a fixed picture that must stay as it
    // is, and two barcode variables that stand as plain text and are to be replaced by frames.
    QVERIFY(writeTextDocument(m_tmp->filePath("pics.odt"),
        "<text:p>[P1[</text:p><text:p>" + frame.arg("@PIC")
            + "</text:p>"
              "<text:p>"
            + frame.arg("Pictures/own.png")
            + "</text:p>"
              "<text:p>@BARCODE_EAN</text:p><text:p>@BARCODE_ISSN</text:p><text:p>]P1]</text:p>"));
    QVERIFY(writeFile(m_tmp->filePath("bilder/logo.png"), "logo bytes"));
    QVERIFY(writeFile(m_tmp->filePath("ean.png"), "ean bytes"));
    QVERIFY(writeFile(m_tmp->filePath("issn.png"), "issn bytes"));
    const QString document = generate("pics.odt",
        "@1PIC%/bilder/logo.png@#\n@1BARCODE_EAN%/ean.png@#\n"
        "@1BARCODE_ISSN%/issn.png@#\n"
        "@2PIC%/bilder/logo.png@#\n@2BARCODE_EAN%/ean.png@#\n");
    QCOMPARE(zipEntry(document, "Pictures/logo.png"), QByteArray("logo bytes"));
    QCOMPARE(zipEntry(document, "Pictures/ean.png"), QByteArray("ean bytes"));
    QCOMPARE(zipEntry(document, "Pictures/issn.png"), QByteArray("issn bytes"));

    const QDomDocument manifest = parse(zipEntry(document, "META-INF/manifest.xml"));
    QStringList listed;
    const QDomNodeList entries = manifest.elementsByTagName("manifest:file-entry");
    for (int i = 0; i < entries.count(); ++i) {
        const QDomElement entry = entries.at(i).toElement();
        if (entry.attribute("manifest:full-path").startsWith("Pictures/")) {
            listed << entry.attribute("manifest:full-path");
            QCOMPARE(entry.attribute("manifest:media-type"), QStringLiteral("image/png"));
        }
    }
    // Both records use logo.png and ean.png, but each is listed once: a repeated picture must not
    // add a second entry.
    QCOMPARE(listed, QStringList({ "Pictures/logo.png", "Pictures/ean.png", "Pictures/issn.png" }));

    const QDomDocument doc = content(document);
    QStringList frames;
    const QDomNodeList frameNodes = doc.elementsByTagName("draw:frame");
    for (int i = 0; i < frameNodes.count(); ++i) {
        const QDomElement f = frameNodes.at(i).toElement();
        frames << f.attribute("draw:name") + " " + f.attribute("svg:width") + " "
                + f.firstChildElement("draw:image").attribute("xlink:href");
    }
    // The second record names no ISSN picture: its empty frame is dropped.
    QCOMPARE(frames,
        QStringList({ "Bild 2cm Pictures/logo.png", "Bild 2cm Pictures/own.png", "Barcode 11.01 cm Pictures/ean.png",
            "Barcode 30.00 mm Pictures/issn.png", "Bild 2cm Pictures/logo.png", "Bild 2cm Pictures/own.png",
            "Barcode 11.01 cm Pictures/ean.png" }));
    // Index 3 is the fourth frame of record 1. The barcode's frame is made by the generator, so
    // its size and anchor do not come from the template.
    const QDomElement issn = frameNodes.at(3).toElement();
    QCOMPARE(issn.attribute("svg:height"), QStringLiteral("5.00 mm"));
    QCOMPARE(issn.attribute("text:anchor-type"), QStringLiteral("paragraph"));
}

// The picture file is not created here. The document must still be written, without the picture in
// archive or manifest, and the log must tell of it.
void TestReportGenerator::missingPictureIsNotListed()
{
    QVERIFY(writeTextDocument(m_tmp->filePath("pic.odt"),
        "<text:p>[P1[</text:p><text:p><draw:frame><draw:image xlink:href=\"@PIC\"/>"
        "</draw:frame></text:p><text:p>]P1]</text:p>"));
    // A spy records what is emitted after its creation, so it has to exist before the report is
    // generated.
    QSignalSpy spy(Logger::instance(), &Logger::logged);
    const QString document = generate("pic.odt", "@1PIC%/fehlt.png@#\n");
    QVERIFY(!zipEntry(document, "META-INF/manifest.xml").contains("fehlt.png"));
    QVERIFY(zipEntry(document, "Pictures/fehlt.png").isNull());
    bool logged = false;
    for (const QList<QVariant>& message : spy)
        logged |= message.at(0).toInt() == 3 && message.at(1).toString().startsWith("Cannot copy picture");
    QVERIFY(logged);
}

// A bare file name is completed with the temporary folder, where the generator also looks for its
// input.
void TestReportGenerator::destinationWithoutFolder()
{
    QVERIFY(writeSpreadsheet(m_tmp->filePath("list.ods"), row({ "@TITLE" })));
    const QString document = generate("list.ods", "@TITLE%/Titel@#\n", "bericht.ods");
    QCOMPARE(document, m_tmp->filePath("bericht.ods"));
    QCOMPARE(tableRows(content(document)), Rows { { "Titel" } });
}

// The older file is no archive, so reading rows from the result proves that it was replaced.
void TestReportGenerator::replacesExistingDestination()
{
    QVERIFY(writeSpreadsheet(m_tmp->filePath("list.ods"), row({ "@TITLE" })));
    QVERIFY(writeFile(m_out->filePath("result.ods"), "an older document"));
    const QString document = generate("list.ods", "@TITLE%/neu@#\n");
    QCOMPARE(tableRows(content(document)), Rows { { "neu" } });
}

// The generator is used directly, since a false result is expected and its working folder is
// examined afterwards.
void TestReportGenerator::brokenTemplateIsLogged()
{
    QVERIFY(writeFile(m_tmp->filePath("broken.ods"), "not a zip archive"));
    writeFile(m_tmp->filePath("data.sed"), "@A%/x@#\n");
    QSignalSpy spy(Logger::instance(), &Logger::logged);
    ReportGenerator generator("broken.ods", "data.sed", m_out->filePath("result.ods"));
    // QtTest needs to know of the message beforehand, and it fails the test if the message does
    // not come.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Datei konnte nicht geoeffnet werden"));
    QVERIFY(!generator.generate());
    // Failure must leave nothing behind, neither a destination file nor the working folder.
    QVERIFY(!QFile::exists(m_out->filePath("result.ods")));
    QVERIFY(!QFile::exists(generator.workingFolder()));
    bool logged = false;
    for (const QList<QVariant>& message : spy)
        logged |= message.at(0).toInt() == 3 && message.at(1).toString() == "Failed to extract Template. ABORT!";
    QVERIFY(logged);
}

void TestReportGenerator::generatorsOfTwoConnections()
{
    // Two protocol threads asking for reports at once share the process's working folder.
    QString rows = row({ "@TITLE" }) + row({ "[P1[", "@NAME", "]P1]" });
    QVERIFY(writeSpreadsheet(m_tmp->filePath("a.ods"), rows));
    QVERIFY(writeSpreadsheet(m_tmp->filePath("b.ods"), rows));
    QByteArray sedA = "@TITLE%/A@#\n";
    QByteArray sedB = "@TITLE%/B@#\n";
    // Many records keep both threads busy long enough to overlap, and each value carries its
    // thread's letter, so mixed-up data would show.
    for (int i = 1; i <= 300; ++i) {
        sedA += "@" + QByteArray::number(i) + "NAME%/a" + QByteArray::number(i) + "@#\n";
        sedB += "@" + QByteArray::number(i) + "NAME%/b" + QByteArray::number(i) + "@#\n";
    }
    QVERIFY(writeFile(m_tmp->filePath("a.sed"), sedA));
    QVERIFY(writeFile(m_tmp->filePath("b.sed"), sedB));
    bool written[2] = { false, false };
    // Each thread writes its own element of the array, so no lock is needed. Stopping at the first
    // failure keeps a later successful round from hiding it.
    auto run = [&](int index, const QString& name) {
        for (int round = 0; round < 3; ++round) {
            ReportGenerator generator(name + ".ods", name + ".sed", m_out->filePath(name + "-result.ods"));
            written[index] = generator.generate();
            if (!written[index])
                return;
        }
    };
    std::thread first(run, 0, QStringLiteral("a"));
    std::thread second(run, 1, QStringLiteral("b"));
    // Both threads use local variables by reference, so they must have ended before the results
    // are read or the test returns.
    first.join();
    second.join();
    QVERIFY(written[0] && written[1]);
    for (const QString name : { "a", "b" }) {
        const Rows found = tableRows(content(m_out->filePath(name + "-result.ods")));
        // One title row and 300 records, whose markers share the record's row and add none.
        QCOMPARE(found.size(), 301);
        QCOMPARE(found.first(), QStringList { name.toUpper() });
        QCOMPARE(found.last(), QStringList({ "", name + "300", "" }));
    }
}

namespace {

// The nodes below and including `node`, in document order: a record block holds a copy's nodes in
// this order too.
void preorder(const QDomNode& node, QList<QDomNode>& nodes)
{
    // The node goes in before its children, which gives the starting node index 0 and a parent a
    // lower index than its descendants.
    nodes << node;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        preorder(child, nodes);
}

QString saved(const QDomNode& node)
{
    QString text;
    QTextStream stream(&text);
    // An indent of -1 keeps QDom from adding line breaks and blanks, which would spoil a
    // comparison byte for byte.
    node.save(stream, -1);
    // The stream buffers its output; without the flush the string would be returned before the
    // text is in it.
    stream.flush();
    return text;
}

// The root element declares the namespaces for the prefixes used in the fragment. The document
// belongs to the caller, who needs it to create further nodes.
QDomElement parsedElement(QDomDocument& doc, const QString& xml)
{
    doc.setContent(QStringLiteral("<root %1>%2</root>").arg(QLatin1String(namespaces()), xml));
    return doc.documentElement().firstChildElement();
}

} // namespace

// The report's records are written by the record block, not the document model; every byte must
// come out as the document model writes a copy of the template (attributes in its order).
void TestReportGenerator::recordBlockCopies_data()
{
    // Each fragment holds something that a writer could easily render differently from QDom:
    // escapes, empty elements, and nodes that are neither element nor text.
    QTest::addColumn<QString>("xml");
    // Tab, newline and carriage return are given as references because a parser turns the bare
    // characters in an attribute into blanks. They must be written as references again.
    QTest::newRow("attributes and text")
        << "<text:p text:style-name=\"P1\" a=\"x &amp; &lt; &gt; &quot; ]]&gt; &#9; &#10; &#13; '\" b=\"\" c=\"3\">"
           "a &amp; b &lt; c &gt; ]]&gt; \" ' &#9; &#13; z</text:p>";
    // The last cell has an end tag but no content; once parsed it is no different from the short
    // form.
    QTest::newRow("empty elements")
        << "<table:table-row><table:table-cell table:style-name=\"ce1\"/><table:covered-table-cell/>"
           "<table:table-cell table:number-columns-repeated=\"3\"></table:table-cell></table:table-row>";
    QTest::newRow("nested") << "<table:table-cell><text:p>x<text:span text:style-name=\"T1\">y</text:span>z"
                               "<text:s text:c=\"2\"/></text:p></table:table-cell>";
    QTest::newRow("CDATA") << "<text:p>a<![CDATA[b <c> & d ]]>e</text:p>";
    QTest::newRow("comments") << "<text:p><text:span>a</text:span><!-- between --><text:span>b</text:span>"
                                 "<!-- before text -->text<!-- last --></text:p>";
    QTest::newRow("processing instructions") << "<text:p><?pi data?><text:s/>x<?pi more?></text:p>";
    // The emoji takes two UTF-16 units in a QString and must not be split or escaped by halves.
    QTest::newRow("characters beyond Latin-1") << "<text:p title=\"Grüße 😀\">Grüße 😀 \u2028 \u00a0</text:p>";
}

void TestReportGenerator::recordBlockCopies()
{
    QFETCH(QString, xml);
    QDomDocument doc;
    const QDomElement element = parsedElement(doc, xml);
    QVERIFY(!element.isNull());
    RecordBlock block;
    const int handle = block.addTemplate(element);
    // The second round shows that clear() drops the copies but keeps the template: the handle
    // stays usable and the output is the same.
    for (int round = 0; round < 2; ++round) {
        block.clear();
        block.appendCopy(handle, -1);
        QString written;
        block.write(written);
        // The comparison is with a clone, because QDom keeps attributes in a hash and their order
        // may differ between an element and its clone.
        QCOMPARE(written, saved(element.cloneNode(true)));
    }
}

// Changes as filling makes them, on a copy in the document model and in the record block alike:
// "set|node|name|value", "text|node|value", "break|node|text" (a line break and a text after the
// node) and "remove|node"; nodes are counted in document order from the copied element (0).
void TestReportGenerator::recordBlockChanges_data()
{
    // In the row used by the test, 1 is the first cell, 3 its text @A, 12 the text @C, 14 the
    // picture frame, 15 the image in it and 17 the last cell. Comments and texts are counted,
    // attributes are not.
    QTest::addColumn<QStringList>("changes");
    // The first change overwrites an attribute the cell already has; the other two add new ones.
    const QStringList numberCell { "set|1|office:value-type|float", "set|1|calcext:value-type|float",
        "set|1|office:value|1234.5" };
    QTest::newRow("a number cell") << numberCell;
    // The order in which attributes are set may influence the order in which QDom writes them, and
    // the block has to follow.
    QTest::newRow("the same attributes the other way round") << QStringList { "set|1|office:value|1234.5",
        "set|1|calcext:value-type|float", "set|1|office:value-type|float" };
    // Setting a name again replaces its value: 7 takes the place of 1234.5, and ce1-R that of
    // ce1-G.
    QTest::newRow("coloured and numbered twice") << numberCell
            + QStringList { "set|1|table:style-name|ce1-G", "set|1|office:value|7", "set|1|table:style-name|ce1-R" };
    QStringList many;
    // Odd numbers go to node 1 and even ones to node 17, twenty each, with characters that need
    // escaping in every value.
    for (int i = 0; i < 40; ++i)
        many << QStringLiteral("set|%1|attribute%2|%3 \"&<>\t\n\r").arg(i % 2 ? 1 : 17).arg(i).arg(i);
    QTest::newRow("many new attributes") << many;
    // Node 12 gets an empty value, which is not the same as removing it.
    QTest::newRow("texts") << QStringList { "text|3|a & b < c > d ]]> \" ' \t \r \n", "text|12|" };
    // Both breaks go directly after node 3, so the later one comes first: first, break, between,
    // break, second.
    QTest::newRow("line breaks") << QStringList { "text|3|first", "break|3|second & <more>", "break|3|between" };
    // The image inside the frame has to vanish along with it, while the comment before it and the
    // text after it stay.
    QTest::newRow("picture removed after a comment") << QStringList { "remove|14" };
    QTest::newRow("picture named") << QStringList { "set|15|xlink:href|Pictures/logo.png" };
}

// Makes the same change on both sides and compares the written text at the end.
void TestReportGenerator::recordBlockChanges()
{
    QFETCH(QStringList, changes);
    QDomDocument doc;
    const QDomElement element = parsedElement(doc,
        "<table:table-row>"
        "<table:table-cell table:style-name=\"ce1\" office:value-type=\"string\"><text:p>@A</text:p></table:table-cell>"
        "<table:table-cell><text:p>@B<!-- c --></text:p><text:p>x</text:p></table:table-cell>"
        "<table:table-cell><text:p>@C</text:p>"
        "<!-- before the picture --><draw:frame><draw:image xlink:href=\"@P\"/></draw:frame>after</table:table-cell>"
        "<table:table-cell table:style-name=\"ce2\"/></table:table-row>");
    RecordBlock block;
    const int handle = block.addTemplate(element);
    QDomElement copy = element.cloneNode(true).toElement();
    QList<QDomNode> nodes;
    // The nodes are collected before the first change, so an index keeps its meaning when breaks
    // are inserted or the frame is removed.
    preorder(copy, nodes);
    // The copy's nodes follow one another from this index on, so node n of the template is root +
    // n in the block.
    const int root = block.appendCopy(handle, -1);
    for (const QString& change : changes) {
        // Empty parts are kept, so "text|12|" has an empty third part. A value must not contain a
        // bar itself.
        const QStringList part = change.split(QLatin1Char('|'));
        const int index = part.at(1).toInt();
        QDomNode node = nodes.at(index);
        if (part.at(0) == "set") {
            QVERIFY(node.isElement());
            node.toElement().setAttribute(part.at(2), part.at(3));
            block.setAttribute(root + index, part.at(2), part.at(3));
        } else if (part.at(0) == "text") {
            QVERIFY(node.isText());
            node.setNodeValue(part.at(2));
            block.node(root + index).value = part.at(2);
        } else if (part.at(0) == "break") {
            // insertAfter returns the new break, and the text is placed after that one; placed
            // after the original node it would come before the break.
            QDomNode lineBreak = node.parentNode().insertAfter(doc.createElement("text:line-break"), node);
            node.parentNode().insertAfter(doc.createTextNode(part.at(2)), lineBreak);
            const int inserted = block.insertElementAfter(root + index, "text:line-break");
            block.insertTextAfter(inserted, part.at(2));
        } else if (part.at(0) == "remove") {
            // Guards against a wrong index in the table, which would otherwise remove the same
            // wrong node on both sides unnoticed.
            QCOMPARE(node.nodeName(), QStringLiteral("draw:frame"));
            node.parentNode().removeChild(node);
            // The block marks the node instead of taking it out, and writing then passes over it
            // and what is below it.
            block.node(root + index).removed = true;
        }
    }
    QString written;
    block.write(written);
    QCOMPARE(written, saved(copy));
}

QTEST_GUILESS_MAIN(TestReportGenerator)
#include "test_reportgenerator.moc"
