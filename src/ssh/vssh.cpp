#include "vssh.h"

#include "common/settings.h"
#include "common/trace.h"
#include "hostkeycheck.h"
#include "sshtunnel.h"
#include "sshuserinterface.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QMutexLocker>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const char* const kLang = "de_DE.UTF-8";
// The library's own ciphers, AES-256-GCM first: an AEAD cipher with a key as long as that of
// ChaCha20-Poly1305 (the library's first choice), which an OpenSSH server carries out wholly with
// the processor's AES instructions, while its Poly1305 is plain code: a fifth less server CPU per
// megabyte. Nothing is added, so nothing weaker is allowed; a server that offers only one of these
// still gets it.
const char* const kCiphers = "aes256-gcm@openssh.com,chacha20-poly1305@openssh.com,aes128-gcm@openssh.com,"
                             "aes256-ctr,aes192-ctr,aes128-ctr";
// Shell output is only searched for "command not found"; its tail is all that is kept.
constexpr qsizetype kShellTailSize = 4096;
// The session thread wakes at least this often to notice a stop request; data wakes it at once.
constexpr int kIdleWakeMs = 100;
// A server that takes no more data does not get a goodbye.
constexpr int kGoodbyeWaitMs = 500;
// How long a server has to close its half of the connection once it has the goodbye.
constexpr int kCloseWaitMs = 500;

// Reads and drops what the server still sends after the goodbye until it closes its half of the
// connection, then closes the socket (whose sending half is shut already). A socket closed while
// bytes of the server wait in it unread (its answers to the closing channels are still on the
// way) resets the connection instead of closing it: the kernel drops what it had not sent yet, the
// goodbye with it, and the server finds the connection broken.
void closeAfterGoodbye(int socket, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char sink[4096];
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            break;
        pollfd fd { socket, POLLIN, 0 };
        const int ready = ::poll(&fd, 1, int(remaining));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t n = ::recv(socket, sink, sizeof sink, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            continue;
        if (n <= 0)
            break; // the server's end, or the connection is gone
    }
    ::close(socket);
}

// Every VSSH alive in the process, for endAllSessions.
QMutex& sessionsLock()
{
    static QMutex lock;
    return lock;
}

QList<VSSH*>& allSessions()
{
    static QList<VSSH*> sessions;
    return sessions;
}

} // namespace

VSSH::VSSH(const QString& host, const QString& user, const QString& password, const QString& application,
           QObject* parent)
    : QThread(parent)
    , m_host(host)
    , m_user(user)
    , m_password(password)
    , m_application(application)
{
    NWT_TRACE(host + QLatin1String(", ") + user + QLatin1String(", ") + application);
    m_port = Nwt::sshPort();
    m_session = ssh_new();
    if (!m_session) {
        nwtDebug() << "Session cant be established";
        nwtDebug() << "SSH Error 4: ";
    }
    QMutexLocker locker(&sessionsLock());
    allSessions().append(this);
}

VSSH::~VSSH()
{
    {
        QMutexLocker locker(&sessionsLock());
        allSessions().removeAll(this);
    }
    requestStop();
    wait();
    QMutexLocker locker(&m_tunnelListLock);
    qDeleteAll(m_tunnels);
    m_tunnels.clear();
    if (m_session) {
        ssh_free(m_session);
        m_session = nullptr;
    }
}

QList<SSHTunnel*> VSSH::tunnels() const
{
    QMutexLocker locker(&m_tunnelListLock);
    return m_tunnels;
}

QString VSSH::algorithms() const
{
    QMutexLocker locker(&m_tunnelListLock);
    return m_algorithms;
}

void VSSH::requestStop() { m_stop.store(true); }

SshUserInterface* VSSH::userInterface() const
{
    // Once the client ends nobody is asked: the question would outlive the window that asks it.
    if (m_stop.load())
        return nullptr;
    return m_userInterface ? m_userInterface : SshUserInterface::instance();
}

bool VSSH::endAllSessions(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    {
        QMutexLocker locker(&sessionsLock());
        for (VSSH* session : std::as_const(allSessions()))
            session->requestStop();
    }
    auto running = [] {
        QMutexLocker locker(&sessionsLock());
        return std::count_if(
            allSessions().cbegin(), allSessions().cend(), [](VSSH* session) { return session->isRunning(); });
    };
    QCoreApplication* app = QCoreApplication::instance();
    const bool serveEvents = app && QThread::currentThread() == app->thread();
    qsizetype busy = running();
    while (busy > 0 && !deadline.hasExpired()) {
        if (serveEvents)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        busy = running();
    }
    // The sessions' last signals (finished, and with it their deletion) are delivered now.
    if (serveEvents)
        QCoreApplication::processEvents();
    if (busy > 0) {
        nwtWarning().noquote() << busy << "SSH session(s) still running after" << timeoutMs << "ms";
        return false;
    }
    return true;
}

