// The TCP transport on real loopback sockets: who may connect, handshake answers, line framing,
// the reply codec, screen handlers per program and what closing a connection does.
#include "common/settings.h"
#include "protocol/allowedhosts.h"
#include "protocol/clientsocket.h"
#include "protocol/clienttcp.h"
#include "protocol/peertrust.h"
#include "testregistry.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The closing line feed is part of the message, since the receiver works line by line and holds
// back an unfinished line. The commands are inserted as raw XML without escaping. The registry
// reports id and pid together, so 4 and 0 come back as "4/0".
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
    // The limit of ten seconds turns a missing answer into a short result, so the caller's
    // comparison fails instead of the test hanging. The result can also be longer than n, because
    // readAll() takes whatever has arrived.
    while (data.size() < n && timer.elapsed() < 10000) {
        // Waiting in slices of 50 ms, and only when nothing is buffered, leaves room for
        // processEvents() below. Objects living in this same thread, such as the server, need
        // those events to produce the answer.
        if (!peer.bytesAvailable())
            peer.waitForReadyRead(50);
        QCoreApplication::processEvents();
        data += peer.readAll();
    }
    return data;
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name. QtTest runs init() and
// cleanup() around each row, so a row starts with its own registry, listener and connected peer.
class TestClientTcp : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void allowedHostsMatching_data();
    void allowedHostsMatching();
    void allowedHosts_data();
    void allowedHosts();
    void peerTrust_data();
    void peerTrust();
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
    // The directory is removed together with the test object, after the last test has run.
    QTemporaryDir m_settings;
    // Members are destroyed in reverse order, so peer and server go before the registry, the same
    // order that cleanup() uses.
    std::unique_ptr<TestRegistry> m_registry;
    std::unique_ptr<ClientTcp> m_server;
    std::unique_ptr<QTcpSocket> m_peer;
};

// Runs once, before the first init(), so the variable is set before any listener exists. If the
// directory could not be created the check fails here and the tests do not run.
void TestClientTcp::initTestCase()
{
    QVERIFY(m_settings.isValid());
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
}

