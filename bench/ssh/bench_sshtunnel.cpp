// Throughput of the reverse tunnel: 200 MB of envelopes sent by a program on the server side
// through our SSH tunnel into a protocol handler, against OpenSSH's own "ssh -R" forwarding of the
// same bytes into a protocol handler, on the same machine in the same run, the two taking turns
// for a number of rounds; the medians are compared. Then our tunnel with compression and the CPU
// an idle tunnel costs. Prints numbers and the algorithms each side negotiated; asserts nothing.
//   bench_sshtunnel [megabytes] [rounds] [ours|openssh]
// (root: starts a private sshd with its own test user; the last argument runs one side alone, to
// profile it)
// Both sides feed the same protocol handler, a real one (framing, reading, dispatch), with a screen
// that writes down each envelope's one call. For these envelopes it takes about 2 GB/s of one core
// (bench_protocol_throughput), several times what either transport carries, so the rates show the
// transports, whether they share one core (taskset -c 0 bench_sshtunnel), two (-c 0,1) or all.
#include "../protocol/opaqueenvelopes.h"
#include "fixtures/sshd/sshdfixture.h"
#include "recordingscreen.h"

#include "common/log.h"
#include "common/settings.h"
#include "protocol/protocolhandler.h"
#include "protocol/screenregistry.h"
#include "ssh/sshtunnel.h"
#include "ssh/sshuserinterface.h"
#include "ssh/vssh.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// Screens that do nothing but exist; the traffic view is off.
class BenchRegistry : public ScreenRegistry {
public:
    BenchRegistry() { setInstance(this); }
    ~BenchRegistry() override
    {
        // Unregister first, so that nobody can look up a registry whose screens are already
        // deleted.
        setInstance(nullptr);
        qDeleteAll(m_screens);
    }
    ScreenOperations* requestScreenHandler(int, int) override
    {
        // Each request gets a new screen, kept until the registry goes, because stopCalls() reads
        // the recorded calls after the connection has ended. For the same reason
        // deleteScreenHandler() does nothing.
        auto* screen = new RecordingScreen;
        // Ties the screen to the main thread whichever thread asks for it, so calls queued to it
        // are delivered by the event loop that waitUntil() runs there.
        screen->moveToThread(QCoreApplication::instance()->thread());
        m_screens.append(screen);
        return screen;
    }
    void deleteScreenHandler(int, int) override { }
    void debugText(const QString&) override { }
    void showMessageBox(const QString&, const QString&, const QString&, const QString&) override { }
    QList<ScreenOperations*> screenHandlers() const override { return m_screens; }

private:
    QList<ScreenOperations*> m_screens;
};

// Checks the condition every 20 ms while events keep being handled. It returns in the same way on
// success and on timeout, so a caller that needs the difference must test the condition again.
void waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    timer.start(20);
    if (!done())
        loop.exec();
}

// User plus system time of all threads of this process. Child processes are not included, so the
// ssh and sshd processes do not count.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 writeEnvelopes(const QString& fileName, qint64 megabytes, int* count)
{
    const QByteArray envelope = opaqueEnvelope();
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const qint64 total = megabytes * 1024 * 1024;
    *count = 0;
    for (qint64 written = 0; written < total; written += envelope.size()) {
        file.write(envelope);
        ++*count;
    }
    file.setPermissions(file.permissions() | QFileDevice::ReadOther);
    return file.size();
}

// Port 0 lets the kernel pick a port. The server closes on return, which leaves the port for ssh
// -R to bind.
int freePort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Feeds a protocol handler the way every transport does: one batch at a time.
struct Feeder {
    ProtocolHandler handler;
    qint64 bytes = 0;
    void feed(const QByteArray& data)
    {
        // Blocks the calling thread until the previous batch is done, which is why the feeder runs
        // on a thread of its own and not on the one that handles events.
        handler.waitUntilIdle(600000);
        handler.feed(data);
        bytes += data.size();
    }
};

