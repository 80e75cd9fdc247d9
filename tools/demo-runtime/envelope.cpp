/*
 * Builds one envelope as a DOM tree and writes it out as a single line of bytes. The constructor
 * lays down the root and an empty COMMANDS element; command() appends there and child() to the
 * element it is handed, so the client gets commands in the order of the calls.
 */
#include "envelope.h"

#include "common/trace.h"

#include <QRegularExpression>

Envelope::Envelope(int id, int pid)
{
    NWT_TRACE(QStringLiteral("int id=%1, int pid=%2").arg(id).arg(pid));
    QDomElement root = m_doc.createElement(QStringLiteral("ENVELOPE"));
    root.setAttribute(QStringLiteral("ID"), id);
    root.setAttribute(QStringLiteral("PID"), pid);
    m_doc.appendChild(root);
    m_commands = m_doc.createElement(QStringLiteral("COMMANDS"));
    root.appendChild(m_commands);
}

QDomElement Envelope::command(const QString& name)
{
    QDomElement e = m_doc.createElement(name);
    m_commands.appendChild(e);
    return e;
}

QDomElement Envelope::child(QDomElement parent, const QString& name, const QString& text)
{
    QDomElement e = m_doc.createElement(name);
    if (!text.isEmpty())
        e.appendChild(m_doc.createTextNode(text));
    parent.appendChild(e);
    return e;
}

QByteArray Envelope::toBytes() const
{
    // Line feeds inside values are written as references so that one envelope stays one line.
    QByteArray bytes = m_doc.toByteArray(-1);
    // A value "a", line feed, "b" leaves as "a&#x0A;b". This must come before the append below, or
    // the closing line feed would be escaped too.
    bytes.replace('\n', "&#x0A;");
    bytes.replace('\r', "&#x0D;");
    bytes.append('\n');
    return bytes;
}

bool Envelope::announcesUtf8(const QByteArray& envelope)
{
    if (!envelope.contains("PROGRAMSTARTUP"))
        return false;
    // NAME may stand before or after VALUE. Only one alternative matches, so the other group is
    // empty and joining both yields the value.
    static const QRegularExpression dbLocale(
            QStringLiteral("<ENV\\b[^>]*NAME=\"DB_LOCALE\"[^>]*VALUE=\"([^\"]*)\"|<ENV\\b[^>]*VALUE=\"([^\"]*)\"[^>]*NAME=\"DB_LOCALE\""));
    const auto m = dbLocale.match(QString::fromUtf8(envelope));
    return m.hasMatch() && (m.captured(1) + m.captured(2)).contains(QLatin1String("UTF8"));
}
