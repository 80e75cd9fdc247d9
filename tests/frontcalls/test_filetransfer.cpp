// Files between server and workstation: where a FILE is stored, what a REQUESTFILE reads, and the
// exact cut of the content into FILEREQUEST replies.
#include "protocol/filetransfer.h"
#include "common/settings.h"
#include "platform/privatefolder.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString tempPath(const QString& name) { return QDir::tempPath() + '/' + name; }

// The process id keeps two test runs on one machine from using the same file in the shared
// temporary folder.
QString uniqueName(const QString& base) { return QString::number(QCoreApplication::applicationPid()) + '-' + base; }

// An unreadable file gives a marker text instead of an empty array, so a comparison with expected
// empty content cannot pass by accident.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// QVERIFY2 returns from this helper alone: a failed open marks the running test as failed, but the
// caller carries on with its next line.
void writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(content);
}

// Builds the element as the server sends it, with the content as Base64 text. The element becomes
// the root of doc, so each call needs a fresh document, which the caller keeps alive while using
// the result. Another tag serves the refusal test.
QDomElement fileElement(QDomDocument& doc, const QString& name, const QByteArray& content, const QString& tag = "FILE")
{
    QDomElement e = doc.createElement(tag);
    e.setAttribute("NAME", name);
    e.appendChild(doc.createTextNode(QString::fromLatin1(content.toBase64())));
    doc.appendChild(e);
    return e;
}

// One FILEREQUEST reply taken apart. length is the FILELEN attribute as sent: negative for a full
// chunk with more to follow, otherwise the size of the last chunk.
struct Chunk {
    QString fileId;
    int length = 0;
    QString text;
};