void TestClientTcp::allowedHostsMatching_data()
{
    // The column names and types have to match the QFETCH lines in the test, which look the values
    // up by name.
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("peer");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("empty: nobody") << ""
                                   << "203.0.113.9" << false;
    QTest::newRow("blanks only: nobody") << " , ;"
                                         << "2001:db8::1" << false;
    QTest::newRow("star: everyone") << "*"
                                    << "203.0.113.9" << true;
    QTest::newRow("star beside an address: everyone") << "10.0.0.1, *"
                                                      << "2001:db8::1" << true;
    // A /128 prefix compares every bit of an IPv6 address, so only this one host fits. The next
    // two rows try neighbours, one in mapped and one in plain IPv4 form.
    QTest::newRow("mapped host /128, mapped peer") << "::ffff:192.168.1.5/128"
                                                   << "::ffff:192.168.1.5" << true;
    QTest::newRow("mapped host /128, neighbour refused") << "::ffff:192.168.1.5/128"
                                                         << "::ffff:192.168.1.6" << false;
    QTest::newRow("mapped host /128, IPv4 neighbour refused") << "::ffff:192.168.1.5/128"
                                                              << "192.168.1.4" << false;
    QTest::newRow("mapped network /104, member") << "::ffff:10.0.0.0/104"
                                                 << "::ffff:10.77.1.2" << true;
    QTest::newRow("mapped network /104, IPv4 member") << "::ffff:10.0.0.0/104"
                                                      << "10.200.3.4" << true;
    QTest::newRow("mapped network /104, outside") << "::ffff:10.0.0.0/104"
                                                  << "::ffff:11.0.0.1" << false;
    QTest::newRow("single address") << "10.1.2.3"
                                    << "10.1.2.3" << true;
    QTest::newRow("single address, other peer") << "10.1.2.3"
                                                << "10.1.2.4" << false;
    QTest::newRow("network") << "127.0.0.1, 10.0.0.0/8, ::1"
                             << "10.200.0.7" << true;
    QTest::newRow("network, outside") << "127.0.0.1, 10.0.0.0/8, ::1"
                                      << "11.0.0.1" << false;
    // The reverse of the mapped rows above: here the entry is plain IPv4 and the peer is mapped,
    // and the two still have to meet.
    QTest::newRow("mapped peer, IPv4 network") << "10.0.0.0/8"
                                               << "::ffff:10.9.8.7" << true;
    QTest::newRow("mapped peer, outside") << "10.0.0.0/8"
                                          << "::ffff:192.168.1.1" << false;
    QTest::newRow("mapped entry, IPv4 peer") << "::ffff:192.168.0.0/112"
                                             << "192.168.4.5" << true;
    // The prefix covers the first two groups, 2001 and db8. The third group may differ, while
    // 2001:db9 in the next row falls outside.
    QTest::newRow("IPv6 network") << "2001:db8::/32"
                                  << "2001:db8:1::5" << true;
    QTest::newRow("IPv6 network, outside") << "2001:db8::/32"
                                           << "2001:db9::5" << false;
    QTest::newRow("IPv6 loopback is not IPv4 loopback") << "127.0.0.1"
                                                        << "::1" << false;
    QTest::newRow("semicolons and blanks") << "10.0.0.1;  192.168.1.0/24"
                                           << "192.168.1.77" << true;
    // A name is not resolved, so even the address it usually stands for is not matched.
    QTest::newRow("host names are no addresses") << "localhost"
                                                 << "127.0.0.1" << false;
    // An IPv4 address has 32 bits, so 33 is no valid prefix. The entry must then match nobody, not
    // even the address written in it.
    QTest::newRow("bad prefix does not widen") << "10.0.0.0/33"
                                               << "10.0.0.1" << false;
    // An unreadable entry is passed over and does not spoil the ones after it.
    QTest::newRow("bad entry beside a good one") << "nonsense, 10.0.0.1"
                                                 << "10.0.0.1" << true;
}

void TestClientTcp::allowedHostsMatching()
{
    QFETCH(QString, list);
    QFETCH(QString, peer);
    QFETCH(bool, allowed);
    QCOMPARE(AllowedHosts(list).allows(QHostAddress(peer)), allowed);
}

void TestClientTcp::allowedHosts_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("seenAs");
    QTest::addColumn<bool>("accepted");
    const QString v4 = QStringLiteral("127.0.0.1");
    const QString mapped = QStringLiteral("::ffff:127.0.0.1");
    const QString v6 = QStringLiteral("::1");
    // Loopback is the SSH tunnel or a runtime on this machine: never refused, whatever the list.
    QTest::newRow("not set") << QString() << v4 << mapped << true;
    QTest::newRow("IPv4 address, mapped peer") << "127.0.0.1" << v4 << mapped << true;
    QTest::newRow("IPv4 network, mapped peer") << "10.0.0.0/8, 127.0.0.0/8" << v4 << mapped << true;
    // The list names only a foreign address, so it is the loopback rule and not the list that lets
    // this peer in.
    QTest::newRow("other IPv4 address") << "10.1.2.3" << v4 << mapped << true;
    QTest::newRow("other IPv4 network") << "10.0.0.0/8, ::1" << v4 << mapped << true;
    QTest::newRow("IPv6 address") << "10.0.0.0/8, ::1" << v6 << v6 << true;
    QTest::newRow("IPv6 peer, IPv4 list") << "127.0.0.1" << v6 << v6 << true;
    QTest::newRow("nothing readable") << "everyone" << v4 << mapped << true;
}

