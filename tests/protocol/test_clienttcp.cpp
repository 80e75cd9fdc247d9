// The TCP transport on real loopback sockets: handshake answers, line framing, the reply codec,
// screen handlers per program and what closing a connection does.
#include "protocol/clientsocket.h"
#include "protocol/clienttcp.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

namespace {

QByteArray envelope(int id, int pid, const QByteArray& commands)
{
    return "<ENVELOPE ID=\"" + QByteArray::number(id) + "\" PID=\"" + QByteArray::number(pid) + "\"><COMMANDS>"
        + commands + "</COMMANDS></ENVELOPE>\n";
}

// Reads until the peer has received at least n bytes.
QByteArray readBytes(QTcpSocket& peer, int n)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (data.size() < n && timer.elapsed() < 10000) {
        if (!peer.bytesAvailable())
            peer.waitForReadyRead(50);
        QCoreApplication::processEvents();
        data += peer.readAll();
    }
    return data;
}

} // namespace

class TestClientTcp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void handshake_data();
    void handshake();
    void envelopeAcrossWritesAndLines();
    void replyCodecFollowsDbLocale();
    void closingConnectionClosesEveryProgram();
    void peerClosesMidEnvelope();
    void everythingSentBeforeCloseRuns();
    void outgoingConnectionAnswersLauncher();

private:
    void connectPeer();
    std::unique_ptr<TestRegistry> m_registry;
    std::unique_ptr<ClientTcp> m_server;
    std::unique_ptr<QTcpSocket> m_peer;
};

void TestClientTcp::init()
{
    m_registry = std::make_unique<TestRegistry>();
    m_server = std::make_unique<ClientTcp>(nullptr);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    connectPeer();
}

void TestClientTcp::cleanup()
{
    m_peer.reset();
    m_server.reset();
    m_registry.reset();
}

void TestClientTcp::connectPeer()
{
    m_peer = std::make_unique<QTcpSocket>();
    m_peer->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(m_peer->waitForConnected(5000));
    QTRY_VERIFY(m_server->lastSocket());
}

void TestClientTcp::handshake_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("protocol") << QByteArray("PROTOCOL?\n") << QByteArray("UIVERSION 1.0\n");
    QTest::newRow("user on an accepted connection") << QByteArray("USER?\n") << QByteArray("\n");
    QTest::newRow("timeout") << QByteArray("TIMEOUT\n") << QByteArray("100\n");
}

void TestClientTcp::handshake()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);
    m_peer->write(sent);
    QCOMPARE(readBytes(*m_peer, answer.size()), answer);
}

void TestClientTcp::envelopeAcrossWritesAndLines()
{
    const QByteArray whole = envelope(7, 1, "<MESSAGE>a</MESSAGE>") + envelope(8, 7, "<MESSAGE>b</MESSAGE>");
    const int cut = whole.indexOf("</ENVELOPE>") - 3;
    m_peer->write(whole.left(cut));
    m_peer->flush();
    QTest::qWait(200);
    QVERIFY(m_registry->requests().isEmpty());
    // data without a final line feed waits in the socket
    m_peer->write(whole.mid(cut, whole.size() - cut - 1));
    m_peer->flush();
    QTRY_COMPARE(m_registry->requests(), QStringList { "7/1" });
    QTest::qWait(100);
    QCOMPARE(m_registry->requests(), QStringList { "7/1" });
    m_peer->write("\n");
    QTRY_COMPARE(m_registry->requests(), (QStringList { "7/1", "8/7" }));
    QTRY_VERIFY(m_registry->screen(8) && m_registry->screen(8)->calls().contains("displayMessage(b)"));
}

