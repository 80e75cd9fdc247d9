/*
 * Copies one remote file to the local disk on a worker thread. The constructor settles the remote
 * folder and the port; start(), or readServingEvents() for a caller that needs the result at once,
 * leads to run(), which calls transfer() and turns its false into result 1. Port and timeout are
 * plain ints read at the start of transfer(), so they must be set before the thread starts.
 * Progress and result cross between the threads through atomics.
 */
#include "scpconnector.h"

#include "common/settings.h"
#include "common/trace.h"
#include "update/updatenames.h"

#include <QEventLoop>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <libssh/libssh.h>
#include <libssh/sftp.h>
#include <memory>

namespace {
constexpr int kBlockSize = 1000384;

// The disconnect is sent only on a connected session, so the same deleter also serves a session
// whose connect failed.
struct SessionDeleter {
    void operator()(ssh_session session) const
    {
        if (ssh_is_connected(session))
            ssh_disconnect(session);
        ssh_free(session);
    }
};
using SessionPtr = std::unique_ptr<ssh_session_struct, SessionDeleter>;

struct SftpDeleter {
    void operator()(sftp_session sftp) const { sftp_free(sftp); }
};
using SftpPtr = std::unique_ptr<sftp_session_struct, SftpDeleter>;

QString sshError(ssh_session session)
{
    return QString::fromLocal8Bit(ssh_get_error(session));
}
} // namespace

ScpConnector::ScpConnector(
    const QString& user, const QString& password, const QString& server, const QString& fileName, QObject* parent)
    : QThread(parent)
    , m_user(user)
    , m_password(password)
    , m_server(server)
    , m_fileName(fileName)
    , m_localFolder(QDir::tempPath())
    , m_remoteFolder(Nwt::setting(Nwt::Settings::updateFolder).trimmed())
{
    // A blank setting falls back to the default folder. The slash is added because remotePath()
    // simply joins folder and name: "updates" and "a.zip" become "updates/a.zip".
    if (m_remoteFolder.isEmpty())
        m_remoteFolder = QString::fromLatin1(Nwt::Settings::updateFolder.defaultValue);
    if (!m_remoteFolder.endsWith(QLatin1Char('/')))
        m_remoteFolder += QLatin1Char('/');
    NWT_TRACE(user + QLatin1String(", ") + server + QLatin1String(", ") + fileName);
    m_port = Nwt::sshPort();
}

ScpConnector::~ScpConnector()
{
    // The thread works on this object's members, so they must outlive it.
    wait();
}

int ScpConnector::readServingEvents()
{
    QEventLoop loop;
    // Connected before start(), so the end cannot be missed. finished() is emitted in the worker,
    // so quit() is queued to the caller's thread and still stops the loop when the transfer ends
    // between the check and exec().
    connect(this, &QThread::finished, &loop, &QEventLoop::quit);
    start();
    if (!isFinished())
        loop.exec();
    wait();
    return resultFlag();
}

QString ScpConnector::localName(const QString& fileName)
{
    return fileName == UpdateNames::versionDescriptionFile ? QStringLiteral("nwt.xml") : fileName;
}

QString ScpConnector::localPath() const
{
    return m_localFolder + QLatin1Char('/') + localName(m_fileName);
}

void ScpConnector::run()
{
    NWT_TRACE(m_fileName);
    // The flag is never set back to 0 and the byte counter only grows, so an object serves one
    // transfer.
    if (!transfer())
        m_result.store(1);
}

