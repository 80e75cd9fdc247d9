#include "sshtunnel.h"

#include "common/trace.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutexLocker>
#include <cstring>

namespace {
// Received bytes the handler has not taken yet. Beyond this the tunnel leaves data in the channel,
// so a program that sends faster than the forms can follow is slowed down by the SSH window
// instead of filling memory.
constexpr qsizetype kMaxPending = 8 * 1024 * 1024;
constexpr int kReadSize = 64 * 1024;
// How long a closed channel waits for its last batch (which may wait for the GUI thread).
constexpr int kLastBatchWaitMs = 60 * 1000;
} // namespace

SSHTunnel::SSHTunnel(ssh_session session, QMutex* sessionLock, ssh_channel channel, QObject* parent)
    : QThread(parent)
    , m_session(session)
    , m_sessionLock(sessionLock)
    , m_channel(channel)
{
    NWT_TRACE("");
    std::memset(&m_callbacks, 0, sizeof m_callbacks);
    m_callbacks.userdata = this;
    m_callbacks.channel_data_function = &SSHTunnel::onData;
    m_callbacks.channel_eof_function = &SSHTunnel::onEof;
    m_callbacks.channel_close_function = &SSHTunnel::onClose;
    ssh_callbacks_init(&m_callbacks);
    ssh_set_channel_callbacks(m_channel, &m_callbacks);

    m_handler.setTunnel(this);
    // Emitted on the handler's worker thread once it has run everything it was given.
    connect(
            &m_handler, &ProtocolHandler::idle, &m_handler,
            [this] {
                QMutexLocker locker(&m_mutex);
                m_wake.wakeAll();
            },
            Qt::DirectConnection);
    // Replies of the screen handlers arrive on the GUI thread; the handler object must live there
    // so that they reach it directly.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        moveToThread(app->thread());
        m_handler.moveToThread(app->thread());
    }
}

SSHTunnel::~SSHTunnel()
{
    requestExit();
    wait();
}

int SSHTunnel::onData(ssh_session, ssh_channel, void* data, uint32_t len, int is_stderr, void* userdata)
{
    auto* self = static_cast<SSHTunnel*>(userdata);
    if (is_stderr)
        return int(len);
    QMutexLocker locker(&self->m_mutex);
    if (self->m_pending.size() >= kMaxPending) {
        self->m_stalled = true;
        return 0;
    }
    const bool first = self->m_pending.isEmpty();
    self->m_pending.append(static_cast<const char*>(data), qsizetype(len));
    // Only the first bytes of a batch can let the tunnel go on: while the handler is busy with the
    // last one, its idle signal wakes the tunnel. A wake-up per packet cost more than the copy.
    if (first)
        self->m_wake.wakeAll();
    return int(len);
}

void SSHTunnel::onEof(ssh_session, ssh_channel, void* userdata)
{
    auto* self = static_cast<SSHTunnel*>(userdata);
    QMutexLocker locker(&self->m_mutex);
    self->m_remoteClosed = true;
    self->m_wake.wakeAll();
}

void SSHTunnel::onClose(ssh_session session, ssh_channel channel, void* userdata) { onEof(session, channel, userdata); }

void SSHTunnel::sendData(const QString& text)
{
    QString reply = text;
    reply.replace(QLatin1String("&amp;#x0A;"), QLatin1String("&#x0A;"));
    if (!reply.isEmpty())
        reply += QLatin1Char('\n');
    sendBytes(m_handler.encodeReply(reply));
}

void SSHTunnel::sendBytes(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker locker(&m_mutex);
    m_outgoing.append(bytes);
    m_wake.wakeAll();
}

void SSHTunnel::requestExit()
{
    QMutexLocker locker(&m_mutex);
    m_exit = true;
    m_wake.wakeAll();
}

bool SSHTunnel::channelClosed() const
{
    QMutexLocker locker(&m_mutex);
    return m_remoteClosed;
}