void VSSH::sshError(int number) const
{
    nwtDebug().noquote() << QStringLiteral("SSH Error %1: ").arg(number)
            + (m_session ? QString::fromLocal8Bit(ssh_get_error(m_session)) : QString());
}

bool VSSH::waitForServer(int timeoutMs) const
{
    // Only the readiness of the socket is asked for; the data is read under the session lock.
    pollfd fd { ssh_get_fd(m_session), POLLIN, 0 };
    if (fd.fd < 0)
        return false;
    return ::poll(&fd, 1, timeoutMs) > 0;
}

void VSSH::applyDemoAccount()
{
    // The demo account is configured per installation and empty by default: no login is built in.
    const QString keyword = Nwt::setting(Nwt::Settings::demoKeyword);
    if (keyword.isEmpty() || m_user != keyword || m_password != keyword)
        return;
    const QString host = Nwt::setting(Nwt::Settings::demoHost);
    const QString user = Nwt::setting(Nwt::Settings::demoUser);
    if (host.isEmpty() || user.isEmpty())
        return;
    m_host = host;
    m_user = user;
    m_password = Nwt::setting(Nwt::Settings::demoPassword);
}

bool VSSH::setOptions()
{
    NWT_TRACE("");
    const int level = Nwt::sshCompressionLevel();
    nwtDebug() << "USING COMPRESSIONS LEVEL: " << level;

    const QByteArray host = m_host.toLocal8Bit();
    const QByteArray user = m_user.toLocal8Bit();
    // Keys and known hosts belong to the user the program runs for (HOME), not to the account
    // the process maps to in the password database.
    const QByteArray sshDir = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/.ssh")).toLocal8Bit();
    const QByteArray knownHosts = sshDir + "/known_hosts";
    const int verbosity = SSH_LOG_NOLOG;
    const int port = m_port;
    const bool processConfig = false;
    bool ok = ssh_options_set(m_session, SSH_OPTIONS_HOST, host.constData()) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_USER, user.constData()) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_LOG_VERBOSITY, &verbosity) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_PORT, &port) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_PROCESS_CONFIG, &processConfig) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_SSH_DIR, sshDir.constData()) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData()) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_CIPHERS_C_S, kCiphers) == 0
        && ssh_options_set(m_session, SSH_OPTIONS_CIPHERS_S_C, kCiphers) == 0;

    // A stored "1" switches compression off; anything else, a missing value included, keeps it on.
    if (ok && Nwt::setting(Nwt::Settings::compression) != 1) {
        nwtDebug() << "Enabling compression...";
        const int compressionLevel = qBound(1, level, 9);
        ok = ssh_options_set(m_session, SSH_OPTIONS_COMPRESSION, "zlib@openssh.com") == 0
                && ssh_options_set(m_session, SSH_OPTIONS_COMPRESSION_LEVEL, &compressionLevel) == 0
                && ssh_options_set(m_session, SSH_OPTIONS_COMPRESSION_S_C, "yes") == 0;
    }
    if (!ok)
        nwtDebug().noquote() << "SSH options: " << ssh_get_error(m_session);
    return ok;
}

int VSSH::connectSession()
{
    NWT_TRACE("");
    int rc = ssh_connect(m_session);
    if (rc == SSH_AGAIN)
        rc = ssh_connect(m_session);
    if (rc != SSH_OK) {
        nwtDebug() << "Connect failed";
        sshError(11);
        Q_EMIT connectionfailed(rc, m_host);
        Q_EMIT fail();
        sshError(rc == SSH_AGAIN ? 6 : 5);
    }
    return rc;
}

void VSSH::noteAlgorithms()
{
    const auto name = [](const char* text) { return QString::fromLatin1(text ? text : "?"); };
    const QString algorithms = QStringLiteral("kex %1, cipher in %2 out %3, MAC in %4 out %5")
                                   .arg(name(ssh_get_kex_algo(m_session)), name(ssh_get_cipher_in(m_session)),
                                       name(ssh_get_cipher_out(m_session)), name(ssh_get_hmac_in(m_session)),
                                       name(ssh_get_hmac_out(m_session)));
    nwtDebug().noquote() << "SSH algorithms: " + algorithms;
    QMutexLocker locker(&m_tunnelListLock);
    m_algorithms = algorithms;
}

