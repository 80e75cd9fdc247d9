// A DISPLAYARRAY envelope of 10 columns and 10,000, 100,000 and 1,000,000 rows (or the numbers
// given): from the complete envelope in the receive buffer to the last row handed to the screen's
// thread, and the peak memory of the protocol's part. Each size runs in a process of its own, so
// each peak is its own; a table of all sizes at the end shows the growth.
#include "../support/sizes.h"
#include "benchsupport.h"
#include "common/log.h"
#include "protocol/protocolhandler.h"

#include <cstdio>

namespace {

int runSize(int rows)
{
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();
    BenchRegistry registry;
    ProtocolHandler handler;
    QByteArray envelope = displayArrayEnvelope(rows);
    const double sizeMb = envelope.size() / 1e6;
    const double before = peakMemoryMb();

    QElapsedTimer clock;
    registry.screen.clock = &clock;
    clock.start();
    handler.feed(envelope);
    envelope.clear();
    envelope.squeeze();
    handler.waitUntilIdle(600000);
    const qint64 dispatched = clock.nsecsElapsed();
    // The rows reach the screen through its thread's queue.
    while (registry.screen.rows < rows && clock.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    const double peak = peakMemoryMb();
    std::printf("%d rows (envelope %.1f MB, peak memory before: %.0f MB)\n", rows, sizeMb, before);
    std::printf("  rows: %lld cells: %lld last row: %d\n", registry.screen.rows, registry.screen.cells,
        registry.screen.lastRow);
    std::printf("  parse and dispatch: %.3f s\n", dispatched / 1e9);
    std::printf(
        "  complete envelope to the last row on the screen's thread: %.3f s\n", registry.screen.lastCallAt / 1e9);
    std::printf("  peak memory: %.0f MB\n", peak);
    std::printf(
        "RESULT %d %.1f %.3f %.3f %.0f\n", rows, sizeMb, dispatched / 1e9, registry.screen.lastCallAt / 1e9, peak);
    return registry.screen.rows == rows ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--rows"))
        return runSize(qMax(1, arguments.value(1).toInt()));
    QList<QByteArray> results;
    for (int rows : BenchSizes::fromArguments(arguments))
        results.append(BenchSizes::runPart({ QStringLiteral("--rows"), QString::number(rows) }));
    std::printf(
        "Growth\n  %9s %10s %18s %22s %10s\n", "rows", "envelope", "parse and dispatch", "to the last row", "peak");
    for (const QByteArray& result : std::as_const(results)) {
        const QList<QByteArray> f = result.split(' ');
        if (f.size() >= 5)
            std::printf("  %9s %7s MB %16s s %20s s %7s MB\n", f[0].constData(), f[1].constData(), f[2].constData(),
                f[3].constData(), f[4].constData());
    }
    return 0;
}
