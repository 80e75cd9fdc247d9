/*
 * Builds the login panel and turns its fields into a running session. The constructor makes the
 * widgets and fills them from the settings and, where a password was saved, from the secret store;
 * pressing OK checks the password, stores the fields and hands over to one of three starters.
 * Telnet and SSH report back through signals to slots here, while the proxy way waits for its
 * connection on the spot. They share one application-wide wait cursor, set by OK and taken off
 * again through removeCursor. The SSH session runs in a thread of its own, and its questions are
 * answered by two dialogs that block it.
 */
#include "loginform.h"
#include "menus/menunames.h"
#include "protocol/peertrust.h"

#include "common/log.h"
#include "helpmenu.h"
#include "optionsmenu.h"
#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "passwordstore.h"
#include "protocol/clientsocket.h"
#include "ssh/vssh.h"
#include "telnet/telnetclient.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The line breaks are HTML, which is why errorBox shows rich text and why text from outside must
// be escaped before it is appended.
const QString kFailurePrefix = QStringLiteral("Can't execute command: <br/><br/>");
// Reading and saving must use the same key, or a saved password is not found at the next start.
const QString kPasswordKey = QStringLiteral("password");

QLineEdit* narrowEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setMaximumWidth(125);
    return edit;
}

} // namespace

LoginForm::LoginForm(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginForm"));
    // A child widget does not paint its own background brush unless this is set, so without it the
    // skin picture below would not show.
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    menuBar->setObjectName(QStringLiteral("loginMenuBar"));
    m_optionsMenu = new OptionsMenu(menuBar, this);
    m_helpMenu = new HelpMenu(menuBar, this);
    // Signals joined to signals: the form only passes the menu's requests on and does not act on
    // them itself.
    connect(m_optionsMenu, &OptionsMenu::fontRequested, this, &LoginForm::fontRequested);
    connect(m_optionsMenu, &OptionsMenu::updateRequested, this, &LoginForm::updateRequested);
    connect(m_optionsMenu, &OptionsMenu::debugWindowRequested, this, &LoginForm::debugWindowRequested);
    layout->setMenuBar(menuBar);

    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);

    auto* userPage = new QWidget(m_tabs);
    auto* userLayout = new QFormLayout(userPage);
    m_user = narrowEdit(userPage);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = narrowEdit(userPage);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    userLayout->addRow(tr("User:"), m_user);
    userLayout->addRow(tr("Password:"), m_password);
    m_ok = new QPushButton(QIcon(QStringLiteral("pics:ok_gruen.png")), tr("OK"), userPage);
    m_cancel = new QPushButton(QIcon(QStringLiteral("pics:escape.png")), tr("&Cancel"), userPage);
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    for (QPushButton* button : { m_ok, m_cancel }) {
        button->setStyleSheet(Dialog::skinButtonStyleSheet());
        // Reached with Tab but not by a click, so the field being edited keeps the focus when a
        // button is clicked.
        button->setFocusPolicy(Qt::TabFocus);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    userLayout->addRow(buttons);
    // Focus given to the page goes on to the user field.
    userPage->setFocusProxy(m_user);
    m_tabs->addTab(userPage, tr("&User"));

    auto* adminPage = new QWidget(m_tabs);
    auto* adminLayout = new QFormLayout(adminPage);
    m_server = new QLineEdit(adminPage);
    m_server->setObjectName(QStringLiteral("server"));
    m_application = new QLineEdit(adminPage);
    m_application->setObjectName(QStringLiteral("application"));
    m_port = new QLineEdit(adminPage);
    m_port->setObjectName(QStringLiteral("sshport"));
    // A port that was never stored, or a broken one, shows the SSH default.
    m_port->setText(QString::number(Nwt::sshPort()));
    adminLayout->addRow(tr("Server:"), m_server);
    adminLayout->addRow(tr("Application:"), m_application);
    adminLayout->addRow(tr("Port: (Default 22)"), m_port);
    auto* method = new QGroupBox(tr("Connection Method:"), adminPage);
    auto* methodLayout = new QHBoxLayout(method);
    m_proxy = new QRadioButton(tr("Proxy"), method);
    m_telnet = new QRadioButton(tr("Telnet"), method);
    m_ssh = new QRadioButton(tr("SSH"), method);
    // The three buttons exclude each other because they share one parent. Proxy stays chosen when
    // loadSettings finds none of the three stored words.
    m_proxy->setChecked(true);
    for (QRadioButton* button : { m_proxy, m_telnet, m_ssh })
        methodLayout->addWidget(button);
    adminLayout->addRow(method);
    m_savePassword = new QCheckBox(tr("Save &Password?"), adminPage);
    m_debug = new QCheckBox(tr("Debug"), adminPage);
    m_debug->setChecked(Nwt::setting(Nwt::Settings::debugNwt) == QLatin1String("yes"));
    adminLayout->addRow(m_savePassword);
    adminLayout->addRow(m_debug);
    m_tabs->addTab(adminPage, tr("&Admin"));

    // F12 connects; Escape (the cancel button) leaves.
    auto* connectAction = new QAction(tr("Connect"), this);
    // Return is the main key and Enter the one on the number pad; Qt treats them as two keys, so
    // both are listed.
    connectAction->setShortcuts({ QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_F12) });
    // The keys work while the focus is in this form or one of its children, not elsewhere in the
    // main window.
    connectAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(connectAction);
    connect(connectAction, &QAction::triggered, this, &LoginForm::okPressed);
    connect(m_ok, &QPushButton::clicked, this, &LoginForm::okPressed);
    connect(m_cancel, &QPushButton::clicked, this, &LoginForm::cancelPressed);

    // Room for the longest field names and for the ports the status bar names.
    setMinimumSize(420, 300);
    // Runs after every widget exists, since it writes into them, and before the focus is chosen,
    // since that depends on whether a user was filled in.
    loadSettings();
    // Typing starts at once where something is missing: the user, or with a known user the password.
    (m_user->text().isEmpty() ? m_user : m_password)->setFocus(Qt::OtherFocusReason);
}

