// A DISPLAYARRAY envelope of 100,000 rows of 10 columns: from the complete envelope in the receive
// buffer to the last setArrayBuffer call on the screen's thread.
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
    QByteArray envelope = displayArrayEnvelope();
    const double sizeMb = envelope.size() / 1e6;
    std::printf("envelope: %.1f MB, peak memory before: %.0f MB\n", sizeMb, peakMemoryMb());

    QElapsedTimer clock;
    registry.screen.clock = &clock;
    clock.start();
    handler.feed(envelope);
    envelope.clear();
    envelope.squeeze();
    handler.waitUntilIdle(600000);
    const qint64 dispatched = clock.nsecsElapsed();
    std::printf(
        "rows: %lld cells: %lld last row: %d\n", registry.screen.rows, registry.screen.cells, registry.screen.lastRow);
    std::printf("parse and dispatch: %.3f s\n", dispatched / 1e9);
    std::printf("complete envelope to last setArrayBuffer call: %.3f s\n", registry.screen.lastCallAt / 1e9);
    std::printf("peak memory: %.0f MB\n", peakMemoryMb());
    return registry.screen.rows == 100000 ? 0 : 1;
}
