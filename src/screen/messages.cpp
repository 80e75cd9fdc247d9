/*
 * Puts a program's notices and questions on screen and sends the user's answers to the runtime
 * through the reply path. Texts go to the status bar of the current window; an error falls back to
 * a dialog of its own, a plain message to a warning in the trace. The windows are held in guarded
 * pointers that turn null when their window is destroyed, so the methods test the pointer before
 * using it. Replies that leave arm a timer, and the next envelope must stop it, which also takes
 * the waiting notice away again.
 */
#include "screen/messages.h"

#include "common/trace.h"
#include "format/programenvironment.h"
#include "forms/fglform.h"
#include "forms/progresswindow.h"
#include "forms/prompt.h"
#include "forms/statusbar.h"
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/xml2style.h"
#include "screen/messageboxrequest.h"
#include "screen/replypath.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

// The windows and the reply path are kept as references, so both must outlive this object.
Messages::Messages(FormWindows& windows, ReplyPath& replies, std::shared_ptr<const Nwt::ClientEnvironment> environment,
    QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_replies(replies)
    , m_environment(std::move(environment))
{
}

// ---- error and message lines ---------------------------------------------------------------------

FglForm* Messages::messageTarget() const
{
    // Gives null when there is no current form, or when the placeholder is current and the active
    // window is no FglForm; callers must test the result.
    FglForm* current = m_windows.currentForm();
    if (!current)
        return nullptr;
    if (!current->isPlaceholder())
        return current;
    // Before its first window a program may run a dialog-style menu over another window of ours.
    return qobject_cast<FglForm*>(QApplication::activeWindow());
}

void Messages::displayError(const QString& text)
{
    if (text.isEmpty())
        return;
    FglForm* current = m_windows.currentForm();
    // Stricter than messageTarget: the form must also be visible, since an error written to a
    // hidden status bar would go unread.
    if (current && current->isVisible() && current->statusBar()) {
        current->statusBar()->displayError(text);
        return;
    }
    // No window shows a status line yet: the error must still be seen.
    if (!m_errorDialog) {
        auto* dialog = new Dialog(tr("Error"), QString(), QStringLiteral("dialog"), QStringLiteral("stop"), nullptr,
            Qt::Dialog | Qt::WindowStaysOnTopHint);
        dialog->setObjectName(QStringLiteral("errorDialog"));
        dialog->setWindowModality(Qt::WindowModal);
        dialog->createButton(1, QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("ok.png"));
        Action* ok = dialog->getAction(QStringLiteral("ok"));
        ok->setShortcut(QKeySequence(Qt::Key_F12));
        ok->setShortcutContext(Qt::WindowShortcut);
        dialog->addAction(ok);
        // The dialog has no parent whose style sheet it could inherit, so the program's styles are
        // applied to it directly.
        if (const QDomDocument styles = m_windows.styles(); !styles.isNull()) {
            XML2Style style;
            if (style.readXML(styles))
                dialog->setStyleSheet(style.styleSheet());
        }
        connect(ok, &QAction::triggered, dialog, &QDialog::close);
        connect(ok, &QAction::triggered, this, &Messages::closeErrorDialog);
        // Covers closing without the OK action, such as with Escape. One press of OK may therefore
        // reach closeErrorDialog more than once, which does no harm because it only clears the
        // pointer.
        connect(dialog, &QDialog::finished, this, &Messages::closeErrorDialog);
        m_errorDialog = dialog;
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    // Reached for a new dialog and for one already open, so the size is fitted again to whichever
    // text came last.
    m_errorDialog->setMessageText(text);
    m_errorDialog->adjustSize();
}

void Messages::closeErrorDialog()
{
    NWT_TRACE("");
    m_errorDialog = nullptr;
}

void Messages::displayMessage(const QString& text)
{
    if (text.isEmpty())
        return;
    FglForm* target = messageTarget();
    if (!target || !target->statusBar()) {
        nwtWarning().noquote() << "Message not shown, the program has no window for it:" << text;
        return;
    }
    target->statusBar()->displayMessage(text);
}

// ---- message boxes -----------------------------------------------------------------------------

void Messages::showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
    const QString& defaultButton, int reply)
{
    const MessageBoxRequest request = MessageBoxRequest::read(buttons, defaultButton, icon);
    // The title is used twice, as window caption and as the box's main text; the program's text
    // goes below it as informative text.
    auto* box = new QMessageBox(request.icon, title, title, request.buttons);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setInformativeText(text);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal without a nested event loop: the program's next commands queue behind the answer
    // instead of running inside the box.
    box->setWindowModality(Qt::ApplicationModal);
    // With reply 0 nothing is connected and the box is a mere notice. Otherwise the program id is
    // read now and captured, so the answer carries the id that was valid when the question was
    // asked. With the buttons "OK,Cancel", Escape counts as Cancel and answers "CANCEL".
    if (reply != 0) {
        const int programId = m_replies.programId();
        connect(box, &QMessageBox::finished, this, [this, box, programId] {
            const QString answer = MessageBoxRequest::answerOf(box->standardButton(box->clickedButton()));
            NWT_TRACE(answer);
            // The runtime waits for this answer alone; it is never held back.
            m_replies.sendAnswer(MessageBoxRequest::replyText(answer, programId));
        });
    }
    m_messageBox = box;
    FglForm* current = m_windows.currentForm();
    // Without a parent the box would open wherever the system puts new windows; the user looks
    // at the program's window.
    if (current && !current->isPlaceholder() && current->isVisible()) {
        // The size must be settled before the box is centred. With the window's centre at (500,
        // 400) and a box of 300 x 200, whose own centre is (149, 99), the box moves to (351, 301).
        box->adjustSize();
        box->move(current->frameGeometry().center() - box->rect().center());
    }
    box->show();
    box->raise();
    box->activateWindow();
}

// ---- PROMPT ------------------------------------------------------------------------------------

void Messages::createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
{
    // Only one PROMPT is open at a time; an earlier one goes without answering.
    closePrompt();
    FglForm* current = m_windows.currentForm();
    QWidget* parent = current && !current->isPlaceholder() ? current : nullptr;
    auto* prompt = new Prompt(text, charMode != 0, fieldAttribute, style, parent, Qt::Dialog);
    prompt->setObjectName(QStringLiteral("prompt"));
    // Without a window to stand on, the PROMPT carries the program's notation itself.
    Nwt::setProgramEnvironment(prompt, m_environment);
    m_prompt = prompt;
    connect(prompt, &Prompt::sendDirect, &m_replies, &ReplyPath::sendDirect);
    prompt->activateWindow();
    prompt->raise();
}

void Messages::raisePrompt()
{
    // A window shown for the first time after the prompt must not cover it.
    if (m_prompt && m_prompt->isVisible()) {
        m_prompt->raise();
        m_prompt->activateWindow();
    }
}

void Messages::closePrompt()
{
    if (!m_prompt)
        return;
    NWT_TRACE("");
    Prompt* prompt = m_prompt;
    // Cleared before the window is touched, so that code running during hide and close already
    // finds no prompt here.
    m_prompt = nullptr;
    // Hidden first: a prompt that the program removes does not answer.
    prompt->hide();
    prompt->close();
    prompt->deleteLater();
}

// ---- the waiting indicator ---------------------------------------------------------------------

void Messages::startProtocolTimer()
{
    // A timer already running is not restarted, so the wait counts from the first reply: with
    // replies at 0 and 3 seconds the notice is due at 5 seconds, not at 8.
    m_protocolTimerArmed = true;
    if (!m_protocolTimer) {
        m_protocolTimer = new QTimer(this);
        m_protocolTimer->setSingleShot(true);
        m_protocolTimer->setInterval(kProtocolTimeoutMs);
        connect(m_protocolTimer, &QTimer::timeout, this, &Messages::protocolTimeout, Qt::DirectConnection);
    }
    if (!m_protocolTimer->isActive())
        m_protocolTimer->start();
}

void Messages::protocolTimeout()
{
    NWT_TRACE(QString::number(m_protocolTimeouts));
    // Only the first timeout of a wait shows the notice; later ones just raise the count until
    // stopProtocolTimer resets it.
    if (m_protocolTimeouts == 0 && m_protocolTimerArmed) {
        if (FglForm* target = messageTarget(); target && target->statusBar()) {
            // Remembered because the current window may change during the wait, and the notice
            // must be removed from the bar that got it.
            m_waitingBar = target->statusBar();
            m_waitingBar->setMessageWithIcon(waitingText(), QStringLiteral("pics:progressbar.gif"));
        } else
            nwtDebug().noquote() << "The runtime is slow to answer; no window shows it";
    }
    ++m_protocolTimeouts;
}

void Messages::stopProtocolTimer()
{
    m_protocolTimerArmed = false;
    if (m_protocolTimer && m_protocolTimer->isActive())
        m_protocolTimer->stop();
    // Read before the count is reset: without a timeout in this wait there is no notice to take
    // away.
    const bool shown = m_protocolTimeouts > 0;
    m_protocolTimeouts = 0;
    if (!shown)
        return;
    NWT_TRACE("");
    if (m_waitingBar)
        m_waitingBar->closeMessageWithIcon();
    m_waitingBar = nullptr;
}

// ---- progress window ---------------------------------------------------------------------------

void Messages::createProgressWindow(int reply)
{
    // One per program: a second one replaces the first, which would otherwise stay on screen
    // with nobody to close it.
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
    }
    m_progress = new ProgressWindow;
    // The value "0" is sent only when the runtime asked for a reply.
    if (reply != 0)
        m_replies.sendFrontCallValue(QStringLiteral("0"));
}

