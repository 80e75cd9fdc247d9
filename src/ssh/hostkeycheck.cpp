/*
 * Turns the server key of a connected session into a Result and, unless it is Accepted, a reason
 * text. verify first has serverKey read the key type and fingerprint, which serve only the
 * messages, the log and the question to the user. The decision rests on libssh's known-hosts
 * lookup, and only a key without a record goes on to the user interface.
 */
#include "hostkeycheck.h"

#include "common/trace.h"
#include "sshuserinterface.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {
QString tr(const char* text) { return QCoreApplication::translate("HostKeyCheck", text); }
}

// Both outputs keep their old values when this returns false.
bool HostKeyCheck::serverKey(ssh_session session, QString* keyType, QString* fingerprint)
{
    ssh_key key = nullptr;
    if (ssh_get_server_publickey(session, &key) != SSH_OK)
        return false;
    unsigned char* hash = nullptr;
    size_t hashLength = 0;
    bool ok = ssh_get_publickey_hash(key, SSH_PUBLICKEY_HASH_SHA256, &hash, &hashLength) == SSH_OK;
    if (ok) {
        char* text = ssh_get_fingerprint_hash(SSH_PUBLICKEY_HASH_SHA256, hash, hashLength);
        *fingerprint = QString::fromLatin1(text);
        ssh_string_free_char(text);
        ssh_clean_pubkey_hash(&hash);
        *keyType = QString::fromLatin1(ssh_key_type_to_char(ssh_key_type(key)));
    }
    // Runs whether or not hashing worked, so the key is released on both paths.
    ssh_key_free(key);
    return ok;
}

HostKeyCheck::Result HostKeyCheck::verify(ssh_session session, const QString& host, int port,
                                          SshUserInterface* userInterface, QString* message)
{
    NWT_TRACE(host + QLatin1Char(':') + QString::number(port));
    QString keyType;
    QString fingerprint;
    if (!serverKey(session, &keyType, &fingerprint)) {
        *message = tr("The server did not present a host key.");
        return Failed;
    }
    const enum ssh_known_hosts_e state = ssh_session_is_known_server(session);
    switch (state) {
    case SSH_KNOWN_HOSTS_OK:
        return Accepted;
    case SSH_KNOWN_HOSTS_CHANGED:
    // The host has a record, but for another key type: with ssh-rsa stored and ssh-ed25519
    // offered, the result is Changed too.
    case SSH_KNOWN_HOSTS_OTHER:
        // Someone may be between us and the server: never offered to the user as a choice.
        nwtDebug().noquote() << "Host key changed:" << host << keyType << fingerprint;
        *message = tr("The host key of the server %1 has changed (now %2 %3). The connection was refused, as "
                      "someone may be intercepting it. If the server really got a new key, remove the old one "
                      "from the known-hosts file.")
                           .arg(host, keyType, fingerprint);
        return Changed;
    case SSH_KNOWN_HOSTS_UNKNOWN:
    // A missing known-hosts file counts as an unknown key, so a first connection can still ask.
    case SSH_KNOWN_HOSTS_NOT_FOUND:
        break;
    case SSH_KNOWN_HOSTS_ERROR:
    default:
        *message = tr("The known-hosts file could not be read: %1").arg(QString::fromLocal8Bit(ssh_get_error(session)));
        return Failed;
    }

    // With nobody to ask, an unknown key is refused.
    if (!userInterface) {
        *message = tr("The host key of the server %1 is unknown (%2 %3).").arg(host, keyType, fingerprint);
        return Refused;
    }
    switch (userInterface->askUnknownHostKey(host, port, keyType, fingerprint)) {
    case SshUserInterface::HostKeyAnswer::TrustOnce:
        return Accepted;
    case SshUserInterface::HostKeyAnswer::TrustAndRemember: {
        char* file = nullptr;
        if (ssh_options_get(session, SSH_OPTIONS_KNOWNHOSTS, &file) == SSH_OK && file) {
            // path() drops the file name, so "/home/u/.ssh/known_hosts" creates "/home/u/.ssh"
            // before the update below writes there.
            QDir().mkpath(QFileInfo(QString::fromLocal8Bit(file)).path());
            ssh_string_free_char(file);
        }
        // A failed write is only logged: the user's consent still holds for this connection, but
        // the key stays unrecorded.
        if (ssh_session_update_known_hosts(session) != SSH_OK)
            nwtDebug().noquote() << "Could not remember the host key:" << ssh_get_error(session);
        return Accepted;
    }
    case SshUserInterface::HostKeyAnswer::Refuse:
    default:
        *message = tr("The host key of the server %1 was not accepted.").arg(host);
        return Refused;
    }
}
