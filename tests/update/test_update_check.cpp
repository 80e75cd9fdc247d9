// The check inside NWT against a real HTTP server on loopback: the release check with its
// notices, question and start of the updater, and the refresh of the updater itself.
#include "fixtures/update/filetree.h"
#include "fixtures/update/httpserverfixture.h"
#include "fixtures/update/signingkey.h"
#include "update/downloadmanager.h"
#include "update/masterupdate.h"

#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {
// Path below the web root where the tests put the files they offer. It has to match the path the
// update code requests, otherwise each check looks like a missing release.
const QString kServedFolder = QStringLiteral("/wp-content/uploads/downloads/autoupdate");

// Builds the XML used both for the installed versions.xml and for the offered nwtupdate.xml. The
// two version fields equal the settings written in initTestCase(), so the rows differ only in
// date, checksum and UPDATE_REQUIRED.
QByteArray description(const QString& date, const QString& checksum, const QString& required = QStringLiteral("0"))
{
    return QStringLiteral("<NWTUPDATE><WINDOWS><NWT_RELEASE_DATE>%1</NWT_RELEASE_DATE><NWT_CHECKSUM>%2</NWT_CHECKSUM>"
                          "<A4GL_VERSION>1.5</A4GL_VERSION><XML_VERSION>2</XML_VERSION>"
                          "<UPDATE_REQUIRED>%3</UPDATE_REQUIRED></WINDOWS></NWTUPDATE>")
        .arg(date, checksum, required)
        .toUtf8();
}

// Takes the place of the updater and records how it was called. The arguments go to args.tmp first
// and are renamed only after the input has been read to its end, so once "args" exists, "stdin" is
// complete too. Tests can therefore wait for "args" alone.
const QByteArray kStandIn = "#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > \"$NWT_STANDIN_RECORD/args.tmp\"\n"
                            "cat > \"$NWT_STANDIN_RECORD/stdin\"\n"
                            "mv \"$NWT_STANDIN_RECORD/args.tmp\" \"$NWT_STANDIN_RECORD/args\"\n";

// A file that cannot be opened gives the same empty result as an empty file, so a missing record
// shows up as a failed comparison.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Listening without a port number lets the system pick a free one. The server is destroyed on
// return, so nothing listens there any more and a connection is refused at once instead of running
// into a timeout.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QTemporaryDir m_settings;
    QTemporaryDir m_temp;
    SigningKey m_key;
    // Declared after m_root, so it is destroyed before the folder it serves is removed.
    HttpServerFixture m_http;

    QString installFolder() const { return m_root.filePath("NWT"); }
    QString served(const QString& name) const { return m_root.filePath("www") + kServedFolder + "/" + name; }
    QString record(const QString& name) const { return m_root.filePath("record/" + name); }

