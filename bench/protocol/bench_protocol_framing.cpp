// Envelope framing: one 23 MB envelope arriving in 64 KB pieces, each piece fed to the connection as
// the transport does. The search for the envelope end must not start over with each piece.
#include "benchsupport.h"
#include "common/log.h"
#include "protocol/protocolhandler.h"

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();
    BenchRegistry registry;
    ProtocolHandler handler;
    const QByteArray envelope = displayArrayEnvelope();
    const qsizetype piece = 64 * 1024;
    std::printf(
        "envelope: %.1f MB in %lld pieces of 64 KB\n", envelope.size() / 1e6, (envelope.size() + piece - 1) / piece);

    // The pieces as the transport has read them; the transport hands every piece over as it
    // arrives and never waits for the connection.
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < envelope.size(); at += piece)
        pieces.append(envelope.mid(at, piece));
    const QByteArray last = pieces.takeLast();
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = processCpuSeconds();
    for (const QByteArray& bytes : std::as_const(pieces))
        handler.feed(bytes);
    handler.waitUntilIdle(600000);
    const qint64 beforeLastPiece = clock.nsecsElapsed();
    const double framingCpu = processCpuSeconds() - cpuBefore;
    handler.feed(last);
    handler.waitUntilIdle(600000);
    const qint64 total = clock.nsecsElapsed();
    std::printf("framing of every piece but the last: %.3f s (CPU %.3f s)\n", beforeLastPiece / 1e9, framingCpu);
    std::printf("bytes received: %lld, examined by the framing: %lld\n", handler.bytesReceived(),
        handler.framingBytesExamined());
    std::printf("last piece (framing, parse, dispatch): %.3f s\n", (total - beforeLastPiece) / 1e9);
    std::printf("total: %.3f s, rows: %lld\n", total / 1e9, registry.screen.rows);
    std::printf("peak memory: %.0f MB\n", peakMemoryMb());
    return registry.screen.rows == 100000 ? 0 : 1;
}
