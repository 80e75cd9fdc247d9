#include "clienttcp.h"

#include "clientsocket.h"
#include "common/trace.h"

#include <QCoreApplication>

namespace {
ClientTcp::DebugWindowFactory& debugWindowFactory()
{
    static ClientTcp::DebugWindowFactory factory;
    return factory;
}
} // namespace

ClientTcp::ClientTcp(QObject* parent)
    : QTcpServer(parent)
{
}

ClientTcp::~ClientTcp() = default;

void ClientTcp::setDebugWindowFactory(DebugWindowFactory factory)
{
    debugWindowFactory() = std::move(factory);
}

void ClientTcp::setDebugModus(bool debugModus, QWidget* parent)
{
    NWT_TRACE(QString::number(debugModus));
    if (!m_debugWindow && debugWindowFactory())
        m_debugWindow = debugWindowFactory()(parent);
    if (m_debugWindow && debugModus)
        QMetaObject::invokeMethod(m_debugWindow, "show");
}

QList<ClientSocket*> ClientTcp::sockets() const
{
    QList<ClientSocket*> result;
    for (const auto& socket : m_sockets)
        if (socket)
            result.append(socket);
    return result;
}

void ClientTcp::incomingConnection(qintptr socketDescriptor)
{
    NWT_TRACE(QString::number(socketDescriptor));
    auto* socket = new ClientSocket(this, QString(), QString(), QString());
    ProtocolHandler* handler = socket->protocolHandler();
    handler->setTunnel(nullptr);
    m_sockets.removeAll(nullptr);
    m_sockets.append(socket);
    m_lastSocket = socket;
    ++m_connectionCount;
    if (m_debugWindow)
        connect(handler, SIGNAL(debugtext(QString)), m_debugWindow, SLOT(debugOut(QString)));
    connect(socket, &ClientSocket::makeResponse, this, &ClientTcp::clientReturn);
    connect(socket, &QTcpSocket::disconnected, this, &ClientTcp::socketDisconnected);
    socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite);
    handler->applyDebugSwitches(QCoreApplication::arguments());
}

void ClientTcp::clientReturn(QString qs_returnString)
{
    reply(qobject_cast<ClientSocket*>(sender()), qs_returnString);
}

void ClientTcp::replyWith(QString qs_replyString)
{
    reply(qobject_cast<ClientSocket*>(sender()), qs_replyString);
}

void ClientTcp::reply(ClientSocket* socket, const QString& text)
{
    NWT_TRACE(text);
    if (!socket)
        return;
    ++m_replyCount;
    socket->write(socket->protocolHandler()->encodeReply(text + QLatin1Char('\n')));
}

void ClientTcp::socketDisconnected()
{
    NWT_TRACE("");
    if (sender() == m_lastSocket)
        m_lastSocket = nullptr;
}
