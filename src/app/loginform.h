#pragma once
// The main window's login panel: server, user, password, the program to start and the way to
// reach it (the program launcher, Telnet or SSH). It remembers the fields, starts the session,
// reports its progress in the status bar and its failures in a message box, and answers the SSH
// session's questions (unknown host keys, keyboard-interactive prompts).
#include "ssh/sshuserinterface.h"
#include "ssh/vssh.h"
#include "telnet/telnetclient.h"

#include <QAbstractSocket>
#include <QPointer>
#include <QWidget>

class HelpMenu;
class OptionsMenu;
class QCheckBox;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTabWidget;

class LoginForm : public QWidget, public SshUserInterface {
    Q_OBJECT
public:
    explicit LoginForm(QWidget* parent = nullptr);
    ~LoginForm() override;

    // The program launcher on the server listens here.
    static constexpr quint16 kLauncherPort = 3490;
    static constexpr quint16 kTelnetPort = 23;
    static constexpr int kTelnetPatienceMs = 30000;

    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QLineEdit* serverEdit() const { return m_server; }
    QLineEdit* applicationEdit() const { return m_application; }
    QLineEdit* portEdit() const { return m_port; }
    QRadioButton* proxyButton() const { return m_proxy; }
    QRadioButton* telnetButton() const { return m_telnet; }
    QRadioButton* sshButton() const { return m_ssh; }
    QCheckBox* savePasswordBox() const { return m_savePassword; }
    QCheckBox* debugBox() const { return m_debug; }
    // The box for session failures, made at the first failure (or when asked for): its standard
    // icon costs a search of the icon themes that the start of the window need not wait for.
    QMessageBox* errorBox();
    VSSH* session() const { return m_session; }
    OptionsMenu* optionsMenu() const { return m_optionsMenu; }
    HelpMenu* helpMenu() const { return m_helpMenu; }
    // The login handed over by a restart after an update; empty values leave a field as it is.
    void fillLogin(const QString& user, const QString& password, const QString& server);

    HostKeyAnswer askUnknownHostKey(const QString& host, int port, const QString& keyType,
                                    const QString& fingerprint) override;
    bool askKeyboardInteractive(const QString& name, const QString& instruction, const QString& prompt, bool echo,
                                QString& answer) override;

Q_SIGNALS:
    // For the main window's status bar.
    void statusMessage(const QString& text, int timeoutMs);
    void loggingChanged(bool on);
    void cancelRequested();
    void fontRequested();
    void updateRequested();
    void debugWindowRequested(bool visible);
    // The saved password has been read (or found missing) after start-up.
    void settingsLoaded();

public Q_SLOTS:
    void loadSettings();
    void okPressed();
    void cancelPressed();
    void m_c_established();
    void m_c_success();
    void m_c_envset();
    void m_c_executed(const QString& cmd);
    void connectionfailed(int rc, const QString& host);
    void authfailed(int rc, const QString& user);
    void commandfailed(int rc, const QString& command);
    void error(const QString& text);
    void connectToTelnet();
    void removeCursor();
    void showMessage(const QString& m);
    void debugCheck();

private:
    void showWaitCursor();
    void showFailure(const QString& text);
    void storeFields();
    void startTelnet();
    void startSsh();
    void startProxy();

    QTabWidget* m_tabs = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_application = nullptr;
    QLineEdit* m_port = nullptr;
    QRadioButton* m_proxy = nullptr;
    QRadioButton* m_telnet = nullptr;
    QRadioButton* m_ssh = nullptr;
    QCheckBox* m_savePassword = nullptr;
    QCheckBox* m_debug = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QMessageBox* m_errorBox = nullptr;
    OptionsMenu* m_optionsMenu = nullptr;
    HelpMenu* m_helpMenu = nullptr;
    QPointer<TelnetClient> m_telnetClient;
    QPointer<VSSH> m_session;
    bool m_waitCursor = false;
};