// The listener answers on every address; loopback peers reach the protocol whatever
// "allowedHosts" says (foreign hosts: test_foreignhost), and every connection leaves its address
// in the log.
void TestClientTcp::allowedHosts()
{
    QFETCH(QString, setting);
    QFETCH(QString, from);
    QFETCH(QString, seenAs);
    QFETCH(bool, accepted);
    // Tests for null and not for empty: the "not set" row passes a null string and has the setting
    // removed, while the other rows write theirs.
    if (setting.isNull())
        Nwt::removeLocalSetting(QString(), QStringLiteral("allowedHosts"));
    else
        Nwt::writeLocalSetting(QString(), QStringLiteral("allowedHosts"), setting);

    // A second listener beside m_server. Port 0 lets the system pick a free port, so the two do
    // not collide, and serverPort() tells the peer where to connect.
    ClientTcp server(nullptr);
    QVERIFY(server.listen(QHostAddress::Any, 0));
    const QString logged = QStringLiteral("Connection from %1 %2").arg(seenAs, accepted ? "accepted" : "refused");
    // Has to be announced before the connection is made, since the message is logged on arrival.
    // QtTest fails the test if it never comes. The address is escaped so that its dots match only
    // dots, and the pattern is anchored only at the start, so more text may follow.
    QTest::ignoreMessage(accepted ? QtDebugMsg : QtWarningMsg,
        QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(logged)));
    QTcpSocket peer;
    peer.connectToHost(QHostAddress(from), server.serverPort());
    QVERIFY(peer.waitForConnected(5000));
    // The envelope is sent at once: a refused peer must not get it executed either.
    peer.write("PROTOCOL?\n");
    // Pushes the request out now instead of waiting for the event loop.
    peer.flush();
    if (accepted) {
        // 14 is the length of the answer with its line feed: 9 letters, a blank, 3 characters of
        // version and the line feed.
        QCOMPARE(readBytes(peer, 14), QByteArray("UIVERSION 1.0\n"));
        peer.write(envelope(4, 0, "<MESSAGE>hi</MESSAGE>"));
        QTRY_COMPARE(m_registry->requests(), QStringList { "4/0" });
        QCOMPARE(server.connectionCount(), 1);
        QCOMPARE(server.refusedCount(), 0);
    } else {
        QTRY_COMPARE(peer.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(peer.readAll(), QByteArray());
        QCOMPARE(server.refusedCount(), 1);
        QCOMPARE(server.connectionCount(), 0);
        QVERIFY(server.sockets().isEmpty());
        QVERIFY(m_registry->requests().isEmpty());
    }
    // Settings outlast a row, so the entry is taken out again for the tests that follow.
    Nwt::removeLocalSetting(QString(), QStringLiteral("allowedHosts"));
}

void TestClientTcp::peerTrust_data()
{
    QTest::addColumn<QString>("allowedHosts");
    QTest::addColumn<QString>("allowedAlways");
    QTest::addColumn<QString>("sessionHost");
    QTest::addColumn<int>("sessionAnswer"); // -1: none
    QTest::addColumn<QString>("peer");
    QTest::addColumn<int>("verdict");
    // The verdicts travel as int, so the column and the comparison need no metatype for the enum.
    const int accept = int(PeerTrust::Verdict::Accept);
    const int ask = int(PeerTrust::Verdict::Ask);
    const int refuse = int(PeerTrust::Verdict::Refuse);
    // Lies below the answers used in the rows, so the test can tell "no answer given" by checking
    // for values from 0 up.
    const int none = -1;
    QTest::newRow("stranger: asked") << "" << "" << "" << none << "203.0.113.9" << ask;
    QTest::newRow("stranger, mapped: asked") << "" << "" << "" << none << "::ffff:203.0.113.9" << ask;
    QTest::newRow("IPv4 loopback") << "10.0.0.1" << "" << "" << none << "::ffff:127.0.0.1" << accept;
    QTest::newRow("IPv6 loopback") << "10.0.0.1" << "" << "" << none << "::1" << accept;
    // A /24 compares the first three numbers, 203.0.113, and a mapped peer is matched by its IPv4
    // part.
    QTest::newRow("allowedHosts network") << "203.0.113.0/24" << "" << "" << none << "::ffff:203.0.113.9" << accept;
    QTest::newRow("allowedHosts *") << "*" << "" << "" << none << "2001:db8::7" << accept;
    // A list that does not cover the peer leads to a question, not to a refusal.
    QTest::newRow("other allowedHosts: asked") << "198.51.100.0/24" << "" << "" << none << "203.0.113.9" << ask;
    QTest::newRow("logged into") << "" << "" << "203.0.113.9" << none << "::ffff:203.0.113.9" << accept;
    QTest::newRow("logged into a neighbour: asked") << "" << "" << "203.0.113.8" << none << "203.0.113.9" << ask;
    QTest::newRow("allowed always") << "" << "203.0.113.9" << "" << none << "::ffff:203.0.113.9" << accept;
    QTest::newRow("allowed always, neighbour: asked") << "" << "203.0.113.10" << "" << none << "203.0.113.9" << ask;
    QTest::newRow("allowed this time") << "" << "" << "" << int(PeerTrust::Answer::AllowThisTime) << "203.0.113.9"
                                       << accept;
    QTest::newRow("refused this session") << "" << "" << "" << int(PeerTrust::Answer::Refuse) << "203.0.113.9"
                                          << refuse;
}

