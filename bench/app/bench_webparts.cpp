// What the web engine costs and when: the idle client's resident memory at its login window and
// how often it wakes up there (while the login window is the active window, where the text cursor
// of the focused field blinks, and while another window is), then the time from a program's first
// browser front call to the page shown in the browser window, and the resident memory after it;
// last, whether "-D" (the debug window) loads the web engine. Starts a private Xvfb and runs nwt
// several times in a fresh home each; prints the figures, passes or fails on nothing.
#include "xvfbbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QPair>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {

// At least ten, so that the medians stand; the first argument gives another number.
const int kDefaultRuns = 10;
const int kIdleSeconds = 5;
const QString kTitle = QStringLiteral("NWT - Quenda Desktop Client");
// Must equal the title element of the page built in oneRun: the browser window is found by this
// text.
const QString kPageTitle = QStringLiteral("Umsatzbericht");

// Context switches of each thread of pid, by thread id: each one is a wake-up. The thread's name
// is kept with it.
struct ThreadSwitches {
    QString name;
    qint64 switches = 0;
};
QMap<QString, ThreadSwitches> threadSwitches(qint64 pid)
{
    QMap<QString, ThreadSwitches> result;
    const QStringList threads
        = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        const QString folder = QStringLiteral("/proc/%1/task/%2/").arg(pid).arg(thread);
        QFile status(folder + QStringLiteral("status"));
        QFile comm(folder + QStringLiteral("comm"));
        if (!status.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        ThreadSwitches entry;
        entry.name = QString::fromLatin1(comm.readAll()).trimmed();
        const QString text = QString::fromLatin1(status.readAll());
        static const QRegularExpression switches(QStringLiteral("ctxt_switches:\\s+(\\d+)"));
        for (auto it = switches.globalMatch(text); it.hasNext();)
            entry.switches += it.next().captured(1).toLongLong();
        result.insert(thread, entry);
    }
    return result;
}

// Wake-ups per second of pid over the given seconds, and which threads woke ("name: count").
double wakeUpsPerSecond(qint64 pid, int seconds, QString* woken)
{
    const QMap<QString, ThreadSwitches> before = threadSwitches(pid);
    QThread::msleep(seconds * 1000);
    const QMap<QString, ThreadSwitches> after = threadSwitches(pid);
    qint64 sum = 0;
    QStringList names;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        // A thread started meanwhile woke for each of its switches.
        const qint64 count = it->switches - before.value(it.key()).switches;
        sum += count;
        if (count > 0)
            names << QStringLiteral("%1: %2").arg(it->name).arg(count);
    }
    if (woken)
        *woken = names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "));
    return double(sum) / seconds;
}

// Gives the keyboard focus to the root window: no window of nwt is active any more, as when the
// user works in another program.
void focusElsewhere(const QString& display)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    QProcess xwininfo;
    xwininfo.setProcessEnvironment(env);
    xwininfo.start(QStringLiteral("xwininfo"), { QStringLiteral("-root") });
    xwininfo.waitForFinished(5000);
    const QRegularExpression id(QStringLiteral("Window id: (0x[0-9a-f]+)"));
    const QString root = id.match(QString::fromLatin1(xwininfo.readAllStandardOutput())).captured(1);
    if (root.isEmpty())
        return;
    QProcess xdotool;
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"), { QStringLiteral("windowfocus"), root });
    xdotool.waitForFinished(5000);
}

// The maps file names each library file mapped into the process. A process that is gone or
// unreadable gives false, the same as a library that is not loaded.
bool mapsContain(qint64 pid, const QString& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && QString::fromLatin1(maps.readAll()).contains(name);
}

struct Run {
    double loginMs = -1;
    qint64 idleKb = -1;
    double activeWakeUpsPerSecond = -1;
    QString activeWoken;
    double inactiveWakeUpsPerSecond = -1;
    QString inactiveWoken;
    bool webEngineMappedIdle = false;
    double browserMs = -1;
    qint64 browserKb = -1;
};

// The commands are inserted last, so a percent sign in them is not taken for a placeholder. They
// must be well-formed XML already.
QByteArray envelope(int id, const QString& commands)
{
    return QStringLiteral("<ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS>%2</COMMANDS></ENVELOPE>\n")
        .arg(id)
        .arg(commands)
        .toUtf8();
}

// Parameters go in unescaped; a caller must pass text without XML's special characters.
QString frontCall(const QString& name, const QStringList& params)
{
    QString xml = QStringLiteral("<FRONTCALL MODULE=\"INTERNAL\" NAME=\"%1\" EXPECT=\"1\"><PARAMS>").arg(name);
    for (const QString& p : params)
        xml += QStringLiteral("<P>") + p + QStringLiteral("</P>");
    return xml + QStringLiteral("</PARAMS></FRONTCALL>");
}

// Starts nwt on port with the extra arguments; milliseconds until its window titled title shows,
// -1 when it does not within 20 s.
double startUntilShown(QProcess& nwt, const QString& display, int port, const QStringList& extra, const QString& title)
{
    QElapsedTimer timer;
    timer.start();
    nwt.start(QStringLiteral(NWT_BINARY_DIR "/src/nwt"),
        QStringList { QStringLiteral("-p"), QString::number(port), QStringLiteral("-squish") } + extra);
    if (!nwt.waitForStarted(10000))
        return -1;
    while (timer.elapsed() < 20000) {
        if (XvfbBench::visible(display, nwt.processId(), title))
            return double(timer.nsecsElapsed()) / 1e6;
    }
    return -1;
}

