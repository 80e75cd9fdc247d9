#pragma once
// The one main window of NWT. It reads the command line, owns the protocol listeners, the
// registry of screen handlers (one per running 4GL program), the tray icon and the keyboard filter
// that holds back type-ahead while a form is busy, shows the program's notices, and keeps the rules
// for closing the program.
#include "commandlineoptions.h"
#include "protocol/clientsocket.h"
#include "protocol/clienttcp.h"
#include "protocol/screenregistry.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>
#include <atomic>
#include <functional>

class Dialog;
class LoginForm;
class UpdateLauncher;
class QErrorMessage;
class QProcess;
class ScreenHandlerRegistry;
class TypeAheadFilter;

class MainFrame : public QMainWindow, public ScreenRegistry {
    Q_OBJECT
public:
    // arguments: the program's command line, argument 0 included.
    explicit MainFrame(const QStringList& arguments, QWidget* parent = nullptr);
    ~MainFrame() override;

    // The process-wide main frame (the last one constructed and still alive), or none.
    static MainFrame* instance();

    // ---- what the protocol asks of the layer that owns the programs (ScreenRegistry) ----
    // Safe from any thread: from a protocol thread the handler is created on the GUI thread while
    // the caller waits.
    ScreenOperations* requestScreenHandler(int pid, int p_pid) override;
    void deleteScreenHandler(int pid, int p_pid) override;
    void deleteScreenHandler(ScreenOperations* screen) override;
    void debugText(const QString& text) override;
    // Only while a traffic window is shown: a connection then makes a text of each envelope, which
    // for a big DISPLAY ARRAY takes twice the envelope's size.
    bool debugTextWanted() const override { return m_debugTextWanted.load(); }
    void showMessageBox(const QString& title, const QString& text, const QString& icon,
                        const QString& buttons) override;
    QList<ScreenOperations*> screenHandlers() const override;

    ScreenHandlerRegistry* screenHandlerRegistry() const { return m_registry; }
    // Installed on the application by main(); holds typed-ahead keys while a form is busy.
    TypeAheadFilter* typeAheadFilter() const { return m_typeAheadFilter; }
    const CommandLineOptions& options() const { return m_options; }
    LoginForm* loginForm() const;
    UpdateLauncher* updateLauncher() const { return m_update; }
    // Tells every running program that the client closes (last started first) and closes its window.
    void closePrograms();

    // ---- listening ----
    bool listenToPort(int port);
    ClientTcp* listener() const { return m_listener; }
    QList<ClientTcp*> listeners() const;
    // Extra port given with "-p", 0 without.
    int extraPort() const { return m_options.extraPort(); }
    // Asks the system for the proxy of an ordinary web request and makes it the application's proxy.
    void applySystemProxy();

    // ---- state ----
    bool startFlag() const { return m_options.startFlag(); }
    bool messageLogging() const { return m_logging; }
    void setMessageLogging(bool on);
    bool isClosing() const { return m_closing; }
    QString programPath() const { return m_options.programPath(); }
    // Made when first asked for: its standard icon costs a search of the icon themes, several
    // milliseconds of the start, for a box most sessions never show.
    QErrorMessage* errorMessageBox();
    QSystemTrayIcon* trayIcon() const { return m_trayIcon; }
    // How the process ends (the event loop's exit by default); tests watch it instead.
    void setExitFunction(std::function<void(int)> exitFunction) { m_exitFunction = std::move(exitFunction); }

    // The program's own notice: a Dialog with the notice skin, one stop image, shown without blocking.
    // Every button closes the notice; onClick (by button index) runs first.
    Dialog* showNotice(const QString& title, const QString& text, const QList<QStringList>& buttons,
                       const std::function<void(int)>& onClick);

public Q_SLOTS:
    void debugClose();
    void trayIconClicked(QSystemTrayIcon::ActivationReason reason);
    void setSystemTrayMessage(const QString& title, const QString& text);
    void closeAction();
    void closeNWT();
    void openFontSettings();
    // The options menu's "&Toggle Debug": the protocol traffic window of the listener.
    void showDebugWindow(bool visible);

Q_SIGNALS:
    void debugSignal();

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void readSettings();
    void createTrayIcon();
    void endProcess();
    void savePosition();
    void updateDebugTextWanted();

    CommandLineOptions m_options;
    ScreenHandlerRegistry* m_registry = nullptr;
    TypeAheadFilter* m_typeAheadFilter = nullptr;
    QPointer<QProcess> m_process;
    QPointer<ClientTcp> m_listener;
    QList<QPointer<ClientTcp>> m_listeners;
    bool m_logging = false;
    bool m_closing = false;
    bool m_shown = false;
    std::atomic<bool> m_debugTextWanted { false };
    QErrorMessage* m_errorMessage = nullptr;
    UpdateLauncher* m_update = nullptr;
    QSystemTrayIcon* m_trayIcon = nullptr;
    std::function<void(int)> m_exitFunction;
};
