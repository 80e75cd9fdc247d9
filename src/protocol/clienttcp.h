#pragma once
// The local listener (port 1350 and the "-p" port): every accepted connection becomes one
// ClientSocket with its own ProtocolHandler. The listener takes connections on every address, so
// the local setting "allowedHosts" says which peers may talk to it; others are closed before the
// handshake.
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <functional>

#include "clientsocket.h"
class QWidget;

class ClientTcp : public QTcpServer {
    Q_OBJECT
public:
    explicit ClientTcp(QObject* parent);
    ~ClientTcp() override;

    // The debug window lives in the widget layer. It registers a factory that creates it with the
    // given parent (and connects its debugClose() to the parent); the window must offer the slot
    // debugOut(QString) and the slot show().
    using DebugWindowFactory = std::function<QObject*(QWidget* parent)>;
    static void setDebugWindowFactory(DebugWindowFactory factory);

    // Creates the debug window (once) and shows it when debugModus is set.
    void setDebugModus(bool debugModus, QWidget* parent);
    QObject* debugWindow() const { return m_debugWindow; }

    ClientSocket* lastSocket() const { return m_lastSocket; }
    QList<ClientSocket*> sockets() const;
    int connectionCount() const { return m_connectionCount; }
    int replyCount() const { return m_replyCount; }
    int refusedCount() const { return m_refusedCount; }

    // The local setting "allowedHosts" (addresses and networks); empty when everyone may connect.
    static QString allowedHostsSetting();

public Q_SLOTS:
    void clientReturn(QString qs_returnString);
    // Writes one reply, terminated by a line feed, to the socket that sent it.
    void replyWith(QString qs_replyString);
    void socketDisconnected();

protected:
    void incomingConnection(qintptr socketDescriptor) override;

private:
    void reply(ClientSocket* socket, const QString& text);

    QPointer<ClientSocket> m_lastSocket;
    QList<QPointer<ClientSocket>> m_sockets;
    int m_connectionCount = 0;
    int m_replyCount = 0;
    int m_refusedCount = 0;
    QPointer<QObject> m_debugWindow;
};
