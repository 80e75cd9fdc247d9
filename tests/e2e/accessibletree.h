#pragma once
// The widgets of a running nwt as the desktop's accessibility bus shows them to a screen reader:
// every window with its name, role, state and place on the screen, read from outside the process.
// nwt must run with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 in a D-Bus session that can start the
// accessibility bus (at-spi2-core).
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QList>
#include <QRect>
#include <QString>

namespace E2e {

struct AccessibleNode {
    QString name;
    uint role = 0;
    QRect extents; // screen coordinates
    bool showing = false;
    QString path; // the names from the window down, for messages
    QList<AccessibleNode> children;
};

class AccessibleTree {
public:
    // The roles of the accessibility bus that the tests look for.
    enum Role : uint { Frame = 23, List = 31, Table = 55, ColumnHeader = 57, Tree = 65, TreeTable = 66 };

    // Connects to the accessibility bus of the session; false when there is none.
    bool connect()
    {
        QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"),
            QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusReply<QString> address = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
        if (!address.isValid())
            return false;
        m_bus = QDBusConnection::connectToBus(address.value(), QStringLiteral("nwt-e2e-a11y"));
        return m_bus.isConnected();
    }

    // The top-level windows of the process with this accessible name, with their widgets.
    QList<AccessibleNode> windows(qint64 pid, const QString& name)
    {
        QList<AccessibleNode> found;
        const QList<Ref> apps = children({ QStringLiteral("org.a11y.atspi.Registry"),
            QStringLiteral("/org/a11y/atspi/accessible/root") });
        for (const Ref& app : apps) {
            const QDBusReply<uint> owner = m_bus.interface()->servicePid(app.service);
            if (!owner.isValid() || owner.value() != pid)
                continue;
            for (const Ref& window : children(app)) {
                if (property(window, QStringLiteral("Name")).toString() == name)
                    found.append(node(window, QString(), 0));
            }
        }
        return found;
    }

private:
    struct Ref {
        QString service;
        QString path;
    };

    QDBusMessage call(const Ref& ref, const QString& interface, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(ref.service, ref.path, interface, method);
        message.setArguments(args);
        return m_bus.call(message, QDBus::Block, 10000);
    }

    QVariant property(const Ref& ref, const QString& name)
    {
        const QDBusMessage reply = call(ref, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
            { QStringLiteral("org.a11y.atspi.Accessible"), name });
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QVariant();
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    QList<Ref> children(const Ref& ref)
    {
        QList<Ref> list;
        const QDBusMessage reply = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren"));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return list;
        const QDBusArgument arg = reply.arguments().first().value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            Ref child;
            QDBusObjectPath path;
            arg.beginStructure();
            arg >> child.service >> path;
            arg.endStructure();
            child.path = path.path();
            list.append(child);
        }
        arg.endArray();
        return list;
    }

    AccessibleNode node(const Ref& ref, const QString& parentPath, int depth)
    {
        AccessibleNode n;
        n.name = property(ref, QStringLiteral("Name")).toString();
        const QDBusMessage role = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
        if (!role.arguments().isEmpty())
            n.role = role.arguments().first().toUInt();
        n.path = parentPath + QLatin1Char('/') + (n.name.isEmpty() ? QStringLiteral("[role %1]").arg(n.role) : n.name);
        const QDBusMessage extents = call(
            ref, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), { QVariant::fromValue(0u) });
        if (!extents.arguments().isEmpty()) {
            const QDBusArgument arg = extents.arguments().first().value<QDBusArgument>();
            int x = 0, y = 0, w = 0, h = 0;
            arg.beginStructure();
            arg >> x >> y >> w >> h;
            arg.endStructure();
            n.extents = QRect(x, y, w, h);
        }
        const QDBusMessage state = call(ref, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetState"));
        if (!state.arguments().isEmpty()) {
            const QDBusArgument arg = state.arguments().first().value<QDBusArgument>();
            QList<uint> words;
            arg >> words;
            // STATE_SHOWING is bit 25 of the first word.
            n.showing = !words.isEmpty() && (words.first() & (1u << 25));
        }
        // The cells of a table or tree are many and scroll: of an item view only its column headers
        // are read.
        const bool itemView = n.role == Table || n.role == TreeTable || n.role == Tree || n.role == List;
        if (depth < 40) {
            for (const Ref& child : children(ref)) {
                if (itemView) {
                    const QDBusMessage childRole
                        = call(child, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetRole"));
                    const uint role = childRole.arguments().isEmpty() ? 0 : childRole.arguments().first().toUInt();
                    if (role != ColumnHeader)
                        continue;
                }
                n.children.append(node(child, n.path, depth + 1));
            }
        }
        return n;
    }

    QDBusConnection m_bus { QString() };
};

} // namespace E2e
