// Cutting received bytes into handshake words and envelopes, whatever the pieces they came in.
#include "protocol/envelopeframer.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// What the framer hands out for the pieces, one line per word or envelope: "word 5" or the envelope.
QStringList frame(const QList<QByteArray>& pieces, EnvelopeFramer& framer)
{
    // The framer belongs to the caller, so a test can still ask it for pending() once every piece
    // has been handed in.
    QStringList out;
    for (const QByteArray& piece : pieces) {
        framer.append(piece);
        for (;;) {
            // One piece can complete several words or envelopes, so next() is asked again until it
            // says NeedMore. Stopping after one result would leave finished ones behind when the
            // last piece is in.
            const EnvelopeFramer::Piece next = framer.next();
            if (next.kind == EnvelopeFramer::Kind::NeedMore)
                break;
            if (next.kind == EnvelopeFramer::Kind::Word)
                out << QStringLiteral("word %1").arg(int(next.word));
            else
                out << QString::fromUtf8(next.envelope.toByteArray());
        }
        // As the connection does after each batch: what was consumed is given back.
        framer.releaseConsumed();
    }
    return out;
}

// It holds exactly one end tag, at its very end, so the rows below can glue copies together and
// cut them at known places.
const QByteArray kEnvelope = "<ENVELOPE ID=\"1\"><COMMANDS><MESSAGE>x</MESSAGE></COMMANDS></ENVELOPE>";

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name.
class TestEnvelopeFramer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pieces_data();
    void pieces();
    void everySplitOfWordsAndEnvelopes();
    void bigEnvelopeInPiecesIsExaminedOnce();
    void endTagWhereverItStands();
};

void TestEnvelopeFramer::pieces_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("framed");
    // The bytes still held after the last piece. The line feed behind a word is consumed with it,
    // while one behind the last envelope stays pending, as the first row shows.
    QTest::addColumn<QByteArray>("pending");
    const QString envelope = QString::fromUtf8(kEnvelope);
    const QString start = QStringLiteral("word %1").arg(int(Handshake::Word::Start));
    const QString protocol = QStringLiteral("word %1").arg(int(Handshake::Word::Protocol));
    const QString failed = QStringLiteral("word %1").arg(int(Handshake::Word::FailedToStart));
    QTest::newRow("word and envelope in one piece")
        << QList<QByteArray> { "START\n" + kEnvelope + "\n" } << QStringList { start, envelope } << QByteArray("\n");
    QTest::newRow("word split across two pieces")
        << QList<QByteArray> { "STA", "RT\n" + kEnvelope } << QStringList { start, envelope } << QByteArray();
    QTest::newRow("word of several words split at its blank")
        << QList<QByteArray> { "FAILED ", "TO START\r\n" } << QStringList { failed } << QByteArray();
    // The '<' of the envelope ends the word here, so START is recognised without a line feed.
    QTest::newRow("word without line feed before the envelope")
        << QList<QByteArray> { "START" + kEnvelope } << QStringList { start, envelope } << QByteArray();
    QTest::newRow("words between envelopes") << QList<QByteArray> { kEnvelope + "\nPROTOCOL?\n  START  \n" + kEnvelope }
                                             << QStringList { envelope, protocol, start, envelope } << QByteArray();
    QTest::newRow("a word's beginning waits for the rest")
        << QList<QByteArray> { "PROTO" } << QStringList() << QByteArray("PROTO");
    // STARTING begins like START but is no word, so its line is handed out as the front part of
    // the envelope that follows.
    QTest::newRow("other text is envelope data")
        << QList<QByteArray> { "STARTING\n" + kEnvelope } << QStringList { "STARTING\n" + envelope } << QByteArray();
    QTest::newRow("a word inside an envelope is envelope data")
        << QList<QByteArray> { "<ENVELOPE ID=\"1\">\nSTART\n", "</ENVELOPE>" }
        << QStringList { "<ENVELOPE ID=\"1\">\nSTART\n</ENVELOPE>" } << QByteArray();
    // The end tag has 11 characters. The first piece stops after "</ENVEL" and the second brings
    // "OPE>", so the match has to reach back into bytes from the earlier append.
    QTest::newRow("end tag split across pieces")
        << QList<QByteArray> { kEnvelope.left(kEnvelope.size() - 4), kEnvelope.right(4) } << QStringList { envelope }
        << QByteArray();
}

void TestEnvelopeFramer::pieces()
{
    QFETCH(QList<QByteArray>, pieces);
    QFETCH(QStringList, framed);
    QFETCH(QByteArray, pending);
    EnvelopeFramer framer;
    QCOMPARE(frame(pieces, framer), framed);
    QCOMPARE(framer.pending().toByteArray(), pending);
}