// Who may open programs here without a question, who is asked, who was refused.
void TestClientTcp::peerTrust()
{
    QFETCH(QString, allowedHosts);
    QFETCH(QString, allowedAlways);
    QFETCH(QString, sessionHost);
    QFETCH(int, sessionAnswer);
    QFETCH(QString, peer);
    QFETCH(int, verdict);
    PeerTrust::forgetSession();
    Nwt::writeLocalSetting(QString(), QStringLiteral("allowedHosts"), allowedHosts);
    Nwt::writeLocalSetting(QString(), QStringLiteral("allowedProgramHosts"), allowedAlways);
    // Rows without a session host or answer skip these calls, so the verdict rests on the two
    // settings alone.
    if (!sessionHost.isEmpty())
        PeerTrust::addSessionHost(sessionHost);
    if (sessionAnswer >= 0)
        PeerTrust::remember(QHostAddress("203.0.113.9"), PeerTrust::Answer(sessionAnswer));
    QCOMPARE(int(PeerTrust::verdict(QHostAddress(peer))), verdict);
    PeerTrust::forgetSession();
    Nwt::removeLocalSetting(QString(), QStringLiteral("allowedHosts"));
    Nwt::removeLocalSetting(QString(), QStringLiteral("allowedProgramHosts"));
}

// The registry comes first, so that it is in place before the listener can take a connection. The
// listener is bound to loopback on a port the system chooses.
void TestClientTcp::init()
{
    m_registry = std::make_unique<TestRegistry>();
    m_server = std::make_unique<ClientTcp>(nullptr);
    QVERIFY(m_server->listen(QHostAddress::LocalHost, 0));
    connectPeer();
}

// Takes things down in the reverse order of init(): the peer, then the listener, and last the
// registry that the programs report to.
void TestClientTcp::cleanup()
{
    m_peer.reset();
    m_server.reset();
    m_registry.reset();
}

// Assigning a new socket destroys the previous peer. To reconnect, first wait until the old server
// side is gone, or the check on lastSocket() could be met by the old connection.
void TestClientTcp::connectPeer()
{
    m_peer = std::make_unique<QTcpSocket>();
    m_peer->connectToHost(QHostAddress::LocalHost, m_server->serverPort());
    QVERIFY(m_peer->waitForConnected(5000));
    // waitForConnected() only says that the system completed the connection. The server picks it
    // up in its event loop, which QTRY_VERIFY keeps running until the socket shows up.
    QTRY_VERIFY(m_server->lastSocket());
}

void TestClientTcp::handshake_data()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("answer");
    QTest::newRow("protocol") << QByteArray("PROTOCOL?\n") << QByteArray("UIVERSION 1.0\n");
    // A connection that the server accepted has no user to offer and answers with an empty line.
    // outgoingConnectionAnswersLauncher() covers the side that has one.
    QTest::newRow("user on an accepted connection") << QByteArray("USER?\n") << QByteArray("\n");
    QTest::newRow("timeout") << QByteArray("TIMEOUT\n") << QByteArray("100\n");
}

