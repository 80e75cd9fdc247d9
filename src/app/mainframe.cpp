#include "mainframe.h"

#include "appnames.h"
#include "loginform.h"
#include "menus/notice.h"
#include "optionstab.h"
#include "screenhandlerregistry.h"
#include "typeaheadfilter.h"
#include "updatelauncher.h"

#include "common/fileutils.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "protocol/clienttcp.h"
#include "screen/programstartupdate.h"
#include "screen/screenhandler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QErrorMessage>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <atomic>

namespace {

// Atomic, so instance() can be read from another thread without a lock. The pointer does not keep
// the frame alive: it becomes null when the frame is destroyed.
std::atomic<MainFrame*> g_mainFrame { nullptr };

constexpr int kStandardPort = 1350;

} // namespace

MainFrame::MainFrame(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_options(CommandLineOptions::parse(arguments))
    , m_registry(new ScreenHandlerRegistry(this))
    , m_typeAheadFilter(new TypeAheadFilter(m_registry, this))
{
    NWT_TRACE(arguments.join(QLatin1Char(' ')));
    g_mainFrame.store(this);
    ScreenRegistry::setInstance(this);
    Nwt::setMessageHandlerReady(true);
    m_exitFunction = [](int code) { QCoreApplication::exit(code); };
    if (m_options.extraPort())
        nwtDebug().noquote() << "Using non-standard port:" << m_options.extraPort();
    if (m_options.trace())
        Nwt::setTraceEnabled(true);

    auto* login = new LoginForm(this);
    setCentralWidget(login);
    SshUserInterface::setInstance(login);
    connect(this, &MainFrame::debugSignal, login, &LoginForm::debugCheck);
    connect(login, &LoginForm::fontRequested, this, &MainFrame::openFontSettings);
    connect(login, &LoginForm::debugWindowRequested, this, &MainFrame::showDebugWindow);
    login->fillLogin(m_options.loginUser(), QString(), m_options.loginServer());

    m_update = new UpdateLauncher(this);
    m_update->setLoginSource([login] {
        return UpdateLauncher::Login { login->userEdit()->text(), login->passwordEdit()->text(),
                                       login->serverEdit()->text(), login->portEdit()->text().trimmed().toInt() };
    });
    m_update->setProgramCloser([this] { closePrograms(); });
    m_update->setQuitFunction([this] {
        if (!m_closing)
            savePosition();
        m_closing = true;
        if (m_exitFunction)
            m_exitFunction(0);
    });
    connect(login, &LoginForm::updateRequested, m_update, [this] { m_update->check(true); });
    Nwt::setProgramStartUpdateCheck([update = QPointer<UpdateLauncher>(m_update)] {
        if (update)
            update->check(false);
    });
    connect(login, &LoginForm::cancelRequested, this, &MainFrame::closeAction);
    connect(login, &LoginForm::loggingChanged, this, &MainFrame::setMessageLogging);
    connect(login, &LoginForm::statusMessage, this,
            [this](const QString& text, int timeoutMs) { statusBar()->showMessage(text, timeoutMs); });
    // Where 4GL programs can reach NWT directly, always in sight.
    const int extraPort = m_options.extraPort();
    const QList<int> ports = extraPort && extraPort != kStandardPort ? QList<int> { kStandardPort, extraPort }
                                                                     : QList<int> { kStandardPort };
    QStringList numbers;
    for (int port : ports)
        numbers << QString::number(port);
    auto* listening = new QLabel(tr("NWT listens on port %1 for 4GL programs.").arg(numbers.join(tr(" and "))), this);
    listening->setObjectName(QStringLiteral("listeningPorts"));
    statusBar()->addPermanentWidget(listening);
    setWindowTitle(AppNames::applicationName);

    readSettings();
    createTrayIcon();

    if (extraPort && extraPort != kStandardPort)
        listenToPort(extraPort);
}

MainFrame::~MainFrame()
{
    // The programs end before the frame: their destruction must not reach a half-destroyed frame.
    delete m_registry;
    m_registry = nullptr;
    Nwt::setProgramStartUpdateCheck({});
    MainFrame* self = this;
    // The exchange clears the pointer only if it still names this frame; a frame constructed later
    // stays published. A failed exchange writes the current value into its first argument, hence
    // the local copy.
    g_mainFrame.compare_exchange_strong(self, nullptr);
    if (ScreenRegistry::instance() == this)
        ScreenRegistry::setInstance(nullptr);
}

MainFrame* MainFrame::instance() { return g_mainFrame.load(); }

QErrorMessage* MainFrame::errorMessageBox()
{
    if (!m_errorMessage)
        m_errorMessage = new QErrorMessage(this);
    return m_errorMessage;
}

void MainFrame::readSettings()
{
    NWT_TRACE("");
    const QString stored = Nwt::setting(Nwt::Settings::font);
    QFont font;
    if (stored.isEmpty() || stored.contains(QLatin1String("Liberation")) || !font.fromString(stored))
        font = QFont(AppNames::defaultFontFamily, AppNames::defaultFontPointSize);
    QApplication::setFont(font);
}

void MainFrame::createTrayIcon()
{
    auto* menu = new QMenu(this);
    menu->addAction(tr("Show Login Window"), this, &QWidget::show);
    menu->addAction(tr("Hide Login Window"), this, &QWidget::hide);
    menu->addAction(tr("Exit"), this, &MainFrame::closeAction);
    m_trayIcon = new QSystemTrayIcon(QIcon(QStringLiteral("pics:nwt.png")), this);
    m_trayIcon->setContextMenu(menu);
    m_trayIcon->setToolTip(AppNames::applicationName);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainFrame::trayIconClicked);
    m_trayIcon->setVisible(true);
}