void TestEnvelopeFramer::everySplitOfWordsAndEnvelopes()
{
    // However the stream is cut, the same words and envelopes come out in the same order.
    const QByteArray stream = "PROTOCOL?\nUSER?\nSTART\n" + kEnvelope + "\n" + kEnvelope + "\nTIMEOUT\n" + kEnvelope;
    EnvelopeFramer whole;
    const QStringList expected = frame({ stream }, whole);
    // Four words and three envelopes. The count is checked first, because every cut below is
    // measured against this result.
    QCOMPARE(expected.size(), 7);
    // Cuts run from 1 to size - 1, so neither piece is empty, and each cut gets a fresh framer
    // with no state from the one before.
    for (int cut = 1; cut < stream.size(); ++cut) {
        EnvelopeFramer framer;
        QCOMPARE(frame({ stream.left(cut), stream.mid(cut) }, framer), expected);
    }
    // The fixed seed makes the same pieces on each run. The upper bound of bounded() is exclusive,
    // so they are 1 to 5 bytes long, and mid() shortens the last one at the end of the stream.
    QRandomGenerator random(5);
    EnvelopeFramer framer;
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < stream.size();) {
        const int size = random.bounded(1, 6);
        pieces << stream.mid(at, size);
        at += size;
    }
    QCOMPARE(frame(pieces, framer), expected);
}

void TestEnvelopeFramer::bigEnvelopeInPiecesIsExaminedOnce()
{
    QByteArray big = "<ENVELOPE ID=\"1\"><COMMANDS><MESSAGE>";
    big += QByteArray(23 * 1024 * 1024, 'x');
    big += "</MESSAGE></COMMANDS></ENVELOPE>\n";
    EnvelopeFramer framer;
    // 23 MiB are 368 pieces of this size, and the tags around them make a 369th.
    const qsizetype piece = 64 * 1024;
    int envelopes = 0;
    for (qsizetype at = 0; at < big.size(); at += piece) {
        framer.append(QByteArrayView(big).sliced(at, qMin(piece, big.size() - at)));
        // Nothing is released inside the loop, so the framer has to hold the whole envelope until
        // its end tag comes with the last piece.
        while (framer.next().kind == EnvelopeFramer::Kind::Envelope)
            ++envelopes;
    }
    QCOMPARE(envelopes, 1);
    QCOMPARE(framer.bytesReceived(), big.size());
    // Starting again from the first byte on each append would examine about 185 times what was
    // received (369 * 370 / 2 pieces, against 369). The factor of two leaves room for looking
    // again at a few bytes around each join.
    QVERIFY2(framer.bytesExamined() < 2 * framer.bytesReceived(),
        qPrintable(QStringLiteral("%1 of %2").arg(framer.bytesExamined()).arg(framer.bytesReceived())));
    QCOMPARE(framer.pending().toByteArray(), QByteArray("\n"));
    // Once read, the envelope's room is given back; what follows it is kept.
    framer.releaseConsumed();
    QVERIFY2(framer.capacity() < 64 * 1024, qPrintable(QString::number(framer.capacity())));
    // The kept line feed now stands before this envelope, and it must not hinder finding it.
    framer.append(kEnvelope);
    QCOMPARE(framer.next().kind, EnvelopeFramer::Kind::Envelope);
}

// The end tag is found wherever it stands after the last tag before it, near or far, with tags
// close together before it or none, and a tag that only begins like it is no end.
void TestEnvelopeFramer::endTagWhereverItStands()
{
    // The third head holds near misses: "</ENVELOPX>" shares its first nine characters with the
    // real end tag, and "</ENVELOP>" lacks just the last letter.
    const QList<QByteArray> heads = { "<ENVELOPE ID=\"1\"><MESSAGE>", "<ENVELOPE><V>a</V><V>b</V><V>c</V>",
        "<ENVELOPE><X/></ENVELOPX></ENVELOP><A>" };
    for (const QByteArray& head : heads) {
        for (int gap = 0; gap < 300; ++gap) {
            const QByteArray envelope = head + QByteArray(gap, 'x') + "</ENVELOPE>";
            // A second envelope follows directly, so a search that ran past the first end tag
            // would return both as one.
            EnvelopeFramer whole;
            QCOMPARE(frame({ envelope + kEnvelope }, whole),
                (QStringList { QString::fromUtf8(envelope), QString::fromUtf8(kEnvelope) }));
            // the end tag cut where a search would begin again
            for (const int cut : { 1, 5, 10 }) {
                EnvelopeFramer framer;
                // With cut 1 the first piece lacks just the '>', with 5 it ends in "</ENVE", and
                // with 10 it ends in the bare '<'.
                const qsizetype at = envelope.size() - cut;
                QCOMPARE(frame({ envelope.left(at), envelope.mid(at) }, framer),
                    QStringList { QString::fromUtf8(envelope) });
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestEnvelopeFramer)
#include "test_envelopeframer.moc"