LoginForm::~LoginForm()
{
    // Withdraws the form as the global answerer of SSH questions, but only if it is the registered
    // one; another object registered meanwhile stays.
    if (SshUserInterface::instance() == this)
        SshUserInterface::setInstance(nullptr);
    // The override cursor belongs to the application, so it would outlast the form if it were left
    // on.
    removeCursor();
}

// Copies the stored login into the fields. Empty settings leave a field as it is, and
// settingsLoaded is emitted on either path: directly without a saved password, otherwise from the
// store's callback.
void LoginForm::loadSettings()
{
    NWT_TRACE("");
    const QString server = Nwt::setting(Nwt::Settings::loginServer);
    const QString user = Nwt::setting(Nwt::Settings::loginUser);
    const QString save = Nwt::setting(Nwt::Settings::savePassword);
    QString application = Nwt::setting(Nwt::Settings::loginApplication);
    const QString checked = Nwt::setting(Nwt::Settings::loginMethod);

    m_savePassword->setChecked(save == QLatin1String("yes"));
    if (checked == QLatin1String("ssh")) {
        m_ssh->setChecked(true);
        // Only SSH gets a program name by default. It lands in the field, so the next OK stores it
        // like a typed one.
        if (application.isEmpty())
            application = QStringLiteral("nwt");
    } else if (checked == QLatin1String("telnet")) {
        m_telnet->setChecked(true);
    } else if (checked == QLatin1String("proxy")) {
        m_proxy->setChecked(true);
    }
    if (!server.isEmpty())
        m_server->setText(server);
    if (!user.isEmpty())
        m_user->setText(user);
    if (!application.isEmpty())
        m_application->setText(application);

    // Anything but the exact word "yes", including a setting that was never stored, counts as not
    // saved, and the store is not asked.
    if (save != QLatin1String("yes")) {
        Q_EMIT settingsLoaded();
        return;
    }
    PasswordStore::read(kPasswordKey, this, [this](bool ok, const QString& password) {
        // Fills only a field that is still empty, so an answer that arrives late does not replace
        // what the user typed or fillLogin set. A successful read of an empty password changes
        // nothing and shows no message.
        if (ok && !password.isEmpty() && m_password->text().isEmpty())
            m_password->setText(password);
        else if (!ok)
            showMessage(tr("The saved password could not be read."));
        Q_EMIT settingsLoaded();
    });
}

void LoginForm::showWaitCursor()
{
    // Qt stacks override cursors, one restore for each set. The flag keeps this form at one at
    // most, however often it is called.
    if (!m_waitCursor)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    m_waitCursor = true;
}