Run oneRun(const QString& display, int port)
{
    Run run;
    QTemporaryDir home;
    QProcess nwt;
    XvfbBench::prepareNwt(nwt, display, home.path());
    run.loginMs = startUntilShown(nwt, display, port, {}, kTitle);
    const qint64 pid = nwt.processId();
    if (run.loginMs >= 0) {
        QThread::msleep(3000);
        run.idleKb = XvfbBench::statusValue(pid, QStringLiteral("VmRSS"));
        run.webEngineMappedIdle = mapsContain(pid, QStringLiteral("libQt6WebEngineCore"));
        run.activeWakeUpsPerSecond = wakeUpsPerSecond(pid, kIdleSeconds, &run.activeWoken);
        focusElsewhere(display);
        QThread::msleep(500);
        run.inactiveWakeUpsPerSecond = wakeUpsPerSecond(pid, kIdleSeconds, &run.inactiveWoken);

        QTcpSocket runtime;
        runtime.connectToHost(QHostAddress::LocalHost, quint16(port));
        if (runtime.waitForConnected(5000)) {
            const QByteArray page("<html><head><title>Umsatzbericht</title></head><body><h1>Umsatz</h1></body></html>");
            QElapsedTimer browser;
            browser.start();
            runtime.write(envelope(1,
                QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"bench\" ID=\"1\"/><FILE NAME=\"bericht.html\">%1</FILE>")
                        .arg(QString::fromLatin1(page.toBase64()))
                    + frontCall(QStringLiteral("ui.browser.create"), {})
                    + frontCall(QStringLiteral("ui.browser.openurl"),
                        { QStringLiteral("0"), QStringLiteral("bericht.html") })));
            runtime.flush();
            while (browser.elapsed() < 60000) {
                if (XvfbBench::visible(display, pid, kPageTitle)) {
                    run.browserMs = double(browser.nsecsElapsed()) / 1e6;
                    break;
                }
                runtime.waitForReadyRead(20);
                runtime.readAll();
            }
            QThread::msleep(2000);
            run.browserKb = XvfbBench::statusValue(pid, QStringLiteral("VmRSS"));
        }
    }
    nwt.kill();
    nwt.waitForFinished(5000);
    return run;
}

// "-D": milliseconds until the debug window shows, and whether the web engine was mapped for it.
QPair<double, bool> traceRun(const QString& display, int port)
{
    QTemporaryDir home;
    QProcess nwt;
    XvfbBench::prepareNwt(nwt, display, home.path());
    const double ms = startUntilShown(nwt, display, port, { QStringLiteral("-D") }, QStringLiteral("^Debug$"));
    bool mapped = false;
    if (ms >= 0) {
        QThread::msleep(1000);
        mapped = mapsContain(nwt.processId(), QStringLiteral("libQt6WebEngineCore"));
    }
    nwt.kill();
    nwt.waitForFinished(5000);
    return { ms, mapped };
}

// Works on its own copy, so the caller's list keeps its order and its -1 entries. With three
// values it takes the second; with an even number, the upper of the two middle ones; with none
// left, -1.
double median(QList<double> values)
{
    values.removeIf([](double v) { return v < 0; });
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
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
        out << "bench_webparts: Xvfb did not start\n";
        return 1;
    }
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : kDefaultRuns;
    QList<double> login, idle, active, inactive, browser, after;
    int mapped = 0;
    for (int i = 0; i < runs; ++i) {
        const Run run = oneRun(display, XvfbBench::freePort());
        out << "run " << i + 1 << ": login window " << QString::number(run.loginMs, 'f', 0) << " ms, idle "
            << QString::number(run.idleKb / 1024.0, 'f', 1)
            << " MB resident, web engine mapped while idle: " << (run.webEngineMappedIdle ? "yes" : "no")
            << "; wake-ups/s " << run.activeWakeUpsPerSecond << " while the login window is active (" << run.activeWoken
            << " in " << kIdleSeconds << " s), " << run.inactiveWakeUpsPerSecond << " while another window is ("
            << run.inactiveWoken << "); first browser window with its page " << QString::number(run.browserMs, 'f', 0)
            << " ms, then " << QString::number(run.browserKb / 1024.0, 'f', 1) << " MB resident\n";
        out.flush();
        login << run.loginMs;
        idle << run.idleKb / 1024.0;
        active << run.activeWakeUpsPerSecond;
        inactive << run.inactiveWakeUpsPerSecond;
        browser << run.browserMs;
        after << run.browserKb / 1024.0;
        mapped += run.webEngineMappedIdle ? 1 : 0;
    }
    const QPair<double, bool> trace = traceRun(display, XvfbBench::freePort());
    xvfb.kill();
    xvfb.waitForFinished(5000);
    out << "median of " << runs << ": start to login window " << QString::number(median(login), 'f', 0)
        << " ms; idle at the login window " << QString::number(median(idle), 'f', 1) << " MB resident, "
        << QString::number(median(active), 'f', 1) << " wake-ups/s while it is active (the focused field's cursor), "
        << QString::number(median(inactive), 'f', 1) << " while another window is; web engine mapped while idle in "
        << mapped << " runs; first browser window with its page " << QString::number(median(browser), 'f', 0) << " ms, "
        << QString::number(median(after), 'f', 1) << " MB resident after it\n";
    out << "-D: debug window after " << QString::number(trace.first, 'f', 0)
        << " ms, web engine mapped for it: " << (trace.second ? "yes" : "no") << '\n';
    return 0;
}
