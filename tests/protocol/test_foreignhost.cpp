// A program host the workstation does not know, for real: a network namespace of this test's own,
// joined to the machine by a veth pair, plays the foreign server. Its connection is held before
// the handshake while the user is asked once; refused, it is closed with nothing read; allowed, it
// goes on; "Allow always" is remembered. Loopback is never asked about. Needs root (namespaces).
#include "common/settings.h"
#include "protocol/clienttcp.h"
#include "protocol/peertrust.h"
#include "testregistry.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <unistd.h>

namespace {

bool run(const QStringList& args, QString* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("ip"), args);
    const bool ok = p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(p.readAll());
    return ok;
}

// Opens `count` connections from inside the namespace, sends the handshake question and an
// envelope on each, and prints per connection what came back before the server closed it or
// the wait ended.
const char* kClient =
    "import socket, sys, time\n"
    "host, port, count = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
    "socks = []\n"
    "for i in range(count):\n"
    "    s = socket.create_connection((host, port), timeout=5)\n"
    "    s.sendall(b\"PROTOCOL?\\n<ENVELOPE ID=\\\"4\\\" PID=\\\"0\\\"><COMMANDS><MESSAGE>hi</MESSAGE></COMMANDS></ENVELOPE>\\n\")\n"
    "    socks.append(s)\n"
    "for s in socks:\n"
    "    s.settimeout(8)\n"
    "    data = b\"\"\n"
    "    try:\n"
    "        while b\"\\n\" not in data:\n"
    "            chunk = s.recv(100)\n"
    "            if not chunk:\n"
    "                break\n"
    "            data += chunk\n"
    "    except Exception:\n"
    "        pass\n"
    "    print(repr(data.decode(errors=\"replace\")))\n";

} // namespace

