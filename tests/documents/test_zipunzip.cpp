/*
 * Checks packing a folder into a zip archive and unpacking it again, on real files in a temporary
 * directory that each test creates for itself. Most tests build their input with writeFile or
 * writeZip, run ZipUnzip on it, then inspect the result through readZip or the file system. No
 * state passes between tests, so they can run alone or in any order. Where a log message is
 * expected, it is registered before the call that emits it, and the test fails if it never comes.
 */
#include "documents/zipunzip.h"
#include "odftestutil.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace OdfTest;

// Qt Test runs the private slots as test functions, except that the slot ending in _data supplies
// the rows for the one of the same name.
class TestZipUnzip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void packsMimetypeFirstStoredThenNameOrder();
    void packsNothingFromMissingFolder();
    void roundTripKeepsBytes();
    void unpacksOverExistingFolder();
    void refusesEntriesOutsideTarget_data();
    void refusesEntriesOutsideTarget();
    void missingArchiveFails();
};

void TestZipUnzip::packsMimetypeFirstStoredThenNameOrder()
{
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("doc"));
    QVERIFY(writeFile(package + "/content.xml", "<c/>"));
    QVERIFY(writeFile(package + "/META-INF/manifest.xml", "<m/>"));
    QVERIFY(writeFile(package + "/Pictures/logo.png", "png"));
    QVERIFY(writeFile(package + "/mimetype", "application/vnd.oasis.opendocument.spreadsheet"));
    QVERIFY(writeFile(package + "/Configurations2/accelerator/current.xml", ""));
    // Files of this name must be left out at any depth, hence a second copy under Pictures;
    // .hidden must be left out too.
    QVERIFY(writeFile(package + "/LTGR_Template.ods", "x"));
    QVERIFY(writeFile(package + "/Pictures/LTGR_Template.ods", "x"));
    QVERIFY(writeFile(package + "/.hidden", "x"));
    QVERIFY(writeFile(package + "/styles.xml", "<s/>"));

    // Only the file name of the last argument counts: despite "/elsewhere", the archive is
    // expected in the first argument's folder.
    QVERIFY(ZipUnzip().zipArchiv(dir.path(), QStringLiteral("doc"), QFileInfo(QStringLiteral("/elsewhere/out.ods"))));
    const QList<ZipEntry> entries = readZip(dir.filePath(QStringLiteral("out.ods")));
    QStringList names;
    for (const ZipEntry& entry : entries)
        names << entry.name;
    // After mimetype the order ignores case: content.xml comes before META-INF, whereas a plain
    // byte comparison would put all capitals first.
    QCOMPARE(names,
        QStringList({ "mimetype", "Configurations2/accelerator/current.xml", "content.xml", "META-INF/manifest.xml",
            "Pictures/logo.png", "styles.xml" }));
    // Method 0 is stored and 8 is deflate. OpenDocument wants mimetype first and uncompressed so
    // that the type can be read straight from the package's leading bytes.
    QCOMPARE(entries.first().method, 0);
    QCOMPARE(entries.first().data, QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    for (qsizetype i = 1; i < entries.size(); ++i)
        QCOMPARE(entries.at(i).method, 8);
}

