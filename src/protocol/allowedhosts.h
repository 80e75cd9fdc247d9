#pragma once
// Which peers may open a connection on the listener: a list of addresses and networks
// ("127.0.0.1, 10.0.0.0/8, ::1"). An empty list lets nobody in, the entry "*" everyone. An IPv4
// peer seen through a dual-stack socket ("::ffff:10.1.2.3") matches the IPv4 entries as well.
// Immutable after construction; safe to share between threads.
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class AllowedHosts {
public:
    // Entries are separated by commas, semicolons or white space. An entry that is neither an
    // address nor a network is left out (see invalidEntries()); it never widens the list, so a
    // setting made only of such entries lets nobody in.
    explicit AllowedHosts(const QString& list = QString());

    bool allowsEveryone() const { return m_everyone; }
    bool allows(const QHostAddress& peer) const;
    QStringList invalidEntries() const { return m_invalid; }

private:
    bool m_everyone = false;
    QList<QPair<QHostAddress, int>> m_networks;
    QStringList m_invalid;
};
