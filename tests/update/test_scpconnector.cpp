// The SFTP reader against a private OpenSSH server's sftp subsystem.
#include "fixtures/sshd/sshdfixture.h"
#include "update/scpconnector.h"

#include "common/settings.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The seed is fixed, so equal sizes give equal content in every run and a failure can be repeated.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(4711);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(generator.generate() & 0xff);
    return bytes;
}
} // namespace

class TestScpConnector : public QObject {
    Q_OBJECT

private:
    // Stands in for the system's temporary folder, where the connector puts its downloads; deleted
    // with the test object.
    QTemporaryDir m_temp;
    QTemporaryDir m_settings;
    SshdFixture m_sshd;
    // Full paths for cleanupTestCase(). A name written by several tests appears more than once,
    // which does no harm, as removing a missing file merely returns false.
    QStringList m_remoteFiles;

    // The update folder on the "server": inside the sshd's own folder, which its test user reads.
    QString remoteFolder() const { return m_sshd.dir() + QStringLiteral("/mirror/"); }

    // Replaces a file of the same name. A failed check returns from this helper only; the calling
    // test is marked as failed but runs on.
    void putRemote(const QString& name, const QByteArray& content)
    {
        QFile file(remoteFolder() + name);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(content), content.size());
        m_remoteFiles.append(file.fileName());
    }

    // Runs one transfer to its end, as the update check does, and counts its progress emitted.
    int fetch(ScpConnector& connector, QList<qint64>* progress = nullptr)
    {
        int emitted = 0;
        // The connector object belongs to the test's thread, so signals emitted in its run() are
        // queued and the lambda runs here, without a race on the counter. bytesRead() is read on
        // delivery, not on emission, so neighbouring values may be equal.
        QObject::connect(&connector, &ScpConnector::bytesChanged, &connector, [&] {
            ++emitted;
            if (progress)
                progress->append(connector.bytesRead());
        });
        // Created before start(), so that even a very short transfer cannot finish unnoticed.
        QSignalSpy finished(&connector, &QThread::finished);
        connector.start();
        if (!finished.wait(120000))
            return -1;
        // Delivers progress signals still in the queue, so the count is complete before it is
        // returned.
        QCoreApplication::processEvents();
        return emitted;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The environment has to be set before the first setting is written and before the server
        // or a connector starts. The last check of this function confirms that Qt takes its
        // temporary folder from TMPDIR.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        QVERIFY(QDir().mkpath(remoteFolder()));
        Nwt::writeLocalSetting(QString(), QStringLiteral("updateFolder"), remoteFolder());
        QVERIFY(m_sshd.start());
        // Without this entry the connector refuses the server, as the row "unknown host key"
        // shows. The file lies in the home folder of the account running the tests, and fails()
        // deletes and rewrites it.
        QVERIFY(m_sshd.writeKnownHosts(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }

    void cleanupTestCase()
    {
        for (const QString& file : std::as_const(m_remoteFiles))
            QFile::remove(file);
    }

    void fetchesFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<QString>("localName");
        // The only row whose local name differs: nwtupdate.xml is stored as nwt.xml.
        QTest::newRow("version description") << "nwtupdate.xml" << qsizetype(1234) << "nwt.xml";
        QTest::newRow("other name unchanged") << "nwt-test-package.zip" << qsizetype(300000) << "nwt-test-package.zip";
        QTest::newRow("20 MB") << "nwt-test-big.bin" << qsizetype(20 * 1024 * 1024) << "nwt-test-big.bin";
        QTest::newRow("empty") << "nwt-test-empty.txt" << qsizetype(0) << "nwt-test-empty.txt";
    }

    void fetchesFile()
    {
        QFETCH(QString, name);
        QFETCH(qsizetype, size);
        QFETCH(QString, localName);
        const QByteArray content = randomBytes(size);
        putRemote(name, content);

        ScpConnector connector(SshdFixture::user(), SshdFixture::password(), QStringLiteral("127.0.0.1"), name);
        connector.setPort(m_sshd.port());
        QList<qint64> progress;
        const int emitted = fetch(connector, &progress);

        // 0 stands for success, 1 for failure, as the tests below expect it.
        QCOMPARE(connector.resultFlag(), 0);
        QCOMPARE(connector.localPath(), m_temp.filePath(localName));
        QFile local(m_temp.filePath(localName));
        QVERIFY(local.open(QIODevice::ReadOnly));
        // Comparing digests keeps the message of a failed check short even for the 20 MB file.
        QCOMPARE(QCryptographicHash::hash(local.readAll(), QCryptographicHash::Sha256),
            QCryptographicHash::hash(content, QCryptographicHash::Sha256));
        QCOMPARE(connector.totalSize(), qint64(size));
        QCOMPARE(connector.bytesRead(), qint64(size));
        // An empty file sends no progress at all. The branch also keeps last() away from an empty
        // list and the percentage from a division by zero.
        if (size == 0) {
            QCOMPARE(emitted, 0);
        } else {
            QVERIFY(emitted >= 1);
            // Progress as the callers show it: rising, ending at 100 %.
            QVERIFY(std::is_sorted(progress.cbegin(), progress.cend()));
            // Integer division rounds down: 299999 of 300000 bytes would give 99, so only the full
            // size reaches 100.
            QCOMPARE(progress.last() * 100 / connector.totalSize(), qint64(100));
        }
        // 20 MB are 20971520 bytes, so 20 signals mean a step of at most 1 MB on average and a
        // progress bar that visibly moves.
        if (size >= 20 * 1024 * 1024)
            QVERIFY2(emitted >= 20, qPrintable(QString::number(emitted)));
    }

    void fails_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("trusted");
        const QString user = SshdFixture::user();
        const QString password = SshdFixture::password();
        const QString host = QStringLiteral("127.0.0.1");
        // Each row spoils one thing and leaves the others valid, so the failure can be put down to
        // it.
        QTest::newRow("missing file") << user << password << host << "nwt-test-missing.xml" << true;
        QTest::newRow("wrong password") << user << "wrong" << host << "nwtupdate.xml" << true;
        QTest::newRow("empty user") << QString() << password << host << "nwtupdate.xml" << true;
        QTest::newRow("empty server") << user << password << QString() << "nwtupdate.xml" << true;
        QTest::newRow("unknown host key") << user << password << host << "nwtupdate.xml" << false;
    }

    void fails()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, server);
        QFETCH(QString, file);
        QFETCH(bool, trusted);
        // The file exists in every row, so that only the row asking for another name fails for
        // want of it.
        putRemote(QStringLiteral("nwtupdate.xml"), "<x/>");
        const QString knownHosts = QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
        if (!trusted)
            QFile::remove(knownHosts);
        ScpConnector connector(user, password, server, file);
        connector.setPort(m_sshd.port());
        fetch(connector);
        // Restored before the checks: a failed QCOMPARE leaves the function at once, and the later
        // tests need the entry.
        if (!trusted)
            m_sshd.writeKnownHosts(knownHosts);
        QCOMPARE(connector.resultFlag(), 1);
        QCOMPARE(connector.bytesRead(), qint64(0));
    }

    // A mirror that takes the connection and then says nothing: the reader gives up within its
    // time limit, so the update check can go on by HTTP.
    void deadMirrorEndsWithinTheTimeLimit()
    {
        ScpConnector connector("nwt", "secret", "127.0.0.1", "nwtupdate.xml");
        // Closed first on the way out, which also ends a reader that would otherwise wait on.
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The default limit is only checked for its range and then replaced by a short one, so the
        // test need not sit it out.
        QVERIFY(connector.timeout() > 0 && connector.timeout() <= 60);
        connector.setPort(silent.serverPort());
        connector.setTimeout(2);
        QElapsedTimer timer;
        timer.start();
        // Not done through fetch(), which would wait up to two minutes for a reader that hangs.
        QSignalSpy finished(&connector, &QThread::finished);
        connector.start();
        // The kernel has accepted the connection; nobody will ever send the server's greeting.
        QVERIFY2(finished.wait(20000), "the reader still waits for a dead mirror");
        QCOMPARE(connector.resultFlag(), 1);
        QVERIFY(timer.elapsed() < 15000);
    }

    void serverWithoutPassword()
    {
        SshdFixture sshd(QStringLiteral("PasswordAuthentication no"));
        QVERIFY(sshd.start());
        const QString knownHosts = QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
        // The second server needs its own entry, otherwise the connection would fail at the host
        // key and never get as far as the password.
        sshd.writeKnownHosts(knownHosts);
        putRemote(QStringLiteral("nwtupdate.xml"), "<x/>");
        ScpConnector connector(
            SshdFixture::user(), SshdFixture::password(), QStringLiteral("127.0.0.1"), QStringLiteral("nwtupdate.xml"));
        connector.setPort(sshd.port());
        fetch(connector);
        // Puts back the entry of the shared server before the check, which may leave the function.
        m_sshd.writeKnownHosts(knownHosts);
        QCOMPARE(connector.resultFlag(), 1);
    }

    void remoteFolderFromSettings_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("remotePath");
        QTest::newRow("folder") << "/srv/updates/" << "/srv/updates/nwtupdate.xml";
        // The missing slash has to be added, or folder and file name would run together as
        // "updatesnwtupdate.xml".
        QTest::newRow("without trailing slash") << "/srv/updates" << "/srv/updates/nwtupdate.xml";
        QTest::newRow("empty: the customary folder") << "" << "/opt/quenda/ECHT/nwt/nwtupdate.xml";
    }

    void remoteFolderFromSettings()
    {
        QFETCH(QString, stored);
        QFETCH(QString, remotePath);
        Nwt::writeLocalSetting(QString(), QStringLiteral("updateFolder"), stored);
        ScpConnector connector(
            SshdFixture::user(), SshdFixture::password(), QStringLiteral("127.0.0.1"), QStringLiteral("nwtupdate.xml"));
        // The shared folder is set again before the path is asked for, so the test passes only if
        // the constructor has already fixed it. Later changes of the setting must not affect an
        // existing connector.
        Nwt::writeLocalSetting(QString(), QStringLiteral("updateFolder"), remoteFolder());
        QCOMPARE(connector.remotePath(), remotePath);
    }

    void portFromSettings()
    {
        // Other tests call setPort(); here the port has to come from the setting alone.
        Nwt::writeLocalSetting(QString(), QStringLiteral("sshport"), QString::number(m_sshd.port()));
        ScpConnector connector(
            SshdFixture::user(), SshdFixture::password(), QStringLiteral("127.0.0.1"), QStringLiteral("nwtupdate.xml"));
        QCOMPARE(connector.port(), m_sshd.port());
        // With the setting gone a new connector must fall back to 22, the standard SSH port.
        Nwt::removeLocalSetting(QString(), QStringLiteral("sshport"));
        ScpConnector plain(
            SshdFixture::user(), SshdFixture::password(), QStringLiteral("127.0.0.1"), QStringLiteral("nwtupdate.xml"));
        QCOMPARE(plain.port(), 22);
    }
};

// Needs no display: a QCoreApplication is enough for the event loop that delivers the queued
// signals.
QTEST_GUILESS_MAIN(TestScpConnector)
#include "test_scpconnector.moc"