// CPU seconds (user and system) that a process and its descendants spend from start() to the last
// sample(). They are sampled while they run: the server's processes of a session end without a
// parent left to collect their times.
class CpuWatch {
public:
    void start(qint64 root)
    {
        QMutexLocker locker(&m_lock);
        m_root = root;
        m_first = read();
        m_last = m_first;
    }
    void sample()
    {
        QMutexLocker locker(&m_lock);
        if (m_root <= 0)
            return;
        const QHash<qint64, double> now = read();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            if (m_first.contains(it.key()))
                m_last.insert(it.key(), it.value());
        }
    }
    double seconds() const
    {
        QMutexLocker locker(&m_lock);
        double ticks = 0;
        for (auto it = m_last.cbegin(); it != m_last.cend(); ++it)
            ticks += it.value() - m_first.value(it.key());
        return ticks / double(sysconf(_SC_CLK_TCK));
    }

private:
    QHash<qint64, double> read() const
    {
        QHash<qint64, double> ticks;
        QList<qint64> pending { m_root };
        while (!pending.isEmpty()) {
            const qint64 pid = pending.takeLast();
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = stat.readAll();
            // After the command's closing parenthesis: state (3), ..., utime (14), stime (15).
            const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 12)
                ticks.insert(pid, fields.at(11).toDouble() + fields.at(12).toDouble());
            QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
            if (children.open(QIODevice::ReadOnly)) {
                for (const QByteArray& child : children.readAll().split(' ')) {
                    if (child.trimmed().toLongLong() > 0)
                        pending << child.trimmed().toLongLong();
                }
            }
        }
        return ticks;
    }

    mutable QMutex m_lock;
    qint64 m_root = 0;
    QHash<qint64, double> m_first;
    QHash<qint64, double> m_last;
};

