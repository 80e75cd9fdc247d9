/*
 * Parses the setting once into networks and tests each peer against them. A single address is
 * stored as a network of full prefix length, so one subnet test serves both kinds of entry.
 */
#include "allowedhosts.h"

#include <QRegularExpression>

namespace {
// A network written in the IPv4-mapped form ("::ffff:10.0.0.0/104") is the IPv4 network it maps.
QPair<QHostAddress, int> unmapped(const QPair<QHostAddress, int>& network)
{
    bool mapped = false;
    const quint32 ipv4 = network.first.toIPv4Address(&mapped);
    if (mapped && network.first.protocol() == QAbstractSocket::IPv6Protocol && network.second >= 96)
        return { QHostAddress(ipv4), network.second - 96 };
    return network;
}
} // namespace

AllowedHosts::AllowedHosts(const QString& list)
{
    static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
    const QStringList entries = list.split(separators, Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (entry == QLatin1String("*")) {
            // Parsing goes on, so bad entries after the "*" are still reported.
            m_everyone = true;
            continue;
        }
        QPair<QHostAddress, int> network;
        if (entry.contains(QLatin1Char('/'))) {
            network = QHostAddress::parseSubnet(entry);
        } else {
            const QHostAddress address(entry);
            if (!address.isNull())
                network = { address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128 };
        }
        // parseSubnet() marks failure with a null address and length -1, and a bad single address
        // leaves the null address set above.
        if (network.first.isNull() || network.second < 0)
            m_invalid.append(entry);
        else
            m_networks.append(unmapped(network));
    }
}

bool AllowedHosts::allows(const QHostAddress& peer) const
{
    if (m_everyone)
        return true;
    if (peer.isNull())
        return false;
    // A mapped peer is tried in both forms, since an IPv6 network may cover it as well as an IPv4
    // one.
    QList<QHostAddress> forms { peer };
    bool mapped = false;
    const quint32 ipv4 = peer.toIPv4Address(&mapped);
    if (mapped && peer.protocol() == QAbstractSocket::IPv6Protocol)
        forms.append(QHostAddress(ipv4));
    for (const auto& network : m_networks) {
        for (const QHostAddress& address : forms) {
            if (address.isInSubnet(network))
                return true;
        }
    }
    return false;
}
