// The `update` program's window against a real HTTP server on loopback (and, for the local
// mirror, the test sshd's SFTP): a newer signed release replaces a temporary installation and a
// stand-in NWT is started; broken packages leave the installation untouched.
#include "fixtures/sshd/sshdfixture.h"
#include "fixtures/update/filetree.h"
#include "fixtures/update/httpserverfixture.h"
#include "fixtures/update/signingkey.h"
#include "updater/nwtupdate.h"

#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kServedFolder = QStringLiteral("/wp-content/uploads/downloads/autoupdate");
const QString kPassword = QStringLiteral("s3cret-pw");

// Used for the installed release, for the one inside the package and for the offered description.
// Its version fields match the settings from initTestCase(), which leaves date and checksum to
// decide.
QByteArray description(const QString& date, const QString& checksum)
{
    return QStringLiteral("<NWTUPDATE><WINDOWS><NWT_RELEASE_DATE>%1</NWT_RELEASE_DATE><NWT_CHECKSUM>%2</NWT_CHECKSUM>"
                          "<A4GL_VERSION>1.5</A4GL_VERSION><XML_VERSION>2</XML_VERSION></WINDOWS></NWTUPDATE>")
        .arg(date, checksum)
        .toUtf8();
}

// Records how it was started, in the folder the test names.
const QByteArray kStandIn = "#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > \"$NWT_STANDIN_RECORD/args.tmp\"\n"
                            "pwd > \"$NWT_STANDIN_RECORD/cwd\"\n"
                            "cat > \"$NWT_STANDIN_RECORD/stdin\"\n"
                            "mv \"$NWT_STANDIN_RECORD/args.tmp\" \"$NWT_STANDIN_RECORD/args\"\n";

// The fixed seed gives the same bytes on each run. Random data hardly compresses, so the package
// stays about as large as the content and its download has visible steps.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(17);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The port is free again once the local server is destroyed, so connections to it are refused
// quickly.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
} // namespace

class TestUpdateProgram : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QTemporaryDir m_settings;
    QTemporaryDir m_temp;
    SigningKey m_key;
    // Its public half is never written to the settings, so its signatures are well formed but must
    // not be accepted.
    SigningKey m_otherKey;
    HttpServerFixture m_http;
    // The exact tree init() writes. Tests compare with it to show that an installation is
    // untouched or that its backup is complete.
    FileTree::Files m_installed;
    QByteArray m_package;

    QString installFolder() const { return m_root.filePath("opt/NWT"); }
    // The update program's own folder, a second copy of the installed files. Its log is written
    // below it, and the folder "NWT" used for unpacking lies beside it.
    QString appFolder() const { return m_root.filePath("NWT_UPDATE"); }
    QString served(const QString& name) const { return m_root.filePath("www") + kServedFolder + "/" + name; }
    QString record(const QString& name) const { return m_root.filePath("record/" + name); }

    struct Run {
        bool ended = false;
        bool installed = false;
        QString status;
        QList<QPair<QString, int>> progress; // status line and bar while it moved
    };

    // The window lives only during this call, so everything a test needs is copied into the Run. A
    // login over SSH is steered by sshPort; a closed port leaves HTTP.
    Run runUpdate(const QString& server, int sshPort)
    {
        Run run;
        NWTUpdate window("anna", kPassword, server, appFolder());
        window.setSshPort(sshPort);
        auto* bar = window.findChild<QProgressBar*>();
        // The lambda writes to run by reference. That holds because run is declared before the
        // window and so outlives it and this connection.
        connect(bar, &QProgressBar::valueChanged, &window, [&](int value) {
            run.progress.append({ window.status(), value });
        });
        QSignalSpy ended(&window, &NWTUpdate::updateEnded);
        window.startUpdate();
        // The signal may already have come during startUpdate(), and wait() would then run to its
        // limit, so the spy is checked first.
        run.ended = !ended.isEmpty() || ended.wait(120000);
        // Testing ended first keeps first() from being called on an empty list after a timeout.
        run.installed = run.ended && ended.first().first().toBool();
        run.status = window.status();
        return run;
    }

