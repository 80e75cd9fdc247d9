#pragma once
// Checks an update package against the detached Ed25519 signature the update server publishes
// beside it (package name + ".sig", the 64 raw signature bytes). Nothing from the update server is
// unpacked or started before this check has passed. Stateless and thread-safe.
#include <QByteArray>
#include <QString>

class PackageVerifier {
public:
    struct Result {
        bool ok = false;
        QString message; // why the package was refused; empty when it passed
    };

    // The signature file beside a package: "NWTUpdateWin.zip" -> "NWTUpdateWin.zip.sig".
    static QString signatureName(const QString& packageName) { return packageName + QStringLiteral(".sig"); }

    // publicKeyPem: "-----BEGIN PUBLIC KEY-----" ... of an Ed25519 key.
    static Result verifyData(const QByteArray& data, const QByteArray& signature, const QByteArray& publicKeyPem);
    static Result verifyFile(const QString& packagePath, const QString& signaturePath, const QByteArray& publicKeyPem);

    // The vendor's key that ships with the program.
    static QByteArray defaultPublicKey();
    // Local setting "updatePublicKey" (PEM text), the vendor's key when it is missing.
    static QByteArray configuredPublicKey();
};