Chunk parse(const QString& reply)
{
    // The pattern is anchored at both ends and allows just Base64 characters as content, so stray
    // blanks, line breaks or extra attributes count as malformed. FILEID is captured as raw text,
    // with entities left undecoded.
    static const QRegularExpression form(
            "^<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"([^\"]*)\" FILELEN=\"(-?\\d+)\"><SVS><SV>([A-Za-z0-9+/=]*)"
            "</SV></SVS></TRIGGERED>$");
    const auto m = form.match(reply);
    if (!m.hasMatch())
        return { "<malformed>", 0, reply };
    return { m.captured(1), m.captured(2).toInt(), m.captured(3) };
}

} // namespace

class TestFileTransfer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before any test or data function runs, so settings are read and written below a
        // throwaway folder and the user's own settings.ini stays untouched.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void replyText()
    {
        // Ten bytes make four Base64 groups, three full and one padded, so FILELEN is 16: it
        // counts encoded characters, not bytes of the file.
        const QStringList replies = FileTransfer::fileRequestReplies("a.txt", "0123456789");
        QCOMPARE(replies,
                 QStringList { "<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"a.txt\" FILELEN=\"16\"><SVS><SV>MDEyMzQ1Njc4OQ=="
                               "</SV></SVS></TRIGGERED>" });
    }

    void chunkLengths_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::addColumn<QList<int>>("lengths");
        QTest::newRow("10 bytes") << 10 << QList<int> { 16 };
        QTest::newRow("empty file") << 0 << QList<int> { 0 };
        // Base64 grows in groups of four characters for three bytes: 74997 / 3 * 4 = 99996, the
        // largest length below a full chunk, so one reply is enough.
        QTest::newRow("99999 characters") << 74997 << QList<int> { 99996 };
        // A full chunk always announces more, so content that fills it exactly (75000 / 3 * 4 =
        // 100000) needs an empty chunk of length 0 to end the transfer.
        QTest::newRow("exactly 100000 characters") << 75000 << QList<int> { -100000, 0 };
        QTest::newRow("one group more") << 75001 << QList<int> { -100000, 4 };
        QTest::newRow("250000 characters") << 187500 << QList<int> { -100000, -100000, 50000 };
        // 300000 bytes become 400000 characters: four full chunks and again the empty closing one.
        QTest::newRow("300000 bytes") << 300000 << QList<int> { -100000, -100000, -100000, -100000, 0 };
    }
    void chunkLengths()
    {
        QFETCH(int, bytes);
        QFETCH(QList<int>, lengths);
        QByteArray content(bytes, Qt::Uninitialized);
        // A repeating pattern over all byte values; swapped, lost or doubled chunks would show
        // when the joined text is decoded below.
        for (int i = 0; i < bytes; ++i)
            content[i] = char((i * 131 + 7) % 256);
        const QStringList replies = FileTransfer::fileRequestReplies("/srv/data/x.bin", content);
        QList<int> got;
        QString joined;
        for (const QString& reply : replies) {
            const Chunk chunk = parse(reply);
            QCOMPARE(chunk.fileId, QString("/srv/data/x.bin"));
            // The length of a last chunk is its own size; every other chunk is full.
            QCOMPARE(chunk.text.size(), chunk.length < 0 ? 100000 : chunk.length);
            got << chunk.length;
            joined += chunk.text;
        }
        QCOMPARE(got, lengths);
        // The chunks are cut from one Base64 text, so they are joined first and decoded once.
        // Padding can stand only at the very end of the joined text.
        QCOMPARE(QByteArray::fromBase64(joined.toLatin1()), content);
    }

    void fileIdIsAnAttributeValue()
    {
        // A quote or ampersand in a file name must be escaped or the reply is no longer XML. The
        // check uses a real XML parser, since parse() would hand back the escaped form.
        const QString reply = FileTransfer::fileRequestReplies("a\"b&c.txt", "x").first();
        QDomDocument doc;
        QVERIFY(doc.setContent(reply));
        QCOMPARE(doc.documentElement().attribute("FILEID"), QString("a\"b&c.txt"));
    }

    void saveTarget_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        // Data functions run after initTestCase(), so this is already the throwaway folder. It is
        // joined to the file names without a slash and therefore has to end in one.
        const QString settings = Nwt::settingsFolder();
        QTest::newRow("plain name") << "prog.4tb" << tempPath("prog.4tb");
        QTest::newRow("absolute server path") << "/opt/app/etc/prog.4tb" << tempPath("prog.4tb");
        QTest::newRow("blanks trimmed") << "  dir/report.odt " << tempPath("report.odt");
        QTest::newRow("backslash folders") << "C:\\work\\report.odt" << tempPath("report.odt");
        // Only the last component of a name survives, whichever way the slashes lean, so a name
        // from the server cannot choose a folder: "../../../etc/passwd" ends up as "passwd" in the
        // temporary folder.
        QTest::newRow("climbing out") << "../../../etc/passwd" << tempPath("passwd");
        QTest::newRow("settings.ini") << "/home/u/.nwt/settings.ini" << settings + "settings.ini";
        // The match is on containing "settings.ini", not on being equal to it, so this file goes
        // to the settings folder under its full name as well.
        QTest::newRow("name containing settings.ini") << "old-settings.ini" << settings + "old-settings.ini";
    }
    void saveTarget()
    {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QCOMPARE(FileTransfer::saveTarget(name), target);
    }

    void saveFileWithFolders()
    {
        const QString name = uniqueName("saved.bin");
        QFile::remove(tempPath(name));
        // With 500 old bytes in place, a save that failed to truncate would leave a tail behind
        // the 12 new ones.
        writeFile(tempPath(name), QByteArray(500, 'x')); // older, longer content is replaced
        // The length is given because the first byte is zero and would end a plain C string at
        // once. The 12 bytes are four non-text bytes, seven for " binary" and the closing zero of
        // the literal.
        const QByteArray content("\x00\x01\xfe\xff binary", 12);
        QDomDocument doc;
        QString target;
        QVERIFY(FileTransfer::saveFile(fileElement(doc, "/var/tmp/app/" + name, content), QString(), &target));
        QCOMPARE(target, tempPath(name));
        QCOMPARE(readAll(target), content);
        QFile::remove(target);
    }

    void saveFileExplicitName()
    {
        QTemporaryDir dir;
        QDomDocument doc;
        const QString path = dir.filePath("explicit.txt");
        // A path handed in wins over the NAME attribute, and the target pointer may be left out.
        QVERIFY(FileTransfer::saveFile(fileElement(doc, "ignored.txt", "abc"), path));
        QCOMPARE(readAll(path), QByteArray("abc"));
    }

    void saveFileRefusals()
    {
        QDomDocument doc;
        QString target;
        // An element with another tag is refused before a target is worked out, so target stays
        // empty.
        QVERIFY(!FileTransfer::saveFile(fileElement(doc, "x.txt", "abc", "NOTFILE"), QString(), &target));
        QVERIFY(target.isEmpty());

        // A target that cannot be opened for writing: the caller learns which one.
        QTemporaryDir dir;
        QDomDocument doc2;
        // An existing folder cannot be opened as a file, which gives a write failure that does not
        // depend on who runs the test.
        QVERIFY(!FileTransfer::saveFile(fileElement(doc2, "x.txt", "abc"), dir.path(), &target));
        QCOMPARE(target, dir.path());
    }

    // Another user of the machine plants a link in the shared temporary folder under a name the
    // server will use; the session's own folder is fresh and private, so the link is never followed.
    void plantedLinkIsNotFollowed()
    {
        QTemporaryDir shared;
        QTemporaryDir elsewhere;
        QVERIFY(shared.isValid() && elsewhere.isValid());
        const QByteArray oldTemp = qgetenv("TMPDIR");
        // On Unix QDir::tempPath() reads TMPDIR at each call, so from here on the folder with the
        // link plays the part of the machine's temporary folder.
        qputenv("TMPDIR", shared.path().toLocal8Bit());
        const QString victim = elsewhere.filePath("victim.txt");
        writeFile(victim, "geheim");
        QVERIFY(QFile::link(victim, shared.filePath("bericht.ods")));

        const QString folder = Nwt::PrivateFolder::installSessionTemporaryFolder();
        // A second folder from the same parent and prefix, to show that each request makes a new
        // one.
        const QString second = Nwt::PrivateFolder::create(shared.path(), "nwt-");
        QDomDocument doc;
        QString target;
        const bool saved = FileTransfer::saveFile(fileElement(doc, "/srv/app/bericht.ods", "neu"), QString(), &target);
        // Has to be read before TMPDIR is put back, because the restore moves tempPath() away from
        // the session folder again.
        const QString tempAfter = QDir::tempPath();
        // Restored ahead of the checks below: a failing check leaves the test at once, and later
        // tests would be left with a temporary folder that has already been deleted.
        qputenv("TMPDIR", oldTemp);

        QVERIFY(!folder.isEmpty());
        QCOMPARE(QFileInfo(folder).absolutePath(), QFileInfo(shared.path()).absoluteFilePath());
        QCOMPARE(tempAfter, folder);
        // The mask keeps the read, write and execute bits of owner, user, group and others. The
        // expected value is 0x7700, so a single bit for group or others fails the comparison.
        QCOMPARE(QFileInfo(folder).permissions() & 0x7777,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                         | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY(Nwt::PrivateFolder::isPrivate(folder));
        QVERIFY(!Nwt::PrivateFolder::isPrivate(shared.filePath("bericht.ods")));
        // Fresh: a folder of its own each time, never one that was there before.
        QVERIFY(!second.isEmpty() && second != folder);
        QVERIFY(saved);
        QCOMPARE(target, folder + "/bericht.ods");
        QVERIFY(!QFileInfo(target).isSymLink());
        QCOMPARE(readAll(target), QByteArray("neu"));
        // The file behind the link still holds its old text, which shows that the save went to a
        // new file and not through the link.
        QCOMPARE(readAll(victim), QByteArray("geheim"));
    }

    void settingsIniBothWays()
    {
        const QByteArray ini("[Dashboard]\nabo1=1\n");
        QDomDocument doc;
        // The empty path leaves the choice of target to the NAME attribute, which sends this file
        // to the settings folder.
        QVERIFY(FileTransfer::saveFile(fileElement(doc, "settings.ini", ini), QString()));
        QCOMPARE(readAll(Nwt::settingsFilePath()), ini);
        // A settings.ini in the temporary folder is not the user's.
        writeFile(tempPath("settings.ini"), "wrong");
        // Both places now hold a settings.ini with different content, so the result tells which
        // one was read.
        QCOMPARE(FileTransfer::requestedContent("settings.ini"), ini);
        QFile::remove(tempPath("settings.ini"));
    }

    void requestedContent_data()
    {
        QTest::addColumn<QString>("where"); // absolute, temp, tempWithFolders, missing
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("path as given") << "absolute" << QByteArray("given");
        QTest::newRow("name in the temporary folder") << "temp" << QByteArray("given");
        QTest::newRow("folders that do not exist, last part in temp") << "tempWithFolders" << QByteArray("given");
        QTest::newRow("nowhere") << "missing" << QByteArray();
    }
    void requestedContent()
    {
        QFETCH(QString, where);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString tempName = uniqueName("requested.txt");
        QString name;
        if (where == "absolute") {
            name = dir.filePath("requested.txt");
            writeFile(name, "given");
        } else if (where == "temp") {
            writeFile(tempPath(tempName), "given");
            name = tempName;
        } else if (where == "tempWithFolders") {
            writeFile(tempPath(tempName), "given");
            name = "/no/such/folder/" + tempName;
        } else {
            name = "/no/such/folder/" + tempName;
        }
        const QByteArray content = FileTransfer::requestedContent(name);
        // Removed before the comparison, because a failing QCOMPARE returns at once and would
        // leave the file behind. For rows that wrote nothing there, the removal simply has no
        // effect.
        QFile::remove(tempPath(tempName));
        QCOMPARE(content, expected);
        // A file that cannot be found is still answered, with the same single reply of length 0
        // that an empty file gets, so the requester is not left waiting.
        if (where == "missing") {
            const QStringList replies = FileTransfer::fileRequestReplies(name, content);
            QCOMPARE(replies.size(), 1);
            QCOMPARE(parse(replies.first()).length, 0);
            QCOMPARE(parse(replies.first()).text, QString());
        }
    }
};

// Runs the tests under a QCoreApplication, with no display needed. The moc include that follows
// belongs to the Q_OBJECT class, which is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestFileTransfer)
#include "test_filetransfer.moc"
