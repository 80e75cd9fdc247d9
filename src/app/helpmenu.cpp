/*
 * Fills a menu and carries out its entries: a web page, a message window, an external program and
 * an about window. Settings are read when an entry is chosen, so a changed address or program
 * counts at once. The two windows are created on demand and delete themselves when closed; the
 * guarded pointers to them then turn null, which tells the next call to build a new one.
 */
#include "helpmenu.h"

#include "aboutwindow.h"
#include "common/settings.h"
#include "common/trace.h"
#include "messageservice.h"
#include "messagewindow.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "platform/programstarter.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

namespace {
// One opener shared by all menus. As a local static it is created on first use, so setPageOpener
// can run before a menu exists; until then it is empty and tests as false.
HelpMenu::PageOpener& pageOpener()
{
    static HelpMenu::PageOpener opener;
    return opener;
}
} // namespace

HelpMenu::HelpMenu(QMenuBar* menuBar, QWidget* window)
    : QObject(window)
    , m_window(window)
    , m_service(new MessageService(this))
{
    m_menu = menuBar->addMenu(tr("&Help"));
    m_menu->setObjectName(QStringLiteral("helpMenu"));
    connect(addEntry(QStringLiteral("documentation"), tr("&Documentation")), &QAction::triggered, this,
        &HelpMenu::showDocumentation);
    m_menu->addSeparator();
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("sendMessage"), tr("Send message to QUENDA")), &QAction::triggered, this,
        &HelpMenu::sendMessageWidget);
    connect(addEntry(QStringLiteral("quickSupport"), tr("&QuickSupport")), &QAction::triggered, this,
        &HelpMenu::openQuickSupport);
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("about"), tr("&About NWT")), &QAction::triggered, this, &HelpMenu::aboutNWT);

    connect(m_service, &MessageService::notice, this,
        [this](const QString& title, const QString& text, const QString& image) {
            // The notice belongs to the message window while that is open, otherwise to the window
            // the menu was made for.
            QWidget* parent = m_messageWindow ? static_cast<QWidget*>(m_messageWindow) : m_window;
            Nwt::showNotice(
                parent, title, text, image, { { tr("Ok"), QStringLiteral("ok_gruen.png"), QStringLiteral("F12") } });
        });
}

QAction* HelpMenu::addEntry(const QString& name, const QString& text)
{
    QAction* entry = m_menu->addAction(text);
    // The object name is the key action() searches by. It stays the same in every language, unlike
    // the visible text.
    entry->setObjectName(name);
    return entry;
}

QAction* HelpMenu::action(const QString& name) const
{
    // Works because QMenu::addAction makes the menu the parent of the entry. An unknown name gives
    // null.
    return m_menu->findChild<QAction*>(name);
}

void HelpMenu::setPageOpener(PageOpener opener)
{
    pageOpener() = std::move(opener);
}

QUrl HelpMenu::documentationUrl()
{
    // Trimmed, so a setting of blanks only counts as not set and leads to the default address.
    const QString stored = Nwt::setting(Nwt::Settings::documentationAddress).trimmed();
    return QUrl(stored.isEmpty() ? QStringLiteral("https://www.quenda.de/nwt-documentation/") : stored);
}

QString HelpMenu::quickSupportProgram()
{
    const QString stored = Nwt::setting(Nwt::Settings::remoteSupportProgram).trimmed();
    if (!stored.isEmpty())
        return QDir::toNativeSeparators(stored);
    QString installFolder = Nwt::setting(Nwt::Settings::nwtInstallDir);
    if (installFolder.isEmpty())
        installFolder = QCoreApplication::applicationDirPath();
    // The parent is worked out on the path alone: the folders need not exist on this machine.
    const QString parent = QDir::cleanPath(QDir(installFolder).absolutePath() + QStringLiteral("/.."));
    // With the installation in "C:/Apps/Client" the parent is "C:/Apps", and the program is looked
    // for in "C:/Apps/Fernwartung". The separators become backslashes on Windows only.
    return QDir::toNativeSeparators(QDir::cleanPath(parent + QStringLiteral("/Fernwartung/QUENDA_QS.exe")));
}

void HelpMenu::showDocumentation()
{
    const QUrl url = documentationUrl();
    NWT_TRACE(url.toString());
    // An installed opener takes precedence and reports nothing back; a failure is logged only on
    // the desktop's way.
    if (pageOpener())
        pageOpener()(url);
    else if (!QDesktopServices::openUrl(url))
        nwtDebug().noquote() << "Cannot open the documentation page" << url.toString();
}

void HelpMenu::sendMessageWidget()
{
    if (!m_messageWindow) {
        m_messageWindow = new MessageWindow(m_service, m_window);
        m_messageWindow->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_messageWindow->show();
    m_messageWindow->raise();
    m_messageWindow->activateWindow();
}

void HelpMenu::openQuickSupport()
{
    // The same trimmed test as in quickSupportProgram, repeated because the path alone does not
    // tell whether it came from the setting or the default. The two tests must agree, or the
    // notice below explains the wrong case.
    const bool configured = !Nwt::setting(Nwt::Settings::remoteSupportProgram).trimmed().isEmpty();
    const QString program = quickSupportProgram();
    nwtDebug().noquote() << "starting program: " + program;
    if (Nwt::startProgram(program))
        return;
    nwtWarning().noquote() << "The remote-support program could not be started: " + program;
    // The default is the maker's Windows program: elsewhere the user must learn what to set up.
    const QString text = configured
        ? tr("The remote-support program could not be started:\n%1\n\nCheck the setting \"remoteSupportProgram\" in %2.")
              .arg(QDir::toNativeSeparators(program), QDir::toNativeSeparators(Nwt::localSettingsFilePath()))
        : tr("No remote-support program is set up on this workstation.\n\nName it in the setting "
             "\"remoteSupportProgram\" in %1.")
              .arg(QDir::toNativeSeparators(Nwt::localSettingsFilePath()));
    // Shown only after a failed start; a successful one has returned above.
    Dialog* notice = Nwt::showNotice(m_window, tr("QuickSupport"), text, QStringLiteral("information"),
        { { tr("Ok"), QStringLiteral("ok_gruen.png"), QStringLiteral("F12") } });
    notice->setObjectName(QStringLiteral("quickSupportNotice"));
}

void HelpMenu::aboutNWT()
{
    // At most one about window is open. Choosing the entry again brings the existing one to the
    // front, and after it was closed a new one reads the facts afresh.
    if (!m_about) {
        m_about = new AboutWindow(m_window);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}