bool VSSH::checkHostKey()
{
    QString message;
    SshUserInterface* ui = userInterface();
    const HostKeyCheck::Result result = HostKeyCheck::verify(m_session, m_host, m_port, ui, &message);
    if (result == HostKeyCheck::Accepted)
        return true;
    nwtDebug().noquote() << "Host key check: " << message;
    Q_EMIT connectionfailed(-1, m_host);
    Q_EMIT error(message);
    Q_EMIT fail();
    return false;
}

int VSSH::authenticateKbdint()
{
    NWT_TRACE("");
    SshUserInterface* ui = userInterface();
    int rc = ssh_userauth_kbdint(m_session, nullptr, nullptr);
    while (rc == SSH_AUTH_INFO) {
        const QString name = QString::fromLocal8Bit(ssh_userauth_kbdint_getname(m_session));
        const QString instruction = QString::fromLocal8Bit(ssh_userauth_kbdint_getinstruction(m_session));
        const int prompts = ssh_userauth_kbdint_getnprompts(m_session);
        for (int i = 0; i < prompts; ++i) {
            char echo = 0;
            const QString prompt = QString::fromLocal8Bit(ssh_userauth_kbdint_getprompt(m_session, i, &echo));
            QString answer;
            if (!echo && prompt.contains(QLatin1String("Password:"))) {
                answer = m_password;
            } else if (!ui || !ui->askKeyboardInteractive(name, instruction, prompt, echo != 0, answer)) {
                return SSH_AUTH_DENIED;
            }
            QByteArray bytes = answer.toLocal8Bit();
            const int rcAnswer = ssh_userauth_kbdint_setanswer(m_session, i, bytes.constData());
            bytes.fill('\0');
            answer.fill(QLatin1Char('\0'));
            if (rcAnswer < 0)
                return SSH_AUTH_ERROR;
        }
        rc = ssh_userauth_kbdint(m_session, nullptr, nullptr);
    }
    return rc;
}

int VSSH::authenticate()
{
    NWT_TRACE("");
    int rc = ssh_userauth_none(m_session, nullptr);
    if (rc == SSH_AUTH_SUCCESS)
        return 0;
    if (rc == SSH_AUTH_ERROR) {
        nwtDebug() << "Session not established";
        sshError(12);
        Q_EMIT connectionfailed(rc, m_host);
        Q_EMIT fail();
        return -1;
    }
    const int methods = ssh_userauth_list(m_session, nullptr);
    nwtDebug() << "method: " << methods;

    bool offered = false;
    int lastRc = SSH_AUTH_DENIED;
    if (methods & SSH_AUTH_METHOD_PASSWORD) {
        offered = true;
        QByteArray password = m_password.toLocal8Bit();
        lastRc = ssh_userauth_password(m_session, nullptr, password.constData());
        password.fill('\0');
        if (lastRc == SSH_AUTH_SUCCESS)
            return 0;
        if (lastRc == SSH_AUTH_ERROR)
            sshError(14);
    }
    if ((methods & SSH_AUTH_METHOD_INTERACTIVE) && lastRc != SSH_AUTH_ERROR) {
        offered = true;
        lastRc = authenticateKbdint();
        if (lastRc == SSH_AUTH_SUCCESS)
            return 0;
    }
    if ((methods & SSH_AUTH_METHOD_PUBLICKEY) && lastRc != SSH_AUTH_ERROR) {
        offered = true;
        lastRc = ssh_userauth_publickey_auto(m_session, nullptr, nullptr);
        if (lastRc == SSH_AUTH_SUCCESS)
            return 0;
        if (lastRc == SSH_AUTH_ERROR)
            nwtDebug().noquote() << "AUTH ERROR ON PUBLICKEY" << ssh_get_error(m_session);
    }
    if (!offered) {
        sshError(13);
        Q_EMIT error(QStringLiteral("SSH Method \"%1\" is not supported. Please contact QUENDA.").arg(methods));
        Q_EMIT fail();
        return -1;
    }
    if (lastRc == SSH_AUTH_PARTIAL)
        return lastRc; // the server wants a further method we do not offer
    Q_EMIT authfailed(1, QString());
    Q_EMIT fail();
    return -1;
}