void TestClientTcp::replyCodecFollowsDbLocale()
{
    m_peer->write(envelope(3, 0, "<MESSAGE>x</MESSAGE>"));
    QTRY_VERIFY(m_registry->screen(3));
    QTRY_VERIFY(m_server->lastSocket()->protocolHandler()->encodingName() == QLatin1String("UTF-8"));
    Q_EMIT m_registry->screen(3)->fglFormResponse(QStringLiteral("ä"));
    QCOMPARE(readBytes(*m_peer, 2), QByteArray("\xe4\n"));

    m_peer->write(envelope(
        3, 0, "<PROGRAMSTARTUP PROGRAMNAME=\"p\"><ENV NAME=\"DB_LOCALE\" VALUE=\"en_US.UTF8\"/></PROGRAMSTARTUP>"));
    QTRY_COMPARE(m_server->lastSocket()->encodingName(), QStringLiteral("en_US.UTF8"));
    Q_EMIT m_registry->screen(3)->fglFormResponse(QStringLiteral("ä"));
    QCOMPARE(readBytes(*m_peer, 3), QByteArray("\xc3\xa4\n"));
    QCOMPARE(m_server->replyCount(), 2);
}

void TestClientTcp::closingConnectionClosesEveryProgram()
{
    m_peer->write(envelope(7, 1, "<CREATEWINDOW NAME=\"w\"/>") + envelope(8, 7, "<CREATEWINDOW NAME=\"v\"/>"));
    QTRY_COMPARE(m_registry->requests().size(), 2);
    QPointer<ClientSocket> socket = m_server->lastSocket();
    m_peer->disconnectFromHost();
    QTRY_COMPARE(m_registry->deleted(), (QStringList { "7/1", "8/7" }));
    QTRY_VERIFY(!socket);
    QVERIFY(!m_server->lastSocket());
}

void TestClientTcp::peerClosesMidEnvelope()
{
    m_peer->write(envelope(5, 0, "<MESSAGE>whole</MESSAGE>") + "<ENVELOPE ID=\"5\"><COMMANDS><MESS\n");
    QTRY_VERIFY(m_registry->screen(5));
    QPointer<ClientSocket> socket = m_server->lastSocket();
    m_peer->abort();
    QTRY_VERIFY(!socket);
    QCOMPARE(m_registry->deleted(), QStringList { "5/0" });
    QVERIFY(m_registry->boxes().isEmpty());
    // the listener takes the next connection
    connectPeer();
    m_peer->write("PROTOCOL?\n");
    QCOMPARE(readBytes(*m_peer, 14), QByteArray("UIVERSION 1.0\n"));
}

void TestClientTcp::everythingSentBeforeCloseRuns()
{
    QByteArray data;
    for (int i = 0; i < 50; ++i)
        data += envelope(6, 0, "<MESSAGE>" + QByteArray::number(i) + "</MESSAGE>");
    data += envelope(6, 0, "<CLOSEWINDOW WINDOW=\"last\"/>");
    QPointer<ClientSocket> socket = m_server->lastSocket();
    m_peer->write(data);
    m_peer->disconnectFromHost();
    QTRY_VERIFY(!socket);
    QCOMPARE(m_registry->deleted(), QStringList { "6/0" });
    QTRY_VERIFY(!m_registry->deletedCalls().isEmpty());
    QStringList calls = m_registry->deletedCalls();
    calls.removeAll(QStringLiteral("stopProtocolTimer()"));
    QCOMPARE(calls.size(), 51);
    QCOMPARE(calls.last(), QStringLiteral("closeWindow(last)"));
}

void TestClientTcp::outgoingConnectionAnswersLauncher()
{
    QTcpServer launcher;
    QVERIFY(launcher.listen(QHostAddress::LocalHost, 0));
    auto* client
        = new ClientSocket(nullptr, QStringLiteral("anna"), QStringLiteral("geheim"), QStringLiteral("p_main.4ae"));
    client->connectToHost(QHostAddress::LocalHost, launcher.serverPort());
    QTRY_VERIFY(launcher.hasPendingConnections());
    std::unique_ptr<QTcpSocket> side(launcher.nextPendingConnection());
    side->write("USER?\n");
    QCOMPARE(readBytes(*side, 4), QByteArray("anna"));
    side->write("PASSWORD?\n");
    QCOMPARE(readBytes(*side, 6), QByteArray("geheim"));
    side->write("PROGRAMNAME?\n");
    QCOMPARE(readBytes(*side, 10), QByteArray("p_main.4ae"));
    QPointer<ClientSocket> guard = client;
    side->disconnectFromHost();
    QTRY_VERIFY(!guard);
}

QTEST_GUILESS_MAIN(TestClientTcp)
#include "test_clienttcp.moc"
