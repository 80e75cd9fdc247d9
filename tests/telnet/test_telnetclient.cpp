/*
 * Checks a telnet client at three levels: the byte parser alone, the client against a scripted TCP
 * peer, and the client against a real telnet daemon. The parser tests feed raw bytes and compare
 * the data that comes back with the negotiation reply gathered on the side. In the client tests
 * loginRequired is usually answered with login(), and what the server sends next must lead to
 * loggedIn or loginFailed. A Recorder keeps these signals in order while the event loop runs
 * inside the waiting macros. The daemon is started once, before the first test, and shared by
 * those that need it.
 */
#include "../fixtures/telnetd/telnetdfixture.h"
#include "telnet/telnetclient.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {
// Takes ints because 0xff does not fit a signed char and would be a narrowing error in a list of
// chars. Each value is cut to one byte, and zeros are kept, which a string literal without a
// length would not do.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (const int value : values)
        result.append(char(value));
    return result;
}

// Plain ints, so that they mix with characters and numbers in the lists given to bytes().
constexpr int IAC = TelnetParser::IAC;
constexpr int WILL = TelnetParser::WILL;
constexpr int WONT = TelnetParser::WONT;
constexpr int DO = TelnetParser::DO;
constexpr int DONT = TelnetParser::DONT;
constexpr int SB = TelnetParser::SB;
constexpr int SE = TelnetParser::SE;
// The underscore keeps the name apart from the ECHO macro of <termios.h>.
constexpr int ECHO_ = TelnetParser::Echo;
constexpr int SGA = TelnetParser::SuppressGoAhead;
constexpr int TTYPE = TelnetParser::TerminalType;
constexpr int NAWS = TelnetParser::WindowSize;

// Everything a TelnetClient reports, in order, so tests can check sequences.
struct Recorder {
    // Qt calls slots in the order they were connected. Build the Recorder before connecting a
    // lambda that calls login(), so that loginRequired is on record before the answer to it
    // starts.
    explicit Recorder(TelnetClient* telnet)
    {
        QObject::connect(telnet, &TelnetClient::loginRequired, [this] { events << QStringLiteral("loginRequired"); });
        QObject::connect(telnet, &TelnetClient::loginFailed, [this] { events << QStringLiteral("loginFailed"); });
        QObject::connect(telnet, &TelnetClient::loggedIn, [this] { events << QStringLiteral("loggedIn"); });
        // An error goes into both lists: events shows its place in the sequence, errors shows
        // which one it was.
        QObject::connect(telnet, &TelnetClient::connectionError, [this](QAbstractSocket::SocketError error) {
            events << QStringLiteral("connectionError");
            errors << error;
        });
        QObject::connect(telnet, &TelnetClient::message, [this](const QString& text) { shown += text; });
    }
    QStringList events;
    QList<QAbstractSocket::SocketError> errors;
    // All message() texts joined without separators, so a prompt that arrives in two pieces can
    // still be found with contains().
    QString shown;
};

// A server that answers each line the client sends with the next of its replies.
class ScriptedPeer : public QObject {
public:
    // The first reply is the server's opening, sent without waiting for a line. Reply n follows
    // the n-th line, so with { "login: ", "Password: " } the user name brings the password prompt,
    // and the password brings nothing more.
    explicit ScriptedPeer(const QList<QByteArray>& replies)
        : m_replies(replies)
    {
        // Port 0 lets the system pick a free one; port() tells the client which it became.
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            m_socket = m_server.nextPendingConnection();
            connect(m_socket, &QTcpSocket::readyRead, this, &ScriptedPeer::read);
            reply(0);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    QStringList lines;

private:
    void read()
    {
        // Reads may end anywhere, so the rest is kept: a negotiation answer with fewer than three
        // bytes, or a line without its CR LF, waits here for the next read.
        m_received += m_socket->readAll();
        // The client sends three-byte negotiation answers; they are no part of the lines.
        for (qsizetype i = m_received.indexOf(char(IAC)); i >= 0 && i + 2 < m_received.size();
             i = m_received.indexOf(char(IAC), i))
            m_received.remove(i, 3);
        qsizetype end;
        while ((end = m_received.indexOf("\r\n")) >= 0) {
            // Negotiation answers must be gone by now, or they would become part of the text
            // compared with the expected lines.
            lines << QString::fromUtf8(m_received.left(end));
            m_received.remove(0, end + 2);
            // The line is already counted here: after the first one lines.size() is 1, which
            // selects the second reply.
            reply(lines.size());
        }
    }
    void reply(qsizetype index)
    {
        // Past the end of the script the peer stays silent but keeps the connection open, so a
        // test can still see lines the client sends unasked.
        if (index < m_replies.size())
            m_socket->write(m_replies.at(index));
    }

    QTcpServer m_server;
    // The server object is the parent of the socket and deletes it; the QPointer becomes null when
    // that happens.
    QPointer<QTcpSocket> m_socket;
    QList<QByteArray> m_replies;
    QByteArray m_received;
};
} // namespace