void LoginForm::removeCursor()
{
    // Several signals of one session can lead here. The flag makes the later calls do nothing, so
    // they do not take off a cursor set by other code.
    if (m_waitCursor)
        QApplication::restoreOverrideCursor();
    m_waitCursor = false;
}

void LoginForm::showMessage(const QString& m)
{
    Q_EMIT statusMessage(m, 2000);
}

void LoginForm::debugCheck()
{
    // The debug window was closed; the debug option of the options menu follows it there.
    m_optionsMenu->debugCheck();
}

void LoginForm::fillLogin(const QString& user, const QString& password, const QString& server)
{
    if (!user.isEmpty())
        m_user->setText(user);
    if (!server.isEmpty())
        m_server->setText(server);
    // This password wins over the saved one in either order: it overwrites one already filled in,
    // and the callback in loadSettings leaves a filled field alone.
    if (!password.isEmpty())
        m_password->setText(password);
}

// Runs before the connection is tried, so the fields are remembered even when the login then
// fails.
void LoginForm::storeFields()
{
    const bool save = m_savePassword->isChecked();
    // The clear text never goes into the settings; the desktop's secret store keeps it.
    Nwt::setSetting(Nwt::Settings::loginPassword, QString());
    Nwt::setSetting(Nwt::Settings::savePassword, save ? QStringLiteral("yes") : QStringLiteral("no"));
    // Without the tick an empty text goes to the store in place of the password, and a failure is
    // reported only if the user wanted it saved.
    PasswordStore::save(kPasswordKey, save ? m_password->text() : QString(), this, [this, save](bool ok, const QString&) {
        if (!ok && save)
            showMessage(tr("The password could not be saved: the desktop offers no secret store."));
    });
    Nwt::setSetting(Nwt::Settings::loginServer, m_server->text());
    Nwt::setSetting(Nwt::Settings::loginUser, m_user->text());
    Nwt::setSetting(Nwt::Settings::loginApplication, m_application->text());
    // These words must match the ones loadSettings compares with; proxy is what remains when
    // neither of the other two is chosen.
    Nwt::setSetting(Nwt::Settings::loginMethod, m_telnet->isChecked() ? QStringLiteral("telnet")
                                                : m_ssh->isChecked()  ? QStringLiteral("ssh")
                                                                      : QStringLiteral("proxy"));
}

void LoginForm::okPressed()
{
    NWT_TRACE(m_server->text() + QLatin1String(", ") + m_user->text() + QLatin1String(", ") + m_application->text());
    showWaitCursor();
    // The check holds for all three methods and comes before anything is logged or stored. The
    // first tab is brought to the front because the password field is on it.
    if (m_password->text().isEmpty()) {
        m_tabs->setCurrentIndex(0);
        m_password->setFocus();
        showMessage(tr("Insert a Password!"));
        removeCursor();
        return;
    }
    if (m_debug->isChecked()) {
        Nwt::logMessage(QStringLiteral("NWT"), QStringLiteral("- - - Begin log NWT messages"));
        Nwt::setSetting(Nwt::Settings::debugNwt, QStringLiteral("yes"));
        Q_EMIT loggingChanged(true);
    } else {
        Q_EMIT loggingChanged(false);
        // Off is stored as a missing setting; the constructor ticks the box only for "yes".
        Nwt::removeSetting(Nwt::Settings::debugNwt);
    }
    storeFields();
    if (m_telnet->isChecked())
        startTelnet();
    else if (m_ssh->isChecked())
        startSsh();
    else
        startProxy();
}

void LoginForm::startTelnet()
{
    // Its programs open windows here without a question.
    PeerTrust::addSessionHost(m_server->text());
    // The previous attempt's client is dropped through the event loop, so pressing OK again starts
    // afresh with a new one.
    if (m_telnetClient)
        m_telnetClient->deleteLater();
    m_telnetClient = new TelnetClient(this);
    connect(m_telnetClient, &TelnetClient::loginRequired, this, &LoginForm::connectToTelnet);
    connect(m_telnetClient, &TelnetClient::connectionError, this, &LoginForm::removeCursor);
    connect(m_telnetClient, &TelnetClient::loginFailed, this, &LoginForm::removeCursor);
    connect(m_telnetClient, &TelnetClient::loggedIn, this, &LoginForm::removeCursor);
    m_telnetClient->connectToHost(m_server->text(), kTelnetPort);
    // A server that never asks for the login must not leave the user with a wait cursor.
    QTimer::singleShot(kTelnetPatienceMs, this, [this, client = QPointer<TelnetClient>(m_telnetClient)] {
        // The timer may belong to an earlier attempt. If OK is pressed again after 20 seconds, the
        // first timer fires 10 seconds into the second attempt, finds its client gone or replaced
        // and leaves the new wait cursor alone.
        if (client && client == m_telnetClient && !client->isLoggedIn())
            removeCursor();
    });
}

