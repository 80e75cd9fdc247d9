#include "envelopeframer.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

const QByteArrayView kEnvelopeEnd("</ENVELOPE>");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Every end tag begins with '<': memchr passes a long text without tags (a file's Base64, a long
// value) at the speed of memory, and where tags stand close together a searcher built once (the
// generic search of QByteArray takes several times as long) looks at the stretch after each '<'.
constexpr qsizetype kSearchStretch = 128;

qsizetype findEnvelopeEnd(const QByteArray& buffer, qsizetype from)
{
    static const std::boyer_moore_horspool_searcher searcher(kEnvelopeEnd.begin(), kEnvelopeEnd.end());
    const char* data = buffer.constData();
    const char* end = data + buffer.size();
    for (const char* at = data + from; at < end;) {
        const auto* open = static_cast<const char*>(memchr(at, '<', size_t(end - at)));
        if (!open)
            return -1;
        // the search reaches far enough to find an end tag that begins inside the stretch
        const char* stretchEnd = end - open > kSearchStretch ? open + kSearchStretch : end;
        const char* searchEnd = end - stretchEnd > kEnvelopeEnd.size() - 1 ? stretchEnd + kEnvelopeEnd.size() - 1 : end;
        const char* hit = std::search(open, searchEnd, searcher);
        if (hit != searchEnd)
            return hit - data;
        at = stretchEnd;
    }
    return -1;
}

// Consumed bytes are dropped once they make up half the buffer, so moving the rest costs no more
// than the bytes consumed before it.
constexpr qsizetype kCompactAbove = 64 * 1024;

} // namespace

void EnvelopeFramer::append(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    m_received += bytes.size();
    if (m_front > 0 && (m_front == m_buffer.size() || (m_front > kCompactAbove && m_front * 2 >= m_buffer.size()))) {
        m_buffer.remove(0, m_front);
        m_searchFrom -= m_front;
        m_front = 0;
    }
    m_buffer.append(bytes.data(), bytes.size());
}

void EnvelopeFramer::append(const QByteArray& bytes)
{
    if (m_front == m_buffer.size() && !bytes.isEmpty()) {
        // nothing waits: the piece becomes the buffer without a copy
        m_received += bytes.size();
        m_buffer = bytes;
        m_front = 0;
        m_searchFrom = 0;
        return;
    }
    append(QByteArrayView(bytes));
}

QByteArrayView EnvelopeFramer::pending() const
{
    return QByteArrayView(m_buffer).sliced(m_front);
}

void EnvelopeFramer::clear()
{
    m_buffer.clear();
    m_front = 0;
    m_searchFrom = 0;
    m_inEnvelope = false;
    m_wordLineOpen = false;
}

void EnvelopeFramer::releaseConsumed()
{
    const qsizetype rest = m_buffer.size() - m_front;
    if (rest > 0 && m_front < kCompactAbove)
        return;
    // What is left (a part of the next envelope) moves to a buffer of its own size.
    m_buffer = rest > 0 ? QByteArray(m_buffer.constData() + m_front, rest) : QByteArray();
    m_searchFrom = qMax<qsizetype>(0, m_searchFrom - m_front);
    m_front = 0;
}

bool EnvelopeFramer::takeWord(Piece& piece)
{
    // Only a short line can be a word: look at no more than its length past the blanks.
    qsizetype at = m_front;
    const qsizetype end = m_buffer.size();
    while (at < end && isBlank(m_buffer.at(at)))
        ++at;
    if (at == end)
        return false;
    qsizetype stop = at;
    const qsizetype limit = qMin(end, at + Handshake::kLongestWord + 2);
    while (stop < limit && m_buffer.at(stop) != '\n' && m_buffer.at(stop) != '<')
        ++stop;
    m_examined += stop - m_front;
    const QByteArrayView line = QByteArrayView(m_buffer).sliced(at, stop - at);
    const bool terminated = stop < end && (m_buffer.at(stop) == '\n' || m_buffer.at(stop) == '<');
    if (const auto word = Handshake::match(line)) {
        piece.kind = Kind::Word;
        piece.word = *word;
        m_front = (stop < end && m_buffer.at(stop) == '\n') ? stop + 1 : stop;
        m_searchFrom = m_front;
        // a word that came without its line end yet: the line end still belongs to it
        m_wordLineOpen = stop == end;
        return true;
    }
    if (!terminated && Handshake::isIncompleteWord(line)) {
        piece.kind = Kind::NeedMore;
        return true;
    }
    m_inEnvelope = true;
    return false;
}

EnvelopeFramer::Piece EnvelopeFramer::next()
{
    Piece piece;
    if (m_wordLineOpen) {
        const qsizetype end = m_buffer.size();
        while (m_front < end
            && (m_buffer.at(m_front) == ' ' || m_buffer.at(m_front) == '\t' || m_buffer.at(m_front) == '\r'))
            ++m_front;
        if (m_front == end)
            return piece;
        if (m_buffer.at(m_front) == '\n')
            ++m_front;
        m_searchFrom = m_front;
        m_wordLineOpen = false;
    }
    if (!m_inEnvelope && takeWord(piece))
        return piece;
    if (!m_inEnvelope)
        return piece; // only blanks so far

    const qsizetype from = qMax(m_searchFrom, m_front);
    const qsizetype hit = findEnvelopeEnd(m_buffer, from);
    if (hit < 0) {
        m_examined += m_buffer.size() - from;
        // an end tag may begin in the last bytes
        m_searchFrom = qMax(from, m_buffer.size() - (kEnvelopeEnd.size() - 1));
        return piece;
    }
    const qsizetype after = hit + kEnvelopeEnd.size();
    m_examined += after - from;
    piece.kind = Kind::Envelope;
    piece.envelope = QByteArrayView(m_buffer).sliced(m_front, after - m_front);
    m_front = after;
    m_searchFrom = after;
    m_inEnvelope = false;
    return piece;
}
