#include "mainframe.h"

#include "optionstab.h"
#include "loginform.h"

#include "common/fileutils.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "protocol/clienttcp.h"
#include "screen/screenhandler.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDockWidget>
#include <QErrorMessage>
#include <QHostAddress>
#include <QKeyEvent>
#include <QLabel>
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

std::atomic<MainFrame*> g_mainFrame { nullptr };

const QString kGroup = QStringLiteral("Quenda AG");
const QString kTitle = QStringLiteral("NWT - Quenda Desktop Client");
constexpr int kStandardPort = 1350;
// X11 keysym of the left Shift key: a bare Shift press must never wait in the key buffer.
constexpr quint32 kNativeShiftLeft = 65505;

// Keys that may be held down in a busy input form and still be queued.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

MainFrame::MainFrame(const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent)
    , m_arguments(arguments)
{
    NWT_TRACE(arguments.join(QLatin1Char(' ')));
    g_mainFrame.store(this);
    ScreenRegistry::setInstance(this);
    Nwt::setMessageHandlerReady(true);
    m_errorMessage = new QErrorMessage(this);
    m_exitFunction = [](int code) { QCoreApplication::exit(code); };
    if (!arguments.isEmpty())
        m_programPath = arguments.first();

    for (int i = 1; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        if (arg == QLatin1String("-p") && i + 1 < arguments.size()) {
            bool ok = false;
            int port = arguments.at(i + 1).toInt(&ok);
            if (ok && port > 0 && port < 65536) {
                qDebug().noquote() << "Using non-standard port:" << port;
                m_extraPort = port;
            }
            ++i;
        } else if (arg == QLatin1String("-a")) {
            m_startFlag = true;
        } else if (arg == QLatin1String("-D")) {
            Nwt::setTraceEnabled(true);
        }
        // "-l" is accepted and has no effect.
    }

    auto* login = new LoginForm(this);
    setCentralWidget(login);
    SshUserInterface::setInstance(login);
    connect(this, &MainFrame::debugSignal, login, &LoginForm::debugCheck);
    connect(login, &LoginForm::fontRequested, this, &MainFrame::openFontSettings);
    connect(login, &LoginForm::cancelRequested, this, &MainFrame::closeAction);
    connect(login, &LoginForm::loggingChanged, this, &MainFrame::setMessageLogging);
    connect(login, &LoginForm::statusMessage, this,
            [this](const QString& text, int timeoutMs) { statusBar()->showMessage(text, timeoutMs); });
    // Where 4GL programs can reach NWT directly, always in sight.
    const QList<int> ports = m_extraPort && m_extraPort != kStandardPort ? QList<int> { kStandardPort, m_extraPort }
                                                                         : QList<int> { kStandardPort };
    QStringList numbers;
    for (int port : ports)
        numbers << QString::number(port);
    auto* listening = new QLabel(tr("NWT listens on port %1 for 4GL programs.").arg(numbers.join(tr(" and "))), this);
    listening->setObjectName(QStringLiteral("listeningPorts"));
    statusBar()->addPermanentWidget(listening);
    setWindowTitle(kTitle);

    readSettings();
    createTrayIcon();

    if (m_extraPort && m_extraPort != kStandardPort)
        listenToPort(m_extraPort);
}

MainFrame::~MainFrame()
{
    // The handlers are children; their destruction must not reach back into a half-destroyed frame.
    {
        QMutexLocker lock(&m_registryLock);
        for (const QPointer<ScreenHandler>& handler : std::as_const(m_screenHandlers)) {
            if (handler)
                disconnect(handler, &QObject::destroyed, this, nullptr);
        }
        m_screenHandlers.clear();
    }
    MainFrame* self = this;
    g_mainFrame.compare_exchange_strong(self, nullptr);
    if (ScreenRegistry::instance() == this)
        ScreenRegistry::setInstance(nullptr);
}

MainFrame* MainFrame::instance() { return g_mainFrame.load(); }

void MainFrame::readSettings()
{
    NWT_TRACE("");
    const QString stored = Nwt::readNativeSetting(QStringLiteral("font"));
    QFont font;
    if (stored.isEmpty() || stored.contains(QLatin1String("Liberation")) || !font.fromString(stored))
        font = QFont(QStringLiteral("Arial"), 8);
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
    m_trayIcon->setToolTip(kTitle);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &MainFrame::trayIconClicked);
    m_trayIcon->setVisible(true);
}

