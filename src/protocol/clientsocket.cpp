#include "clientsocket.h"

#include "common/trace.h"
#include "screenoperations.h"
#include "screenregistry.h"

ClientSocket::ClientSocket(QObject* parent, const QString& name, const QString& password, const QString& program)
    : QTcpSocket(parent)
    , m_handler(nullptr, name, password, program)
{
    NWT_TRACE(name + QLatin1String(", ") + program);
    if (ScreenRegistry* registry = ScreenRegistry::instance()) {
        const auto handlers = registry->screenHandlers();
        if (!handlers.isEmpty() && handlers.last()) {
            ScreenOperations* last = handlers.last();
            QMetaObject::invokeMethod(
                last, [last] { last->stopProtocolTimer(); }, Qt::QueuedConnection);
        }
    }
    connect(this, &QTcpSocket::readyRead, this, &ClientSocket::readClient);
    connect(this, &QTcpSocket::disconnected, this, &ClientSocket::peerClosed);
    connect(&m_handler, &ProtocolHandler::makeResponse, this, &ClientSocket::makeResponse);
    if (!parent)
        connect(&m_handler, &ProtocolHandler::makeResponse, this, &ClientSocket::makeOwnResponse);
}

ClientSocket::~ClientSocket()
{
    NWT_TRACE("");
    m_handler.shutdown();
    m_handler.wait();
    m_handler.closeAllScreenHandler();
}

void ClientSocket::readClient()
{
    // Only complete lines go to the protocol; the search for the last line feed looks at the new
    // bytes only, so a long envelope arriving in pieces costs linear time.
    const QByteArray data = readAll();
    const qsizetype lastLineFeed = data.lastIndexOf('\n');
    if (lastLineFeed < 0) {
        m_partialLine.append(data);
        return;
    }
    QByteArray lines = std::move(m_partialLine);
    lines.append(data.constData(), lastLineFeed + 1);
    m_partialLine = data.mid(lastLineFeed + 1);
    if (lines.isEmpty())
        return;
    // A batch still running picks the bytes up when it finishes: no waiting on the GUI thread.
    m_handler.feed(lines);
}

void ClientSocket::makeOwnResponse(const QString& qs_replyString)
{
    NWT_TRACE(qs_replyString);
    QString text = qs_replyString;
    text.remove(QLatin1Char('\n'));
    write(m_handler.encodeReply(text));
}

void ClientSocket::peerClosed()
{
    // Everything received before the close is still executed (a program stop is often the last
    // thing a program sends); the socket goes when its handler is idle. Waiting for it on the GUI
    // thread could deadlock with a batch that waits for a new screen handler.
    if (bytesAvailable() > 0)
        readClient();
    deleteWhenIdle();
}

void ClientSocket::deleteWhenIdle()
{
    if (m_deleteScheduled)
        return;
    m_handler.wait(50); // a batch that just reported its end
    if (m_handler.isRunning() || m_handler.hasPendingData()) {
        if (!m_waitingForIdle) {
            m_waitingForIdle = true;
            connect(&m_handler, &QThread::finished, this, &ClientSocket::deleteWhenIdle, Qt::QueuedConnection);
        }
        if (!m_handler.isRunning())
            m_handler.start();
        return;
    }
    m_deleteScheduled = true;
    deleteLater();
}