// ---- programs --------------------------------------------------------------------------------

ScreenOperations* MainFrame::requestScreenHandler(int pid, int p_pid) { return m_registry->request(pid, p_pid); }

void MainFrame::deleteScreenHandler(int pid, int p_pid) { m_registry->remove(pid, p_pid); }
void MainFrame::deleteScreenHandler(ScreenOperations* screen)
{
    // The cast gives null for a null pointer or a screen that is not a ScreenHandler, and that
    // null is handed on to the registry.
    m_registry->remove(qobject_cast<ScreenHandler*>(screen));
}

QList<ScreenOperations*> MainFrame::screenHandlers() const
{
    QList<ScreenOperations*> result;
    for (ScreenHandler* handler : m_registry->handlers())
        result.append(handler);
    return result;
}

void MainFrame::debugText(const QString& text)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, text] { debugText(text); }, Qt::QueuedConnection);
        return;
    }
    for (const QPointer<ClientTcp>& listener : std::as_const(m_listeners)) {
        if (!listener)
            continue;
        auto* window = qobject_cast<QWidget*>(listener->debugWindow());
        TrafficView* view = listener->trafficView();
        if (window && view && window->isVisible()) {
            view->debugOut(text);
            return;
        }
    }
}

void MainFrame::showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
                this, [this, title, text, icon, buttons] { showMessageBox(title, text, icon, buttons); }, Qt::QueuedConnection);
        return;
    }
    NWT_TRACE(title + QStringLiteral(", ") + text + QStringLiteral(", ") + icon + QStringLiteral(", ") + buttons);
    // The icon name is matched without regard to case, so "error" and "Critical" both give the
    // critical icon. An unknown or empty name leaves the box without an icon.
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    const QString kind = icon.toUpper();
    if (kind == QLatin1String("ERROR") || kind == QLatin1String("CRITICAL"))
        boxIcon = QMessageBox::Critical;
    else if (kind == QLatin1String("WARNING"))
        boxIcon = QMessageBox::Warning;
    else if (kind == QLatin1String("INFORMATION") || kind == QLatin1String("INFO"))
        boxIcon = QMessageBox::Information;
    else if (kind == QLatin1String("QUESTION"))
        boxIcon = QMessageBox::Question;
    // A hidden frame is not used as parent, so the box stands alone while NWT sits in the tray. It
    // deletes itself on closing, so no pointer to it may be kept.
    auto* box = new QMessageBox(boxIcon, title, text, QMessageBox::NoButton, isVisible() ? this : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // "Yes| No ||" gives the two buttons "Yes" and "No": empty parts are skipped and blanks
    // trimmed. An empty string gives no names, and the box gets a plain Ok button.
    const QStringList names = buttons.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        box->addButton(name.trimmed(), QMessageBox::AcceptRole);
    if (names.isEmpty())
        box->addButton(QMessageBox::Ok);
    // Returns without waiting for the user; the chosen button is not reported back to the caller.
    box->open();
}

// ---- listening ---------------------------------------------------------------------------------

QList<ClientTcp*> MainFrame::listeners() const
{
    QList<ClientTcp*> result;
    for (const QPointer<ClientTcp>& listener : m_listeners) {
        if (listener)
            result.append(listener.data());
    }
    return result;
}