void TestClientTcp::handshake()
{
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, answer);
    m_peer->write(sent);
    // Waits for as many bytes as the expected answer has, which is a single one for the empty
    // line.
    QCOMPARE(readBytes(*m_peer, answer.size()), answer);
}

void TestClientTcp::envelopeAcrossWritesAndLines()
{
    // The second envelope names 7, the id of the first, as its pid, so the two expected requests
    // are "7/1" and "8/7".
    const QByteArray whole = envelope(7, 1, "<MESSAGE>a</MESSAGE>") + envelope(8, 7, "<MESSAGE>b</MESSAGE>");
    // Three bytes before the closing ENVELOPE tag lies inside the closing COMMANDS tag, so the
    // first write ends in the middle of a tag.
    const int cut = whole.indexOf("</ENVELOPE>") - 3;
    m_peer->write(whole.left(cut));
    m_peer->flush();
    // Gives the server time to act on the fragment. Without the pause an empty list would only
    // show that nothing had been read yet.
    QTest::qWait(200);
    QVERIFY(m_registry->requests().isEmpty());
    // data without a final line feed waits in the socket
    m_peer->write(whole.mid(cut, whole.size() - cut - 1));
    m_peer->flush();
    // The second write completed the first line, but its length stops one byte short and leaves
    // out the last line feed, so only the first envelope may run.
    QTRY_COMPARE(m_registry->requests(), QStringList { "7/1" });
    // The pause is what shows that the second envelope is being held and not merely late.
    QTest::qWait(100);
    QCOMPARE(m_registry->requests(), QStringList { "7/1" });
    m_peer->write("\n");
    QTRY_COMPARE(m_registry->requests(), (QStringList { "7/1", "8/7" }));
    // The screen pointer is checked first because the expression is evaluated repeatedly, possibly
    // before the screen exists.
    QTRY_VERIFY(m_registry->screen(8) && m_registry->screen(8)->calls().contains("displayMessage(b)"));
}

void TestClientTcp::replyCodecFollowsDbLocale()
{
    m_peer->write(envelope(3, 0, "<MESSAGE>x</MESSAGE>"));
    QTRY_VERIFY(m_registry->screen(3));
    // This is the encoding of the protocol handler. Replies follow encodingName() of the socket,
    // which changes further down, so the two can differ.
    QTRY_VERIFY(m_server->lastSocket()->protocolHandler()->encodingName() == QLatin1String("UTF-8"));
    // Emits the signal in place of the screen, which sends its text to the peer as a reply.
    Q_EMIT m_registry->screen(3)->fglFormResponse(QStringLiteral("ä"));
    // Before any locale is known the letter goes out as the single Latin-1 byte e4, followed by a
    // line feed: two bytes.
    QCOMPARE(readBytes(*m_peer, 2), QByteArray("\xe4\n"));

    m_peer->write(envelope(
        3, 0, "<PROGRAMSTARTUP PROGRAMNAME=\"p\"><ENV NAME=\"DB_LOCALE\" VALUE=\"en_US.UTF8\"/></PROGRAMSTARTUP>"));
    // Waits until the locale has been taken over, as a reply sent earlier could still use the old
    // codec.
    QTRY_COMPARE(m_server->lastSocket()->encodingName(), QStringLiteral("en_US.UTF8"));
    Q_EMIT m_registry->screen(3)->fglFormResponse(QStringLiteral("ä"));
    // The same letter takes two bytes in UTF-8, c3 and a4, so three are expected with the line
    // feed.
    QCOMPARE(readBytes(*m_peer, 3), QByteArray("\xc3\xa4\n"));
    QCOMPARE(m_server->replyCount(), 2);
}