class TestForeignHost : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;
    QString m_namespace;
    QString m_hostSide;
    QString m_listenAddress;
    QString m_foreignAddress;
    bool m_made = false;

    // What the foreign host received on each of its connections.
    QStringList connectFromForeignHost(quint16 port, int count)
    {
        QProcess client;
        client.start(QStringLiteral("ip"),
            { "netns", "exec", m_namespace, "/usr/bin/python3", "-c", kClient, m_listenAddress, QString::number(port),
                QString::number(count) });
        // The listener lives on this thread: the event loop runs while the client waits.
        QDeadlineTimer deadline(30000);
        while (client.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(50);
        return QString::fromUtf8(client.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (geteuid() != 0)
            QSKIP("network namespaces need root");
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        const int n = int(getpid() % 200);
        m_namespace = QStringLiteral("nwtfh%1").arg(getpid());
        m_hostSide = QStringLiteral("nwtfh%1").arg(getpid() % 100000) + "a";
        const QString foreignSide = QStringLiteral("nwtfh%1").arg(getpid() % 100000) + "b";
        m_listenAddress = QStringLiteral("10.213.%1.1").arg(n);
        m_foreignAddress = QStringLiteral("10.213.%1.2").arg(n);
        QString out;
        QVERIFY2(run({ "netns", "add", m_namespace }, &out), qPrintable(out));
        m_made = true;
        QVERIFY2(run({ "link", "add", m_hostSide, "type", "veth", "peer", "name", foreignSide }, &out), qPrintable(out));
        QVERIFY2(run({ "link", "set", foreignSide, "netns", m_namespace }, &out), qPrintable(out));
        QVERIFY2(run({ "addr", "add", m_listenAddress + "/24", "dev", m_hostSide }, &out), qPrintable(out));
        QVERIFY2(run({ "link", "set", m_hostSide, "up" }, &out), qPrintable(out));
        QVERIFY2(run({ "-n", m_namespace, "addr", "add", m_foreignAddress + "/24", "dev", foreignSide }, &out),
            qPrintable(out));
        QVERIFY2(run({ "-n", m_namespace, "link", "set", foreignSide, "up" }, &out), qPrintable(out));
        QVERIFY2(run({ "-n", m_namespace, "link", "set", "lo", "up" }, &out), qPrintable(out));
    }

    void cleanupTestCase()
    {
        ClientTcp::setPeerQuestion({});
        if (m_made) {
            // The pair goes with the namespace; the host side is removed too in case it stayed.
            run({ "netns", "delete", m_namespace });
            run({ "link", "delete", m_hostSide });
        }
    }

    void init()
    {
        PeerTrust::forgetSession();
        Nwt::removeLocalSetting(QString(), QStringLiteral("allowedHosts"));
        Nwt::removeLocalSetting(QString(), QStringLiteral("allowedProgramHosts"));
    }

    void foreignHost_data()
    {
        QTest::addColumn<QString>("allowedHosts");
        QTest::addColumn<int>("answer"); // -1: no question expected
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("remembered");
        QTest::newRow("refused") << QString() << int(PeerTrust::Answer::Refuse) << false << false;
        QTest::newRow("allowed this time") << QString() << int(PeerTrust::Answer::AllowThisTime) << true << false;
        QTest::newRow("allowed always") << QString() << int(PeerTrust::Answer::AllowAlways) << true << true;
        QTest::newRow("in allowedHosts: no question") << "10.213.0.0/16" << -1 << true << false;
        QTest::newRow("allowedHosts *: no question") << "*" << -1 << true << false;
        QTest::newRow("other allowedHosts: asked") << "192.168.0.0/16" << int(PeerTrust::Answer::Refuse) << false
                                                    << false;
    }
    void foreignHost()
    {
        QFETCH(QString, allowedHosts);
        QFETCH(int, answer);
        QFETCH(bool, accepted);
        QFETCH(bool, remembered);
        if (!allowedHosts.isEmpty())
            Nwt::writeLocalSetting(QString(), QStringLiteral("allowedHosts"), allowedHosts);

        TestRegistry registry;
        QStringList asked;
        int programsBeforeAnswer = -1;
        ClientTcp::setPeerQuestion([&](const QHostAddress& peer, const std::function<void(PeerTrust::Answer)>& reply) {
            asked << PeerTrust::displayAddress(peer);
            // The user takes a moment; meanwhile the envelope already sent must not run.
            QTimer::singleShot(1500, [reply, answer, &registry, &programsBeforeAnswer] {
                programsBeforeAnswer = int(registry.requests().size());
                reply(PeerTrust::Answer(answer));
            });
        });
        ClientTcp server(nullptr);
        QVERIFY(server.listen(QHostAddress::Any, 0));

        // Two connections at once from the same host: one question.
        const QStringList received = connectFromForeignHost(server.serverPort(), 2);
        QCOMPARE(received.size(), 2);
        QCOMPARE(asked, answer < 0 ? QStringList() : QStringList { m_foreignAddress });
        QCOMPARE(programsBeforeAnswer, answer < 0 ? -1 : 0);
        for (const QString& line : received)
            QCOMPARE(line, accepted ? QString("'UIVERSION 1.0\\n'") : QString("''"));
        QCOMPARE(server.connectionCount(), accepted ? 2 : 0);
        QCOMPARE(server.refusedCount(), accepted ? 0 : 2);
        QCOMPARE(server.heldCount(), 0);
        if (accepted)
            QTRY_COMPARE(registry.requests(), (QStringList { "4/0", "4/0" }));
        else
            QVERIFY(registry.requests().isEmpty());
        QCOMPARE(Nwt::readLocalSetting(QString(), "allowedProgramHosts").contains(m_foreignAddress), remembered);

        // Asked once: the answer holds for the session (and for good when remembered).
        asked.clear();
        const QStringList again = connectFromForeignHost(server.serverPort(), 1);
        QCOMPARE(asked, QStringList());
        QCOMPARE(again.value(0), accepted ? QString("'UIVERSION 1.0\\n'") : QString("''"));
        ClientTcp::setPeerQuestion({});
    }

    void loopbackIsNeverAsked()
    {
        TestRegistry registry;
        Nwt::writeLocalSetting(QString(), QStringLiteral("allowedHosts"), QStringLiteral("192.168.0.0/16"));
        bool asked = false;
        ClientTcp::setPeerQuestion([&](const QHostAddress&, const std::function<void(PeerTrust::Answer)>& reply) {
            asked = true;
            reply(PeerTrust::Answer::Refuse);
        });
        ClientTcp server(nullptr);
        QVERIFY(server.listen(QHostAddress::Any, 0));
        QTcpSocket peer;
        peer.connectToHost(QHostAddress::LocalHost, server.serverPort());
        QVERIFY(peer.waitForConnected(5000));
        peer.write("PROTOCOL?\n");
        QByteArray data;
        QDeadlineTimer deadline(10000);
        while (!data.contains('\n') && !deadline.hasExpired()) {
            QTest::qWait(20);
            data += peer.readAll();
        }
        QCOMPARE(data, QByteArray("UIVERSION 1.0\n"));
        QVERIFY(!asked);
        ClientTcp::setPeerQuestion({});
    }
};

QTEST_GUILESS_MAIN(TestForeignHost)
#include "test_foreignhost.moc"