bool ScpConnector::transfer()
{
    SessionPtr session(ssh_new());
    if (!session) {
        nwtDebug() << "[SSH] session could not be created";
        return false;
    }
    const QByteArray host = m_server.toLocal8Bit();
    const QByteArray user = m_user.toLocal8Bit();
    const QByteArray knownHosts
        = QDir::toNativeSeparators(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")).toLocal8Bit();
    const int verbosity = SSH_LOG_NOLOG;
    const int port = m_port;
    const bool processConfig = false;
    const long timeout = m_timeoutSeconds;
    ssh_options_set(session.get(), SSH_OPTIONS_HOST, host.constData());
    ssh_options_set(session.get(), SSH_OPTIONS_USER, user.constData());
    ssh_options_set(session.get(), SSH_OPTIONS_LOG_VERBOSITY, &verbosity);
    ssh_options_set(session.get(), SSH_OPTIONS_PORT, &port);
    // Keeps libssh from reading the SSH configuration files, which could otherwise change the
    // options set here.
    ssh_options_set(session.get(), SSH_OPTIONS_PROCESS_CONFIG, &processConfig);
    ssh_options_set(session.get(), SSH_OPTIONS_TIMEOUT, &timeout);
    ssh_options_set(session.get(), SSH_OPTIONS_KNOWNHOSTS, knownHosts.constData());
    if (m_server.isEmpty() || ssh_connect(session.get()) != SSH_OK) {
        nwtDebug().noquote() << "[SSH] connect to host failed: " << sshError(session.get());
        return false;
    }
    // Nobody is asked here (the update runs unattended): only a key the user already trusts
    // at login passes.
    if (ssh_session_is_known_server(session.get()) != SSH_KNOWN_HOSTS_OK) {
        nwtDebug().noquote() << "[SSH] host key of" << m_server << "is not trusted";
        return false;
    }

    // The server names its login methods in its answer to a "none" request; without it
    // ssh_userauth_list() has nothing to report.
    ssh_userauth_none(session.get(), nullptr);
    const int methods = ssh_userauth_list(session.get(), nullptr);
    nwtDebug() << "method: " << methods;
    if (!(methods & SSH_AUTH_METHOD_PASSWORD)) {
        nwtDebug() << "auth failed";
        return false;
    }
    QByteArray password = m_password.toLocal8Bit();
    const int rc = ssh_userauth_password(session.get(), nullptr, password.constData());
    // Overwrites the encoded copy before the result is looked at, so both outcomes clear it.
    password.fill('\0');
    if (rc != SSH_AUTH_SUCCESS) {
        nwtDebug() << "auth failed";
        return false;
    }
    nwtDebug() << "auth success";

    // Declared after the session and therefore destroyed before it, as the SFTP channel needs its
    // session.
    SftpPtr sftp(sftp_new(session.get()));
    if (!sftp) {
        nwtDebug().noquote() << "Error allocating SFTP session: " << sshError(session.get());
        return false;
    }
    if (sftp_init(sftp.get()) != SSH_OK) {
        nwtDebug() << "Error initializing SFTP session: " << sftp_get_error(sftp.get());
        return false;
    }

    const QByteArray remote = remotePath().toLocal8Bit();
    // The size serves only the progress display: when the stat fails it stays 0 and the download
    // goes on.
    if (sftp_attributes attributes = sftp_stat(sftp.get(), remote.constData())) {
        m_totalSize.store(qint64(attributes->size));
        sftp_attributes_free(attributes);
    }
    sftp_file file = sftp_open(sftp.get(), remote.constData(), O_RDONLY, 0);
    if (!file) {
        nwtDebug().noquote() << "Can't open file for reading: " << remotePath()
                             << " - SSH Error: " << sshError(session.get());
        return false;
    }

    // Opened only once the remote file is open, so a missing remote file does not truncate an
    // earlier local copy. From here on each early return must close the remote handle itself.
    QFile local(localPath());
    if (!local.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        nwtDebug().noquote() << "Can't create the local file: " << localPath() << local.errorString();
        sftp_close(file);
        return false;
    }
    QByteArray block(kBlockSize, Qt::Uninitialized);
    for (;;) {
        // A read may return fewer bytes than the block holds; only those n bytes are written. 0
        // means end of file.
        const ssize_t n = sftp_read(file, block.data(), size_t(block.size()));
        if (n < 0) {
            nwtDebug().noquote() << "Error while reading file: " << sshError(session.get());
            sftp_close(file);
            return false;
        }
        if (n == 0)
            break;
        if (local.write(block.constData(), n) != n) {
            nwtDebug().noquote() << "Can't write the local file: " << local.errorString();
            sftp_close(file);
            return false;
        }
        // Counted before the signal, so a receiver already sees the new total.
        m_bytesRead.fetch_add(n);
        Q_EMIT bytesChanged();
    }
    local.close();
    if (sftp_close(file) != SSH_NO_ERROR) {
        nwtDebug().noquote() << "Can't close the read file: " << sshError(session.get());
        return false;
    }
    return true;
}