private Q_SLOTS:
    // The environment comes first because the settings written below must land in the temporary
    // folder and not in those of the user running the test. TMPDIR also moves QDir::tempPath()
    // into m_temp, on which the check of the updater's folder in checksRelease() relies.
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        qputenv("NWT_STANDIN_RECORD", m_root.filePath("record").toLocal8Bit());
        QVERIFY(m_key.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath("www") + kServedFolder + "/binaries"));
        QVERIFY(m_http.start(m_root.filePath("www")));
        Nwt::writeLocalSetting(QString(), "updateServer", m_http.address());
        Nwt::writeLocalSetting(QString(), "updatePublicKey", QString::fromLatin1(m_key.publicKeyPem()));
        Nwt::writeSetting(QString(), "a4gl_version", "1.5");
        Nwt::writeSetting(QString(), "xml_version", "2");
    }

    // Each row starts from release 01.03.2024 with checksum "old" and updater "patcher 7". The
    // record folder is emptied as well, since an "args" file left by an earlier row would look
    // like a started updater.
    void init()
    {
        QDir(installFolder()).removeRecursively();
        QDir(m_root.filePath("record")).removeRecursively();
        QVERIFY(QDir().mkpath(m_root.filePath("record")));
        QVERIFY(FileTree::write(installFolder(),
            { { "versions.xml", description("01.03.2024", "old") }, { DownloadManager::updaterProgramName(), kStandIn },
                { "update.ini", "patcher 7\n" } }));
    }

    void checksRelease_data()
    {
        QTest::addColumn<QByteArray>("offered"); // empty: the update server is down
        QTest::addColumn<QString>("updateWithoutAsk");
        QTest::addColumn<bool>("showMessages");
        QTest::addColumn<QString>("outcome"); // "started", "asked", or the notice ("" for none)
        const QByteArray newer = description("02.03.2024", "new");
        QTest::newRow("installs without asking") << newer << "1" << true << "started";
        // The value -1 is never stored: checksRelease() removes the setting for it, so this row
        // covers a user who has never chosen.
        QTest::newRow("setting missing installs") << newer << "-1" << false << "started";
        QTest::newRow("asks first") << newer << "2" << true << "asked";
        // The setting 2 would lead to a question, as in the row before, but UPDATE_REQUIRED 1
        // starts the updater without one.
        QTest::newRow("UPDATE_REQUIRED beats asking")
            << description("02.03.2024", "new", "1") << "2" << true << "started";
        QTest::newRow("up to date, menu")
            << description("01.03.2024", "old") << "1" << true << "The Client is up to date!";
        // Same offer as the row above. Only showMessages differs, and with false the result stays
        // silent.
        QTest::newRow("up to date, program start") << description("01.03.2024", "old") << "1" << false << "";
        // The web server keeps running in this row; only nwtupdate.xml is absent, and that has to
        // produce the connection notice.
        QTest::newRow("server down, menu")
            << QByteArray() << "1" << true
            << "Could not connect to the Update Server.\n Please check your Network connection";
        QTest::newRow("server down, program start") << QByteArray() << "1" << false << "";
    }

    void checksRelease()
    {
        QFETCH(QByteArray, offered);
        QFETCH(QString, updateWithoutAsk);
        QFETCH(bool, showMessages);
        QFETCH(QString, outcome);
        if (updateWithoutAsk == "-1")
            Nwt::removeLocalSetting(QString(), "updateWithoutAsk");
        else
            Nwt::writeLocalSetting(QString(), "updateWithoutAsk", updateWithoutAsk);
        // Removed on each run, because a row with an empty offer writes nothing and would
        // otherwise see the description of the row before.
        QFile::remove(served("nwtupdate.xml"));
        if (!offered.isEmpty())
            QVERIFY(FileTree::write(m_root.filePath("www") + kServedFolder, { { "nwtupdate.xml", offered } }));

        DownloadManager manager(showMessages);
        manager.setApplicationFolder(installFolder());
        // With nothing listening on the SSH port, the HTTP server is left as the only source.
        manager.setSshPort(closedPort());
        // The spies are attached before start(), as a signal emitted during that call would
        // otherwise be lost.
        QSignalSpy notices(&manager, &DownloadManager::notice);
        QSignalSpy questions(&manager, &DownloadManager::installQuestion);
        QSignalSpy closing(&manager, &DownloadManager::aboutToStartUpdater);
        QSignalSpy started(&manager, &DownloadManager::updaterStarted);
        QSignalSpy ended(&manager, &DownloadManager::checkEnded);
        manager.start("anna", "pw 1", "127.0.0.1");
        // wait() notices only signals that arrive after it is called, so a check that already
        // ended inside start() has to be recognised by the spy's content first.
        QVERIFY(!ended.isEmpty() || ended.wait(60000));

        QCOMPARE(started.size(), outcome == "started" ? 1 : 0);
        // aboutToStartUpdater must come exactly as often as an updater really starts: once for
        // "started", not at all for a question or a notice.
        QCOMPARE(closing.size(), started.size());
        QCOMPARE(questions.size(), outcome == "asked" ? 1 : 0);
        const bool isNotice = outcome != "started" && outcome != "asked" && !outcome.isEmpty();
        QCOMPARE(notices.size(), isNotice ? 1 : 0);
        if (isNotice)
            QCOMPARE(notices.first().first().toString(), outcome);
        if (outcome == "started") {
            // The updater runs from a copy of the installation and gets the login on its input.
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 20000);
            // Only "-stdin" may appear here. Command lines can be read by other users of the
            // machine, so the login travels through the input, one value per line.
            QCOMPARE(readFile(record("args")), QByteArray("-stdin\n"));
            QCOMPARE(readFile(record("stdin")), QByteArray("anna\npw 1\n127.0.0.1\n"));
            QCOMPARE(readFile(manager.updaterFolder() + "/versions.xml"), description("01.03.2024", "old"));
            // In a fresh folder of its own that no other user can write to.
            const QFileInfo folder(QFileInfo(manager.updaterFolder()).absolutePath());
            QVERIFY(folder.fileName().startsWith("nwt-update-"));
            QCOMPARE(folder.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
            // The mask keeps the read, write and execute bits of owner, user, group and others.
            // Expecting just the owner and user bits means that any right for group or others
            // makes the comparison fail.
            QCOMPARE(folder.permissions() & 0x7777, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                    | QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        }
    }

    // Without the updater program openPatcher() has to return false and must not announce a start,
    // as aboutToStartUpdater would tell NWT that an updater is about to take over.
    void keepsRunningWithoutUpdater()
    {
        QVERIFY(QFile::remove(installFolder() + "/" + DownloadManager::updaterProgramName()));
        Nwt::writeLocalSetting(QString(), "nwtInstallDir", installFolder());
        DownloadManager manager(true);
        manager.setApplicationFolder(installFolder());
        QSignalSpy closing(&manager, &DownloadManager::aboutToStartUpdater);
        QVERIFY(!manager.openPatcher());
        QCOMPARE(closing.size(), 0);
    }

    // The updater must run from a whole copy of the installation: when a file cannot be copied the
    // update stops, says why, and nothing is started.
    void aFailedCopyStopsTheUpdate()
    {
        if (geteuid() == 0)
            QSKIP("root reads every file: the copy cannot be made to fail this way");
        const QString unreadable = installFolder() + "/libnwt.so";
        QVERIFY(FileTree::write(installFolder(), { { "libnwt.so", "library" } }));
        // Done after the file is written, leaving it without read permission. The init() of a
        // later test can still delete it, because deleting depends on the rights of the folder.
        QVERIFY(QFile::setPermissions(unreadable, QFileDevice::WriteOwner));
        Nwt::writeLocalSetting(QString(), "nwtInstallDir", installFolder());
        DownloadManager manager(false);
        manager.setApplicationFolder(installFolder());
        QSignalSpy closing(&manager, &DownloadManager::aboutToStartUpdater);
        QSignalSpy notices(&manager, &DownloadManager::notice);
        QVERIFY(!manager.openPatcher());
        QCOMPARE(closing.size(), 0);
        // The manager was created with showMessages false, which silences "up to date" and "server
        // down" at program start. A stopped copy has to be reported all the same.
        QCOMPARE(notices.size(), 1);
        const QString text = notices.first().first().toString();
        QVERIFY2(text.startsWith("The update was stopped: the installation could not be copied"), qPrintable(text));
        QTest::qWait(500);
        QVERIFY2(!QFile::exists(record("args")), "an updater was started");
    }

    void refreshesUpdater_data()
    {
        QTest::addColumn<QByteArray>("offeredId");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<bool>("refreshed");
        // The installed id is "patcher 7" with a line end. Blanks and line ends around the offered
        // id must not count as a difference.
        QTest::newRow("same updater") << QByteArray("  patcher 7 \r\n") << true << false;
        QTest::newRow("newer updater, signed") << QByteArray("patcher 8") << true << true;
        QTest::newRow("newer updater, unsigned") << QByteArray("patcher 8") << false << false;
    }

    // The package contains "patcher 8" in each row, even where the offered id is still 7. So the
    // first row shows that the id decides about a refresh, and the last one that a differing id is
    // not enough without a signature.
    void refreshesUpdater()
    {
        QFETCH(QByteArray, offeredId);
        QFETCH(bool, isSigned);
        QFETCH(bool, refreshed);
        const QString package = served("binaries/masterwin.zip");
        // The rows share one package path, so the signature of the signed row would otherwise
        // still lie there for the unsigned one.
        QFile::remove(package + ".sig");
        QVERIFY(FileTree::write(
            m_root.filePath("master"), { { "update.ini", "patcher 8\n" }, { "update", "new updater" } }));
        QProcess zip;
        // Zipping from inside the folder stores "update.ini" and "update" without a leading path,
        // at the top of the archive.
        zip.setWorkingDirectory(m_root.filePath("master"));
        zip.start("python3", { "-m", "zipfile", "-c", package, "update.ini", "update" });
        QVERIFY(zip.waitForFinished(30000) && zip.exitCode() == 0);
        if (isSigned)
            QVERIFY(m_key.sign(package, package + ".sig"));
        QVERIFY(FileTree::write(m_root.filePath("www") + kServedFolder, { { "patcherwin.xml", offeredId } }));

        MasterUpdate master;
        master.setApplicationFolder(installFolder());
        QSignalSpy finished(&master, &MasterUpdate::finished);
        master.run();
        // Waits without looking at the spy first, so this relies on finished being emitted from
        // the event loop after run() has returned.
        QVERIFY(finished.wait(60000));
        QCOMPARE(finished.first().first().toBool(), refreshed);
        // Both files are checked in both directions: a refused package must leave the old id and
        // program in place, not just report false.
        QCOMPARE(readFile(installFolder() + "/update.ini"),
            refreshed ? QByteArray("patcher 8\n") : QByteArray("patcher 7\n"));
        QCOMPARE(readFile(installFolder() + "/update") == "new updater", refreshed);
    }
};

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
