#pragma once
// Cuts one connection's received bytes into handshake words and envelopes, in the order they
// arrived. Bytes are appended at the end of one buffer and consumed at its front; the search for
// the end of an envelope goes on where it stopped and never looks at a byte twice (apart from the
// few that could begin an end tag), so a big envelope arriving in many pieces costs linear time.
//
// Not thread-safe: one connection's worker owns it. A view returned by next() stays valid until
// the next append() or clear().
//
//   EnvelopeFramer f;
//   f.append("START\n<ENVELOPE ID=\"1\">...</ENV");  next(): Word START, then NeedMore
//   f.append("ELOPE>\n");                             next(): Envelope "<ENVELOPE ...</ENVELOPE>"
#include "handshake.h"

#include <QByteArray>
#include <QByteArrayView>

class EnvelopeFramer {
public:
    enum class Kind { NeedMore, Word, Envelope };
    struct Piece {
        Kind kind = Kind::NeedMore;
        Handshake::Word word = Handshake::Word::Start; // Kind::Word
        QByteArrayView envelope; // Kind::Envelope: through "</ENVELOPE>"
    };

    void append(QByteArrayView bytes);
    void append(const QByteArray& bytes);
    // The next complete word or envelope at the front, consumed; NeedMore when the front is not
    // complete yet. A word counts only between envelopes, as a line of its own at the front: what
    // follows it in the same piece is read on.
    Piece next();
    // Received bytes not consumed yet (an incomplete envelope, the line feed after the last one).
    QByteArrayView pending() const;
    void clear();
    // Gives back the room of the bytes consumed, so that a big envelope, once read, is not held
    // until the next bytes arrive. Views returned by next() are invalid afterwards.
    void releaseConsumed();
    // The room the buffer holds, in bytes.
    qsizetype capacity() const { return m_buffer.capacity(); }

    // Bytes appended, and bytes the searches have looked at, since construction.
    qint64 bytesReceived() const { return m_received; }
    qint64 bytesExamined() const { return m_examined; }

private:
    bool takeWord(Piece& piece);

    QByteArray m_buffer;
    qsizetype m_front = 0; // first byte not consumed
    qsizetype m_searchFrom = 0; // where the search for the envelope end goes on
    bool m_inEnvelope = false; // the front is envelope data, not a word
    bool m_wordLineOpen = false; // the last word's line end has not arrived yet
    qint64 m_received = 0;
    qint64 m_examined = 0;
};
