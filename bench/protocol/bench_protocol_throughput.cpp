// What one connection's protocol handler takes per second when nothing else limits it: the tunnel
// benchmark's envelopes (64 KiB, one command the dispatcher does not know) fed from memory as the
// transports feed it: a piece of 256 KB while the handler is free, and what came meanwhile (here:
// 8 MB) once it is free again. The CPU is the whole process's, the feeding's copies included.
//   bench_protocol_throughput [megabytes] [rounds]
#include "benchsupport.h"
#include "common/log.h"
#include "opaqueenvelopes.h"
#include "protocol/protocolhandler.h"

#include <algorithm>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    Nwt::silenceDebugOutput();
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;
    BenchRegistry registry;
    const QByteArray stream = opaqueEnvelopes(megabytes);
    const qsizetype piece = 256 * 1024;
    QList<double> rates;
    for (int round = 0; round < rounds; ++round) {
        ProtocolHandler handler;
        const double cpuBefore = processCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        for (qsizetype at = 0; at < stream.size();) {
            // a batch holds what arrived while the handler was busy, at most 8 MB
            qsizetype size = piece;
            if (!handler.isIdle()) {
                handler.waitUntilIdle(600000);
                size = 8 * 1024 * 1024;
            }
            const QByteArray bytes = stream.mid(at, size);
            handler.feed(bytes);
            at += bytes.size();
        }
        handler.waitUntilIdle(600000);
        const double seconds = clock.nsecsElapsed() / 1e9;
        const double cpu = processCpuSeconds() - cpuBefore;
        if (!handler.receiveBuffer().trimmed().isEmpty())
            std::fprintf(stderr, "not every envelope was read\n");
        rates << stream.size() / 1048576.0 / seconds;
        std::printf("round %d: %.1f MB/s (%.3f s, CPU %.3f s)\n", round + 1, rates.last(), seconds, cpu);
    }
    std::sort(rates.begin(), rates.end());
    std::printf("median of %d rounds: %.1f MB/s for %lld bytes\n", rounds, rates.at(rates.size() / 2),
        static_cast<long long>(stream.size()));
    return 0;
}