// ---- registry ----------------------------------------------------------------------------------

ScreenHandler* MainFrame::createScreenHandler(int pid, int p_pid)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(pid).arg(p_pid));
    auto* handler = new ScreenHandler(this);
    handler->pid = pid;
    handler->p_pid = p_pid;
    registerScreenHandler(handler);
    return handler;
}

void MainFrame::registerScreenHandler(ScreenHandler* handler)
{
    if (!handler)
        return;
    {
        QMutexLocker lock(&m_registryLock);
        m_screenHandlers.append(handler);
    }
    connect(handler, &QObject::destroyed, this, [this, handler] {
        QMutexLocker lock(&m_registryLock);
        m_screenHandlers.removeIf([handler](const QPointer<ScreenHandler>& p) { return !p || p == handler; });
    });
}

ScreenOperations* MainFrame::requestScreenHandler(int pid, int p_pid)
{
    if (QThread::currentThread() == thread())
        return createScreenHandler(pid, p_pid);
    // Widgets and screen handlers belong to the GUI thread; the protocol thread waits for it.
    ScreenHandler* created = nullptr;
    QMetaObject::invokeMethod(
            this, [&] { created = createScreenHandler(pid, p_pid); }, Qt::BlockingQueuedConnection);
    return created;
}

void MainFrame::deleteScreenHandler(int pid, int p_pid)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(this, [this, pid, p_pid] { deleteScreenHandler(pid, p_pid); }, Qt::QueuedConnection);
        return;
    }
    NWT_TRACE(QStringLiteral("%1, %2").arg(pid).arg(p_pid));
    QList<ScreenHandler*> victims;
    {
        QMutexLocker lock(&m_registryLock);
        for (const QPointer<ScreenHandler>& handler : std::as_const(m_screenHandlers)) {
            if (handler && handler->pid == pid && handler->p_pid == p_pid)
                victims.append(handler);
        }
        m_screenHandlers.removeIf([&victims](const QPointer<ScreenHandler>& p) {
            return !p || victims.contains(p.data());
        });
    }
    for (ScreenHandler* handler : std::as_const(victims)) {
        // The program is gone: its windows close without asking its statements.
        handler->closeAllWindows();
        // Later, not now: the caller may be one of the handler's own slots.
        handler->deleteLater();
    }
}

QList<ScreenOperations*> MainFrame::screenHandlers() const
{
    QMutexLocker lock(&m_registryLock);
    QList<ScreenOperations*> result;
    for (const QPointer<ScreenHandler>& handler : m_screenHandlers) {
        if (handler)
            result.append(handler.data());
    }
    return result;
}

