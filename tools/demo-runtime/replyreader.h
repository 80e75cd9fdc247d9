#pragma once
#include <QByteArray>
#include <QString>

// Cuts the client's byte stream into TRIGGERED elements and handshake lines. The client ends
// each reply with a line feed on accepted connections, writes none on connections it opened
// itself, and a value may hold line breaks, so elements are found by their tags, never by lines.
class ReplyReader
{
public:
    void append(const QByteArray& bytes) { m_buffer += bytes; }
    void clear() { m_buffer.clear(); }
    bool isEmpty() const { return m_buffer.isEmpty(); }
    QByteArray pending() const { return m_buffer; }

    // Replies are Latin-1 until a start-up announced a DB_LOCALE containing "UTF8".
    void setUtf8(bool utf8) { m_utf8 = utf8; }
    bool utf8() const { return m_utf8; }

    // Takes the next complete TRIGGERED element (and drops anything in front of it).
    // Returns false, keeping the buffer, while no complete element has arrived.
    bool takeElement(QString* element);
    // Takes one line without its terminator (CR LF or LF); false while no line feed arrived.
    bool takeLine(QString* line);
    // Takes everything received so far as one text (answers that come without a terminator).
    QString takeAll();

    QString decode(const QByteArray& bytes) const;

private:
    QByteArray m_buffer;
    bool m_utf8 = false;
};
