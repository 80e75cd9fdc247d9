#pragma once
// One TCP connection to a 4GL program: accepted by ClientTcp, or opened by the login window to a
// program launcher (then it answers the launcher's USER?/PASSWORD?/PROGRAMNAME? itself).
#include "protocolhandler.h"

#include <QTcpSocket>

class ClientSocket : public QTcpSocket {
    Q_OBJECT
public:
    // Without a parent the socket is an outgoing connection and writes its replies itself.
    ClientSocket(QObject* parent, const QString& name, const QString& password, const QString& program);
    ~ClientSocket() override;

    ProtocolHandler* protocolHandler() { return &m_handler; }
    QString encodingName() const { return m_handler.encodingName(); }

    // A held connection reads nothing: what the peer sends waits in the socket until release(),
    // and is never read when the connection is refused.
    void hold() { m_held = true; }
    void release();

public Q_SLOTS:
    void readClient();
    // A reply on an outgoing connection: line feeds removed, no terminator.
    void makeOwnResponse(const QString& qs_replyString);

Q_SIGNALS:
    void makeResponse(QString qs_replyString);

private:
    void peerClosed();

    ProtocolHandler m_handler;
    QByteArray m_partialLine; // bytes after the last line feed, completed by later reads
    bool m_held = false;
};
