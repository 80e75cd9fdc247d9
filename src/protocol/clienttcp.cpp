#include "clienttcp.h"

#include "allowedhosts.h"
#include "clientsocket.h"
#include "common/settings.h"
#include "common/trace.h"

#include <QCoreApplication>
#include <QDebug>

namespace {
ClientTcp::DebugWindowFactory& installedDebugWindowFactory()
{
    static ClientTcp::DebugWindowFactory factory;
    return factory;
}
} // namespace

ClientTcp::ClientTcp(QObject* parent)
    : QTcpServer(parent)
{
}

ClientTcp::~ClientTcp()
{
    // A socket still connected when it is destroyed announces its disconnection from the base
    // class's destructor, when its own slots would run on a half-destroyed object. Closed here,
    // while it is whole, it ends the usual way and is then deleted with its parent.
    for (ClientSocket* socket : sockets())
        socket->abort();
}

void ClientTcp::setDebugWindowFactory(DebugWindowFactory factory)
{
    installedDebugWindowFactory() = std::move(factory);
}

ClientTcp::DebugWindowFactory ClientTcp::debugWindowFactory()
{
    return installedDebugWindowFactory();
}

void ClientTcp::setDebugModus(bool debugModus, QWidget* parent)
{
    NWT_TRACE(QString::number(debugModus));
    // Made when first shown: the window may come from a library that is loaded only then. A copy
    // of the factory, since a factory may install another one while it runs.
    const DebugWindowFactory factory = installedDebugWindowFactory();
    if (!m_debugWindow && debugModus && factory)
        m_debugWindow = factory(parent, [listener = QPointer<ClientTcp>(this)] {
            // The window may outlive the listener: its parent is the main window.
            if (listener)
                Q_EMIT listener->debugWindowClosed();
        });
    if (TrafficView* view = trafficView(); view && debugModus)
        view->showTraffic();
}

QList<ClientSocket*> ClientTcp::sockets() const
{
    QList<ClientSocket*> result;
    for (const auto& socket : m_sockets)
        if (socket)
            result.append(socket);
    return result;
}

QString ClientTcp::allowedHostsSetting()
{
    return Nwt::setting(Nwt::Settings::allowedHosts);
}

namespace {
ClientTcp::PeerQuestion& peerQuestion()
{
    static ClientTcp::PeerQuestion question;
    return question;
}
} // namespace

void ClientTcp::setPeerQuestion(PeerQuestion question) { peerQuestion() = std::move(question); }

int ClientTcp::heldCount() const
{
    int count = 0;
    for (const auto& sockets : m_held)
        for (const auto& socket : sockets)
            count += socket ? 1 : 0;
    return count;
}

void ClientTcp::incomingConnection(qintptr socketDescriptor)
{
    NWT_TRACE(QString::number(socketDescriptor));
    auto* socket = new ClientSocket(this, QString(), QString(), QString());
    // Nothing is read before the peer is known.
    socket->hold();
    const AllowedHosts allowed(allowedHostsSetting());
    if (!allowed.invalidEntries().isEmpty())
        nwtWarning().noquote() << "allowedHosts: ignoring" << allowed.invalidEntries().join(QStringLiteral(", "));
    if (!socket->setSocketDescriptor(socketDescriptor, QAbstractSocket::ConnectedState, QIODevice::ReadWrite)) {
        nwtWarning().noquote() << "Connection could not be taken:" << socket->errorString();
        socket->deleteLater();
        return;
    }
    const QHostAddress address = socket->peerAddress();
    switch (PeerTrust::verdict(address)) {
    case PeerTrust::Verdict::Accept:
        accept(socket);
        return;
    case PeerTrust::Verdict::Refuse:
        refuse(socket, QStringLiteral("refused by the user in this session"));
        return;
    case PeerTrust::Verdict::Ask:
        break;
    }
    if (!peerQuestion()) {
        refuse(socket, QStringLiteral("not an allowed host, and nobody to ask"));
        return;
    }
    const QString key = PeerTrust::displayAddress(address);
    nwtDebug().noquote() << "Connection from" << socket->peerAddress().toString() << "held: asking the user";
    auto& held = m_held[key];
    held.removeAll(nullptr);
    held.append(socket);
    if (held.size() > 1)
        return; // the question is already open
    QPointer<ClientTcp> self(this);
    peerQuestion()(address, [self, key](PeerTrust::Answer answer) {
        if (self)
            self->answered(key, answer);
    });
}

void ClientTcp::answered(const QString& peer, PeerTrust::Answer answer)
{
    const QList<QPointer<ClientSocket>> sockets = m_held.take(peer);
    if (sockets.isEmpty())
        return;
    PeerTrust::remember(QHostAddress(peer), answer);
    for (const auto& socket : sockets) {
        if (!socket)
            continue;
        if (answer == PeerTrust::Answer::Refuse)
            refuse(socket, QStringLiteral("refused by the user"));
        else
            accept(socket);
    }
}

void ClientTcp::refuse(ClientSocket* socket, const QString& why)
{
    // Before a single byte is read: a refused peer never reaches the protocol.
    nwtWarning().noquote() << "Connection from" << socket->peerAddress().toString() << "refused:" << why;
    ++m_refusedCount;
    socket->abort();
    socket->deleteLater();
}

void ClientTcp::accept(ClientSocket* socket)
{
    // A debug message, not an info one: the log keeps debug messages and warnings.
    nwtDebug().noquote() << "Connection from" << socket->peerAddress().toString() << "accepted";
    ProtocolHandler* handler = socket->protocolHandler();
    handler->setTunnel(nullptr);
    m_sockets.removeAll(nullptr);
    m_sockets.append(socket);
    m_lastSocket = socket;
    ++m_connectionCount;
    if (TrafficView* view = trafficView())
        connect(
            handler, &ProtocolHandler::debugtext, m_debugWindow, [view](const QString& text) { view->debugOut(text); });
    connect(socket, &ClientSocket::makeResponse, this, &ClientTcp::clientReturn);
    connect(socket, &QTcpSocket::disconnected, this, &ClientTcp::socketDisconnected);
    handler->applyDebugSwitches(QCoreApplication::arguments());
    socket->release();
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