void VSSH::run()
{
    NWT_TRACE("");
    if (!m_session) {
        nwtDebug() << "No session established";
        nwtDebug() << "SSH Error 20: ";
        Q_EMIT connectionfailed(-1, m_host);
        Q_EMIT fail();
        return;
    }
    applyDemoAccount();
    if (!setOptions()) {
        sshError(20);
        Q_EMIT connectionfailed(-1, m_host);
        Q_EMIT fail();
        endSession();
        return;
    }
    if (connectSession() != SSH_OK || !checkHostKey() || m_stop.load()) {
        endSession();
        return;
    }
    noteAlgorithms();
    Q_EMIT connection_established();

    const int rc = authenticate();
    if (rc == -1) {
        sshError(7);
        endSession();
        return;
    }
    if (rc != 0) {
        nwtDebug() << "rc: " << rc;
        Q_EMIT authfailed(rc, m_user);
        Q_EMIT fail();
        sshError(9);
        endSession();
        return;
    }
    Q_EMIT authsuccess();
    if (m_stop.load()) {
        endSession();
        return;
    }

    int bound = -1;
    {
        QMutexLocker locker(&m_sessionLock);
        if (ssh_channel_listen_forward(m_session, nullptr, 0, &bound) != SSH_OK)
            bound = -1;
    }
    if (bound <= 0) {
        Q_EMIT error(QStringLiteral("Portforwarding konnte nicht auf dem Server initialisiert werden"));
        Q_EMIT fail();
        sshError(8);
        endSession();
        return;
    }
    m_boundPort.store(bound);
    if (!QCoreApplication::arguments().contains(QLatin1String("-squish")))
        Q_EMIT closeMainWindow();
    runShell();
    endSession();
}

void VSSH::runShell()
{
    NWT_TRACE(QString::number(m_boundPort.load()));
    // No tunnel exists yet: the shell's setup needs no lock.
    ssh_channel shell = ssh_channel_new(m_session);
    if (!shell || ssh_channel_open_session(shell) != SSH_OK) {
        nwtDebug() << "Channel cannot open at Execute";
        if (shell)
            ssh_channel_free(shell);
        sshError(16);
        Q_EMIT error(tr("The server refused to open a shell."));
        Q_EMIT fail();
        return;
    }
    if (ssh_channel_request_pty_size(shell, "xterm", 80, 24) != SSH_OK)
        nwtDebug() << "Cannot change PTY size";
    if (ssh_channel_request_env(shell, "LANG", kLang) != SSH_OK)
        nwtDebug() << "Cannot change PTY size";
    else
        Q_EMIT enviorment_set();
    if (ssh_channel_request_shell(shell) != SSH_OK) {
        ssh_channel_close(shell);
        ssh_channel_free(shell);
        sshError(17);
        Q_EMIT error(tr("The server refused to start a shell."));
        Q_EMIT fail();
        return;
    }
    char banner[256];
    ssh_channel_read_timeout(shell, banner, sizeof banner, 0, 2000);

    const QByteArray application = m_application.toUtf8();
    const QByteArray notFound = application + ": command not found";
    // The shell runs with LANG=de_DE.UTF-8: where that locale exists it answers in German.
    const QByteArray notFoundGerman = application + ": Befehl nicht gefunden";
    bool commandPending = true;
    bool notFoundReported = false;
    QByteArray tail;
    QByteArray chunk(16384, Qt::Uninitialized);

    bool shellOpen = true;
    bool eofSent = false;
    for (;;) {
        // The client ends: the session is closed in the same order as when the program ends.
        if (m_stop.load())
            break;
        QByteArray received;
        bool connected = true;
        {
            QMutexLocker locker(&m_sessionLock);
            // Reading the shell, and asking for new connections, processes every packet that
            // waits on the socket, whichever channel it belongs to; tunnel data goes straight to
            // its tunnel through the channel callbacks.
            for (int round = 0; round < 64; ++round) {
                if (shellOpen) {
                    int n;
                    while ((n = ssh_channel_read_nonblocking(shell, chunk.data(), chunk.size(), 0)) > 0)
                        received.append(chunk.constData(), n);
                    if (n == SSH_ERROR)
                        shellOpen = false;
                }
                if (!commandPending) {
                    int destinationPort = 0;
                    while (ssh_channel channel
                           = ssh_channel_open_forward_port(m_session, 0, &destinationPort, nullptr, nullptr))
                        requestNewThread(channel);
                }
                if (!waitForServer(0))
                    break;
            }
            shellOpen = shellOpen && ssh_channel_is_open(shell) && !ssh_channel_is_eof(shell);
            connected = ssh_is_connected(m_session);
        }
        if (!received.isEmpty()) {
            nwtDebug().noquote() << QString::fromUtf8(received);
            tail.append(received);
            if (!notFoundReported && (tail.contains(notFound) || tail.contains(notFoundGerman))) {
                notFoundReported = true;
                Q_EMIT commandnotfound(0, m_application);
                Q_EMIT fail();
            }
            if (tail.size() > kShellTailSize)
                tail.remove(0, tail.size() - kShellTailSize);
        }
        if (commandPending) {
            QByteArray command;
            if (m_boundPort.load() > 0)
                command = QByteArray("export AFGLPORT=") + QByteArray::number(m_boundPort.load()) + '\n';
            // The shell leaves with the program, so that the session ends when the program does
            // (the end of file alone does not end a shell on a terminal).
            command += application + "\nexit\n";
            {
                QMutexLocker locker(&m_sessionLock);
                if (ssh_channel_write(shell, command.constData(), command.size()) != command.size())
                    sshError(19);
                ssh_channel_send_eof(shell);
                eofSent = true;
            }
            Q_EMIT command_executed(m_application);
            commandPending = false;
            continue; // look for the first connection right away
        }
        if (!connected) {
            sshError(3);
            break;
        }
        // The shell may end before the last bytes of the program's connections have arrived:
        // they are served to their end first.
        if (!shellOpen && allTunnelsFinished())
            break;
        waitForServer(kIdleWakeMs);
    }

    // The tunnels write what they still hold and close their channels before the shell goes.
    stopTunnels();
    QMutexLocker locker(&m_sessionLock);
    if (ssh_channel_is_open(shell)) {
        // Once the start command went out with its end of file, the shell takes no more input:
        // closing the channel hangs it up, which logs the program's user out.
        if (!eofSent) {
            const QByteArray logout("\nlogout\n");
            ssh_channel_write(shell, logout.constData(), logout.size());
            if (ssh_channel_send_eof(shell) != SSH_OK)
                sshError(19);
        }
        ssh_channel_close(shell);
    }
    ssh_channel_free(shell);
}