void TestClientTcp::closingConnectionClosesEveryProgram()
{
    m_peer->write(envelope(7, 1, "<CREATEWINDOW NAME=\"w\"/>") + envelope(8, 7, "<CREATEWINDOW NAME=\"v\"/>"));
    // Both programs have to be open before the peer leaves, since the test is about closing more
    // than one.
    QTRY_COMPARE(m_registry->requests().size(), 2);
    // A QPointer turns null when its object is deleted, so the check below sees the deletion
    // itself and not just a closed connection.
    QPointer<ClientSocket> socket = m_server->lastSocket();
    m_peer->disconnectFromHost();
    // The programs are expected to go in the order in which they were opened.
    QTRY_COMPARE(m_registry->deleted(), (QStringList { "7/1", "8/7" }));
    QTRY_VERIFY(!socket);
    QVERIFY(!m_server->lastSocket());
}

void TestClientTcp::peerClosesMidEnvelope()
{
    // The second envelope breaks off inside a command but ends in a line feed, so it reaches the
    // server as a complete line of broken XML.
    m_peer->write(envelope(5, 0, "<MESSAGE>whole</MESSAGE>") + "<ENVELOPE ID=\"5\"><COMMANDS><MESS\n");
    QTRY_VERIFY(m_registry->screen(5));
    QPointer<ClientSocket> socket = m_server->lastSocket();
    // abort() drops the connection and discards unsent data, so the test first waits for the
    // screen as proof that the whole envelope arrived.
    m_peer->abort();
    QTRY_VERIFY(!socket);
    // Both envelopes carry the id 5, but only one program may be reported as deleted.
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
    // Fifty messages and the closing command below make 51 commands, the number checked at the
    // end.
    for (int i = 0; i < 50; ++i)
        data += envelope(6, 0, "<MESSAGE>" + QByteArray::number(i) + "</MESSAGE>");
    data += envelope(6, 0, "<CLOSEWINDOW WINDOW=\"last\"/>");
    QPointer<ClientSocket> socket = m_server->lastSocket();
    m_peer->write(data);
    // Unlike abort(), this sends what is still buffered before it closes, so the data and the end
    // of the connection reach the server close together.
    m_peer->disconnectFromHost();
    QTRY_VERIFY(!socket);
    QCOMPARE(m_registry->deleted(), QStringList { "6/0" });
    // The calls can come in later than the deletion of the socket, hence the wait.
    QTRY_VERIFY(!m_registry->deletedCalls().isEmpty());
    QStringList calls = m_registry->deletedCalls();
    // Timer calls do not come from the envelopes and would upset the count. The last entry then
    // shows that the order was kept up to the final command.
    calls.removeAll(QStringLiteral("stopProtocolTimer()"));
    QCOMPARE(calls.size(), 51);
    QCOMPARE(calls.last(), QStringLiteral("closeWindow(last)"));
}

void TestClientTcp::outgoingConnectionAnswersLauncher()
{
    QTcpServer launcher;
    QVERIFY(launcher.listen(QHostAddress::LocalHost, 0));
    // Nothing here deletes the client: it has no parent and is expected to delete itself once the
    // launcher hangs up, which the guard at the end checks.
    auto* client
        = new ClientSocket(nullptr, QStringLiteral("anna"), QStringLiteral("geheim"), QStringLiteral("p_main.4ae"));
    client->connectToHost(QHostAddress::LocalHost, launcher.serverPort());
    // Connecting needs the event loop, which QTRY_VERIFY keeps running until the launcher has the
    // connection.
    QTRY_VERIFY(launcher.hasPendingConnections());
    // The launcher is the parent of this socket as well. Being declared later, the pointer is
    // destroyed first, and the socket then leaves its parent, so it is not deleted twice.
    std::unique_ptr<QTcpSocket> side(launcher.nextPendingConnection());
    // From here on the roles are swapped: the test asks the questions, and the client answers with
    // the values from its constructor.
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

// Runs on a QCoreApplication, which gives the sockets an event loop without needing a display.
QTEST_GUILESS_MAIN(TestClientTcp)
#include "test_clienttcp.moc"
