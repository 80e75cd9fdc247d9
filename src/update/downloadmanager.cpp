#include "update/downloadmanager.h"

#include "common/settings.h"

#include <QCoreApplication>
#include <QDir>

DownloadManager::DownloadManager(bool showMessages, QObject* parent)
    : QObject(parent)
    , m_autoInstall(
          VersionCheck::installsWithoutAsking(Nwt::readLocalSetting(QString(), QStringLiteral("updateWithoutAsk"))))
    , m_showMessages(showMessages)
{
    setApplicationFolder(QCoreApplication::applicationDirPath());
}

void DownloadManager::setApplicationFolder(const QString& folder)
{
    m_applicationFolder = folder;
    // The updater finds the installation it replaces through this setting.
    Nwt::writeLocalSetting(QString(), QStringLiteral("nwtInstallDir"), folder);
}

QString DownloadManager::fetchedDescriptionPath()
{
    return QDir::tempPath() + QStringLiteral("/nwt.xml");
}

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
        = VersionCheck::compare(server, installed, Nwt::readSetting(QString(), QStringLiteral("a4gl_version")),
            Nwt::readSetting(QString(), QStringLiteral("xml_version")));
    m_forced = verdict.forced;
    Nwt::writeSetting(QString(), QStringLiteral("lastNWTUpdate"), installed.value(QStringLiteral("NWT_RELEASE_DATE")));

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