qint64 sshdPid(const SshdFixture& sshd)
{
    QFile file(sshd.dir() + QStringLiteral("/sshd.pid"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toLongLong() : 0;
}

// One transfer: its rate and the CPU both sides spent while the bytes flowed.
struct Run {
    double rate = 0; // MB/s
    double clientCpu = 0; // s
    double serverCpu = 0; // s
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype middle = values.size() / 2;
    return values.size() % 2 ? values.at(middle) : (values.at(middle - 1) + values.at(middle)) / 2;
}

// Each processed envelope leaves one stopProtocolTimer() call, so the sum over the screens is the
// number of envelopes processed. The cast holds because BenchRegistry creates nothing but
// RecordingScreen objects.
int stopCalls(BenchRegistry& registry)
{
    int calls = 0;
    for (ScreenOperations* screen : registry.screenHandlers())
        calls += static_cast<RecordingScreen*>(screen)->calls().count(QStringLiteral("stopProtocolTimer()"));
    return calls;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 200;
    const int rounds = argc > 2 ? qMax(1, QByteArray(argv[2]).toInt()) : 5;
    const QByteArray side = argc > 3 ? QByteArray(argv[3]) : QByteArray();
    QTemporaryDir home;
    QTemporaryDir settings;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("NWT_SETTINGS_DIR", settings.path().toLocal8Bit());
    qputenv("QT_LOGGING_RULES", "*.debug=false");

    SshdFixture sshd;
    if (!sshd.start()) {
        std::fprintf(stderr, "the private sshd did not start (run as root)\n");
        return 1;
    }
    const QString sshDir = home.path() + QStringLiteral("/.ssh");
    sshd.writeKnownHosts(sshDir + QStringLiteral("/known_hosts"));
    SshdFixture::installClientKey(sshDir);

    int envelopes = 0;
    const QString data = sshd.dir() + QStringLiteral("/envelopes.xml");
    const qint64 server = sshdPid(sshd);
    const qint64 size = writeEnvelopes(data, megabytes, &envelopes);
    std::printf("payload: %lld bytes in %d envelopes\n", static_cast<long long>(size), envelopes);

    // --- our tunnel -------------------------------------------------------------------------
    auto runOurs = [&](bool compression) -> Run {
        Nwt::setSetting(Nwt::Settings::compression, compression ? 2 : 1);
        BenchRegistry registry;
        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(),
                     QStringLiteral("socat -u FILE:%1 TCP:127.0.0.1:$AFGLPORT").arg(data));
        session.setPort(sshd.port());
        std::atomic<qint64> startNs { 0 };
        double clientStart = 0;
        CpuWatch serverCpu;
        QElapsedTimer clock;
        clock.start();
        QObject::connect(
            &session, &VSSH::tunnelCreated, &session,
            [&] {
                startNs = clock.nsecsElapsed();
                clientStart = cpuSeconds();
                serverCpu.start(server);
            },
            Qt::DirectConnection);
        session.start();
        waitUntil([&] { return !session.tunnels().isEmpty() || session.isFinished(); }, 60000);
        if (session.tunnels().isEmpty()) {
            std::fprintf(stderr, "no tunnel\n");
            return {};
        }
        SSHTunnel* tunnel = session.tunnels().first();
        waitUntil(
            [&] {
                serverCpu.sample();
                return tunnel->isFinished();
            },
            600000);
        Run run;
        const double seconds = (clock.nsecsElapsed() - startNs.load()) / 1e9;
        run.rate = size / 1048576.0 / seconds;
        run.clientCpu = cpuSeconds() - clientStart;
        run.serverCpu = serverCpu.seconds();
        waitUntil([&] { return stopCalls(registry) >= envelopes; }, 60000);
        session.wait();
        const int processed = stopCalls(registry);
        std::printf("our tunnel%s: %.1f MB/s (%.2f s, %d of %d envelopes processed; CPU client %.2f s, server %.2f s;"
                    " %s)\n",
            compression ? " (compression on)" : "", run.rate, seconds, processed, envelopes, run.clientCpu,
            run.serverCpu, qPrintable(session.algorithms()));
        return run;
    };

    // --- OpenSSH's ssh -R into the same kind of handler --------------------------------------
    auto runOpenSsh = [&]() -> Run {
        BenchRegistry registry;
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const int localPort = ntohs(address.sin_port);
        const int remotePort = freePort();

        std::atomic<qint64> startNs { 0 };
        std::atomic<qint64> endNs { 0 };
        std::atomic<bool> readerDone { false };
        std::atomic<qint64> sshPid { 0 };
        double clientStart = 0;
        double clientEnd = 0;
        CpuWatch sshCpu;
        CpuWatch serverCpu;
        QElapsedTimer clock;
        clock.start();
        std::atomic<bool> accepted { false };
        std::thread reader([&] {
            Feeder feeder;
            const int connection = ::accept(listener, nullptr, nullptr);
            if (connection < 0) {
                readerDone = true;
                return;
            }
            accepted = true;
            startNs = clock.nsecsElapsed();
            clientStart = cpuSeconds();
            sshCpu.start(sshPid.load());
            serverCpu.start(server);
            QByteArray chunk(256 * 1024, Qt::Uninitialized);
            QByteArray batch;
            for (;;) {
                const ssize_t n = ::recv(connection, chunk.data(), chunk.size(), 0);
                if (n <= 0)
                    break;
                batch.append(chunk.constData(), n);
                // Like the tunnel: a new batch as soon as the handler is free, and no more than
                // 8 MB held back for it (beyond that the sender waits).
                if (feeder.handler.isIdle() || batch.size() >= 8 * 1024 * 1024) {
                    feeder.feed(batch);
                    batch.clear();
                }
            }
            if (!batch.isEmpty())
                feeder.feed(batch);
            feeder.handler.waitUntilIdle(600000);
            endNs = clock.nsecsElapsed();
            clientEnd = cpuSeconds();
            readerDone = true;
            ::close(connection);
        });
        QProcess ssh;
        ssh.start(QStringLiteral("ssh"),
            { QStringLiteral("-v"), QStringLiteral("-p"), QString::number(sshd.port()), QStringLiteral("-i"),
                sshDir + QStringLiteral("/id_ed25519"), QStringLiteral("-o"), QStringLiteral("BatchMode=yes"),
                QStringLiteral("-o"), QStringLiteral("UserKnownHostsFile=") + sshDir + QStringLiteral("/known_hosts"),
                QStringLiteral("-o"), QStringLiteral("ExitOnForwardFailure=yes"), QStringLiteral("-R"),
                QStringLiteral("%1:127.0.0.1:%2").arg(remotePort).arg(localPort),
                SshdFixture::user() + QStringLiteral("@127.0.0.1"),
                QStringLiteral("socat -u FILE:%1 TCP:127.0.0.1:%2").arg(data).arg(remotePort) });
        sshPid = ssh.processId();
        // The handler's worker asks this thread for its screen handler: keep its events running.
        waitUntil(
            [&] {
                sshCpu.sample();
                serverCpu.sample();
                // ssh gave up before the program connected (a remote port taken meanwhile).
                return readerDone.load() || (ssh.state() == QProcess::NotRunning && !accepted.load());
            },
            600000);
        if (!accepted.load())
            ::shutdown(listener, SHUT_RDWR); // ends the reader's accept
        ssh.waitForFinished(600000);
        reader.join();
        ::close(listener);
        if (!accepted.load()) {
            QByteArray reasons;
            for (const QByteArray& line : ssh.readAllStandardError().split('\n')) {
                if (!line.startsWith("debug"))
                    reasons += line + ' ';
            }
            std::fprintf(stderr, "OpenSSH ssh -R: no connection (%s)\n", reasons.trimmed().constData());
            return {};
        }
        const double seconds = (endNs.load() - startNs.load()) / 1e9;
        waitUntil([&] { return stopCalls(registry) >= envelopes; }, 60000);
        // "debug1: kex: server->client cipher: ... MAC: ... compression: ..."
        QString negotiated;
        for (const QByteArray& line : ssh.readAllStandardError().split('\n')) {
            const qsizetype at = line.indexOf("server->client cipher: ");
            if (at >= 0)
                negotiated = QString::fromUtf8(line.mid(at + 23)).trimmed();
        }
        Run run;
        run.rate = size / 1048576.0 / seconds;
        run.clientCpu = clientEnd - clientStart + sshCpu.seconds();
        run.serverCpu = serverCpu.seconds();
        std::printf("OpenSSH ssh -R: %.1f MB/s (%.2f s, %d of %d envelopes processed; CPU client %.2f s, server %.2f s;"
                    " cipher %s)\n",
            run.rate, seconds, stopCalls(registry), envelopes, run.clientCpu, run.serverCpu, qPrintable(negotiated));
        return run;
    };

    QList<Run> ours;
    QList<Run> openssh;
    // A run that did not come about is tried again, at most twice.
    const auto measured = [](const std::function<Run()>& run) {
        Run result;
        for (int attempt = 0; attempt < 3 && result.rate <= 0; ++attempt)
            result = run();
        return result;
    };
    for (int round = 0; round < rounds; ++round) {
        if (side != "openssh")
            ours << measured([&] { return runOurs(false); });
        if (side != "ours")
            openssh << measured(runOpenSsh);
    }
    if (!side.isEmpty())
        return 0;
    const auto medianOf = [](const QList<Run>& runs, double Run::*field) {
        QList<double> values;
        for (const Run& run : runs)
            values << run.*field;
        return median(values);
    };
    const double oursRate = medianOf(ours, &Run::rate);
    const double opensshRate = medianOf(openssh, &Run::rate);
    std::printf(
        "median of %d rounds: ours %.1f MB/s, OpenSSH %.1f MB/s, ratio ours/OpenSSH %.2f (goal at least 1.05)\n",
        rounds, oursRate, opensshRate, opensshRate > 0 ? oursRate / opensshRate : 0.0);
    std::printf("median CPU per run: ours client %.2f s + server %.2f s, OpenSSH client %.2f s + server %.2f s\n",
        medianOf(ours, &Run::clientCpu), medianOf(ours, &Run::serverCpu), medianOf(openssh, &Run::clientCpu),
        medianOf(openssh, &Run::serverCpu));
    runOurs(true);

    // --- idle tunnel ----------------------------------------------------------------------
    {
        BenchRegistry registry;
        // The program connects and then stays silent.
        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(),
                     QStringLiteral("exec 3<>/dev/tcp/127.0.0.1/$AFGLPORT; sleep 30"));
        session.setPort(sshd.port());
        session.start();
        waitUntil([&] { return !session.tunnels().isEmpty() || session.isFinished(); }, 60000);
        QThread::sleep(1);
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QThread::sleep(5);
        const double used = cpuSeconds() - before;
        std::printf("idle tunnel: %.2f %% of one core (%d tunnel, %.3f s CPU in %.1f s)\n",
                    100.0 * used / (clock.elapsed() / 1000.0), int(session.tunnels().size()), used,
                    clock.elapsed() / 1000.0);
        session.requestStop();
        session.wait();
    }
    QFile::remove(data);
    return 0;
}
