/*
 * Verifies Ed25519 signatures with OpenSSL. verifyFile() loads the signature and maps the package,
 * then leaves the decision to verifyData(), which also checks the key and the signature's length.
 * The caller supplies the key, normally from configuredPublicKey(). A refusal is returned as a
 * Result with a translated message, and no state is kept between calls.
 */
#include "update/packageverifier.h"

#include "common/settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace {
constexpr int kSignatureSize = 64;

// PackageVerifier is no QObject and has no tr() of its own. Translations are looked up under this
// context name, so it must stay the same as in the translation files.
QString tr(const char* text)
{
    return QCoreApplication::translate("PackageVerifier", text);
}

// These deleters let the early returns in verifyData() release the OpenSSL objects.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
} // namespace

QByteArray PackageVerifier::defaultPublicKey()
{
    return QByteArrayLiteral("-----BEGIN PUBLIC KEY-----\n"
                             "MCowBQYDK2VwAyEA69V2l+YZmb5161j4HGUpyFajxoS46lYlrbr2STrDLRI=\n"
                             "-----END PUBLIC KEY-----\n");
}

QByteArray PackageVerifier::configuredPublicKey()
{
    const QString key = Nwt::setting(Nwt::Settings::updatePublicKey);
    // Only a missing or blank setting selects the default key. A damaged key text is passed on and
    // makes verifyData() refuse the package.
    if (key.trimmed().isEmpty())
        return defaultPublicKey();
    return key.toLatin1();
}

PackageVerifier::Result PackageVerifier::verifyData(
    const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem)
{
    Result result;
    // The BIO reads straight from publicKeyPem without copying it, so the array must outlive it.
    std::unique_ptr<BIO, BioFree> bio(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())));
    std::unique_ptr<EVP_PKEY, PkeyFree> key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // The PEM reader accepts other key types as well, hence the separate test for Ed25519.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_ED25519) {
        result.message = tr("The update key is not a valid Ed25519 public key.");
        return result;
    }
    // verifyFile() reads at most 65 bytes, so a longer signature file arrives here as 65 and is
    // refused rather than cut to a fitting 64.
    if (signature.size() != kSignatureSize) {
        result.message = tr("The signature of the update package is malformed.");
        return result;
    }
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> context(EVP_MD_CTX_new());
    // The digest argument is null because Ed25519 does its own hashing. Both calls may return 0 or
    // a negative number on failure, so only a result of exactly 1 counts.
    const bool verified = context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1
        && EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
               size_t(signature.size()), reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
            == 1;
    if (!verified) {
        result.message = tr("The update package does not match its signature.");
        return result;
    }
    result.ok = true;
    return result;
}

PackageVerifier::Result PackageVerifier::verifyFile(
    const QString& packagePath, const QString& signaturePath, const QByteArray& publicKeyPem)
{
    QFile signatureFile(signaturePath);
    if (!signatureFile.open(QIODevice::ReadOnly))
        return { false, tr("The update package has no signature: %1").arg(QFileInfo(signaturePath).fileName()) };
    // Nothing sensible is bigger; do not read a huge file into memory.
    const QByteArray signature = signatureFile.read(kSignatureSize + 1);

    QFile package(packagePath);
    if (!package.open(QIODevice::ReadOnly))
        return { false, tr("Cannot read the update package: %1").arg(packagePath) };
    // An empty file has nothing to map, yet it still has to pass the signature check.
    if (package.size() == 0)
        return verifyData(QByteArray(), signature, publicKeyPem);
    // Ed25519 signs the whole message at once; a mapping spares a copy of the package.
    uchar* mapped = package.map(0, package.size());
    if (!mapped)
        return verifyData(package.readAll(), signature, publicKeyPem);
    // fromRawData() does not copy, so the mapping must last until verifyData() has returned; that
    // is why the result is held and returned after unmap().
    const Result result = verifyData(
        QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), package.size()), signature, publicKeyPem);
    package.unmap(mapped);
    return result;
}
