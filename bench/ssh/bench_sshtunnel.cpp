// Throughput of the reverse tunnel: 200 MB of envelopes sent by a program on the server side
// through our SSH tunnel into a protocol handler, against OpenSSH's own "ssh -R" forwarding of the
// same bytes into a protocol handler, on the same machine in the same run. Then the CPU an idle
// tunnel costs. Prints numbers; asserts nothing.
//   bench_sshtunnel [megabytes]      (root: starts a private sshd with its own test user)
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
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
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

// Envelopes of 64 KiB whose one command the dispatcher does not know: the handler frames and
// parses every byte, the screen gets nothing but the protocol timer call.
qint64 writeEnvelopes(const QString& fileName, qint64 megabytes, int* count)
{
    const QByteArray head = "<ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><BENCH V=\"";
    const QByteArray tail = "\"/></COMMANDS></ENVELOPE>\n";
    // Pads to exactly 65536 bytes, newline included: 45 bytes of head and 26 of tail leave 65465
    // for the attribute value.
    const QByteArray envelope = head + QByteArray(65536 - head.size() - tail.size(), 'x') + tail;
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    const qint64 total = megabytes * 1024 * 1024;
    *count = 0;
    // Sixteen envelopes make one megabyte, so the default of 200 MB writes 3200.
    for (qint64 written = 0; written < total; written += envelope.size()) {
        file.write(envelope);
        ++*count;
    }
    // The program that reads the file runs as the test user of the sshd, not as the user who wrote
    // it.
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
    QTemporaryDir home;
    QTemporaryDir settings;
    // The home directory is a temporary one, so the known host and client key installed below do
    // not touch the user's own.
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
    const qint64 size = writeEnvelopes(data, megabytes, &envelopes);
    std::printf("payload: %lld bytes in %d envelopes\n", static_cast<long long>(size), envelopes);

    // --- our tunnel -------------------------------------------------------------------------
    auto runOurs = [&](bool compression) -> double {
        // Set before the session is created, so that it applies to this run.
        Nwt::setSetting(Nwt::Settings::compression, compression ? 2 : 1);
        BenchRegistry registry;
        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(),
                     QStringLiteral("socat -u FILE:%1 TCP:127.0.0.1:$AFGLPORT").arg(data));
        session.setPort(sshd.port());
        // Atomic because the direct connection below runs the lambda in the thread that emits the
        // signal. The time is thus taken at once and not when the main loop gets to it.
        std::atomic<qint64> startNs { 0 };
        QElapsedTimer clock;
        clock.start();
        QObject::connect(&session, &VSSH::tunnelCreated, &session, [&] { startNs = clock.nsecsElapsed(); },
                         Qt::DirectConnection);
        session.start();
        // A session that ends early, for instance after a failed login, also stops the wait, so an
        // empty list afterwards means failure.
        waitUntil([&] { return !session.tunnels().isEmpty() || session.isFinished(); }, 60000);
        if (session.tunnels().isEmpty()) {
            std::fprintf(stderr, "no tunnel\n");
            return 0;
        }
        SSHTunnel* tunnel = session.tunnels().first();
        waitUntil([&] { return tunnel->isFinished(); }, 600000);
        // Taken before the wait for the recorded calls, so that wait does not count. Login is left
        // out too, since the start is the moment the tunnel was created.
        const double seconds = (clock.nsecsElapsed() - startNs.load()) / 1e9;
        waitUntil([&] { return stopCalls(registry) >= envelopes; }, 60000);
        session.wait();
        const int processed = stopCalls(registry);
        std::printf("our tunnel%s: %.1f MB/s (%.2f s, %d of %d envelopes processed)\n",
                    compression ? " (compression on)" : "", size / 1048576.0 / seconds, seconds, processed, envelopes);
        return size / 1048576.0 / seconds;
    };
    const double ours = runOurs(false);

    // --- OpenSSH's ssh -R into the same kind of handler --------------------------------------
    double openssh = 0;
    {
        // A new registry starts with no screens, so stopCalls() counts this run only.
        BenchRegistry registry;
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener, 1);
        // Reads back the port the kernel chose for port 0; ssh needs it as the target of its
        // forwarding.
        socklen_t length = sizeof address;
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        const int localPort = ntohs(address.sin_port);
        const int remotePort = freePort();

        std::atomic<qint64> startNs { 0 };
        std::atomic<qint64> endNs { 0 };
        std::atomic<bool> readerDone { false };
        QElapsedTimer clock;
        clock.start();
        // Receives on a plain blocking socket in its own thread, while the main thread keeps
        // handling events for the protocol handler's worker. Time runs from the accepted
        // connection until the handler is idle, so parsing counts and the ssh login does not.
        std::thread reader([&] {
            Feeder feeder;
            const int connection = ::accept(listener, nullptr, nullptr);
            startNs = clock.nsecsElapsed();
            QByteArray chunk(256 * 1024, Qt::Uninitialized);
            QByteArray batch;
            for (;;) {
                const ssize_t n = ::recv(connection, chunk.data(), chunk.size(), 0);
                // Zero is the end of the stream and a negative value an error; both end the
                // transfer.
                if (n <= 0)
                    break;
                batch.append(chunk.constData(), n);
                // Like the tunnel: a new batch as soon as the handler is free, and no more than
                // 8 MB held back for it (beyond that the sender waits).
                if (feeder.handler.isIdle() || batch.size() >= 8 * 1024 * 1024) {
                    // With the handler idle this returns quickly. At 8 MB it waits for the handler
                    // instead; meanwhile nothing is received, the socket buffers fill and TCP
                    // holds the sender back.
                    feeder.feed(batch);
                    batch.clear();
                }
            }
            // Bytes gathered while the handler was busy may still be here when the stream ends;
            // without this the last envelopes would be lost.
            if (!batch.isEmpty())
                feeder.feed(batch);
            feeder.handler.waitUntilIdle(600000);
            endNs = clock.nsecsElapsed();
            // Set after endNs, because the main thread goes on to read the times once it sees this
            // flag.
            readerDone = true;
            ::close(connection);
        });
        QProcess ssh;
        ssh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The remote socat writes the file to remotePort on the server, which ssh forwards to
        // localPort here. BatchMode makes ssh fail rather than prompt, and ExitOnForwardFailure
        // ends it if the remote port cannot be bound.
        ssh.start(QStringLiteral("ssh"),
                  { QStringLiteral("-p"), QString::number(sshd.port()), QStringLiteral("-i"), sshDir + QStringLiteral("/id_ed25519"),
                    QStringLiteral("-o"), QStringLiteral("BatchMode=yes"), QStringLiteral("-o"),
                    QStringLiteral("UserKnownHostsFile=") + sshDir + QStringLiteral("/known_hosts"), QStringLiteral("-o"),
                    QStringLiteral("ExitOnForwardFailure=yes"), QStringLiteral("-R"),
                    QStringLiteral("%1:127.0.0.1:%2").arg(remotePort).arg(localPort),
                    SshdFixture::user() + QStringLiteral("@127.0.0.1"),
                    QStringLiteral("socat -u FILE:%1 TCP:127.0.0.1:%2").arg(data).arg(remotePort) });
        // The handler's worker asks this thread for its screen handler: keep its events running.
        waitUntil([&] { return readerDone.load(); }, 600000);
        ssh.waitForFinished(600000);
        // The thread uses the listener and the atomics of this block, so it must have ended before
        // they go; destroying a joinable std::thread would also terminate the process.
        reader.join();
        ::close(listener);
        const double seconds = (endNs.load() - startNs.load()) / 1e9;
        waitUntil([&] { return stopCalls(registry) >= envelopes; }, 60000);
        openssh = size / 1048576.0 / seconds;
        std::printf("OpenSSH ssh -R: %.1f MB/s (%.2f s, %d of %d envelopes processed)\n", openssh, seconds,
                    stopCalls(registry), envelopes);
    }
    std::printf("ratio ours/OpenSSH: %.2f (goal at least 0.5)\n", openssh > 0 ? ours / openssh : 0.0);
    // Only printed: the ratio above compares the uncompressed run.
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
        // Lets the work of connecting die down before the first reading. The remote sleep of 30 s
        // outlasts this second and the five measured, so the connection stays open throughout.
        QThread::sleep(1);
        const double before = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        // Sleeps rather than calling waitUntil(), whose 20 ms timer would add to the CPU time
        // measured. As an example, 0.05 s used in 5 s prints as 1.00 %.
        QThread::sleep(5);
        const double used = cpuSeconds() - before;
        std::printf("idle tunnel: %.2f %% of one core (%d tunnel, %.3f s CPU in %.1f s)\n",
                    100.0 * used / (clock.elapsed() / 1000.0), int(session.tunnels().size()), used,
                    clock.elapsed() / 1000.0);
        // The remote command is still sleeping, so the session is told to stop; wait() then makes
        // sure its thread has ended before the session and the registry are destroyed.
        session.requestStop();
        session.wait();
    }
    QFile::remove(data);
    return 0;
}
