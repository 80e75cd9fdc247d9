/*
 * Cuts complete pieces off the front of one byte buffer that append() fills, and turns them into
 * text. The buffer holds raw bytes and decoding happens after a piece is cut, so a UTF-8 character
 * split between two reads is whole again by then. takeElement and takeLine leave the buffer
 * untouched when they return false, so a caller appends more bytes and asks again.
 */
#include "replyreader.h"

#include "common/trace.h"

QString ReplyReader::decode(const QByteArray& bytes) const
{
    return m_utf8 ? QString::fromUtf8(bytes) : QString::fromLatin1(bytes);
}

bool ReplyReader::takeElement(QString* element)
{
    NWT_TRACE("QString* element");
    static const QByteArray open("<TRIGGERED");
    static const QByteArray close("</TRIGGERED>");
    qsizetype start = m_buffer.indexOf(open);
    // "<TRIGGEREDX" is not our element; skip such false starts.
    while (start >= 0 && start + open.size() < m_buffer.size()) {
        const char next = m_buffer.at(start + open.size());
        if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\r' || next == '\n')
            break;
        start = m_buffer.indexOf(open, start + 1);
    }
    // A tag name at the very end of the buffer also waits: the byte after it must be there to tell
    // TRIGGERED from a longer name.
    if (start < 0 || start + open.size() >= m_buffer.size())
        return false;
    // End of the start tag: the first '>' outside a quoted attribute value.
    char quote = 0;
    qsizetype i = start + open.size();
    for (; i < m_buffer.size(); ++i) {
        const char c = m_buffer.at(i);
        if (quote) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        }
    }
    if (i >= m_buffer.size())
        return false;
    qsizetype end;
    // A start tag that ends in "/>" has no end tag to look for; with its '>' at 18, end is 19, one
    // past it.
    if (m_buffer.at(i - 1) == '/') {
        end = i + 1;
    } else {
        const qsizetype closeAt = m_buffer.indexOf(close, i + 1);
        if (closeAt < 0)
            return false;
        end = closeAt + close.size();
    }
    *element = decode(m_buffer.mid(start, end - start));
    m_buffer.remove(0, end);
    // A line feed that ends the reply belongs to it.
    while (!m_buffer.isEmpty() && (m_buffer.at(0) == '\n' || m_buffer.at(0) == '\r'))
        m_buffer.remove(0, 1);
    return true;
}

bool ReplyReader::takeLine(QString* line)
{
    NWT_TRACE("QString* line");
    const qsizetype lf = m_buffer.indexOf('\n');
    if (lf < 0)
        return false;
    QByteArray bytes = m_buffer.left(lf);
    m_buffer.remove(0, lf + 1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    *line = decode(bytes);
    return true;
}

QString ReplyReader::takeAll()
{
    NWT_TRACE("");
    QByteArray bytes = m_buffer;
    m_buffer.clear();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return decode(bytes);
}
