#pragma once
// A small stand-in for the client, for the runtime's tests: it listens on a free loopback port,
// answers "PROTOCOL?", records every line the runtime sends and answers lines that match its
// rules in order. It runs on its own thread so that the runtime may block in the test thread.
#include <QByteArray>
#include <QCryptographicHash>
#include <QList>
#include <QMutex>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <atomic>
#include <thread>

class FakeClient
{
public:
    struct Rule
    {
        QString pattern;  // a line of the runtime that matches it is answered
        // sent as is; "{close}" closes the connection; "{echofile}" and "{damagefile}" answer a
        // REQUESTFILE with the last FILE sent (damaged), "{md5file}" gives its MD5 as a front-call
        // result; empty sends nothing
        QByteArray reply;
    };

    explicit FakeClient(QList<Rule> rules, bool answerProtocol = true, quint16 port = 0)
        : m_rules(std::move(rules)), m_answerProtocol(answerProtocol), m_wantedPort(port)
    {
    }
    ~FakeClient() { stop(); }

    // Starts listening; returns the port (0 when listening failed).
    quint16 start(int acceptTimeoutMs = 20000)
    {
        m_thread = std::thread([this, acceptTimeoutMs] { run(acceptTimeoutMs); });
        m_ready.acquire();
        return m_port;
    }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    QStringList lines() const
    {
        QMutexLocker lock(&m_mutex);
        return m_lines;
    }
    int rulesLeft() const { return m_rulesLeft; }
    bool connected() const { return m_connected; }

private:
    void run(int acceptTimeoutMs)
    {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, m_wantedPort)) {
            m_ready.release();
            return;
        }
        m_port = server.serverPort();
        m_ready.release();
        if (!server.waitForNewConnection(acceptTimeoutMs))
            return;
        QTcpSocket* socket = server.nextPendingConnection();
        m_connected = true;
        QByteArray buffer;
        m_rulesLeft = int(m_rules.size());
        while (!m_stop && socket->state() == QAbstractSocket::ConnectedState) {
            if (!socket->waitForReadyRead(50) && socket->bytesAvailable() == 0)
                continue;
            buffer += socket->readAll();
            qsizetype lf;
            while ((lf = buffer.indexOf('\n')) >= 0) {
                const QString line = QString::fromUtf8(buffer.left(lf));
                buffer.remove(0, lf + 1);
                {
                    QMutexLocker lock(&m_mutex);
                    m_lines.append(line);
                }
                if (line.contains(QLatin1String("<FILE NAME=")))
                    m_lastFileLine = line;
                if (m_answerProtocol && line == QLatin1String("PROTOCOL?")) {
                    socket->write("UIVERSION 1.0\n");
                    socket->flush();
                    continue;
                }
                if (!m_rules.isEmpty() && QRegularExpression(m_rules.first().pattern).match(line).hasMatch()) {
                    const QByteArray reply = m_rules.takeFirst().reply;
                    m_rulesLeft = int(m_rules.size());
                    if (reply == "{close}") {
                        socket->disconnectFromHost();
                        break;
                    }
                    if (reply == "{echofile}" || reply == "{damagefile}") {
                        socket->write(fileRequestReplies(m_lastFileLine, reply == "{damagefile}"));
                        socket->flush();
                        continue;
                    }
                    if (reply == "{md5file}") {
                        const QByteArray md5 = QCryptographicHash::hash(QByteArray::fromBase64(fileOf(m_lastFileLine).second),
                                                                       QCryptographicHash::Md5).toHex();
                        socket->write("<TRIGGERED ID=\"-123\"><SVS><SV>" + md5 + "</SV></SVS></TRIGGERED>\n");
                        socket->flush();
                        continue;
                    }
                    socket->write(reply);
                    socket->flush();
                }
            }
        }
        // Give the runtime the chance to finish writing before the socket goes.
        if (socket->state() == QAbstractSocket::ConnectedState)
            socket->waitForDisconnected(m_stop ? 100 : 2000);
        delete socket;
    }

    // Name and Base64 content of the FILE in a line.
    static QPair<QByteArray, QByteArray> fileOf(const QString& line)
    {
        static const QRegularExpression file(QStringLiteral("<FILE NAME=\"([^\"]*)\">([^<]*)</FILE>"));
        const auto m = file.match(line);
        return {m.captured(1).toUtf8(), m.captured(2).toLatin1()};
    }

    // Answers a REQUESTFILE with the content of the FILE in `line`, in the client's chunks of
    // 100000 Base64 characters; `damage` changes one character of it.
    static QByteArray fileRequestReplies(const QString& line, bool damage)
    {
        const auto [name, content] = fileOf(line);
        QByteArray base64 = content;
        if (damage && !base64.isEmpty())
            base64 = QByteArray::fromBase64(base64).replace('C', 'X').toBase64();
        QByteArray out;
        do {
            const QByteArray chunk = base64.left(100000);
            base64.remove(0, chunk.size());
            const QByteArray len = chunk.size() == 100000 ? QByteArray("-100000") : QByteArray::number(chunk.size());
            out += "<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"" + name + "\" FILELEN=\"" + len + "\"><SVS><SV>" + chunk
                    + "</SV></SVS></TRIGGERED>\n";
            if (chunk.size() < 100000)
                break;
        } while (true);
        return out;
    }

    QList<Rule> m_rules;
    bool m_answerProtocol;
    quint16 m_wantedPort;
    quint16 m_port = 0;
    std::thread m_thread;
    QSemaphore m_ready;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_connected{false};
    std::atomic<int> m_rulesLeft{0};
    mutable QMutex m_mutex;
    QStringList m_lines;
    QString m_lastFileLine;
};

Q_DECLARE_METATYPE(FakeClient::Rule)
