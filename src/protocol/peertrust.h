#pragma once
// Who may open programs on this workstation through the listener. Accepted without a question:
// loopback (the SSH tunnel, a runtime on this machine), the hosts the user logged into in this
// session (SSH, Proxy, Telnet), the addresses and networks of the local setting "allowedHosts"
// ("*" there lets everyone in) and the hosts the user allowed always (local setting
// "allowedProgramHosts"). Every other host is asked about once; the answer holds for the
// session, "allow always" for good.
// Any thread: the state is guarded, the settings are read at every call.
#include <QHostAddress>
#include <QList>
#include <QString>

namespace PeerTrust {

enum class Verdict { Accept, Ask, Refuse };
enum class Answer { AllowAlways, AllowThisTime, Refuse };

Verdict verdict(const QHostAddress& peer);

// The host of a login of this session (a name or an address); a name is resolved without
// waiting, so its addresses count once the lookup has answered.
void addSessionHost(const QString& host);
void addSessionAddresses(const QList<QHostAddress>& addresses);

// The user's answer for peer: this session, or for good in the local settings.
void remember(const QHostAddress& peer, Answer answer);

// Forgets the hosts and answers of this session (the settings stay).
void forgetSession();

// The peer as the user reads it: an IPv4 peer of the dual-stack listener without "::ffff:".
QString displayAddress(const QHostAddress& peer);

} // namespace PeerTrust
