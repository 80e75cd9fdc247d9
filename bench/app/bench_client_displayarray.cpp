// The whole client's memory for a DISPLAY ARRAY: starts the real nwt on a private Xvfb (a fresh
// home for each run), plays a program that opens a window with a screen array of ten columns and
// sends a DISPLAY ARRAY of 10,000, 100,000 and 1,000,000 rows (or the numbers given) as one
// envelope on one line, as the demo runtime writes it. A front call after the rows is answered
// only once the client has taken them, which gives the time from the envelope's last byte. Prints
// nwt's peak resident memory (VmHWM) and what it holds afterwards, per size, so the growth shows.
// Goal: at most 200 MB peak for 100,000 rows. Passes or fails on nothing.
#include "../support/arrayenvelope.h"
#include "../support/sizes.h"
#include "xvfbbench.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

const QString kTitle = QStringLiteral("NWT - Quenda Desktop Client");

// A figure of /proc/<pid>/status in MB ("VmHWM", "VmRSS").
double statusMb(qint64 pid, const QString& key)
{
    const qint64 kb = XvfbBench::statusValue(pid, key);
    return kb < 0 ? -1 : kb / 1024.0;
}

// The program's front call that only the client's screen can answer, and the wait that releases
// the answer.
QByteArray askCurrentWindow()
{
    return "<FRONTCALL MODULE=\"INTERNAL\" NAME=\"ui.window.getcurrent\" EXPECT=\"1\"><PARAMS/></FRONTCALL>"
        + ArrayEnvelope::waitForEvent();
}

// Waits for the answer of that front call.
bool waitForAnswer(QTcpSocket& runtime, QByteArray& received, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        const qsizetype at = received.indexOf("ID=\"-123\"");
        if (at >= 0) {
            received.remove(0, at + 9);
            return true;
        }
        runtime.waitForReadyRead(20);
        received += runtime.readAll();
    }
    return false;
}

struct Run {
    double envelopeMb = 0;
    double answeredS = -1;
    double windowMb = -1; // resident with the window open, before the rows
    double peakMb = -1;
    double afterMb = -1; // resident a second after the answer
};

Run oneRun(const QString& display, int port, int rows)
{
    Run run;
    QTemporaryDir home;
    QProcess nwt;
    XvfbBench::startNwt(nwt, display, home.path(), port);
    if (!nwt.waitForStarted(10000))
        return run;
    const qint64 pid = nwt.processId();
    QElapsedTimer started;
    started.start();
    bool shown = false;
    while (!shown && started.elapsed() < 20000)
        shown = XvfbBench::visible(display, pid, kTitle);
    QTcpSocket runtime;
    if (shown) {
        runtime.connectToHost(QHostAddress::LocalHost, quint16(port));
        shown = runtime.waitForConnected(5000);
    }
    QByteArray received;
    if (shown) {
        QByteArray start = ArrayEnvelope::startEnvelope();
        start.insert(start.indexOf("</COMMANDS>"), askCurrentWindow());
        runtime.write(start);
        shown = waitForAnswer(runtime, received, 30000);
    }
    if (shown) {
        QThread::msleep(500);
        run.windowMb = statusMb(pid, QStringLiteral("VmRSS"));
        ArrayEnvelope::Writer writer(rows, askCurrentWindow());
        qint64 bytes = 0;
        while (!writer.atEnd()) {
            const QByteArray piece = writer.next();
            bytes += piece.size();
            runtime.write(piece);
            while (runtime.bytesToWrite() > 4 * 1024 * 1024)
                runtime.waitForBytesWritten(1000);
        }
        while (runtime.bytesToWrite() > 0)
            runtime.waitForBytesWritten(1000);
        QElapsedTimer answered;
        answered.start();
        run.envelopeMb = bytes / 1e6;
        if (waitForAnswer(runtime, received, 600000))
            run.answeredS = answered.nsecsElapsed() / 1e9;
        QThread::msleep(1000);
        run.peakMb = statusMb(pid, QStringLiteral("VmHWM"));
        run.afterMb = statusMb(pid, QStringLiteral("VmRSS"));
    }
    nwt.kill();
    nwt.waitForFinished(5000);
    return run;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QList<int> sizes = BenchSizes::fromArguments(app.arguments().mid(1));
    QTemporaryDir dir;
    QProcess xvfb;
    const QString display = XvfbBench::startXvfb(xvfb, dir);
    if (display.isEmpty()) {
        std::printf("bench_client_displayarray: Xvfb did not start\n");
        return 1;
    }
    std::printf("nwt with a DISPLAY ARRAY of 10 columns (goal for 100,000 rows: peak <= 200 MB)\n");
    std::printf("  %9s %10s %16s %14s %10s %12s\n", "rows", "envelope", "rows taken after", "window open", "peak",
        "held after");
    for (int rows : std::as_const(sizes)) {
        const Run run = oneRun(display, XvfbBench::freePort(), rows);
        std::printf("  %9d %7.1f MB %14.3f s %11.0f MB %7.0f MB %9.0f MB\n", rows, run.envelopeMb, run.answeredS,
            run.windowMb, run.peakMb, run.afterMb);
        std::fflush(stdout);
    }
    xvfb.kill();
    xvfb.waitForFinished(5000);
    return 0;
}