void SSHTunnel::pullStalledData()
{
    QByteArray chunk(kReadSize, Qt::Uninitialized);
    {
        QMutexLocker locker(&m_mutex);
        m_stalled = false;
    }
    for (;;) {
        // The bytes read here go to the pending data before the session lock is given back: as
        // soon as the session thread has the lock it may deliver the bytes that follow them
        // through the data callback, and those must not overtake these.
        QMutexLocker sessionLocker(m_sessionLock);
        const int n = ssh_channel_read_nonblocking(m_channel, chunk.data(), chunk.size(), 0);
        QMutexLocker locker(&m_mutex);
        if (n == SSH_ERROR || n == SSH_EOF) {
            if (n == SSH_ERROR)
                nwtDebug().noquote() << "SSH Error 3: " << ssh_get_error(m_session);
            m_remoteClosed = true;
            return;
        }
        if (n <= 0)
            return;
        m_pending.append(chunk.constData(), n);
        if (m_pending.size() >= kMaxPending) {
            m_stalled = true;
            return;
        }
    }
}

bool SSHTunnel::writeOutgoing(const QByteArray& bytes)
{
    QMutexLocker sessionLocker(m_sessionLock);
    qsizetype written = 0;
    while (written < bytes.size()) {
        const int n = ssh_channel_write(m_channel, bytes.constData() + written, uint32_t(bytes.size() - written));
        if (n < 1) {
            nwtDebug() << "ERROR";
            return false;
        }
        written += n;
    }
    return true;
}

void SSHTunnel::closeChannel()
{
    QMutexLocker sessionLocker(m_sessionLock);
    if (!m_channel)
        return;
    ssh_remove_channel_callbacks(m_channel, &m_callbacks);
    if (ssh_channel_is_open(m_channel)) {
        ssh_channel_send_eof(m_channel);
        ssh_channel_close(m_channel);
    }
    ssh_channel_free(m_channel);
    m_channel = nullptr;
}

void SSHTunnel::run()
{
    NWT_TRACE(objectName());
    m_running.store(1);
    Q_EMIT bound();
    // Bytes that arrived between the accept and the callbacks wait in the channel.
    pullStalledData();

    bool writeFailed = false;
    for (;;) {
        QByteArray batch;
        QByteArray out;
        bool pull = false;
        bool finish = false;
        {
            QMutexLocker locker(&m_mutex);
            bool handlerIdle = m_handler.isIdle();
            for (;;) {
                const bool canFeed = !m_pending.isEmpty() && handlerIdle;
                const bool drained = m_pending.isEmpty() && handlerIdle;
                if (m_exit || canFeed || !m_outgoing.isEmpty() || (m_stalled && drained)
                    || (m_remoteClosed && drained))
                    break;
                m_wake.wait(&m_mutex);
                handlerIdle = m_handler.isIdle();
            }
            out.swap(m_outgoing);
            // One batch at a time: what arrives meanwhile gathers here, up to the limit that
            // leaves further data in the channel.
            if (!m_pending.isEmpty() && handlerIdle && !m_exit)
                batch.swap(m_pending);
            pull = m_stalled && m_pending.isEmpty() && !m_exit;
            finish = m_exit || (m_remoteClosed && !m_stalled && batch.isEmpty() && handlerIdle);
        }
        if (!out.isEmpty() && !writeFailed)
            writeFailed = !writeOutgoing(out);
        if (!batch.isEmpty())
            m_handler.feed(batch);
        if (pull)
            pullStalledData();
        if (finish)
            break;
    }

    // The program closed the connection (or the session ends): let the last batch finish, send
    // what it answered, then close the channel and the program's windows. A session that ends
    // stops the batch at its next command instead.
    bool exiting;
    {
        QMutexLocker locker(&m_mutex);
        exiting = m_exit;
    }
    if (exiting)
        m_handler.shutdown();
    if (!m_handler.waitUntilIdle(kLastBatchWaitMs)) {
        qWarning("SSH tunnel: the last batch did not end in time; stopping it");
        m_handler.shutdown();
        m_handler.waitUntilIdle(kLastBatchWaitMs);
    }
    QByteArray out;
    {
        QMutexLocker locker(&m_mutex);
        out.swap(m_outgoing);
    }
    if (!out.isEmpty() && !writeFailed)
        writeOutgoing(out);
    closeChannel();
    m_handler.closeAllScreenHandler();
}
