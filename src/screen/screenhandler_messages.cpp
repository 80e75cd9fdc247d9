// ScreenHandler: what the program tells and asks the user outside its forms — error and message
// lines, the error dialog, message boxes, PROMPT windows — and the indicator that the runtime has
// kept the client waiting.
#include "common/trace.h"
#include "forms/fglform.h"
#include "forms/progresswindow.h"
#include "forms/prompt.h"
#include "forms/statusbar.h"
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/xml2style.h"
#include "screen/messageboxrequest.h"
#include "screenhandler.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

// ---- error and message lines ---------------------------------------------------------------------

FglForm* ScreenHandler::messageTarget() const
{
    if (!m_currentForm)
        return nullptr;
    if (!m_currentForm->isPlaceholder())
        return m_currentForm;
    // Before its first window a program may run a dialog-style menu over another window of ours.
    return qobject_cast<FglForm*>(QApplication::activeWindow());
}

void ScreenHandler::displayError(const QString& text)
{
    NWT_TRACE(text);
    if (text.isEmpty())
        return;
    if (m_currentForm && m_currentForm->isVisible() && m_currentForm->statusBar()) {
        m_currentForm->statusBar()->displayError(text);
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
        if (const QDomDocument styles = m_windowStack.styles(); !styles.isNull()) {
            XML2Style style;
            if (style.readXML(styles))
                dialog->setStyleSheet(style.styleSheet());
        }
        connect(ok, &QAction::triggered, dialog, &QDialog::close);
        connect(ok, &QAction::triggered, this, &ScreenHandler::closeErrorDialog);
        connect(dialog, &QDialog::finished, this, &ScreenHandler::closeErrorDialog);
        m_errorDialog = dialog;
        dialog->show();
        dialog->raise();
        dialog->activateWindow();
    }
    m_errorDialog->setMessageText(text);
    m_errorDialog->adjustSize();
}

void ScreenHandler::closeErrorDialog()
{
    NWT_TRACE("");
    m_errorDialog = nullptr;
}

void ScreenHandler::displayMessage(const QString& text)
{
    NWT_TRACE(text);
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

void ScreenHandler::MsgBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
    const QString& defaultButton, int reply)
{
    NWT_TRACE(title + QLatin1String(", ") + text + QLatin1String(", ") + icon + QLatin1String(", ") + buttons
        + QLatin1String(", ") + defaultButton + QLatin1String(", ") + QString::number(reply));
    const MessageBoxRequest request = MessageBoxRequest::read(buttons, defaultButton, icon);
    auto* box = new QMessageBox(request.icon, title, title, request.buttons);
    box->setObjectName(QStringLiteral("messageBox"));
    box->setInformativeText(text);
    if (request.defaultButton != QMessageBox::NoButton)
        box->setDefaultButton(request.defaultButton);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal without a nested event loop: the program's next commands queue behind the answer
    // instead of running inside the box.
    box->setWindowModality(Qt::ApplicationModal);
    if (reply != 0) {
        const int programId = pid;
        connect(box, &QMessageBox::finished, this, [this, box, programId] {
            const QString answer = MessageBoxRequest::answerOf(box->standardButton(box->clickedButton()));
            NWT_TRACE(answer);
            // The runtime waits for this answer alone; it is never held back.
            setServerWaiting(false);
            sendReply(MessageBoxRequest::replyText(answer, programId));
        });
    }
    m_messageBox = box;
    // Without a parent the box would open wherever the system puts new windows; the user looks
    // at the program's window.
    if (m_currentForm && !m_currentForm->isPlaceholder() && m_currentForm->isVisible()) {
        box->adjustSize();
        box->move(m_currentForm->frameGeometry().center() - box->rect().center());
    }
    box->show();
    box->raise();
    box->activateWindow();
}

// ---- PROMPT ------------------------------------------------------------------------------------

void ScreenHandler::createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
{
    NWT_TRACE(text + QLatin1String(", ") + QString::number(charMode) + QLatin1String(", ")
        + QString::number(fieldAttribute) + QLatin1String(", ") + style);
    closePrompt();
    QWidget* parent = m_currentForm && !m_currentForm->isPlaceholder() ? m_currentForm.data() : nullptr;
    auto* prompt = new Prompt(text, charMode != 0, fieldAttribute, style, parent, Qt::Dialog);
    prompt->setObjectName(QStringLiteral("prompt"));
    // Without a window to stand on, the PROMPT carries the program's notation itself.
    Nwt::setProgramEnvironment(prompt, m_environment);
    m_prompt = prompt;
    connect(prompt, &Prompt::sendDirect, this, &ScreenHandler::sendDirect);
    // A window shown for the first time after the prompt must not cover it.
    connect(this, &ScreenHandler::windowCreated, prompt, [prompt] {
        if (prompt->isVisible()) {
            prompt->raise();
            prompt->activateWindow();
        }
    });
    prompt->activateWindow();
    prompt->raise();
}

void ScreenHandler::closePrompt()
{
    if (!m_prompt)
        return;
    NWT_TRACE("");
    Prompt* prompt = m_prompt;
    m_prompt = nullptr;
    // Hidden first: a prompt that the program removes does not answer.
    prompt->hide();
    prompt->close();
    prompt->deleteLater();
}

// ---- the waiting indicator ---------------------------------------------------------------------

void ScreenHandler::startProtocolTimer()
{
    m_protocolTimerArmed = true;
    if (!m_protocolTimer) {
        m_protocolTimer = new QTimer(this);
        m_protocolTimer->setSingleShot(true);
        m_protocolTimer->setInterval(kProtocolTimeoutMs);
        connect(m_protocolTimer, &QTimer::timeout, this, &ScreenHandler::protocolTimeout, Qt::DirectConnection);
    }
    if (!m_protocolTimer->isActive())
        m_protocolTimer->start();
}

void ScreenHandler::protocolTimeout()
{
    NWT_TRACE(QString::number(m_protocolTimeouts));
    if (m_protocolTimeouts == 0 && m_protocolTimerArmed) {
        if (FglForm* target = messageTarget(); target && target->statusBar()) {
            m_waitingBar = target->statusBar();
            m_waitingBar->setMessageWithIcon(waitingText(), QStringLiteral("pics:progressbar.gif"));
        } else
            nwtDebug().noquote() << "The runtime is slow to answer; no window shows it";
    }
    ++m_protocolTimeouts;
}

void ScreenHandler::stopProtocolTimer()
{
    m_protocolTimerArmed = false;
    if (m_protocolTimer && m_protocolTimer->isActive())
        m_protocolTimer->stop();
    const bool shown = m_protocolTimeouts > 0;
    m_protocolTimeouts = 0;
    if (!shown)
        return;
    NWT_TRACE("");
    if (m_waitingBar)
        m_waitingBar->closeMessageWithIcon();
    m_waitingBar = nullptr;
}

// ---- end of the program ------------------------------------------------------------------------

void ScreenHandler::closeMessageWindows()
{
    closePrompt();
    if (m_messageBox) {
        // Nobody is left to read the answer.
        m_messageBox->disconnect(this);
        m_messageBox->close();
    }
    if (m_progress) {
        m_progress->hide();
        m_progress->deleteLater();
        m_progress = nullptr;
    }
}
