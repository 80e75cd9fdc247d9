#pragma once
// What a program tells and asks its user outside its forms: the error and message lines (an error
// dialog while no window shows a status line), message boxes, the PROMPT window, the progress
// window, and "Waiting for Server." when the runtime keeps the client waiting.
//
// GUI thread only.
//
// Example: displayError("Kunde gesperrt") before the program's first window shows the error dialog;
// a second error while it is open replaces its text; once a window is shown, errors go to its
// status bar.
#include "format/clientenvironment.h"
#include "screen/screenparts.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

class Dialog;
class FglForm;
class ProgressWindow;
class Prompt;
class QMessageBox;
class QTimer;
class ReplyPath;
class StatusBar;

class Messages : public QObject, public UserNotices {
    Q_OBJECT
public:
    // environment: what a PROMPT formats with while it has no window to stand on.
    Messages(FormWindows& windows, ReplyPath& replies, std::shared_ptr<const Nwt::ClientEnvironment> environment,
        QObject* parent = nullptr);

    // ---- error and message lines ----
    void displayError(const QString& text) override;
    void displayMessage(const QString& text);
    void closeErrorDialog();
    Dialog* errorDialog() const { return m_errorDialog; }

    // ---- message boxes: reply != 0 answers the runtime at once, never held back ----
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply) override;
    QMessageBox* messageBox() const { return m_messageBox; }

    // ---- PROMPT: its answer leaves through the reply path ----
    void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style);
    // Removes an open PROMPT window without an answer (the program ended the statement).
    void closePrompt();
    Prompt* prompt() const { return m_prompt; }
    // A window shown for the first time must not cover the PROMPT.
    void raisePrompt();

    // ---- the progress window: one per program, so the runtime's window ids are not needed ----
    void createProgressWindow(int reply);
    void setProgressVisible(bool visible);
    void setProgressTitle(const QString& title);
    void setProgressText(const QString& text, int value);
    void closeProgressWindow();
    ProgressWindow* progressWindow() const { return m_progress; }
    int isProgressWindowOpen() const { return m_progress ? 1 : 0; }

    // ---- "Waiting for Server." ----
    // How long the runtime may keep the client waiting before "Waiting for Server." appears.
    static constexpr int kProtocolTimeoutMs = 5000;
    static QString waitingText() { return QStringLiteral("Waiting for Server."); }
    bool protocolTimerArmed() const { return m_protocolTimerArmed; }
    // A reply left: armed until the runtime's next envelope stops it.
    void startProtocolTimer();
    void protocolTimeout();
    void stopProtocolTimer();

    // The program is gone: its PROMPT, message box and progress window with it.
    void closeMessageWindows();

private:
    // The program's window that can take a message now.
    FglForm* messageTarget() const;

    FormWindows& m_windows;
    ReplyPath& m_replies;
    const std::shared_ptr<const Nwt::ClientEnvironment> m_environment;
    QPointer<Dialog> m_errorDialog;
    QPointer<QMessageBox> m_messageBox;
    QPointer<Prompt> m_prompt;
    QPointer<ProgressWindow> m_progress;
    QPointer<QTimer> m_protocolTimer;
    bool m_protocolTimerArmed = false;
    int m_protocolTimeouts = 0;
    QPointer<StatusBar> m_waitingBar;
};