void LoginForm::connectToTelnet()
{
    // The fields are read when the server asks for the login, not when OK was pressed, so changes
    // made in between are used.
    if (m_telnetClient)
        m_telnetClient->login(m_user->text(), m_password->text());
}

void LoginForm::startSsh()
{
    // Its programs open windows here without a question.
    PeerTrust::addSessionHost(m_server->text());
    // Text that is no number becomes 0 here, and 70000 is stored as typed; the range is checked
    // only for the session below.
    Nwt::setSetting(Nwt::Settings::sshPort, m_port->text().trimmed().toInt());
    auto* session = new VSSH(m_server->text(), m_user->text(), m_password->text(), m_application->text());
    m_session = session;
    // Must precede start, as the session's thread may ask about a host key or a prompt as soon as
    // it connects.
    session->setUserInterface(this);
    const int port = m_port->text().trimmed().toInt();
    // Port 0 and anything above 65535 are not passed on; the session then keeps the port it was
    // made with.
    if (port > 0 && port < 65536)
        session->setPort(port);
    // Connected before start so that no early signal is lost. The form lives in the GUI thread, so
    // signals emitted from the session's thread are queued and the slots may touch widgets.
    connect(session, &VSSH::connection_established, this, &LoginForm::m_c_established);
    connect(session, &VSSH::authsuccess, this, &LoginForm::m_c_success);
    connect(session, &VSSH::enviorment_set, this, &LoginForm::m_c_envset);
    connect(session, &VSSH::command_executed, this, &LoginForm::m_c_executed);
    connect(session, &VSSH::connectionfailed, this, &LoginForm::connectionfailed);
    connect(session, &VSSH::authfailed, this, &LoginForm::authfailed);
    connect(session, &VSSH::commandnotfound, this, &LoginForm::commandfailed);
    connect(session, &VSSH::error, this, &LoginForm::error);
    connect(session, &VSSH::fail, this, &LoginForm::removeCursor);
    // The program runs; the main window steps aside (to the tray).
    connect(session, &VSSH::closeMainWindow, this, [this] { window()->close(); });
    // The session has no owner here: it is deleted after its thread has ended, and m_session then
    // becomes null by itself.
    connect(session, &QThread::finished, session, &QObject::deleteLater);
    session->start(QThread::NormalPriority);
}

void LoginForm::startProxy()
{
    // Its programs open windows here without a question.
    PeerTrust::addSessionHost(m_server->text());
    auto* socket = new ClientSocket(nullptr, m_user->text(), m_password->text(), m_application->text());
    socket->connectToHost(m_server->text(), kLauncherPort, QIODevice::ReadWrite);
    // Blocks the GUI thread for up to four seconds. The outcome is known on return, so the wait
    // cursor goes in both cases.
    if (!socket->waitForConnected(4000)) {
        socket->deleteLater();
        showFailure(tr("Could not connect to Host"));
    }
    removeCursor();
}

void LoginForm::cancelPressed()
{
    NWT_TRACE("");
    // Stores no fields and ends no session here; what cancelling means is left to the receiver of
    // the signal.
    Q_EMIT cancelRequested();
}

void LoginForm::m_c_established()
{
    showMessage(tr("Verbindung hergestellt!"));
}

void LoginForm::m_c_success()
{
    showMessage(tr("Authentifizierung erfolgreich!"));
}

void LoginForm::m_c_envset()
{
    showMessage(tr("Umgebung wurde gesetzt!"));
}

// Of the four progress slots this is the one that also ends the wait, as the program is now being
// started.
void LoginForm::m_c_executed(const QString& cmd)
{
    showMessage(QStringLiteral("Script : \"") + cmd + QStringLiteral("\" wird gestartet!"));
    removeCursor();
}

