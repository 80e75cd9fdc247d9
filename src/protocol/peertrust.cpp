/*
 * Gives a verdict on a peer address from loopback, the two host settings and the lists kept in
 * memory for this session, in that order; a peer found in none of them yields Ask.
 * addSessionHost(), addSessionAddresses() and remember() fill the session lists, forgetSession()
 * empties them. Both lists share one mutex, and addresses are stored and compared in the form
 * plain() gives them.
 */
#include "peertrust.h"

#include "allowedhosts.h"
#include "common/settings.h"
#include "common/trace.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QMutex>

namespace {

struct SessionState {
    QMutex mutex;
    QList<QHostAddress> hosts;   // logged into, or allowed this time
    QList<QHostAddress> refused; // refused this session
};

SessionState& session()
{
    static SessionState state;
    return state;
}

// The one form addresses are compared in: IPv4 peers of the dual-stack listener as IPv4.
QHostAddress plain(const QHostAddress& address)
{
    bool mapped = false;
    const quint32 ipv4 = address.toIPv4Address(&mapped);
    if (mapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(ipv4);
    QHostAddress result(address);
    // The same link-local address can arrive with or without an interface name; without the scope
    // both compare equal.
    result.setScopeId(QString());
    return result;
}

bool contains(const QList<QHostAddress>& list, const QHostAddress& peer)
{
    const QHostAddress wanted = plain(peer);
    for (const QHostAddress& address : list) {
        if (plain(address) == wanted)
            return true;
    }
    return false;
}

} // namespace

namespace PeerTrust {

Verdict verdict(const QHostAddress& peer)
{
    if (peer.isNull())
        return Verdict::Refuse;
    if (plain(peer).isLoopback())
        return Verdict::Accept;
    const QString list = Nwt::setting(Nwt::Settings::allowedHosts);
    if (AllowedHosts(list).allows(peer))
        return Verdict::Accept;
    if (AllowedHosts(Nwt::setting(Nwt::Settings::allowedProgramHosts)).allows(plain(peer)))
        return Verdict::Accept;
    // The settings are read before the lock is taken, so the mutex covers only the two lists.
    SessionState& state = session();
    QMutexLocker lock(&state.mutex);
    // hosts goes first: remember() leaves an earlier refusal in refused when it allows a peer, and
    // this order lets the allowance win.
    if (contains(state.hosts, peer))
        return Verdict::Accept;
    if (contains(state.refused, peer))
        return Verdict::Refuse;
    return Verdict::Ask;
}

void addSessionAddresses(const QList<QHostAddress>& addresses)
{
    SessionState& state = session();
    QMutexLocker lock(&state.mutex);
    for (const QHostAddress& address : addresses) {
        if (!address.isNull() && !contains(state.hosts, address)) {
            state.hosts.append(plain(address));
            // A login overrides an earlier refusal of the same address.
            state.refused.removeAll(plain(address));
        }
    }
}

void addSessionHost(const QString& host)
{
    const QString name = host.trimmed();
    if (name.isEmpty())
        return;
    // A literal address parses here and needs no lookup; a name gives a null address.
    const QHostAddress address(name);
    if (!address.isNull()) {
        addSessionAddresses({ address });
        return;
    }
    QObject* context = QCoreApplication::instance();
    if (!context)
        return;
    QHostInfo::lookupHost(name, context, [name](const QHostInfo& info) {
        if (info.error() != QHostInfo::NoError)
            nwtDebug().noquote() << "login host" << name << "not resolved:" << info.errorString();
        // After a failed lookup the list is empty and nothing is added.
        addSessionAddresses(info.addresses());
    });
}

void remember(const QHostAddress& peer, Answer answer)
{
    const QHostAddress address = plain(peer);
    if (answer == Answer::AllowAlways) {
        QString list = Nwt::setting(Nwt::Settings::allowedProgramHosts).trimmed();
        // An address that the setting covers already is not written again, so the list does not
        // grow with repeated answers.
        if (!AllowedHosts(list).allows(address)) {
            list += (list.isEmpty() ? QString() : QStringLiteral(", ")) + address.toString();
            Nwt::setSetting(Nwt::Settings::allowedProgramHosts, list);
        }
    }
    SessionState& state = session();
    QMutexLocker lock(&state.mutex);
    if (answer == Answer::Refuse) {
        if (!contains(state.refused, address))
            state.refused.append(address);
    } else if (!contains(state.hosts, address)) {
        state.hosts.append(address);
    }
}

void forgetSession()
{
    SessionState& state = session();
    QMutexLocker lock(&state.mutex);
    state.hosts.clear();
    state.refused.clear();
}

QString displayAddress(const QHostAddress& peer) { return plain(peer).toString(); }

} // namespace PeerTrust
