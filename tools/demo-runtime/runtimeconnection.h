#pragma once
#include "reply.h"
#include "replyreader.h"

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

class Envelope;

// The runtime's end of one connection to the client. Calls block: a 4GL program waits for its
// answer before it goes on, and so does this peer.
class RuntimeConnection
{
public:
    enum class Wait { Ok, Timeout, Closed };

    RuntimeConnection();
    ~RuntimeConnection();
    RuntimeConnection(const RuntimeConnection&) = delete;
    RuntimeConnection& operator=(const RuntimeConnection&) = delete;

    // Connects, retrying until `retryMs` has passed (the client may still be starting).
    bool connectTo(const QString& host, quint16 port, int retryMs);
    // Takes over an accepted socket (launcher mode).
    void adopt(QTcpSocket* socket);
    bool isOpen() const;
    void close();
    QString errorString() const { return m_error; }

    // Traffic goes to standard error with "<< " for sent and ">> " for received text.
    void setVerbose(bool verbose) { m_verbose = verbose; }

    bool sendLine(const QString& word);
    bool sendBytes(const QByteArray& bytes);
    bool sendEnvelope(const Envelope& envelope);

    // Waits for the next TRIGGERED element; timeoutMs < 0 waits as long as the connection lives.
    Wait waitReply(Reply* reply, int timeoutMs);
    // Waits for an answer to a handshake word: one line, or whatever arrived when the client
    // writes its answers without a terminator (it does so on connections it opened itself).
    Wait waitAnswer(QString* answer, int timeoutMs);
    // Sends "PROTOCOL?" and checks the "UIVERSION" answer.
    bool handshake(int timeoutMs);

    ReplyReader& reader() { return m_reader; }

private:
    Wait fill(int timeoutMs);

    QTcpSocket* m_socket = nullptr;
    ReplyReader m_reader;
    QString m_error;
    bool m_verbose = false;
};
