#pragma once
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

// One envelope of commands for the client: <ENVELOPE ID PID><COMMANDS>...</COMMANDS></ENVELOPE>.
class Envelope
{
public:
    Envelope(int id, int pid);

    // Appends a command element to COMMANDS and returns it for attributes and children.
    QDomElement command(const QString& name);
    // Appends a child element (optionally with text) to any element of this envelope.
    QDomElement child(QDomElement parent, const QString& name, const QString& text = QString());
    QDomDocument& document() { return m_doc; }

    // The envelope on one line, ended by the line feed the client waits for.
    QByteArray toBytes() const;

    // True when the envelope holds a start-up whose DB_LOCALE makes the client answer in UTF-8.
    static bool announcesUtf8(const QByteArray& envelope);
    static QString base64(const QByteArray& bytes) { return QString::fromLatin1(bytes.toBase64()); }

private:
    QDomDocument m_doc;
    QDomElement m_commands;
};
