/*
 * Refreshes the updater program through a chain of requests, each started when the previous reply
 * has finished. finish() compares the server's text with the local one and stops if they match;
 * otherwise the package and then its signature are fetched, and extractPatcher() verifies and
 * unpacks. Each path ends in one finished() signal, which carries true only after a successful
 * unpacking.
 */
#include "update/masterupdate.h"
#include "common/trace.h"

#include "documents/zipunzip.h"
#include "update/packageverifier.h"
#include "update/updateserver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
constexpr int kTransferTimeoutMs = 60000;

// The timeout makes a stalled request finish with an error, so the chain goes on to its finished()
// signal.
QNetworkReply* get(QNetworkAccessManager* network, const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    return network->get(request);
}
} // namespace

MasterUpdate::MasterUpdate(QObject* parent)
    : QObject(parent)
    , m_applicationFolder(QCoreApplication::applicationDirPath())
    , m_network(new QNetworkAccessManager(this))
{
}

void MasterUpdate::run()
{
    nwtDebug() << "Lade update.xml vom Server";
    QNetworkReply* reply = get(m_network, UpdateServer::fileUrl(QStringLiteral("patcherwin.xml")));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finish(reply); });
}

void MasterUpdate::finish(QNetworkReply* reply)
{
    reply->deleteLater();
    nwtDebug() << "Ueberpruefe hash Summe";
    if (reply->error() != QNetworkReply::NoError) {
        nwtDebug() << "Network error!";
        Q_EMIT finished(false);
        return;
    }
    QFile installed(m_applicationFolder + QStringLiteral("/update.ini"));
    if (!installed.open(QIODevice::ReadOnly | QIODevice::Text)) {
        nwtDebug().noquote() << QStringLiteral("ERROR: update.ini nicht lesbar in: %1").arg(installed.fileName());
        Q_EMIT finished(false);
        return;
    }
    // Trimming keeps a final line break from counting as a change: "abc\n" equals "abc". The false
    // below then means that nothing was refreshed, not that something failed.
    if (reply->readAll().trimmed() == installed.readAll().trimmed()) {
        Q_EMIT finished(false);
        return;
    }
    nwtDebug() << "Hash ist unterschiedlich, starte Patchvorgang fuer Patcher.";
    QNetworkReply* package = get(m_network, UpdateServer::packageUrl(packageName()));
    connect(package, &QNetworkReply::finished, this, [this, package] { fetchSignature(package); });
}

// The signature is fetched before the package is looked at, so both are at hand together.
void MasterUpdate::fetchSignature(QNetworkReply* packageReply)
{
    // The package's body and error state stay in packageReply, which must live until
    // extractPatcher() reads and releases it.
    QNetworkReply* signature = get(m_network, UpdateServer::packageUrl(PackageVerifier::signatureName(packageName())));
    connect(signature, &QNetworkReply::finished, this, [this, packageReply, signature] {
        signature->deleteLater();
        const QString signaturePath
            = QDir::tempPath() + QLatin1Char('/') + PackageVerifier::signatureName(packageName());
        // An old signature has to go first: if this download fails, verifyFile() then finds no
        // file and refuses the package instead of checking it against a leftover.
        QFile::remove(signaturePath);
        QFile file(signaturePath);
        if (signature->error() == QNetworkReply::NoError && file.open(QIODevice::WriteOnly))
            file.write(signature->readAll());
        file.close();
        // Called even when the signature could not be fetched, so that the refusal comes from
        // verifyFile() and is reported in one place.
        extractPatcher(packageReply);
    });
}

void MasterUpdate::extractPatcher(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        nwtDebug() << "Datei auf Webserver nicht gefunden!";
        Q_EMIT finished(false);
        return;
    }
    const QString packagePath = QDir::tempPath() + QLatin1Char('/') + packageName();
    QFile package(packagePath);
    if (!package.open(QIODevice::WriteOnly | QIODevice::Truncate) || package.write(reply->readAll()) < 0) {
        nwtDebug() << "Kann nicht schreiben";
        Q_EMIT finished(false);
        return;
    }
    package.close();
    // Reads both files back by name, so they must be closed by now. signatureName(packagePath)
    // gives the path fetchSignature() wrote, the temp folder plus "masterwin.zip.sig".
    const PackageVerifier::Result verified = PackageVerifier::verifyFile(
        packagePath, PackageVerifier::signatureName(packagePath), PackageVerifier::configuredPublicKey());
    ZipUnzip zip;
    // The order matters: the archive is unpacked only if verified.ok holds. When unpacking itself
    // fails, verified.message is empty in the log line.
    if (!verified.ok
        || !zip.unzipArchiv(QDir::tempPath(), packageName(), m_applicationFolder, ZipUnzip::Logging::Update)) {
        nwtDebug().noquote() << "archiv konnte nicht entpackt werden" << verified.message;
        Q_EMIT finished(false);
        return;
    }
    Q_EMIT finished(true);
}