void VSSH::requestNewThread(ssh_channel channel)
{
    NWT_TRACE(QString::number(m_tunnelCounter));
    // Called with the session lock held: the tunnel installs its callbacks before any further
    // packet of the channel is processed.
    auto* tunnel = new SSHTunnel(m_session, &m_sessionLock, channel);
    tunnel->setObjectName(QString::number(m_tunnelCounter++));
    {
        QMutexLocker locker(&m_tunnelListLock);
        m_tunnels.append(tunnel);
    }
    Q_EMIT tunnelCreated(tunnel);
    tunnel->start(QThread::NormalPriority);
}

bool VSSH::allTunnelsFinished() const
{
    const QList<SSHTunnel*> list = tunnels();
    return std::all_of(list.cbegin(), list.cend(), [](SSHTunnel* tunnel) { return tunnel->isFinished(); });
}

void VSSH::stopTunnels()
{
    const QList<SSHTunnel*> list = tunnels();
    for (SSHTunnel* tunnel : list)
        tunnel->requestExit();
    for (SSHTunnel* tunnel : list)
        tunnel->wait();
}

void VSSH::endSession()
{
    stopTunnels();
    int socket = -1;
    {
        QMutexLocker locker(&m_sessionLock);
        if (!m_session)
            return;
        if (ssh_is_connected(m_session)) {
            // libssh writes the goodbye only when it knows the socket takes data; it learns that
            // from its own poll, which this session never runs. Without it the message stays in
            // the buffer and the server just sees the connection drop.
            pollfd fd { ssh_get_fd(m_session), POLLOUT, 0 };
            if (fd.fd >= 0 && ::poll(&fd, 1, kGoodbyeWaitMs) > 0 && (fd.revents & POLLOUT))
                ssh_set_fd_towrite(m_session);
            // libssh closes its socket right after writing the goodbye; a handle of our own keeps
            // the connection until it is closed in order (closeAfterGoodbye). Our end of the data
            // follows the goodbye at once and takes with it what the kernel still held back.
            if (fd.fd >= 0)
                socket = ::fcntl(fd.fd, F_DUPFD_CLOEXEC, 0);
            ssh_disconnect(m_session);
            if (socket >= 0)
                ::shutdown(socket, SHUT_WR);
        }
        ssh_free(m_session);
        m_session = nullptr;
    }
    if (socket >= 0)
        closeAfterGoodbye(socket, kCloseWaitMs);
}
