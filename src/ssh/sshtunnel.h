#pragma once
// One forwarded connection of the 4GL program: pumps the bytes of its SSH channel into its own
// ProtocolHandler and writes the handler's replies back. The session thread reads the socket;
// whatever thread consumes a packet of this channel hands it over through the channel callbacks,
// so the tunnel sleeps on a condition until there is work and never polls.
#include "protocol/protocolhandler.h"
#include "protocol/tunnel.h"

#include <QByteArray>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>

class SSHTunnel : public QThread, public Tunnel {
    Q_OBJECT
public:
    // Called by the session thread with the session lock held, right after the channel was
    // accepted, so that no byte of the channel can slip past the callbacks.
    SSHTunnel(ssh_session session, QMutex* sessionLock, ssh_channel channel, QObject* parent = nullptr);
    ~SSHTunnel() override;

    ProtocolHandler* handler() { return &m_handler; }

    // Tunnel: replies of the protocol handler (any thread).
    void sendData(const QString& text) override;
    void sendBytes(const QByteArray& bytes) override;

    // Thread-safe: the session ends; the tunnel closes its channel and stops.
    void requestExit();
    // The session is gone: the tunnel must not touch libssh any more.
    void clearSessionLock();
    bool channelClosed() const;
    int running() const { return m_running.load(); }

Q_SIGNALS:
    void bound();

protected:
    void run() override;

private:
    static int onData(ssh_session, ssh_channel, void* data, uint32_t len, int is_stderr, void* userdata);
    static void onEof(ssh_session, ssh_channel, void* userdata);
    static void onClose(ssh_session, ssh_channel, void* userdata);
    void pullStalledData();
    bool writeOutgoing(const QByteArray& bytes);
    void closeChannel();

    ssh_session m_session;
    QMutex* m_sessionLock;
    ssh_channel m_channel;
    struct ssh_channel_callbacks_struct m_callbacks;
    ProtocolHandler m_handler;

    // Guards everything below; never held while calling libssh.
    mutable QMutex m_mutex;
    QWaitCondition m_wake;
    QByteArray m_pending; // received, not yet given to the handler
    QByteArray m_outgoing; // replies, not yet written
    bool m_stalled = false; // the channel holds data the tunnel refused for now
    bool m_remoteClosed = false;
    bool m_exit = false;
    bool m_noSession = false;
    std::atomic<int> m_running { 0 };
};
