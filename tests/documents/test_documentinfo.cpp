/*
 * Runs DocumentInfo::check() on small generated packages and compares the listing it writes: a
 * line EBENEN: with the level digits, then one depth:name line per variable. Files are passed by
 * bare name and found through TMPDIR, which init() points at a fresh folder for each test and
 * cleanup() sets back. No test therefore sees the files of another.
 */
#include "documents/documentinfo.h"
#include "odftestutil.h"

#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace OdfTest;

class TestDocumentInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void descriptionWords();
    void missingDocument();

private:
    // The temporary folder from before the first init(), used as parent for the test folders and
    // to restore TMPDIR.
    QString m_systemTemp;
    // Replaced by each init(), which also deletes the previous test's folder.
    std::unique_ptr<QTemporaryDir> m_tmp;
};

void TestDocumentInfo::initTestCase()
{
    // Must be read before init() runs: tempPath() follows TMPDIR, so later it would return a test
    // folder.
    m_systemTemp = QDir::tempPath();
}

void TestDocumentInfo::init()
{
    m_tmp = std::make_unique<QTemporaryDir>(m_systemTemp + "/nwt-docinfo-XXXXXX");
    qputenv("TMPDIR", m_tmp->path().toUtf8());
}

void TestDocumentInfo::cleanup()
{
    qputenv("TMPDIR", m_systemTemp.toUtf8());
}

void TestDocumentInfo::listing_data()
{
    QTest::addColumn<QStringList>("rows"); // one spreadsheet row per item, cells split at ";"
    QTest::addColumn<QString>("styleHeader");
    QTest::addColumn<QString>("expected");
    // @ITEM stands after [P1[ and so belongs to level 1, @SUB between the level 2 markers. The
    // digits 012 include level 0 although no variable is there.
    QTest::newRow("levels 1 and 2") << QStringList { "[P1[;@ITEM", "[P2[;@SUB;]P2]", "]P1]" } << ""
                                    << "EBENEN:012\n1:ITEM\n2:SUB\n";
    QTest::newRow("variable on the opening line") << QStringList { "@TITLE", "[P1[ @NAME", "]P1]" } << ""
                                                  << "EBENEN:01\n0:TITLE\n1:NAME\n";
    // Repeats are dropped per depth only: the two at depth 0 give one line, and the same name
    // inside P1 gives another.
    QTest::newRow("twice at one depth, once at another") << QStringList { "@NAME;@NAME", "[P1[", "@NAME", "]P1]" } << ""
                                                         << "EBENEN:01\n0:NAME\n1:NAME\n";
    // AB is found as a name of its own although ABC begins with it, and the longer name is listed
    // first.
    QTest::newRow("names that start alike") << QStringList { "@AB @ABC" } << ""
                                            << "EBENEN:\n0:ABC\n0:AB\n";
    QTest::newRow("styles after content") << QStringList { "@NAME" } << "Seite @PAGE"
                                          << "EBENEN:\n0:NAME\n0:PAGE\n";
    QTest::newRow("no markers, no variables") << QStringList { "Text" } << ""
                                              << "EBENEN:\n";
}

void TestDocumentInfo::listing()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, styleHeader);
    QFETCH(QString, expected);
    QString xml;
    for (const QString& cells : rows)
        xml += row(cells.split(';'));
    QVERIFY(writeSpreadsheet(m_tmp->filePath("vorlage.ods"), xml, styleHeader));
    // The folder of the output path is ignored; the listing must appear in the temporary folder
    // under its file name.
    DocumentInfo info("vorlage.ods", "/somewhere/else/liste.txt");
    QCOMPARE(info.check(), 1);
    QFile out(m_tmp->filePath("liste.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(out.readAll()), expected);
    // The unpacked package stays for the server's later requests.
    QVERIFY(QFile::exists(m_tmp->filePath("vorlage/content.xml")));
}

void TestDocumentInfo::descriptionWords()
{
    const QString mime = "application/vnd.oasis.opendocument.text";
    // Packed by hand because writeTextDocument() has no meta.xml. Manifest and styles.xml are left
    // out, so check() has to manage without them.
    QVERIFY(writeZip(m_tmp->filePath("brief.odt"),
        { { "mimetype", mime.toUtf8() }, { "content.xml", textContent("<text:p>@NAME</text:p>") },
            { "meta.xml",
                QByteArray("<?xml version=\"1.0\"?><office:document-meta "
                           "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><office:meta>"
                           "<dc:description>Brief an @NAME und @FIRMA</dc:description>"
                           "</office:meta></office:document-meta>") } }));
    DocumentInfo info("brief.odt", "brief.txt");
    QCOMPARE(info.check(), 1);
    QFile out(m_tmp->filePath("brief.txt"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    // NAME is in the text and in the description and is listed for both. FIRMA comes from the
    // description alone.
    QCOMPARE(QString::fromUtf8(out.readAll()), QStringLiteral("EBENEN:\n0:NAME\n0:FIRMA\n0:NAME\n"));
}

void TestDocumentInfo::missingDocument()
{
    // Has to be set up before the call. The test also fails if the message never comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Datei konnte nicht geoeffnet werden"));
    DocumentInfo info("fehlt.ods", "liste.txt");
    QCOMPARE(info.check(), 0);
    // A failed check must not leave an empty listing behind.
    QVERIFY(!QFile::exists(m_tmp->filePath("liste.txt")));
}

QTEST_GUILESS_MAIN(TestDocumentInfo)
#include "test_documentinfo.moc"