ScreenHandler* MainFrame::activeScreenHandler() const
{
    QMutexLocker lock(&m_registryLock);
    for (auto it = m_screenHandlers.crbegin(); it != m_screenHandlers.crend(); ++it) {
        ScreenHandler* handler = it->data();
        if (!handler)
            continue;
        QWidget* form = handler->currentFormWidget();
        if (form && form->isActiveWindow())
            return handler;
    }
    return nullptr;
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
        if (window && window->isVisible()) {
            QMetaObject::invokeMethod(window, "debugOut", Q_ARG(QString, text));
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
    auto* box = new QMessageBox(boxIcon, title, text, QMessageBox::NoButton, isVisible() ? this : nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    const QStringList names = buttons.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString& name : names)
        box->addButton(name.trimmed(), QMessageBox::AcceptRole);
    if (names.isEmpty())
        box->addButton(QMessageBox::Ok);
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
    listener->setDebugModus(Nwt::traceEnabled(), this);
    // Every address: the 4GL program connects from its server, not from this workstation.
    listener->listen(QHostAddress::Any, quint16(port));

    if (m_arguments.contains(QLatin1String("-squish")) || m_arguments.contains(QLatin1String("-nwt2backup")))
        return true;

    const QString error = listener->isListening() ? QString() : listener->errorString();
    qDebug().noquote() << "clientTcp->serverError(): " + error;
    if (error.isEmpty())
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
    for (const QNetworkProxy& proxy : proxies) {
        if (proxy.hostName().isEmpty())
            continue;
        QNetworkProxy::setApplicationProxy(proxy);
        qDebug().noquote() << "proxyuser: " + proxy.user();
        qDebug().noquote() << "proxyhost: " + proxy.hostName();
        return;
    }
}

// ---- notices -----------------------------------------------------------------------------------

Dialog* MainFrame::showNotice(const QString& title, const QString& text, const QList<QStringList>& buttons,
                              const std::function<void(int)>& onClick)
{
    // Before the main window is shown (start-up) the notice stands on its own.
    auto* notice = new Dialog(title, text, QString(), QStringLiteral("stop"), isVisible() ? this : nullptr);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setObjectName(QStringLiteral("notice"));
    notice->applySkin();
    for (int i = 0; i < buttons.size(); ++i) {
        const QStringList& spec = buttons.at(i);
        QPushButton* button = notice->createButton(i + 1, spec.value(0), spec.value(0), spec.value(1));
        if (spec.size() > 2)
            button->setShortcut(QKeySequence(spec.at(2)));
        connect(button, &QPushButton::clicked, notice, [notice, onClick, i] {
            notice->setClosing(true);
            notice->close();
            if (onClick)
                onClick(i);
        });
    }
    notice->show();
    notice->raise();
    notice->activateWindow();
    return notice;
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
    Q_EMIT debugSignal();
}

void MainFrame::trayIconClicked(QSystemTrayIcon::ActivationReason reason)
{
    NWT_TRACE(QString::number(int(reason)));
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
    Dialog* question = showNotice(kTitle, tr("There are open Connections.\nDo you really want to quit?"),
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
    Nwt::writeSetting(kGroup, QStringLiteral("posX"), QString::number(pos().x()));
    Nwt::writeSetting(kGroup, QStringLiteral("posY"), QString::number(pos().y()));
    QList<ScreenHandler*> handlers;
    {
        QMutexLocker lock(&m_registryLock);
        for (const QPointer<ScreenHandler>& handler : std::as_const(m_screenHandlers)) {
            if (handler)
                handlers.append(handler);
        }
    }
    for (auto it = handlers.crbegin(); it != handlers.crend(); ++it) {
        if (QWidget* form = (*it)->currentFormWidget())
            form->close();
        (*it)->closeProgramm();
    }
    endProcess();
}

void MainFrame::endProcess()
{
    m_closing = true;
    // A moment for the last replies (program end) to leave the sockets.
    QTimer::singleShot(200, this, [this] {
        if (m_exitFunction)
            m_exitFunction(0);
    });
}

void MainFrame::contextMenuEvent(QContextMenuEvent* event)
{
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
    auto* options = new OptionsTab(nullptr);
    options->setAttribute(Qt::WA_DeleteOnClose);
    options->setWindowTitle(tr("NWT - Font Settings"));
    connect(options, &OptionsTab::showMessage, this,
            [this](const QString& message) { statusBar()->showMessage(message, 2000); });
    options->move(QCursor::pos());
    options->show();
}

// ---- keyboard filter (type-ahead) ----------------------------------------------------------------

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        ScreenHandler* handler = activeScreenHandler();
        if (!handler)
            return QMainWindow::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return && (key->modifiers() & Qt::ShiftModifier))
            || key->nativeVirtualKey() == kNativeShiftLeft)
            return false;
        m_repeat = key->isAutoRepeat();
        // Only real input waits: a replayed copy is not spontaneous, and holding it back again would
        // keep a held navigation key circling through the buffer for ever.
        const bool formBusy = handler->currentFormState() != 1 && key->spontaneous();
        const bool hold = key->isAutoRepeat() ? formBusy && isNavigationKey(key->key()) : formBusy;
        if (!hold)
            return false;
        // A copy: the original dies with this delivery. The copy is not spontaneous, so it passes
        // this filter when it is replayed.
        handler->bufferKey(std::make_unique<QKeyEvent>(key->type(), key->key(), key->modifiers(), key->text(),
                                                       key->isAutoRepeat(), key->count()));
        QTimer::singleShot(50, handler, &ScreenHandler::replayKeyboard);
        return true;
    }
    if (event->type() == QEvent::KeyRelease && m_repeat) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            m_repeat = false;
            // Holding a key down skipped the field events the form would have sent; catch up.
            if (ScreenHandler* handler = activeScreenHandler()) {
                if (!handler->hasPendingFormEvent()) {
                    handler->focusFormField();
                    const int code = key->key();
                    QMetaObject::invokeMethod(handler, [handler, code] { handler->sendBeforeEvents(code); },
                                              Qt::QueuedConnection);
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
