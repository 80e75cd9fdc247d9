/*
 * Runs blocking traffic over one owned QTcpSocket and feeds what arrives to m_reader. fill() does
 * the one read from the socket; waitReply and waitAnswer first look at what the reader already
 * holds and call fill() until they have a result, the connection ends or time runs out. Bytes not
 * yet used stay in the reader for the next call. connectTo or adopt must come first: without a
 * socket, sending fails and fill() reports Closed.
 */
#include "runtimeconnection.h"

#include "common/trace.h"
#include "envelope.h"

#include <QDeadlineTimer>
#include <QThread>
#include <cstdio>

RuntimeConnection::RuntimeConnection() = default;

RuntimeConnection::~RuntimeConnection()
{
    close();
    delete m_socket;
}

bool RuntimeConnection::connectTo(const QString& host, quint16 port, int retryMs)
{
    NWT_TRACE(QStringLiteral("QString host=%1, quint16 port=%2, int retryMs=%3").arg(host).arg(port).arg(retryMs));
    delete m_socket;
    m_socket = new QTcpSocket;
    // One attempt is made even with retryMs 0, and it gets at least 100 ms; with 5000 the first
    // attempt may take 3000 and later ones only what is left.
    QDeadlineTimer deadline(qMax(0, retryMs));
    for (;;) {
        m_socket->connectToHost(host, port);
        if (m_socket->waitForConnected(qBound(100, int(deadline.remainingTime()), 3000)))
            return true;
        m_error = QStringLiteral("cannot connect to %1:%2: %3").arg(host).arg(port).arg(m_socket->errorString());
        m_socket->abort();
        if (deadline.hasExpired())
            return false;
        // A refused connection fails at once, so the pause keeps the loop from spinning.
        QThread::msleep(250);
    }
}

void RuntimeConnection::adopt(QTcpSocket* socket)
{
    delete m_socket;
    m_socket = socket;
    // An accepted socket is normally a child of its QTcpServer; without a parent, this object
    // alone deletes it.
    m_socket->setParent(nullptr);
}

bool RuntimeConnection::isOpen() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RuntimeConnection::close()
{
    if (!m_socket)
        return;
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->flush();
        m_socket->disconnectFromHost();
        // With nothing left to send, the socket may be unconnected already.
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(2000);
    }
}

bool RuntimeConnection::sendBytes(const QByteArray& bytes)
{
    if (!isOpen()) {
        m_error = QStringLiteral("connection closed");
        return false;
    }
    if (m_verbose)
        std::fprintf(stderr, "<< %s%s", bytes.left(2000).constData(), bytes.size() > 2000 ? "...\n" : "");
    m_socket->write(bytes);
    // write() only queues the bytes. The 30 s apply to each wait, not to the whole envelope, so a
    // large one may take longer while bytes keep going out.
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(30000)) {
            m_error = QStringLiteral("cannot send: %1").arg(m_socket->errorString());
            return false;
        }
    }
    return true;
}

bool RuntimeConnection::sendLine(const QString& word)
{
    NWT_TRACE(QStringLiteral("QString word=%1").arg(word));
    return sendBytes(word.toUtf8() + '\n');
}

bool RuntimeConnection::sendEnvelope(const Envelope& envelope)
{
    const QByteArray bytes = envelope.toBytes();
    if (!sendBytes(bytes))
        return false;
    // The switch comes before a reply to this envelope can be cut from the reader; later envelopes
    // do not turn it off.
    if (Envelope::announcesUtf8(bytes))
        m_reader.setUtf8(true);
    return true;
}

RuntimeConnection::Wait RuntimeConnection::fill(int timeoutMs)
{
    if (!m_socket)
        return Wait::Closed;
    // Bytes already received are handed over before the state is looked at, so replies sent just
    // before the client closed are still delivered.
    if (m_socket->bytesAvailable() == 0) {
        if (m_socket->state() != QAbstractSocket::ConnectedState)
            return Wait::Closed;
        if (!m_socket->waitForReadyRead(timeoutMs)) {
            if (m_socket->state() != QAbstractSocket::ConnectedState)
                return Wait::Closed;
            return Wait::Timeout;
        }
    }
    const QByteArray bytes = m_socket->readAll();
    if (m_verbose)
        std::fprintf(stderr, ">> %s\n", bytes.constData());
    m_reader.append(bytes);
    return Wait::Ok;
}

RuntimeConnection::Wait RuntimeConnection::waitReply(Reply* reply, int timeoutMs)
{
    NWT_TRACE(QStringLiteral("Reply* reply, int timeoutMs=%1").arg(timeoutMs));
    QDeadlineTimer deadline = timeoutMs < 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(timeoutMs);
    for (;;) {
        QString element;
        if (m_reader.takeElement(&element)) {
            *reply = Reply::parse(element);
            return Wait::Ok;
        }
        // Waiting goes in slices of at most 1 s: 2500 ms become 1000, 1000 and about 500. A slice
        // that times out ends the call only once the deadline has passed.
        const int slice = deadline.isForever() ? 1000 : int(qMin<qint64>(deadline.remainingTime(), 1000));
        const Wait w = fill(slice);
        if (w == Wait::Closed) {
            m_error = QStringLiteral("the client closed the connection");
            return w;
        }
        if (w == Wait::Timeout && deadline.hasExpired())
            return w;
    }
}

RuntimeConnection::Wait RuntimeConnection::waitAnswer(QString* answer, int timeoutMs)
{
    NWT_TRACE(QStringLiteral("QString* answer, int timeoutMs=%1").arg(timeoutMs));
    QDeadlineTimer deadline(timeoutMs);
    while (m_reader.isEmpty()) {
        const Wait w = fill(int(qMax<qint64>(1, deadline.remainingTime())));
        if (w == Wait::Closed)
            return w;
        if (w == Wait::Timeout && deadline.hasExpired())
            return w;
    }
    if (m_reader.takeLine(answer))
        return Wait::Ok;
    // No terminator: the client writes each answer in one piece; a short quiet time ends it.
    while (fill(150) == Wait::Ok && !m_reader.pending().contains('\n')) {
    }
    // A line feed may have come during the quiet time; then only that line is taken and the rest
    // stays buffered.
    if (!m_reader.takeLine(answer))
        *answer = m_reader.takeAll();
    return Wait::Ok;
}

bool RuntimeConnection::handshake(int timeoutMs)
{
    NWT_TRACE(QStringLiteral("int timeoutMs=%1").arg(timeoutMs));
    if (!sendLine(QStringLiteral("PROTOCOL?")))
        return false;
    QString answer;
    const Wait w = waitAnswer(&answer, timeoutMs);
    if (w != Wait::Ok) {
        m_error = w == Wait::Timeout ? QStringLiteral("no answer to PROTOCOL?") : QStringLiteral("the client closed the connection");
        return false;
    }
    if (!answer.trimmed().startsWith(QLatin1String("UIVERSION"))) {
        m_error = QStringLiteral("unexpected answer to PROTOCOL?: %1").arg(answer);
        return false;
    }
    return true;
}
