// What the web engine costs and when: the idle client's resident memory at its login window (and
// how often it wakes up there), then the time from a program's first browser front call to the
// page shown in the browser window, and the resident memory after it. Starts a private Xvfb and
// runs nwt several times in a fresh home each; prints the figures, passes or fails on nothing.
#include "xvfbbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <algorithm>

namespace {

const int kRuns = 3;
const QString kTitle = QStringLiteral("NWT - Quenda Desktop Client");
const QString kPageTitle = QStringLiteral("Umsatzbericht");

// Context switches of every thread of pid: each one is a wake-up.
qint64 wakeUps(qint64 pid)
{
    qint64 sum = 0;
    const QStringList threads = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& thread : threads) {
        QFile status(QStringLiteral("/proc/%1/task/%2/status").arg(pid).arg(thread));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        static const QRegularExpression switches(QStringLiteral("ctxt_switches:\\s+(\\d+)"));
        for (auto it = switches.globalMatch(text); it.hasNext();)
            sum += it.next().captured(1).toLongLong();
    }
    return sum;
}

bool mapsContain(qint64 pid, const QString& name)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) && QString::fromLatin1(maps.readAll()).contains(name);
}

struct Run {
    double loginMs = -1;
    qint64 idleKb = -1;
    double idleWakeUpsPerSecond = -1;
    bool webEngineMappedIdle = false;
    double browserMs = -1;
    qint64 browserKb = -1;
};

QByteArray envelope(int id, const QString& commands)
{
    return QStringLiteral("<ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS>%2</COMMANDS></ENVELOPE>\n")
        .arg(id)
        .arg(commands)
        .toUtf8();
}

QString frontCall(const QString& name, const QStringList& params)
{
    QString xml = QStringLiteral("<FRONTCALL MODULE=\"INTERNAL\" NAME=\"%1\" EXPECT=\"1\"><PARAMS>").arg(name);
    for (const QString& p : params)
        xml += QStringLiteral("<P>") + p + QStringLiteral("</P>");
    return xml + QStringLiteral("</PARAMS></FRONTCALL>");
}

Run oneRun(const QString& display, int port)
{
    Run run;
    QTemporaryDir home;
    QProcess nwt;
    QElapsedTimer timer;
    timer.start();
    XvfbBench::startNwt(nwt, display, home.path(), port);
    if (!nwt.waitForStarted(10000))
        return run;
    const qint64 pid = nwt.processId();
    while (timer.elapsed() < 20000 && run.loginMs < 0) {
        if (XvfbBench::visible(display, pid, kTitle))
            run.loginMs = double(timer.nsecsElapsed()) / 1e6;
    }
    if (run.loginMs >= 0) {
        QThread::msleep(3000);
        run.idleKb = XvfbBench::statusValue(pid, QStringLiteral("VmRSS"));
        run.webEngineMappedIdle = mapsContain(pid, QStringLiteral("libQt6WebEngineCore"));
        const qint64 before = wakeUps(pid);
        QThread::msleep(5000);
        run.idleWakeUpsPerSecond = double(wakeUps(pid) - before) / 5.0;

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
                    + frontCall(QStringLiteral("ui.browser.openurl"), { QStringLiteral("0"), QStringLiteral("bericht.html") })));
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
    QList<double> login, idle, wake, browser, after;
    int mapped = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = oneRun(display, XvfbBench::freePort());
        out << "run " << i + 1 << ": login window " << QString::number(run.loginMs, 'f', 0) << " ms, idle "
            << run.idleKb / 1024.0 << " MB resident, " << run.idleWakeUpsPerSecond
            << " wake-ups/s, web engine mapped while idle: " << (run.webEngineMappedIdle ? "yes" : "no")
            << "; first browser window with its page " << QString::number(run.browserMs, 'f', 0) << " ms, then "
            << run.browserKb / 1024.0 << " MB resident\n";
        out.flush();
        login << run.loginMs;
        idle << run.idleKb / 1024.0;
        wake << run.idleWakeUpsPerSecond;
        browser << run.browserMs;
        after << run.browserKb / 1024.0;
        mapped += run.webEngineMappedIdle ? 1 : 0;
    }
    xvfb.kill();
    xvfb.waitForFinished(5000);
    out << "median of " << kRuns << ": start to login window " << QString::number(median(login), 'f', 0)
        << " ms; idle at the login window " << QString::number(median(idle), 'f', 1) << " MB resident, "
        << QString::number(median(wake), 'f', 1) << " wake-ups/s; web engine mapped while idle in " << mapped
        << " runs; first browser window with its page " << QString::number(median(browser), 'f', 0) << " ms, "
        << QString::number(median(after), 'f', 1) << " MB resident after it\n";
    return 0;
}
