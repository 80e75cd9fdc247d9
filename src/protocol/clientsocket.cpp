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
    connect(&m_handler, &ProtocolHandler::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    if (!parent)
        connect(&m_handler, &ProtocolHandler::makeResponse, this, &ClientSocket::makeOwnResponse);
}

ClientSocket::~ClientSocket()
{
    NWT_TRACE("");
    // The socket's own destructor reports the disconnection after the handler is gone.
    disconnect(this, &QTcpSocket::disconnected, this, &ClientSocket::peerClosed);
    // The worker stops at its next command; the handler's destructor then joins it.
    m_handler.shutdown();
    m_handler.closeAllScreenHandler();
}

void ClientSocket::release()
{
    m_held = false;
    if (bytesAvailable() > 0)
        readClient();
}

void ClientSocket::readClient()
{
    if (m_held)
        return;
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
    // Queued to the connection's worker; nothing here waits for it.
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
    // thing a program sends); the socket goes once the worker reports that it has run it all.
    if (bytesAvailable() > 0)
        readClient();
    m_handler.finishInput();
}
