// Connections under load while the GUI thread is busy answering them: short batches in random
// pieces, new programs whose screen handlers the GUI thread creates, front calls that wait for the
// GUI thread, several programs starting at once on one listener and peers that close mid-stream.
// Every test ends with every envelope dispatched once and in order.
#include "protocol/clientsocket.h"
#include "protocol/clienttcp.h"
#include "protocol/protocolhandler.h"
#include "testregistry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QtTest>

namespace {

// Creates screen handlers on the GUI thread the way the main frame does: a caller on another
// thread waits for the GUI thread to create it.
class GuiThreadRegistry : public TestRegistry {
public:
    ScreenOperations* requestScreenHandler(int pid, int p_pid) override
    {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return TestRegistry::requestScreenHandler(pid, p_pid);
        ScreenOperations* created = nullptr;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [&] { created = TestRegistry::requestScreenHandler(pid, p_pid); },
            Qt::BlockingQueuedConnection);
        return created;
    }
};

// A new program per envelope (ID 1000 + n, PID n), each with a message and a front call that asks
// the GUI thread twice before it answers.
QByteArray programEnvelope(int n)
{
    return "<ENVELOPE ID=\"" + QByteArray::number(1000 + n) + "\" PID=\"" + QByteArray::number(n)
        + "\"><COMMANDS><MESSAGE>" + QByteArray::number(n)
        + "</MESSAGE><FRONTCALL MODULE=\"INTERNAL\" NAME=\"ui.nwt.openeditor\" EXPECT=\"1\"><PARAMS><P>x</P><P>f"
        + QByteArray::number(n) + ".html</P></PARAMS></FRONTCALL></COMMANDS></ENVELOPE>\n";
}

QByteArray programEnvelopes(int first, int count)
{
    QByteArray bytes;
    for (int n = first; n < first + count; ++n)
        bytes += programEnvelope(n);
    return bytes;
}

QList<QByteArray> randomPieces(const QByteArray& bytes, quint32 seed, int maxPiece)
{
    QRandomGenerator random(seed);
    QList<QByteArray> pieces;
    for (qsizetype at = 0; at < bytes.size();) {
        const int size = random.bounded(1, maxPiece + 1);
        pieces.append(bytes.mid(at, size));
        at += size;
    }
    return pieces;
}

QString request(int n)
{
    return QStringLiteral("%1/%2").arg(1000 + n).arg(n);
}

// The programs first..first+count-1 were each created once, in order, received their message
// once and answered their front call once.
void verifyPrograms(const TestRegistry& registry, int first, int count, const QStringList& requests)
{
    QStringList expected;
    for (int n = first; n < first + count; ++n)
        expected << request(n);
    QCOMPARE(requests, expected);
    for (int n = first; n < first + count; ++n) {
        RecordingScreen* screen = registry.screen(1000 + n);
        QVERIFY2(screen, qPrintable(request(n)));
        const QStringList calls = screen->calls();
        QCOMPARE(calls.count(QStringLiteral("displayMessage(%1)").arg(n)), 1);
        const QStringList replies = calls.filter(QStringLiteral("sendDirect("));
        QCOMPARE(replies.size(), 1);
        QVERIFY(calls.indexOf(QStringLiteral("displayMessage(%1)").arg(n)) < calls.indexOf(replies.first()));
    }
}

bool allAnswered(const TestRegistry& registry, int first, int count)
{
    for (int n = first; n < first + count; ++n) {
        RecordingScreen* screen = registry.screen(1000 + n);
        if (!screen || screen->calls().filter(QStringLiteral("sendDirect(")).isEmpty())
            return false;
    }
    return true;
}

// Keeps the GUI thread busy with its own events while a condition is not yet met.
bool spinUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

QByteArray readAvailable(QTcpSocket& socket)
{
    socket.waitForReadyRead(1);
    return socket.readAll();
}

} // namespace

class TestProtocolRace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newProgramsInRandomPieces_data();
    void newProgramsInRandomPieces();
    void severalProgramsStartAtOnce();
    void peerClosesWhileBatchesRun();
};

void TestProtocolRace::newProgramsInRandomPieces_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("maxPiece");
    QTest::newRow("pieces up to 400 bytes, seed 1") << 1u << 400;
    QTest::newRow("pieces up to 400 bytes, seed 2") << 2u << 400;
    QTest::newRow("pieces up to 40 bytes") << 3u << 40;
    QTest::newRow("pieces up to 4 KB") << 4u << 4096;
}