QMessageBox* LoginForm::errorBox()
{
    if (!m_errorBox) {
        m_errorBox = new QMessageBox(
            QMessageBox::Critical, tr("NWT - Quenda Desktop Client"), QString(), QMessageBox::Ok, this);
        // With show in showFailure the box does not block, so the caller goes on at once. The
        // single box is reused, and a second failure replaces the text of the first.
        m_errorBox->setModal(false);
        m_errorBox->setTextFormat(Qt::RichText);
    }
    return m_errorBox;
}

// Takes HTML, not plain text: callers pass fixed wording or escape what came from outside, such as
// a host name, a command or an error text.
void LoginForm::showFailure(const QString& text)
{
    QMessageBox* box = errorBox();
    box->setText(kFailurePrefix + text);
    box->show();
}

void LoginForm::connectionfailed(int rc, const QString& host)
{
    showFailure(QStringLiteral("Verbindung zum Host : ") + host.toHtmlEscaped() + QStringLiteral(" fehlgeschlagen. Fehlercode : ")
                + QString::number(rc));
    removeCursor();
}

void LoginForm::authfailed(int rc, const QString& /*user*/)
{
    // Code 1 alone blames the user name and password; any other code, say 2, gives the general
    // text. The number is shown either way.
    const QString reason = rc == 1 ? QStringLiteral("Die Kombination aus Username und Passwort existiert nicht.")
                                   : QStringLiteral("Fehler beim Authentifizieren! Abbruch!");
    showFailure(reason + QStringLiteral(" Fehlercode : ") + QString::number(rc));
    removeCursor();
}

void LoginForm::commandfailed(int /*rc*/, const QString& command)
{
    showFailure(command.toHtmlEscaped());
    removeCursor();
}

// Leaves the wait cursor as it is; the session's fail signal is what is connected to removeCursor.
void LoginForm::error(const QString& text)
{
    showFailure(text.toHtmlEscaped());
}

SshUserInterface::HostKeyAnswer LoginForm::askUnknownHostKey(const QString& host, int port, const QString& keyType,
                                                             const QString& fingerprint)
{
    // Refusal is the starting value, so closing the box or pressing Escape counts as a refusal;
    // only a click on one of the two trust buttons changes it.
    HostKeyAnswer answer = HostKeyAnswer::Refuse;
    auto ask = [&] {
        QMessageBox box(QMessageBox::Question, tr("NWT - Unknown server"),
                        tr("The server %1 (port %2) is not known yet.\n\nIts %3 key has the fingerprint\n%4\n\n"
                           "Connect only if this is the fingerprint your administrator gave you.")
                                .arg(host)
                                .arg(port)
                                .arg(keyType, fingerprint),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("hostKeyQuestion"));
        QPushButton* remember = box.addButton(tr("Trust and remember"), QMessageBox::AcceptRole);
        QPushButton* once = box.addButton(tr("Trust once"), QMessageBox::YesRole);
        QPushButton* refuse = box.addButton(tr("Refuse"), QMessageBox::RejectRole);
        // Return pressed without reading must not accept an unknown key, so refusing is the
        // default.
        box.setDefaultButton(refuse);
        box.setEscapeButton(refuse);
        box.exec();
        if (box.clickedButton() == remember)
            answer = HostKeyAnswer::TrustAndRemember;
        else if (box.clickedButton() == once)
            answer = HostKeyAnswer::TrustOnce;
    };
    // Widgets may be used only in the GUI thread, while the session asks from its own. The
    // blocking call keeps the captured locals alive until the answer is in; used from the GUI
    // thread itself it would deadlock, hence the direct call.
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
    return answer;
}

bool LoginForm::askKeyboardInteractive(const QString& name, const QString& instruction, const QString& prompt,
                                       bool echo, QString& answer)
{
    // Tells a cancelled dialog from an empty reply: OK on an empty field returns true with an
    // empty answer, Cancel returns false.
    bool ok = false;
    auto ask = [&] {
        const QString label = instruction.isEmpty() ? prompt : instruction + QLatin1Char('\n') + prompt;
        // With echo off the typed characters are masked, as for a password. An empty name falls
        // back to the program's own title.
        answer = QInputDialog::getText(this, name.isEmpty() ? tr("NWT - Login") : name, label,
                                       echo ? QLineEdit::Normal : QLineEdit::Password, QString(), &ok);
    };
    if (QThread::currentThread() == thread())
        ask();
    else
        QMetaObject::invokeMethod(this, ask, Qt::BlockingQueuedConnection);
    return ok;
}