void TestZipUnzip::packsNothingFromMissingFolder()
{
    QTemporaryDir dir;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Ordner nicht gefunden "));
    QVERIFY(!ZipUnzip().zipArchiv(dir.path(), QStringLiteral("missing"), QFileInfo(QStringLiteral("out.ods"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.ods"))));
}

void TestZipUnzip::roundTripKeepsBytes()
{
    QTemporaryDir dir;
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big += char('a' + i % 26);
    QVERIFY(writeFile(dir.filePath("pkg/content.xml"), big));
    // The bytes c3 a4 are one UTF-8 letter, used in both name and content, so a wrong name
    // encoding shows up as a missing file below.
    QVERIFY(writeFile(dir.filePath("pkg/sub/Umlaut-\xc3\xa4.txt"), "\xc3\xa4"));
    QVERIFY(ZipUnzip().zipArchiv(dir.path(), QStringLiteral("pkg"), QFileInfo(QStringLiteral("a.zip"))));
    QVERIFY(ZipUnzip().unzipArchiv(dir.path(), QStringLiteral("a.zip"), dir.filePath(QStringLiteral("out"))));
    QFile content(dir.filePath(QStringLiteral("out/content.xml")));
    QVERIFY(content.open(QIODevice::ReadOnly));
    QCOMPARE(content.readAll(), big);
    QVERIFY(QFile::exists(dir.filePath(QString::fromUtf8("out/sub/Umlaut-\xc3\xa4.txt"))));
}

void TestZipUnzip::unpacksOverExistingFolder()
{
    QTemporaryDir dir;
    QVERIFY(writeZip(
        dir.filePath(QStringLiteral("a.zip")), { { "content.xml", "new" }, { "META-INF/manifest.xml", "manifest" } }));
    const QString target = dir.filePath(QStringLiteral("target"));
    // Longer than its replacement on purpose: overwriting without truncating would leave "new and
    // longer".
    QVERIFY(writeFile(target + "/content.xml", "old and longer"));
    QVERIFY(writeFile(target + "/other.txt", "kept"));

    QVERIFY(ZipUnzip().unzipArchiv(dir.path(), QStringLiteral("a.zip"), target));
    QFile content(target + "/content.xml");
    QVERIFY(content.open(QIODevice::ReadOnly));
    QCOMPARE(content.readAll(), QByteArray("new"));
    QVERIFY(QFile::exists(target + "/other.txt"));
    QVERIFY(QFile::exists(target + "/META-INF/manifest.xml"));
    // Unpacked files are expected to carry the owner's execute bit.
    QVERIFY(QFileInfo(target + "/content.xml").permissions().testFlag(QFileDevice::ExeOwner));
}

void TestZipUnzip::refusesEntriesOutsideTarget_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("landing"); // relative to the temporary dir; empty when refused
    QTest::newRow("climbs out") << "../evil.txt"
                                << "";
    // Goes into sub, back to target, then one level above it, so checking only the start of the
    // name would miss it.
    QTest::newRow("climbs out from a subfolder") << "sub/../../evil.txt"
                                                 << "";
    QTest::newRow("absolute") << "/evil-absolute.txt"
                              << "";
    QTest::newRow("backslashes climb out") << "..\\evil.txt"
                                           << "";
    QTest::newRow("plain subfolder") << "sub/ok.txt"
                                     << "target/sub/ok.txt";
    // Two dots inside a name are not a parent step; a plain search for ".." would wrongly refuse
    // this entry.
    QTest::newRow("dots in a name") << "sub/a..b.txt"
                                    << "target/sub/a..b.txt";
}

void TestZipUnzip::refusesEntriesOutsideTarget()
{
    QFETCH(QString, entry);
    QFETCH(QString, landing);
    QTemporaryDir dir;
    // The harmless second entry shows that unpacking carries on after a refusal.
    QVERIFY(writeZip(dir.filePath(QStringLiteral("a.zip")), { { entry, "payload" }, { "content.xml", "c" } }));
    // The entry is escaped because its dots and backslashes would otherwise act as pattern syntax.
    if (landing.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("abgelehnt: " + QRegularExpression::escape(entry)));
    // A refused entry does not make the whole call fail.
    QVERIFY(ZipUnzip().unzipArchiv(dir.path(), QStringLiteral("a.zip"), dir.filePath(QStringLiteral("target"))));
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("target/content.xml"))));
    if (landing.isEmpty()) {
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("evil.txt"))));
        QVERIFY(!QFile::exists(QStringLiteral("/evil-absolute.txt")));
        QDir target(dir.filePath(QStringLiteral("target")));
        // Also rules out a refused entry landing inside target under a shortened name, or leaving
        // an empty sub folder behind.
        QCOMPARE(target.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList { "content.xml" });
    } else {
        QVERIFY(QFile::exists(dir.filePath(landing)));
    }
}

void TestZipUnzip::missingArchiveFails()
{
    QTemporaryDir dir;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Datei konnte nicht geoeffnet werden"));
    QVERIFY(!ZipUnzip().unzipArchiv(dir.path(), QStringLiteral("none.zip"), dir.filePath(QStringLiteral("t"))));
    // The same failure is logged as a warning with Logging::Update, but as a debug message by
    // default.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Datei konnte nicht geoeffnet werden"));
    QVERIFY(!ZipUnzip().unzipArchiv(
        dir.path(), QStringLiteral("none.zip"), dir.filePath(QStringLiteral("t")), ZipUnzip::Logging::Update));
}

QTEST_GUILESS_MAIN(TestZipUnzip)
#include "test_zipunzip.moc"