void TestProtocolRace::newProgramsInRandomPieces()
{
    QFETCH(quint32, seed);
    QFETCH(int, maxPiece);
    const int programs = 300;
    GuiThreadRegistry registry;
    ProtocolHandler handler;
    // Fed from the GUI thread as the socket does, the GUI thread answering whatever the connection
    // asks of it in between.
    const QList<QByteArray> pieces = randomPieces(programEnvelopes(0, programs), seed, maxPiece);
    QRandomGenerator random(seed);
    for (const QByteArray& piece : pieces) {
        handler.feed(piece);
        if (random.bounded(2) == 0)
            handler.feed(QByteArray());
        QCoreApplication::processEvents();
        if (random.bounded(8) == 0)
            QThread::usleep(random.bounded(200));
    }
    QVERIFY(spinUntil([&] { return registry.requests().size() == programs; }, 60000));
    QVERIFY(spinUntil([&] { return allAnswered(registry, 0, programs); }, 60000));
    verifyPrograms(registry, 0, programs, registry.requests());
    QVERIFY(registry.boxes().isEmpty());
}

void TestProtocolRace::severalProgramsStartAtOnce()
{
    // Eight programs connect to one listener together, each with its handshake and then a stream of
    // its own programs in random pieces, all written before the client has answered anything.
    const int connections = 8;
    const int programsEach = 25;
    GuiThreadRegistry registry;
    ClientTcp server(nullptr);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int c = 0; c < connections; ++c) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(peers.back()->waitForConnected(5000));
    }
    for (int c = 0; c < connections; ++c) {
        const QByteArray stream = "PROTOCOL?\nSTART\n" + programEnvelopes(c * 100, programsEach);
        for (const QByteArray& piece : randomPieces(stream, 10 + c, 400))
            peers[c]->write(piece);
    }
    QList<QByteArray> received(connections);
    QVERIFY(spinUntil(
        [&] {
            for (int c = 0; c < connections; ++c)
                received[c] += readAvailable(*peers[c]);
            return registry.requests().size() == connections * programsEach;
        },
        60000));
    for (int c = 0; c < connections; ++c) {
        QVERIFY(spinUntil([&] { return allAnswered(registry, c * 100, programsEach); }, 60000));
        QVERIFY(spinUntil([&] { return (received[c] += readAvailable(*peers[c])).size() >= 14; }, 10000));
        QCOMPARE(received[c], QByteArray("UIVERSION 1.0\n"));
        const QStringList ofThisConnection
            = registry.requests().filter(QRegularExpression(QStringLiteral("^1%1\\d\\d/").arg(c)));
        verifyPrograms(registry, c * 100, programsEach, ofThisConnection);
    }
    QCOMPARE(server.connectionCount(), connections);
}

void TestProtocolRace::peerClosesWhileBatchesRun()
{
    // The peer writes whole programs and half of one more, then closes while the client is still
    // working through them: the whole ones run, the half one is dropped, every program's screen
    // handler is deleted and the connection goes away.
    GuiThreadRegistry registry;
    ClientTcp server(nullptr);
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
    QVERIFY(peer.waitForConnected(5000));
    QVERIFY(spinUntil([&] { return server.lastSocket() != nullptr; }, 5000));
    QPointer<ClientSocket> socket = server.lastSocket();

    const int programs = 60;
    const QByteArray half = programEnvelope(programs);
    for (const QByteArray& piece : randomPieces(programEnvelopes(0, programs) + half.left(half.size() / 2), 7, 400))
        peer.write(piece);
    peer.flush();
    QVERIFY(spinUntil([&] { return registry.requests().size() >= 3; }, 30000));
    peer.disconnectFromHost();
    QVERIFY(spinUntil([&] { return socket.isNull(); }, 60000));
    QStringList expected;
    QStringList messages;
    for (int n = 0; n < programs; ++n) {
        expected << request(n);
        messages << QStringLiteral("displayMessage(%1)").arg(n);
    }
    QCOMPARE(registry.requests(), expected);
    QVERIFY(spinUntil([&] { return registry.deleted().size() == programs; }, 10000));
    QCOMPARE(registry.deleted(), expected);
    QVERIFY(spinUntil([&] { return registry.deletedCalls().filter("displayMessage(").size() == programs; }, 10000));
    QCOMPARE(registry.deletedCalls().filter("displayMessage("), messages);
    QCOMPARE(registry.deletedCalls().filter("sendDirect(").size(), programs);
}

QTEST_GUILESS_MAIN(TestProtocolRace)
#include "test_protocolrace.moc"
