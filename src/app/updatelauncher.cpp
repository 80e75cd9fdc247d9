#include "updatelauncher.h"

#include "common/installation.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "update/downloadmanager.h"
#include "update/masterupdate.h"

#include <QTimer>

namespace {
const QPoint kNoticePosition(600, 400);
} // namespace

UpdateLauncher::UpdateLauncher(QObject* parent)
    : QObject(parent)
    , m_master(new MasterUpdate(this))
{
}

void UpdateLauncher::check(bool showMessages)
{
    NWT_TRACE(QString::number(showMessages));
    // The SFTP fetch keeps the window live; a second command meanwhile would start a second updater.
    if (m_running) {
        nwtDebug() << "An update check is already running";
        return;
    }
    // The package manager owns a package install and brings its updates: the updater must not
    // replace that folder behind its back, and the package ships no version files to compare.
    if (Nwt::isPackageInstall(m_applicationFolder)) {
        nwtDebug() << "Package install: updates come through the system's package manager";
        if (showMessages)
            showUpdateNotice(packageUpdateText(), QStringLiteral("information"));
        Q_EMIT checkEnded();
        return;
    }
    m_running = true;
    if (!m_applicationFolder.isEmpty())
        m_master->setApplicationFolder(m_applicationFolder);
    m_master->run();

    // An earlier check's manager stays: its question may still be open.
    auto* manager = new DownloadManager(showMessages, this);
    m_manager = manager;
    if (!m_applicationFolder.isEmpty())
        manager->setApplicationFolder(m_applicationFolder);
    connect(manager, &DownloadManager::notice, this, &UpdateLauncher::showUpdateNotice);
    connect(manager, &DownloadManager::installQuestion, this, &UpdateLauncher::askToInstall);
    // The programs must be told before the updater replaces their client, not some time later.
    connect(
        manager, &DownloadManager::aboutToStartUpdater, this,
        [this] {
            if (m_programCloser)
                m_programCloser();
        },
        Qt::DirectConnection);
    connect(manager, &DownloadManager::updaterStarted, this, [this] {
        nwtDebug() << "The updater runs; NWT ends";
        QTimer::singleShot(kQuitDelayMs, this, [this] {
            if (m_quit)
                m_quit();
        });
    });
    connect(manager, &DownloadManager::checkEnded, this, [this] {
        m_running = false;
        Q_EMIT checkEnded();
    });
    const Login login = m_loginSource ? m_loginSource() : Login {};
    if (login.sshPort > 0)
        manager->setSshPort(login.sshPort);
    manager->start(login.user, login.password, login.server);
}

QString UpdateLauncher::packageUpdateText()
{
    return tr("NWT was installed with the system's package manager.\nUpdates come through it: "
              "update NWT with the system's software updates (for example \"sudo apt upgrade\").");
}

void UpdateLauncher::showUpdateNotice(const QString& text, const QString& image)
{
    Dialog* notice = Nwt::showNotice(nullptr, tr("NWT Update"), text, image,
        { { tr("Ok"), QStringLiteral("ok_gruen.png"), QStringLiteral("F12") } });
    notice->setObjectName(QStringLiteral("updateNotice"));
    notice->setWindowFlag(Qt::WindowStaysOnTopHint);
    notice->move(kNoticePosition);
    notice->show();
}

void UpdateLauncher::askToInstall()
{
    QPointer<DownloadManager> manager = m_manager;
    Dialog* question = Nwt::showNotice(nullptr, tr("NWT Update"),
        tr("There is a new NWT version available.\n Do you want to download and install it?"), QStringLiteral("stop"),
        { { tr("Ok"), QStringLiteral("ok_gruen.png"), QStringLiteral("F12") },
            { tr("Cancel"), QStringLiteral("escape.png"), QStringLiteral("Escape") } },
        [manager](int index) {
            if (index == 0 && manager)
                manager->openPatcher();
        });
    question->setObjectName(QStringLiteral("updateQuestion"));
    question->setWindowFlag(Qt::WindowStaysOnTopHint);
    question->move(kNoticePosition);
    question->show();
}
