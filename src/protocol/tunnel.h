#pragma once
// A transport that replies go to directly (the SSH tunnel). Accepted and outgoing TCP
// connections have none; their replies travel through signals instead.
#include <QByteArray>
#include <QString>

class Tunnel {
public:
    virtual ~Tunnel() = default;
    // One reply: encoded with the connection's codec and terminated as the transport requires.
    virtual void sendData(const QString& text) = 0;
    // Raw bytes written as they are (file chunks).
    virtual void sendBytes(const QByteArray& bytes) = 0;
};
