#include "update/downloadmanager.h"
#include "common/trace.h"
#include "update/updatenames.h"

#include "common/fileutils.h"
#include "common/settings.h"
#include "platform/detachedprocess.h"
#include "platform/privatefolder.h"
#include "update/scpconnector.h"
#include "update/updateserver.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
// Limits a stalled transfer to 60 seconds. The reply then finishes with an error, so
// readVersionXml() still runs and the check still ends.
constexpr int kTransferTimeoutMs = 60000;
}

// A setting that was never stored reaches installsWithoutAsking() as "-1", which keeps it distinct
// from a stored 0.
DownloadManager::DownloadManager(bool showMessages, QObject* parent)
    : QObject(parent)
    , m_autoInstall(
          VersionCheck::installsWithoutAsking(
              QString::number(Nwt::storedSetting(Nwt::Settings::updateWithoutAsk).value_or(-1))))
    , m_showMessages(showMessages)
    , m_network(new QNetworkAccessManager(this))
{
    setApplicationFolder(QCoreApplication::applicationDirPath());
}

void DownloadManager::setApplicationFolder(const QString& folder)
{
    // Member and setting must change together: compareVersions() finds versions.xml through the
    // member, openPatcher() takes its source folder from the setting.
    m_applicationFolder = folder;
    // The updater finds the installation it replaces through this setting.
    Nwt::setSetting(Nwt::Settings::nwtInstallDir, folder);
}

QString DownloadManager::fetchedDescriptionPath()
{
    // Has to match ScpConnector::localPath(), which saves "nwtupdate.xml" as "nwt.xml" in the same
    // temp folder.
    return QDir::tempPath() + QStringLiteral("/nwt.xml");
}

// The result does not say whether reading failed; compareVersions() goes by empty entries instead.
VersionDescription::Entries DownloadManager::readVersionFile(const QString& path)
{
    VersionDescription::Entries entries;
    if (!VersionDescription::readFile(path, &entries) && m_showMessages)
        Q_EMIT notice(tr("Cannot open file: %1").arg(path), QStringLiteral("information"));
    return entries;
}

bool DownloadManager::compareVersions()
{
    const VersionDescription::Entries server = readVersionFile(fetchedDescriptionPath());
    const VersionDescription::Entries installed
        = readVersionFile(m_applicationFolder + QStringLiteral("/versions.xml"));
    if (server.isEmpty() || installed.isEmpty())
        return false;

    const VersionCheck::Verdict verdict
        = VersionCheck::compare(server, installed, Nwt::setting(Nwt::Settings::a4glVersion),
            Nwt::setting(Nwt::Settings::xmlVersion));
    m_forced = verdict.forced;
    Nwt::setSetting(Nwt::Settings::lastNwtUpdate, installed.value(UpdateNames::releaseDateEntry));

    QString message;
    switch (verdict.outcome) {
    case VersionCheck::Outcome::UpdateApplies:
        return true;
    case VersionCheck::Outcome::NoDescription:
        return false;
    case VersionCheck::Outcome::UpToDate:
        message = tr("The Client is up to date!");
        break;
    case VersionCheck::Outcome::NoUpdateForA4gl:
        message = tr("No new Update found for this A4GL Version.");
        break;
    case VersionCheck::Outcome::NoUpdateForXml:
        message = tr("No new Version for this XML Version!");
        break;
    }
    if (m_showMessages)
        Q_EMIT notice(message, QStringLiteral("information"));
    return false;
}

// Returns false in every case, so openPatcher() can report the reason and leave in a single return
// statement.
bool DownloadManager::stopUpdate(const QString& why)
{
    nwtWarning().noquote() << "update stopped:" << why;
    Q_EMIT notice(tr("The update was stopped: %1").arg(why), QStringLiteral("stop"));
    return false;
}

void DownloadManager::start(const QString& user, const QString& password, const QString& server)
{
    m_user = user;
    m_password = password;
    m_server = server;
    ScpConnector reader(user, password, server, UpdateNames::versionDescriptionFile);
    if (m_sshPort > 0)
        reader.setPort(m_sshPort);
    // The window stays live while the reader works in its own thread.
    reader.readServingEvents();
    if (reader.resultFlag() == 0) {
        readVersionXml(nullptr);
        return;
    }
    QNetworkRequest request(UpdateServer::fileUrl(UpdateNames::versionDescriptionFile));
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { readVersionXml(reply); });
}