void Messages::setProgressVisible(bool visible)
{
    if (!m_progress) {
        nwtWarning().noquote() << "ui.progress: no progress window to" << (visible ? "show" : "hide");
        return;
    }
    if (!visible) {
        m_progress->hide();
        return;
    }
    // Centres on the program's visible window, or on the usable area of the primary screen when
    // there is none.
    FglForm* current = m_windows.currentForm();
    QRect area;
    if (!current || current->isPlaceholder() || !current->isVisible()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            area = screen->availableGeometry();
    } else {
        area = current->frameGeometry();
    }
    m_progress->showCentredOn(area);
}

void Messages::setProgressTitle(const QString& title)
{
    if (!m_progress) {
        nwtWarning().noquote() << "ui.progress.settitle: no progress window";
        return;
    }
    m_progress->setTitle(title);
}

void Messages::setProgressText(const QString& text, int value)
{
    if (!m_progress) {
        nwtWarning().noquote() << "ui.progress.settext: no progress window";
        return;
    }
    m_progress->setText(text, value);
}

void Messages::closeProgressWindow()
{
    if (!m_progress) {
        nwtWarning().noquote() << "ui.progress.close: no progress window";
        return;
    }
    m_progress->hide();
    m_progress->deleteLater();
    // Deletion waits for the event loop, so the pointer would stay set until then and
    // isProgressWindowOpen would still answer 1.
    m_progress = nullptr;
}

// ---- end of the program ------------------------------------------------------------------------

void Messages::closeMessageWindows()
{
    // The error dialog is not closed here, so a last error stays readable after the program has
    // ended.
    closePrompt();
    if (m_messageBox) {
        // Nobody is left to read the answer.
        m_messageBox->disconnect(this);
        // Closing makes the box emit finished, the signal that sends the answer, so the disconnect
        // has to come first.
        m_messageBox->close();
    }
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}