bool MainFrame::listenToPort(int port)
{
    NWT_TRACE(QString::number(port));
    auto* listener = new ClientTcp(this);
    m_listener = listener;
    m_listeners.append(listener);
    connect(listener, &ClientTcp::debugWindowClosed, this, &MainFrame::debugClose);
    listener->setDebugModus(Nwt::traceEnabled(), this);
    updateDebugTextWanted();
    // Every address: the 4GL program connects from its server, not from this workstation.
    listener->listen(QHostAddress::Any, quint16(port));

    if (listener->isListening())
        return true;
    // Only a real failure is logged, with its text: an empty line at every start would hide it.
    const QString error = listener->errorString();
    nwtWarning().noquote() << "clientTcp->serverError(): " + error;
    if (m_options.quietListenErrors())
        return true;

    if (listener->serverError() == QAbstractSocket::AddressInUseError) {
        // The single-instance rule: a second NWT finds the port taken and ends on "Quit".
        Dialog* notice = showNotice(QStringLiteral("NWT"), tr("NWT is already running."),
                                    { { tr("Quit"), QStringLiteral("nein.png") } }, [this](int) { endProcess(); });
        notice->setObjectName(QStringLiteral("alreadyRunningNotice"));
        // Closed some other way (window manager), the notice must still end this second instance:
        // it has no other window left to end it from.
        connect(notice, &QObject::destroyed, this, [this] {
            if (!m_closing)
                endProcess();
        });
        return false;
    }
    showNotice(QStringLiteral("NWT"),
               tr("There was an error while starting the application.\n\nError message: %1").arg(error),
               { { tr("Ok"), QStringLiteral("ok_gruen.png") } }, {});
    return true;
}

void MainFrame::applySystemProxy()
{
    NWT_TRACE("");
    // Only asks the system configuration; nothing is sent to this address.
    const QList<QNetworkProxy> proxies
            = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(QUrl(QStringLiteral("http://www.quenda.de/"))));
    // Takes the first entry that names a host. A direct connection has an empty host name and is
    // skipped; if nothing else is listed, the application proxy stays as it was.
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.hostName().isEmpty())
            continue;
        QNetworkProxy::setApplicationProxy(proxy);
        nwtDebug().noquote() << "proxyuser: " + proxy.user();
        nwtDebug().noquote() << "proxyhost: " + proxy.hostName();
        return;
    }
}

// ---- notices -----------------------------------------------------------------------------------

Dialog* MainFrame::showNotice(const QString& title, const QString& text, const QList<QStringList>& buttons,
                              const std::function<void(int)>& onClick)
{
    // Before the main window is shown (start-up) the notice stands on its own.
    return Nwt::showNotice(isVisible() ? this : nullptr, title, text, QStringLiteral("stop"), buttons, onClick);
}

// ---- closing -----------------------------------------------------------------------------------

void MainFrame::setMessageLogging(bool on)
{
    m_logging = on;
    Nwt::setMessageLogging(on);
}

void MainFrame::debugClose()
{
    NWT_TRACE("");
    // The window says so while it closes; it is hidden once the close is done.
    QMetaObject::invokeMethod(this, &MainFrame::updateDebugTextWanted, Qt::QueuedConnection);
    Q_EMIT debugSignal();
}

void MainFrame::updateDebugTextWanted()
{
    bool shown = false;
    for (const QPointer<ClientTcp>& listener : std::as_const(m_listeners)) {
        auto* window = listener ? qobject_cast<QWidget*>(listener->debugWindow()) : nullptr;
        shown = shown || (window && window->isVisible());
    }
    m_debugTextWanted = shown;
}

