#pragma once
// The local listener (port 1350 and the "-p" port): every accepted connection becomes one
// ClientSocket with its own ProtocolHandler. The listener takes connections on every address, so
// PeerTrust says which peers may talk to it: a peer it does not know is held before the handshake
// while the user is asked, a refused one is closed without a byte read.
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <functional>

#include "clientsocket.h"
#include "peertrust.h"
#include "trafficview.h"

#include <QHash>
class QWidget;

class ClientTcp : public QTcpServer {
    Q_OBJECT
public:
    explicit ClientTcp(QObject* parent);
    ~ClientTcp() override;

    // The debug window lives in the widget layer. It registers a factory that creates it with the
    // given parent and calls closed whenever the user closes it; the window is a TrafficView.
    using DebugWindowFactory = std::function<QObject*(QWidget* parent, std::function<void()> closed)>;
    static void setDebugWindowFactory(DebugWindowFactory factory);
    static DebugWindowFactory debugWindowFactory();

    // Creates the debug window (once, when it is first shown) and shows it when debugModus is set.
    void setDebugModus(bool debugModus, QWidget* parent);
    QObject* debugWindow() const { return m_debugWindow; }
    // The debug window as the traffic it shows; none before it is made.
    TrafficView* trafficView() const { return qobject_cast<TrafficView*>(m_debugWindow.data()); }

    ClientSocket* lastSocket() const { return m_lastSocket; }
    QList<ClientSocket*> sockets() const;
    int connectionCount() const { return m_connectionCount; }
    int replyCount() const { return m_replyCount; }
    int refusedCount() const { return m_refusedCount; }

    // The local setting "allowedHosts" (addresses and networks, "*" for everyone).
    static QString allowedHostsSetting();

    // Asks the user whether programs from peer may open windows here; answer is called once, on
    // the listener's thread, with the choice. Without a question installed, a host that needs
    // one is refused.
    using PeerQuestion
        = std::function<void(const QHostAddress& peer, const std::function<void(PeerTrust::Answer)>& answer)>;
    static void setPeerQuestion(PeerQuestion question);
    // Connections waiting for the user's answer.
    int heldCount() const;

Q_SIGNALS:
    // The user closed the debug window.
    void debugWindowClosed();

public Q_SLOTS:
    void clientReturn(QString qs_returnString);
    // Writes one reply, terminated by a line feed, to the socket that sent it.
    void replyWith(QString qs_replyString);
    void socketDisconnected();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void reply(ClientSocket* socket, const QString& text);
    void accept(ClientSocket* socket);
    void refuse(ClientSocket* socket, const QString& why);
    void answered(const QString& peer, PeerTrust::Answer answer);

    QPointer<ClientSocket> m_lastSocket;
    QList<QPointer<ClientSocket>> m_sockets;
    int m_connectionCount = 0;
    int m_replyCount = 0;
    int m_refusedCount = 0;
    // Held connections by the peer's address: one question per host, however many connections.
    QHash<QString, QList<QPointer<ClientSocket>>> m_held;
    QPointer<QObject> m_debugWindow;
};