// Qt Test runs the private slots as tests. A slot with the suffix _data only fills the table for
// its namesake, which then runs once for each row.
class TestTelnetClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase() ends the whole run, so without the daemon the parser tests
        // are not run either.
        QVERIFY2(m_telnetd.start(), "the telnet daemon did not start (inetutils-telnetd, socat, root needed)");
    }

    void negotiation_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("answer");
        // DO asks the client to switch an option on and is answered with WILL or WONT; WILL offers
        // an option of the server and is answered with DO or DONT. The rows expect yes only for
        // suppress go-ahead in both directions and for echo on the server's side.
        QTest::newRow("DO terminal type is refused") << bytes({ IAC, DO, TTYPE }) << bytes({ IAC, WONT, TTYPE });
        QTest::newRow("DO window size is refused") << bytes({ IAC, DO, NAWS }) << bytes({ IAC, WONT, NAWS });
        QTest::newRow("DO suppress go-ahead is accepted") << bytes({ IAC, DO, SGA }) << bytes({ IAC, WILL, SGA });
        QTest::newRow("WILL echo is accepted") << bytes({ IAC, WILL, ECHO_ }) << bytes({ IAC, DO, ECHO_ });
        QTest::newRow("WILL suppress go-ahead is accepted") << bytes({ IAC, WILL, SGA }) << bytes({ IAC, DO, SGA });
        QTest::newRow("WILL unknown option is refused") << bytes({ IAC, WILL, 36 }) << bytes({ IAC, DONT, 36 });
        // Only a change of state is answered. Confirming a state that already holds could make
        // both ends answer each other without end.
        QTest::newRow("DONT for an option that is off: silence") << bytes({ IAC, DONT, SGA }) << QByteArray();
        QTest::newRow("WONT for an option that is off: silence") << bytes({ IAC, WONT, ECHO_ }) << QByteArray();
        // The first WILL turns echo on and brings DO; the second finds it on already and adds
        // nothing, so three bytes answer six.
        QTest::newRow("WILL echo repeated is confirmed once")
            << bytes({ IAC, WILL, ECHO_, IAC, WILL, ECHO_ }) << bytes({ IAC, DO, ECHO_ });
        QTest::newRow("echo switched on and off")
            << bytes({ IAC, WILL, ECHO_, IAC, WONT, ECHO_ }) << bytes({ IAC, DO, ECHO_, IAC, DONT, ECHO_ });
        QTest::newRow("suppress go-ahead switched on and off")
            << bytes({ IAC, DO, SGA, IAC, DONT, SGA }) << bytes({ IAC, WILL, SGA, IAC, WONT, SGA });
        // Answers must come in the order of the requests, one for each: the two WILL get DONT, the
        // five DO get WONT.
        QTest::newRow("inetutils telnetd's opening")
            << bytes({ IAC, WILL, 37, IAC, WILL, 38, IAC, DO, 24, IAC, DO, 32, IAC, DO, 35, IAC, DO, 39, IAC, DO, 36 })
            << bytes({ IAC, DONT, 37, IAC, DONT, 38, IAC, WONT, 24, IAC, WONT, 32, IAC, WONT, 35, IAC, WONT, 39, IAC,
                   WONT, 36 });
        // These commands are two bytes long and have no option byte. Only the reply is compared
        // here, not the text around them.
        QTest::newRow("NOP and GA need no answer")
            << bytes({ 'a', IAC, TelnetParser::NOP, 'b', IAC, TelnetParser::GA }) << QByteArray();
    }

    void negotiation()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, answer);
        TelnetParser parser;
        parser.feed(received);
        QCOMPARE(parser.takeReply(), answer);
        // Taking the reply must also clear it, otherwise the client would send the same answer
        // again after the next read.
        QVERIFY(parser.takeReply().isEmpty());
    }

    void negotiationState()
    {
        TelnetParser parser;
        // Remote options are those the server performs, local ones those the client performs. Echo
        // and suppress go-ahead end up on, each on its own side, while the refused terminal type
        // must stay off.
        parser.feed(bytes({ IAC, WILL, ECHO_, IAC, DO, SGA, IAC, DO, TTYPE }));
        QVERIFY(parser.remoteEnabled(ECHO_));
        QVERIFY(parser.localEnabled(SGA));
        QVERIFY(!parser.localEnabled(TTYPE));
        parser.feed(bytes({ IAC, WONT, ECHO_ }));
        QVERIFY(!parser.remoteEnabled(ECHO_));
    }

    void dataBytes_data()
    {
        QTest::addColumn<QByteArray>("received");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("plain text") << QByteArray("login: ") << QByteArray("login: ") << QByteArray();
        QTest::newRow("IAC IAC is a data byte 0xFF")
            << bytes({ 'a', IAC, IAC, 'b' }) << bytes({ 'a', 0xff, 'b' }) << QByteArray();
        // The length 4 is needed: without it the QByteArray would end at the NUL and the row would
        // test only "a\r".
        QTest::newRow("CR NUL is a CR") << QByteArray("a\r\0b", 4) << QByteArray("a\rb") << QByteArray();
        QTest::newRow("subnegotiation is skipped")
            << bytes({ 'x', IAC, SB, TTYPE, 1, IAC, SE, 'y' }) << QByteArray("xy") << QByteArray();
        // Inside a subnegotiation a doubled IAC is an escaped data byte. Taking its second half
        // for the start of a command would end the skipping early and let 'b' through as text.
        QTest::newRow("IAC IAC inside a subnegotiation stays inside")
            << bytes({ IAC, SB, TTYPE, 0, 'a', IAC, IAC, 'b', IAC, SE, 'z' }) << QByteArray("z") << QByteArray();
        // IAC followed by neither SE nor IAC ends the block. The command itself still counts, so
        // echo is confirmed and "ok" arrives as text.
        QTest::newRow("subnegotiation cut short by a command")
            << bytes({ IAC, SB, TTYPE, 1, IAC, WILL, ECHO_, 'o', 'k' }) << QByteArray("ok")
            << bytes({ IAC, DO, ECHO_ });
        QTest::newRow("UTF-8 passes unchanged") << QByteArray("Grüße") << QByteArray("Grüße") << QByteArray();
        // The command is cut out without leaving a gap: "lo" and "gin:" must join to "login:", or
        // the prompt would not be recognised.
        QTest::newRow("negotiation between text") << bytes({ 'l', 'o', IAC, DO, NAWS, 'g', 'i', 'n', ':' })
                                                  << QByteArray("login:") << bytes({ IAC, WONT, NAWS });
    }

    void dataBytes()
    {
        QFETCH(QByteArray, received);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, answer);
        TelnetParser parser;
        QCOMPARE(parser.feed(received), data);
        QCOMPARE(parser.takeReply(), answer);
    }

    // Commands arrive cut anywhere by TCP: every cut of the stream must give the same result.
    void splitAcrossReads()
    {
        const QByteArray stream = bytes({ IAC, WILL, ECHO_, 'a', IAC, IAC, 'b', IAC, SB, TTYPE, 1, IAC, IAC, IAC, SE,
            'c', '\r', 0, IAC, DO, TTYPE, IAC, DO, SGA, 'd' });
        TelnetParser whole;
        const QByteArray data = whole.feed(stream);
        const QByteArray answer = whole.takeReply();
        // The uncut result is compared with fixed bytes first, since it is the yardstick for all
        // the cuts below.
        QCOMPARE(data, bytes({ 'a', 0xff, 'b', 'c', '\r', 'd' }));
        QCOMPARE(answer, bytes({ IAC, DO, ECHO_, IAC, WONT, TTYPE, IAC, WILL, SGA }));
        // The stream has 25 bytes, so the cuts run from 1 to 24. Cut 2 parts WILL from its option,
        // cut 5 parts a doubled IAC, and cut 17 parts CR from NUL.
        for (qsizetype cut = 1; cut < stream.size(); ++cut) {
            // A fresh parser for each cut, because options switched on in an earlier round would
            // no longer be answered.
            TelnetParser parser;
            QByteArray pieces = parser.feed(stream.left(cut));
            pieces += parser.feed(stream.mid(cut));
            QVERIFY2(pieces == data, qPrintable(QStringLiteral("cut at %1").arg(cut)));
            QVERIFY2(parser.takeReply() == answer, qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }

    void escape_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("wire");
        QTest::newRow("text") << QByteArray("nwttest") << QByteArray("nwttest");
        QTest::newRow("one 0xFF") << bytes({ 0xff }) << bytes({ IAC, IAC });
        // Each 0xFF is doubled on its own, so two of them become four bytes on the wire.
        QTest::newRow("two 0xFF among text")
            << bytes({ 'a', 0xff, 0xff, 'b' }) << bytes({ 'a', IAC, IAC, IAC, IAC, 'b' });
    }

    void escape()
    {
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, wire);
        QCOMPARE(TelnetParser::escape(data), wire);
        TelnetParser parser;
        // The way back: what escape() writes, a parser must read as the same data.
        QCOMPARE(parser.feed(wire), data);
    }

    void classify_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TelnetParser::Prompt>("prompt");
        using P = TelnetParser::Prompt;
        QTest::newRow("login prompt") << QStringLiteral("vm login: ") << P::Login;
        // The last line decides, not the banner above it.
        QTest::newRow("login prompt after a banner") << QStringLiteral("Debian GNU/Linux 12\n\nvm login: ") << P::Login;
        QTest::newRow("Username prompt") << QStringLiteral("Username: ") << P::Login;
        QTest::newRow("password prompt") << QStringLiteral("Password: ") << P::Password;
        QTest::newRow("password prompt after the echoed user") << QStringLiteral("nwttest\nPassword: ") << P::Password;
        QTest::newRow("German password prompt") << QStringLiteral("Passwort: ") << P::Password;
        QTest::newRow("Login incorrect") << QStringLiteral("\nLogin incorrect\n") << P::Failure;
        QTest::newRow("Permission denied") << QStringLiteral("Permission denied, please try again.\n") << P::Failure;
        // The prompt at the end outweighs the refusal before it. The client therefore cannot rely
        // on seeing Failure: conversation() sends it this very text after the password and expects
        // loginFailed.
        QTest::newRow("refusal and the next prompt") << QStringLiteral("\nLogin incorrect\nvm login: ") << P::Login;
        // The line contains "login:" but goes on after it and is complete. Taken for a prompt, it
        // would turn a successful login into a refusal.
        QTest::newRow("last-login line is no prompt")
            << QStringLiteral("Last login: Mon Dec 14 08:18:39 UTC 2026 from 127.0.0.1 on pts/0\n") << P::Output;
        QTest::newRow("user shell prompt") << QStringLiteral("\nnwttest@vm:~$ ") << P::Shell;
        QTest::newRow("root shell prompt") << QStringLiteral("root@vm:~# ") << P::Shell;
        // Servers send a line end after the unechoed password. It must not pass for output, which
        // would report a login before the server has decided.
        QTest::newRow("echoed line end only") << QStringLiteral("\n") << P::None;
        QTest::newRow("nothing") << QString() << P::None;
        // Without a line end or a known prompt the text may still grow, so no verdict is given
        // yet.
        QTest::newRow("unfinished line") << QStringLiteral("Linux vm 6.1") << P::None;
    }

    void classify()
    {
        QFETCH(QString, text);
        QFETCH(TelnetParser::Prompt, prompt);
        QCOMPARE(TelnetParser::classify(text), prompt);
    }

    // Server conversations whose timing a real daemon does not let us choose.
    void conversation_data()
    {
        QTest::addColumn<QList<QByteArray>>("replies");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("events");
        // After a refusal the user tries again: the line that login() sends at once ("" for none).
        QTest::addColumn<QString>("retry");
        QTest::newRow("negotiation and banner before the prompt")
            << QList<QByteArray> { bytes({ IAC, DO, TTYPE }) + "Welcome\r\n\r\nlogin: ", "Password: ",
                   "\r\nLast login: today\r\n" }
            << QStringList { "nwttest", "secret" } << QStringList { "loginRequired", "loggedIn" } << QString();
        QTest::newRow("shell prompt without a line end")
            << QList<QByteArray> { "login: ", "Password: ", "\r\nnwttest@host:~$ " }
            << QStringList { "nwttest", "secret" } << QStringList { "loginRequired", "loggedIn" } << QString();
        // The new login prompt comes with the refusal. Expecting two lines and one loginRequired
        // makes sure that the refused password is not sent again unasked.
        QTest::newRow("refusal and new prompt in one read: no second try")
            << QList<QByteArray> { "login: ", "Password: ", "\r\nLogin incorrect\r\nlogin: " }
            << QStringList { "nwttest", "secret" } << QStringList { "loginRequired", "loginFailed" }
            << QStringLiteral("nwttest");
        // The server wants a password here, not a user name, so login() is expected to send
        // nothing at once; hence the empty retry.
        QTest::newRow("password asked again")
            << QList<QByteArray> { "login: ", "Password: ", "\r\nPassword: " } << QStringList { "nwttest", "secret" }
            << QStringList { "loginRequired", "loginFailed" } << QString();
        // The refusal follows the user name directly, so only one line may reach the peer. A
        // password sent without its prompt might be echoed.
        QTest::newRow("no password prompt: the password stays here")
            << QList<QByteArray> { "login: ", "\r\nLogin incorrect\r\nlogin: " } << QStringList { "nwttest" }
            << QStringList { "loginRequired", "loginFailed" } << QStringLiteral("nwttest");
    }

    void conversation()
    {
        QFETCH(QList<QByteArray>, replies);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, events);
        QFETCH(QString, retry);
        ScriptedPeer peer(replies);
        TelnetClient telnet;
        Recorder recorder(&telnet);
        // Answers every loginRequired. If the client emitted it again after a refusal, the same
        // credentials would go out twice and the events would not match.
        connect(&telnet, &TelnetClient::loginRequired, &telnet,
            [&telnet] { telnet.login(QStringLiteral("nwttest"), QStringLiteral("secret")); });
        telnet.connectToHost(QStringLiteral("127.0.0.1"), peer.port());
        // Waits for the number of events only; the exact sequence is compared after the pause,
        // when a surplus event has had time to arrive.
        QTRY_COMPARE_WITH_TIMEOUT(recorder.events.size(), events.size(), 10000);
        QTest::qWait(200); // nothing more may follow
        QCOMPARE(recorder.events, events);
        QCOMPARE(peer.lines, lines);
        QVERIFY(!recorder.shown.contains(QStringLiteral("secret")));
        // Only refused conversations go on to a second attempt.
        if (events.last() != QLatin1String("loginFailed"))
            return;
        telnet.login(QStringLiteral("nwttest"), QStringLiteral("again"));
        if (!retry.isEmpty())
            lines << retry;
        // With an empty retry the lists are equal from the start and this returns at once; the
        // pause and the second comparison then catch a line sent by mistake.
        QTRY_COMPARE_WITH_TIMEOUT(peer.lines, lines, 5000);
        QTest::qWait(200);
        QCOMPARE(peer.lines, lines);
    }

    void daemonLogin_data()
    {
        QTest::addColumn<bool>("early");
        QTest::newRow("login at the prompt") << false;
        QTest::newRow("login called before the prompt") << true;
    }

    void daemonLogin()
    {
        QFETCH(bool, early);
        TelnetClient telnet;
        Recorder recorder(&telnet);
        QSignalSpy loggedIn(&telnet, &TelnetClient::loggedIn);
        if (early) {
            // No event loop runs between these two calls, so the prompt cannot have arrived yet.
            // The client has to keep the credentials until it does.
            telnet.connectToHost(QStringLiteral("127.0.0.1"), m_telnetd.port());
            telnet.login(TelnetdFixture::user(), TelnetdFixture::password());
        } else {
            connect(&telnet, &TelnetClient::loginRequired, &telnet,
                [&telnet] { telnet.login(TelnetdFixture::user(), TelnetdFixture::password()); });
            telnet.connectToHost(QStringLiteral("127.0.0.1"), m_telnetd.port());
        }
        QVERIFY2(loggedIn.wait(20000), qPrintable(recorder.shown + m_telnetd.log()));
        // loginRequired is expected in both rows, even when the credentials were given beforehand.
        QCOMPARE(recorder.events, (QStringList { "loginRequired", "loggedIn" }));
        QVERIFY(telnet.isLoggedIn());
        QVERIFY(recorder.shown.contains(QStringLiteral("login:")));
        QVERIFY(!recorder.shown.contains(TelnetdFixture::password()));

        // The shell ends and the server closes: that is the end of the session, not an error.
        telnet.logout();
        // Leaves the server time to close the connection. Qt reports that as RemoteHostClosedError
        // on the socket, which must not come through as connectionError.
        QTest::qWait(500);
        QVERIFY(recorder.errors.isEmpty());
    }

    void daemonRefusal_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::newRow("wrong password") << TelnetdFixture::user() << QStringLiteral("not-the-password");
        // An unknown user must look the same as a wrong password: one loginRequired, then
        // loginFailed.
        QTest::newRow("unknown user") << QStringLiteral("nwt-nosuchuser") << TelnetdFixture::password();
    }

    void daemonRefusal()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        TelnetClient telnet;
        Recorder recorder(&telnet);
        QSignalSpy failed(&telnet, &TelnetClient::loginFailed);
        QSignalSpy loggedIn(&telnet, &TelnetClient::loggedIn);
        connect(&telnet, &TelnetClient::loginRequired, &telnet, [&] { telnet.login(user, password); });
        telnet.connectToHost(QStringLiteral("127.0.0.1"), m_telnetd.port());
        QVERIFY2(failed.wait(30000), qPrintable(recorder.shown));
        QCOMPARE(recorder.events, (QStringList { "loginRequired", "loginFailed" }));

        // The server asks again; the refused password is not tried a second time on its own,
        // and the right one still gets in.
        QTRY_VERIFY_WITH_TIMEOUT(recorder.shown.count(QStringLiteral("login:")) >= 2, 10000);
        QTest::qWait(500);
        QCOMPARE(recorder.events, (QStringList { "loginRequired", "loginFailed" }));
        // Called directly, since no second loginRequired is emitted: the only event added is
        // loggedIn.
        telnet.login(TelnetdFixture::user(), TelnetdFixture::password());
        QVERIFY2(loggedIn.wait(20000), qPrintable(recorder.shown));
        QCOMPARE(recorder.events, (QStringList { "loginRequired", "loginFailed", "loggedIn" }));
        telnet.logout();
    }

    void unreachablePort()
    {
        const quint16 port = TelnetdFixture::closedPort();
        // Port 0 would mean that no closed port was found, and the test would prove nothing.
        QVERIFY(port > 0);
        TelnetClient telnet;
        Recorder recorder(&telnet);
        QSignalSpy error(&telnet, &TelnetClient::connectionError);
        // Credentials given before connecting must not cause a login event when no connection
        // comes about: connectionError stays the only one.
        telnet.login(TelnetdFixture::user(), TelnetdFixture::password());
        telnet.connectToHost(QStringLiteral("127.0.0.1"), port);
        // wait() counts only signals emitted while it runs, so the error has to arrive through the
        // event loop and not from within connectToHost().
        QVERIFY(error.wait(10000));
        QCOMPARE(recorder.errors, (QList<QAbstractSocket::SocketError> { QAbstractSocket::ConnectionRefusedError }));
        QCOMPARE(recorder.events, QStringList { "connectionError" });
    }

private:
    // Started in initTestCase() and used by daemonLogin() and daemonRefusal(); it lives as long as
    // the test object.
    TelnetdFixture m_telnetd;
};

QTEST_MAIN(TestTelnetClient)
#include "test_telnetclient.moc"
