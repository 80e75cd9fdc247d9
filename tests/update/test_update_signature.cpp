// Update packages are only accepted with a valid detached signature of the configured key.
#include "fixtures/update/signingkey.h"
#include "update/packageverifier.h"

#include "common/settings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// An existing file is truncated, so calling this again on the same path replaces its content. The
// result is true only if the file opened and write() took every byte; empty content also succeeds,
// since 0 bytes written equals size 0.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}
// A file that cannot be opened gives an empty array, the same as an empty file, so a caller cannot
// tell the two apart.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

// Each row signs a fresh p.zip, then spoils the package, the signature or the key, and verifies
// what is left. Both keys live as long as the test object, so the rows share them.
class TestUpdateSignature : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept apart from the package folder; the key that keyComesFromSetting() stores ends up here
    // and vanishes with the object.
    QTemporaryDir m_settings;
    SigningKey m_key;
    SigningKey m_otherKey;

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs initTestCase() before the other slots, so the variable is set before any of
        // them touches a setting.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        QVERIFY(m_key.isValid());
        QVERIFY(m_otherKey.isValid());
    }

    void verifiesPackage_data()
    {
        QTest::addColumn<QByteArray>("package");
        QTest::addColumn<QString>("change"); // what happens after signing
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("message");
        // The size is 4 + 300000 + 3 = 300007 bytes, and the changes below take their offsets from
        // it.
        const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(300000, 'x') + "end";
        QTest::newRow("signed package") << zip << "" << true << "";
        QTest::newRow("signed one-byte package") << QByteArray("x") << "" << true << "";
        QTest::newRow("one byte changed")
            << zip << "tamper" << false << "The update package does not match its signature.";
        QTest::newRow("cut off half way")
            << zip << "truncate" << false << "The update package does not match its signature.";
        QTest::newRow("signed with another key")
            << zip << "other key" << false << "The update package does not match its signature.";
        // This message names the signature file without its folder.
        QTest::newRow("no signature") << zip << "no signature" << false
                                      << "The update package has no signature: p.zip.sig";
        QTest::newRow("signature cut short")
            << zip << "short signature" << false << "The signature of the update package is malformed.";
        // Only the beginning of the message is given, because verifiesPackage() compares with
        // startsWith(); whatever follows the colon is left open.
        QTest::newRow("no package") << zip << "no package" << false << "Cannot read the update package: ";
        QTest::newRow("key not a key") << zip << "bad key" << false
                                       << "The update key is not a valid Ed25519 public key.";
    }

    void verifiesPackage()
    {
        QFETCH(QByteArray, package);
        QFETCH(QString, change);
        QFETCH(bool, ok);
        QFETCH(QString, message);
        const QString path = m_dir.filePath("p.zip");
        const QString signature = m_dir.filePath(PackageVerifier::signatureName("p.zip"));
        // All rows use the same two paths, so the signature of the row before has to go first.
        QFile::remove(signature);
        QVERIFY(writeFile(path, package));
        // Signing comes before the change, so the signature covers the original bytes and a later
        // edit of the package must break it.
        QVERIFY((change == "other key" ? m_otherKey : m_key).sign(path, signature));
        QByteArray key = m_key.publicKeyPem();
        // For the large package the index is 300007 / 3 = 100002, which lies among the x bytes.
        // One byte differs and the length stays the same.
        if (change == "tamper") {
            package[package.size() / 3] = 'y';
            QVERIFY(writeFile(path, package));
        } else if (change == "truncate") {
            // 150003 of the 300007 bytes remain; the signature file is untouched.
            QVERIFY(writeFile(path, package.left(package.size() / 2)));
        } else if (change == "no signature") {
            QVERIFY(QFile::remove(signature));
        } else if (change == "short signature") {
            // An Ed25519 signature has 64 bytes, so 63 is one too few. The error must be about the
            // form of the signature, not about a mismatch.
            QVERIFY(writeFile(signature, readFile(signature).left(63)));
        } else if (change == "no package") {
            QVERIFY(QFile::remove(path));
        } else if (change == "bad key") {
            // The PEM frame is intact, but four base64 characters hold just three bytes, too few
            // for a 32-byte Ed25519 key.
            key = "-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n";
        }
        const PackageVerifier::Result result = PackageVerifier::verifyFile(path, signature, key);
        QCOMPARE(result.ok, ok);
        // startsWith() accepts any text when the expected message is empty, so success needs its
        // own check that nothing was reported.
        if (ok)
            QVERIFY2(result.message.isEmpty(), qPrintable(result.message));
        else
            QVERIFY2(result.message.startsWith(message), qPrintable(result.message));
    }

    // Packages signed with the vendor's key pass without any setting; a key in the setting
    // replaces the vendor's.
    void keyComesFromSetting()
    {
        Nwt::removeLocalSetting(QString(), "updatePublicKey");
        QCOMPARE(PackageVerifier::configuredPublicKey(), PackageVerifier::defaultPublicKey());
        const QString path = m_dir.filePath("k.zip");
        QVERIFY(writeFile(path, "content"));
        QVERIFY(m_key.sign(path, path + ".sig"));
        // The package is signed with the test key, so verification with the default key has to
        // fail. This shows that the success below comes from the setting.
        QVERIFY(!PackageVerifier::verifyFile(path, path + ".sig", PackageVerifier::configuredPublicKey()).ok);
        Nwt::writeLocalSetting(QString(), "updatePublicKey", QString::fromLatin1(m_key.publicKeyPem()));
        QVERIFY(PackageVerifier::verifyFile(path, path + ".sig", PackageVerifier::configuredPublicKey()).ok);
    }
};

QTEST_GUILESS_MAIN(TestUpdateSignature)
#include "test_update_signature.moc"
