#include "screen/replypath.h"

#include "common/trace.h"
#include "protocol/frontcalldispatcher.h"
#include "protocol/replysink.h"
#include "screen/screenparts.h"

#include <QThread>

ReplyPath::ReplyPath(
    ServerWait& wait, std::function<QObject*()> replyTarget, std::function<int()> programId, QObject* parent)
    : QObject(parent)
    , m_wait(wait)
    , m_replyTarget(std::move(replyTarget))
    , m_programId(std::move(programId))
{
}

void ReplyPath::sendReply(const QString& text)
{
    NWT_TRACE(text);
    Q_EMIT replyLeaving();
    if (auto* target = qobject_cast<ReplySink*>(m_replyTarget ? m_replyTarget() : nullptr))
        target->fglFormResponse(text);
    else
        Q_EMIT replyReady(text);
}

void ReplyPath::sendFrontCallValue(const QString& value)
{
    sendReply(FrontCallDispatcher::asyncReply(value));
}

void ReplyPath::sendAnswer(const QString& text)
{
    m_wait.setServerWaiting(false);
    sendReply(text);
}

void ReplyPath::sendDirect(const QString& qs_replyString)
{
    if (QThread::currentThread() != thread()) {
        // The front-call dispatcher calls from the protocol thread; the flag and the queue belong
        // to this thread, and the reply must follow the operations queued before it.
        QMetaObject::invokeMethod(
            this, [this, qs_replyString] { sendDirect(qs_replyString); }, Qt::QueuedConnection);
        return;
    }
    NWT_TRACE(qs_replyString);
    if (m_wait.hasCurrentWindow() && !m_wait.serverWaiting()) {
        // The runtime is not reading replies now; the next waitForEvent sends it first.
        m_held.append(qs_replyString);
        return;
    }
    m_wait.setServerWaiting(false);
    sendReply(qs_replyString);
}

bool ReplyPath::sendHeldReply()
{
    if (m_held.isEmpty())
        return false;
    m_wait.setServerWaiting(true);
    sendDirect(m_held.takeFirst());
    return true;
}