private Q_SLOTS:
    // The settings folder is redirected before anything is written, so the user's own settings
    // stay out of the test. What is stored here applies to all tests, so a test that changes the
    // server or the install folder puts the value back.
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        qputenv("NWT_STANDIN_RECORD", m_root.filePath("record").toLocal8Bit());
        QVERIFY(m_key.isValid());
        QVERIFY(m_otherKey.isValid());
        QVERIFY(QDir().mkpath(m_root.filePath("www") + kServedFolder + "/binaries"));
        QVERIFY(m_http.start(m_root.filePath("www")));
        Nwt::writeLocalSetting(QString(), "updateServer", m_http.address());
        Nwt::writeLocalSetting(QString(), "updatePublicKey", QString::fromLatin1(m_key.publicKeyPem()));
        Nwt::writeLocalSetting(QString(), "nwtInstallDir", installFolder());
        Nwt::writeSetting(QString(), "a4gl_version", "1.5");
        Nwt::writeSetting(QString(), "xml_version", "2");

        // The new release: the stand-in NWT, its description and enough bytes to show progress.
        const QString packageFolder = m_root.filePath("package");
        QVERIFY(FileTree::write(packageFolder,
            { { "nwt", kStandIn }, { "versions.xml", description("02.03.2024", "new") },
                { "lib/big.bin", randomBytes(3 * 1024 * 1024) } }));
        QProcess zip;
        zip.setWorkingDirectory(packageFolder);
        zip.start("python3", { "-m", "zipfile", "-c", m_root.filePath("package.zip"), "nwt", "versions.xml", "lib" });
        QVERIFY(zip.waitForFinished(60000) && zip.exitCode() == 0);
        // Kept in memory so that init() can offer it afresh and refusesBrokenPackage() can alter a
        // copy.
        m_package = readFile(m_root.filePath("package.zip"));
        QVERIFY(!m_package.isEmpty());
    }

    void init()
    {
        // The backup folder is included because refusesBrokenPackage() takes its mere existence as
        // proof that the installation was touched.
        for (const QString& folder : { installFolder(), appFolder(), m_root.filePath("opt/NWT_BACKUP"),
                 m_root.filePath("record"), m_root.filePath("NWT") })
            QDir(folder).removeRecursively();
        m_installed = { { "nwt", "#!/bin/sh\nexit 0\n" }, { "versions.xml", description("01.03.2024", "old") },
            { "keep/settings.txt", "old release" } };
        QVERIFY(FileTree::write(installFolder(), m_installed));
        QVERIFY(FileTree::write(appFolder(), m_installed));
        QVERIFY(QDir().mkpath(m_root.filePath("record")));

        // The update server offers the new release, signed.
        const QString zip = served("binaries/NWTUpdateWin.zip");
        // The .cut and .slow files belong to single tests; left in place they would disturb the
        // download of the following ones.
        for (const QString& stale : { zip, zip + ".sig", zip + ".cut", zip + ".slow" })
            QFile::remove(stale);
        QVERIFY(FileTree::write(m_root.filePath("www") + kServedFolder,
            { { "nwtupdate.xml", description("02.03.2024", "new") }, { "binaries/NWTUpdateWin.zip", m_package } }));
        // Signed after the package is written, since the signature covers its exact bytes. A test
        // that replaces the package later thereby invalidates it.
        QVERIFY(m_key.sign(zip, zip + ".sig"));
    }

    void installsNewerRelease()
    {
        QVERIFY(
            FileTree::write(m_root.filePath("www") + kServedFolder, { { "binaries/NWTUpdateWin.zip.slow", "0.02" } }));
        const Run run = runUpdate("127.0.0.1", closedPort());
        QVERIFY(run.ended);
        QVERIFY2(run.installed, qPrintable(run.status));
        QCOMPARE(run.status, "Update completed successfully.");

        // The download showed its progress before the installation was touched.
        bool downloadProgress = false;
        // Only values strictly between 0 and 100 count, and only with the download status, since a
        // bar that jumps straight to its end or moves in another step would prove nothing.
        for (const auto& [status, value] : run.progress)
            downloadProgress |= status == "Trying to download from remote mirror" && value > 0 && value < 100;
        QVERIFY(downloadProgress);

        const FileTree::Files now = FileTree::read(installFolder());
        QCOMPARE(now.value("nwt"), kStandIn);
        QCOMPARE(now.value("versions.xml"), description("02.03.2024", "new"));
        QCOMPARE(now.value("lib/big.bin").size(), 3 * 1024 * 1024);
        // Compares the whole tree, including keep/settings.txt, which the new release does not
        // contain.
        QCOMPARE(FileTree::read(m_root.filePath("opt/NWT_BACKUP")), m_installed);

        // NWT comes back with user and server as arguments and the password on its input only.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 20000);
        QCOMPARE(readFile(record("args")), QByteArray("-user\nanna\n-server\n127.0.0.1\n"));
        QCOMPARE(readFile(record("stdin")), kPassword.toUtf8() + "\n");
        // NWT must be started from its install folder; trimming removes the line end written by
        // pwd.
        QCOMPARE(readFile(record("cwd")).trimmed(), installFolder().toUtf8());
        const QByteArray log = readFile(appFolder() + "/logs/patchlog.log");
        QVERIFY(log.contains("[DEBUG] Lade Paket herunter.\r\n"));
        // The log stays on disk after the update, so the password must not appear in it.
        QVERIFY(!log.contains(kPassword.toUtf8()));
    }

    // The working folder's "NWT" is emptied for unpacking; when the installation itself lives
    // there, it must not be the one emptied.
    void installsWhereTheUnpackFolderWouldBe()
    {
        const QString install = m_root.filePath("NWT");
        QVERIFY(FileTree::write(install, m_installed));
        Nwt::writeLocalSetting(QString(), "nwtInstallDir", install);
        const Run run = runUpdate("127.0.0.1", closedPort());
        // Put back before the first check, because a failing QVERIFY leaves the function at once
        // and the later tests would use the wrong folder.
        Nwt::writeLocalSetting(QString(), "nwtInstallDir", installFolder());
        QVERIFY2(run.installed, qPrintable(run.status));
        QCOMPARE(FileTree::read(install).value("nwt"), kStandIn);
        QCOMPARE(FileTree::read(m_root.filePath("NWT_BACKUP")), m_installed);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 20000);
        // init() clears the backup below "opt" but not this one, so the test removes it itself.
        QDir(m_root.filePath("NWT_BACKUP")).removeRecursively();
    }

    void refusesBrokenPackage_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("tampered") << "tampered"
                                  << "The update package was refused: The update package does not match its signature.";
        QTest::newRow("without signature") << "unsigned"
                                           << "The update package was refused: The update package has no signature";
        QTest::newRow("signed by another key")
            << "other key"
            << "The update package was refused: The update package does not match its signature.";
        // No wording is fixed for this row; the status only has to differ from the success
        // message.
        QTest::newRow("cut off half way") << "cut"
                                          << "";
    }

    void refusesBrokenPackage()
    {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        const QString zip = served("binaries/NWTUpdateWin.zip");
        if (fault == "tampered") {
            QByteArray changed = m_package;
            // Flips one bit in the middle of the package. The size stays the same, so a check of
            // the length alone would not notice, but the signature made in init() no longer fits.
            changed[changed.size() / 2] = char(changed[changed.size() / 2] ^ 1);
            QVERIFY(
                FileTree::write(m_root.filePath("www") + kServedFolder, { { "binaries/NWTUpdateWin.zip", changed } }));
        } else if (fault == "unsigned") {
            QVERIFY(QFile::remove(zip + ".sig"));
        } else if (fault == "other key") {
            // Overwrites the good signature, so a signature is present and intact but made with
            // the wrong key.
            QVERIFY(m_otherKey.sign(zip, zip + ".sig"));
        } else {
            QVERIFY(
                FileTree::write(m_root.filePath("www") + kServedFolder, { { "binaries/NWTUpdateWin.zip.cut", "" } }));
        }

        const Run run = runUpdate("127.0.0.1", closedPort());
        QVERIFY(run.ended);
        QVERIFY(!run.installed);
        QVERIFY2(
            run.status.startsWith(status) && run.status != "Update completed successfully.", qPrintable(run.status));
        QCOMPARE(FileTree::read(installFolder()), m_installed);
        // No backup may exist either: the package has to be refused before the installation is
        // moved or copied aside.
        QVERIFY(!QFileInfo::exists(m_root.filePath("opt/NWT_BACKUP")));
        // A wrongly started NWT would need a moment to leave its record.
        QTest::qWait(300);
        QVERIFY(!QFile::exists(record("args")));
    }

    void stopsWhenCurrent_data()
    {
        QTest::addColumn<QByteArray>("offered");
        QTest::addColumn<QString>("status");
        // The date is newer than the installed 01.03.2024, but the equal checksum marks it as the
        // same build.
        QTest::newRow("same build") << description("05.03.2024", "old") << "The Client is up to date.";
        // The other way round: the checksum differs, but the date is earlier, so nothing is
        // installed. An update needs both a newer date and another checksum.
        QTest::newRow("older release") << description("01.01.2024", "other") << "The Client is up to date.";
        QTest::newRow("not a description") << QByteArray("<html>gone</html>") << "Cannot open file";
    }

    void stopsWhenCurrent()
    {
        QFETCH(QByteArray, offered);
        QFETCH(QString, status);
        QVERIFY(FileTree::write(m_root.filePath("www") + kServedFolder, { { "nwtupdate.xml", offered } }));
        const Run run = runUpdate("127.0.0.1", closedPort());
        QVERIFY(run.ended);
        QVERIFY(!run.installed);
        QCOMPARE(run.status, status);
        QCOMPARE(FileTree::read(installFolder()), m_installed);
    }

    // The customer's own server comes first: with a working SSH login nothing is fetched over HTTP.
    void installsFromLocalMirror()
    {
        // The sshd's folder lies in this test's temporary folder; its test user reads the mirror there.
        QVERIFY(QFile::setPermissions(m_temp.path(), QFile::permissions(m_temp.path()) | QFileDevice::ExeOther));
        SshdFixture sshd;
        QVERIFY(sshd.start());
        QVERIFY(sshd.writeKnownHosts(QDir::homePath() + "/.ssh/known_hosts"));
        const QString mirror = sshd.dir() + "/mirror/";
        QVERIFY(QDir().mkpath(mirror));
        Nwt::writeLocalSetting(QString(), "updateFolder", mirror);
        // In the mirror the package lies directly beside the description, without the "binaries"
        // folder of the web server.
        QVERIFY(FileTree::write(mirror,
            { { "nwtupdate.xml", description("02.03.2024", "new") }, { "NWTUpdateWin.zip", m_package } }));
        QVERIFY(m_key.sign(mirror + "NWTUpdateWin.zip", mirror + "NWTUpdateWin.zip.sig"));
        // The web server offers nothing, so only the mirror can deliver.
        QVERIFY(QFile::remove(served("nwtupdate.xml")));

        Run run;
        {
            // Built here and not through runUpdate(), which has a fixed user and password, while
            // this login must be accepted by the sshd.
            NWTUpdate window(SshdFixture::user(), SshdFixture::password(), "127.0.0.1", appFolder());
            window.setSshPort(sshd.port());
            QSignalSpy ended(&window, &NWTUpdate::updateEnded);
            window.startUpdate();
            run.ended = !ended.isEmpty() || ended.wait(120000);
            run.installed = run.ended && ended.first().first().toBool();
            run.status = window.status();
        }
        QVERIFY(run.ended);
        QVERIFY2(run.installed, qPrintable(run.status + "\n" + readFile(appFolder() + "/logs/patchlog.log")));
        QCOMPARE(FileTree::read(installFolder()).value("versions.xml"), description("02.03.2024", "new"));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 20000);
        QCOMPARE(readFile(record("args")), ("-user\n" + SshdFixture::user() + "\n-server\n127.0.0.1\n").toUtf8());
        QCOMPARE(readFile(record("stdin")), SshdFixture::password().toUtf8() + "\n");
    }

    void reportsUnreachableServer()
    {
        // Both sources are closed in this test, the web server by this address and SSH by the port
        // below. The address is restored before the checks, so a failure here does not spread to
        // other tests.
        Nwt::writeLocalSetting(QString(), "updateServer", QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
        const Run run = runUpdate("127.0.0.1", closedPort());
        Nwt::writeLocalSetting(QString(), "updateServer", m_http.address());
        QVERIFY(run.ended);
        QCOMPARE(run.status, "Could not connect to the Update Server. Please check your Network connection.");
        QCOMPARE(FileTree::read(installFolder()), m_installed);
    }
};

// NWTUpdate is a window with a progress bar, so this program needs a full GUI application, unlike
// the other update tests.
QTEST_MAIN(TestUpdateProgram)
#include "test_update_program.moc"
