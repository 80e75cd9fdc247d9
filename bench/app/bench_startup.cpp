// Time from starting nwt to its login window being visible on an X server, the start-up a user
// waits through. The web engine and Qt Charts must not be started for it: they start with the
// first browser, browser field or chart. Starts a private Xvfb, runs nwt several times in a fresh
// home each and prints the times; it passes or fails on nothing.
#include "xvfbbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {

// At least ten, so that the median stands; the first argument gives another number.
const int kDefaultRuns = 11;
const QString kTitle = QStringLiteral("NWT - Quenda Desktop Client");

// Child processes of the web engine ("QtWebEngineProcess") that pid started.
int webEngineChildren(qint64 pid)
{
    int count = 0;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ..."
        const QString line = QString::fromLatin1(stat.readAll());
        const qsizetype close = line.lastIndexOf(QLatin1Char(')'));
        const QStringList rest = line.mid(close + 2).split(QLatin1Char(' '));
        if (rest.value(1).toLongLong() == pid && line.contains(QLatin1String("(QtWebEngineProc")))
            ++count;
    }
    return count;
}

int g_webEngineChildren = 0;

// Milliseconds until the window shows, -1 when it does not within 20 s.
double oneStart(const QString& display, int port)
{
    QTemporaryDir home;
    QProcess nwt;
    QElapsedTimer timer;
    timer.start();
    XvfbBench::startNwt(nwt, display, home.path(), port);
    double ms = -1;
    if (nwt.waitForStarted(10000)) {
        while (timer.elapsed() < 20000) {
            if (XvfbBench::visible(display, nwt.processId(), kTitle)) {
                ms = double(timer.nsecsElapsed()) / 1e6;
                // Whatever start-up still does after the window shows would show up now.
                QThread::msleep(1000);
                g_webEngineChildren += webEngineChildren(nwt.processId());
                break;
            }
        }
    }
    nwt.kill();
    nwt.waitForFinished(5000);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    QProcess xvfb;
    const QString display = XvfbBench::startXvfb(xvfb, dir);
    if (display.isEmpty()) {
        out << "bench_startup: Xvfb did not start\n";
        return 1;
    }
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : kDefaultRuns;
    QList<double> times;
    for (int run = 0; run < runs; ++run)
        times << oneStart(display, XvfbBench::freePort());
    xvfb.kill();
    xvfb.waitForFinished(5000);
    // nwt also listens on port 1350 and shows no window while another program holds it: such runs
    // are counted apart.
    QList<double> shown;
    for (double t : times) {
        if (t >= 0)
            shown << t;
    }
    std::sort(shown.begin(), shown.end());
    out << "start to visible login window, " << runs << " runs (ms):";
    for (double t : times)
        out << ' ' << (t >= 0 ? QString::number(t, 'f', 0) : QStringLiteral("not-shown"));
    out << "\nweb engine processes started within 1 s of the window, all runs: " << g_webEngineChildren << '\n';
    if (!shown.isEmpty())
        out << "median " << QString::number(shown.at(shown.size() / 2), 'f', 0) << " ms, best "
            << QString::number(shown.first(), 'f', 0) << " ms\n";
    return 0;
}