void DownloadManager::readVersionXml(QNetworkReply* reply)
{
    if (reply) {
        // We are inside the reply's own signal, so it may only be deleted later; until control is
        // back in the event loop its data can still be read.
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            nwtDebug().noquote() << "update description:" << reply->errorString();
            if (m_showMessages)
                Q_EMIT notice(tr("Could not connect to the Update Server.\n Please check your Network connection"),
                    QStringLiteral("stop"));
            Q_EMIT checkEnded();
            return;
        }
        // The file object ends with this block, which flushes and closes the description before
        // compareVersions() opens it by name.
        QFile file(fetchedDescriptionPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(reply->readAll()) < 0)
            nwtDebug().noquote() << "Cannot write" << fetchedDescriptionPath();
    }
    if (compareVersions()) {
        if (m_forced || m_autoInstall)
            openPatcher();
        else
            Q_EMIT installQuestion();
    }
    // Also follows a failed openPatcher() and an unanswered question. Together with the error path
    // above this gives exactly one checkEnded() per call.
    Q_EMIT checkEnded();
}

bool DownloadManager::openPatcher()
{
    const QString installFolder = Nwt::setting(Nwt::Settings::nwtInstallDir);
    const QString installed = installFolder + QLatin1Char('/') + updaterProgramName();
    if (installFolder.isEmpty() || !QFileInfo(installed).isExecutable()) {
        nwtDebug().noquote() << QStringLiteral("Update Programm nicht gefunden: %1").arg(installed);
        return false;
    }
    // The updater replaces the installation, so it runs from a copy; the copy lies in a fresh
    // folder only this user can write to, so no one else can slip in a program of their own.
    const QString privateFolder = Nwt::PrivateFolder::create(QDir::tempPath(), QStringLiteral("nwt-update-"));
    if (privateFolder.isEmpty())
        return stopUpdate(tr("no private folder for the updater could be made."));
    m_updaterFolder = privateFolder + QStringLiteral("/NWT_UPDATE");
    if (!Nwt::copyRecursively(installFolder, m_updaterFolder, true))
        return stopUpdate(tr("the installation could not be copied to %1.").arg(m_updaterFolder));
    const QString updater = m_updaterFolder + QLatin1Char('/') + updaterProgramName();
    // The sums prove the copy equals the installed program. If both came back as "-1", which is no
    // MD5 sum, they would match each other, so the last test refuses that value.
    if (!QFileInfo(updater).isExecutable() || Nwt::fileMd5(updater) != Nwt::fileMd5(installed)
        || Nwt::fileMd5(updater) == QLatin1String("-1"))
        return stopUpdate(tr("the copy of the updater in %1 is not the installed one.").arg(m_updaterFolder));
    // Asked only now because the copying step is what fills m_updaterFolder; before it there would
    // be no finished folder to judge.
    if (!Nwt::PrivateFolder::isPrivate(privateFolder) || !Nwt::PrivateFolder::isPrivate(m_updaterFolder))
        return stopUpdate(tr("the folder %1 can be written by other users.").arg(m_updaterFolder));
    Q_EMIT aboutToStartUpdater();
    // The login goes through a pipe: a command line is readable by every user of the machine.
    const QByteArray login = m_user.toUtf8() + '\n' + m_password.toUtf8() + '\n' + m_server.toUtf8() + '\n';
    // The input is three UTF-8 lines in fixed order: user, password, server. For example "anna",
    // "pw" and "host1" become "anna\npw\nhost1\n".
    if (!Nwt::startDetachedWithInput(updater, { QStringLiteral("-stdin") }, m_updaterFolder, login)) {
        nwtDebug().noquote() << QStringLiteral("Update Programm nicht startbar: %1").arg(updater);
        return false;
    }
    Q_EMIT updaterStarted();
    return true;
}