void MainFrame::trayIconClicked(QSystemTrayIcon::ActivationReason reason)
{
    NWT_TRACE(QString::number(int(reason)));
    // Only a plain click toggles the window. Other activations, such as the request for the
    // context menu, must not hide or show it.
    if (reason != QSystemTrayIcon::Trigger)
        return;
    if (isVisible()) {
        hide();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
}

void MainFrame::setSystemTrayMessage(const QString& title, const QString& text)
{
    NWT_TRACE(title + QStringLiteral(", ") + text);
    m_trayIcon->showMessage(title, text, QSystemTrayIcon::Information, 10000);
}

void MainFrame::closeEvent(QCloseEvent* event)
{
    NWT_TRACE("");
    // Set once the program is really ending; without this test the window would refuse to close
    // and go back to the tray.
    if (m_closing) {
        event->accept();
        return;
    }
    // Closing the window never ends NWT: programs may still connect on the listener.
    event->ignore();
    if (m_trayIcon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable()) {
        setSystemTrayMessage(tr("Quenda Desktop Client"), tr("The NWT runs in System Tray"));
        hide();
    } else {
        // Without a system tray a hidden window could never be brought back.
        showMinimized();
    }
}

void MainFrame::closeAction()
{
    NWT_TRACE("");
    if (screenHandlers().isEmpty()) {
        endProcess();
        return;
    }
    Dialog* question
        = showNotice(AppNames::applicationName, tr("There are open Connections.\nDo you really want to quit?"),
            { { tr("Yes"), QStringLiteral("ja.png"), QStringLiteral("F12") },
                { tr("No"), QStringLiteral("escape.png"), QStringLiteral("Escape") } },
            [this](int index) {
                if (index == 0)
                    closeNWT();
            });
    question->setObjectName(QStringLiteral("quitQuestion"));
}

void MainFrame::closeNWT()
{
    NWT_TRACE("");
    // The programs are told first, so that their last messages can use the delay in endProcess()
    // to get out.
    closePrograms();
    endProcess();
}

void MainFrame::closePrograms()
{
    // Last started first: a child program ends before the program that started it.
    const QList<ScreenHandler*> handlers = m_registry->handlers();
    for (auto it = handlers.crbegin(); it != handlers.crend(); ++it) {
        if (QWidget* form = (*it)->currentFormWidget())
            form->close();
        (*it)->askProgramToClose();
    }
}

void MainFrame::showDebugWindow(bool visible)
{
    NWT_TRACE(QString::number(visible));
    if (!m_listener) {
        nwtDebug() << "No listener, so no protocol traffic to show";
        if (auto* login = qobject_cast<LoginForm*>(centralWidget()))
            login->debugCheck();
        return;
    }
    m_listener->setDebugModus(visible, this);
    auto* window = qobject_cast<QWidget*>(m_listener->debugWindow());
    if (window && !visible)
        window->hide();
    updateDebugTextWanted();
    if (!window && visible) {
        // Logged where the window failed; the entry must not claim a window that is not there.
        if (auto* login = qobject_cast<LoginForm*>(centralWidget()))
            login->debugCheck();
    }
}

LoginForm* MainFrame::loginForm() const
{
    // Null if the central widget is ever something other than the login panel.
    return qobject_cast<LoginForm*>(centralWidget());
}

void MainFrame::savePosition()
{
    // A second instance that only said "already running" was never shown: it keeps the first's.
    if (!m_shown)
        return;
    Nwt::setSetting(Nwt::Settings::mainWindowPosX, pos().x());
    Nwt::setSetting(Nwt::Settings::mainWindowPosY, pos().y());
}

void MainFrame::showEvent(QShowEvent* event)
{
    // Remembers that the window was shown at least once. Visibility would not do for
    // savePosition(), because a window hidden in the tray still has a position worth keeping.
    m_shown = true;
    QMainWindow::showEvent(event);
}

void MainFrame::endProcess()
{
    // Every way out (Cancel, the tray's Exit, the quit question, the updater) keeps the position.
    if (!m_closing)
        savePosition();
    m_closing = true;
    // A moment for the last replies (program end) to leave the sockets.
    QTimer::singleShot(200, this, [this] {
        if (m_exitFunction)
            m_exitFunction(0);
    });
}

void MainFrame::contextMenuEvent(QContextMenuEvent* event)
{
    // Offers to show or hide the first dock widget found below the frame; without one, no menu
    // appears.
    auto* dock = findChild<QDockWidget*>();
    if (!dock)
        return;
    QMenu menu(this);
    menu.addAction(dock->toggleViewAction());
    menu.exec(event->globalPos());
}

void MainFrame::openFontSettings()
{
    NWT_TRACE("");
    // Has no parent, so it is a window of its own and frees itself when closed. Its messages reach
    // the status bar only while the frame exists, since the connection is bound to it.
    auto* options = new OptionsTab(nullptr);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->setWindowTitle(tr("NWT - Font Settings"));
    connect(options, &OptionsTab::showMessage, this,
            [this](const QString& message) { statusBar()->showMessage(message, 2000); });
    options->move(QCursor::pos());
    options->show();
}
