// End to end through a real OpenSSH server: the session starts the demo runtime in the shell, the
// runtime connects through the forwarding, its envelopes reach the protocol handler of its own
// tunnel, the replies come back, and the end of the program closes its windows and the session.
#include "fixtures/sshd/sshdfixture.h"
#include "sessionrecorder.h"
#include "testregistry.h"

#include "ssh/sshtunnel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString runtimeBinary() { return QStringLiteral(NWT_BINARY_DIR "/tools/demo-runtime/demo-runtime"); }

// One program's conversation: an envelope, our reply, a second envelope that proves the reply
// arrived, then the program ends. A program that announces a UTF8 locale gets its replies in UTF-8,
// any other in ISO-8859-1; the runtime decodes them accordingly, so "Grüße" only matches when the
// tunnel encoded it the right way.
QString script(int id, bool utf8)
{
    const QString startup = utf8 ? QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"second\">"
                                                  "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>")
                                 : QString();
    return QStringLiteral("timeout 20000\n"
                          "handshake\n"
                          "send <ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS>%2<CLOSEWINDOW WINDOW=\"start\"/></COMMANDS></ENVELOPE>\n"
                          "expect ^<TRIGGERED ENVELOPEID=\"%1\" ID=\"ACCEPT\" TEXT=\"Grüße&#x0A;\"/>$\n"
                          "send <ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS><CLOSEWINDOW WINDOW=\"done\"/></COMMANDS></ENVELOPE>\n")
            .arg(id)
            .arg(startup);
}
} // namespace

class TestSshTunnel : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_settings;
    SshdFixture m_sshd;
    QString m_runtime;

    bool writeScript(const QString& name, int id, bool utf8)
    {
        QFile file(m_sshd.dir() + QLatin1Char('/') + name);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(script(id, utf8).toUtf8());
        file.setPermissions(file.permissions() | QFileDevice::ReadOther);
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        QVERIFY(QFile::exists(runtimeBinary()));
        QVERIFY(m_sshd.start());
        // The test user may not reach the build folder: the program is installed beside the server.
        m_runtime = m_sshd.dir() + QStringLiteral("/demo-runtime");
        QVERIFY(QFile::copy(runtimeBinary(), m_runtime));
        QVERIFY(QFile::setPermissions(m_runtime, QFile::permissions(m_runtime) | QFileDevice::ExeOther
                                                         | QFileDevice::ReadOther));
        QVERIFY(m_sshd.writeKnownHosts(QDir::homePath() + QStringLiteral("/.ssh/known_hosts")));
    }

    void programThroughTunnels()
    {
        TestRegistry registry;
        QVERIFY(writeScript(QStringLiteral("first.txt"), 7, false));
        QVERIFY(writeScript(QStringLiteral("second.txt"), 8, true));
        // One program that opens two connections.
        const QString runtime = m_runtime;
        const QString application = QStringLiteral("%1 --script %2/first.txt & %1 --script %2/second.txt; wait")
                                            .arg(runtime, m_sshd.dir());

        SessionRecorder recorder;
        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(), application);
        session.setPort(m_sshd.port());
        recorder.watch(&session);
        session.start();

        for (int id : { 7, 8 }) {
            QTRY_VERIFY_WITH_TIMEOUT(registry.screen(id)
                                             && registry.screen(id)->calls().contains(QStringLiteral("closeWindow(start)")),
                                     30000);
            Q_EMIT registry.screen(id)->fglFormResponse(
                    QStringLiteral("<TRIGGERED ENVELOPEID=\"%1\" ID=\"ACCEPT\" TEXT=\"Grüße&amp;#x0A;\"/>").arg(id));
        }
        for (int id : { 7, 8 }) {
            QTRY_VERIFY_WITH_TIMEOUT(registry.deleted().contains(QStringLiteral("%1/0").arg(id)), 30000);
            QVERIFY(registry.requests().contains(QStringLiteral("%1/0").arg(id)));
        }
        // The program ended: the shell leaves and the session ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(session.isFinished(), 30000);

        const QList<SSHTunnel*> tunnels = session.tunnels();
        QCOMPARE(tunnels.size(), 2);
        QCOMPARE(tunnels.at(0)->objectName(), QStringLiteral("0"));
        QCOMPARE(tunnels.at(1)->objectName(), QStringLiteral("1"));
        QVERIFY(tunnels.at(0)->handler() != tunnels.at(1)->handler());
        // Every envelope passes the traffic view: the second one was sent after our reply arrived.
        const QStringList traffic = registry.traffic();
        for (int id : { 7, 8 }) {
            const QString done = QStringLiteral("<ENVELOPE ID=\"%1\" PID=\"0\"><COMMANDS><CLOSEWINDOW WINDOW=\"done\"/>").arg(id);
            QVERIFY2(std::any_of(traffic.cbegin(), traffic.cend(), [&](const QString& line) { return line.contains(done); }),
                     qPrintable(traffic.join(QLatin1Char('\n'))));
        }
        const QStringList events = recorder.events();
        QVERIFY2(!events.contains(QStringLiteral("fail")), qPrintable(events.join(' ')));
        QVERIFY(events.contains(QStringLiteral("command_executed(%1)").arg(application)));
    }

    void largeStreamArrivesWhole()
    {
        // More than the tunnel keeps for a busy handler: the rest waits in the channel and must
        // neither be lost nor cut off when the program (and with it the shell) ends first.
        TestRegistry registry;
        const QByteArray head = "<ENVELOPE ID=\"9\" PID=\"0\"><COMMANDS><CLOSEWINDOW WINDOW=\"";
        const QByteArray tail = "\"/></COMMANDS></ENVELOPE>\n";
        const QByteArray envelope = head + QByteArray(65536 - head.size() - tail.size(), 'w') + tail;
        const int count = 400;
        QFile data(m_sshd.dir() + QStringLiteral("/stream.xml"));
        QVERIFY(data.open(QIODevice::WriteOnly));
        for (int i = 0; i < count; ++i)
            data.write(envelope);
        data.close();
        data.setPermissions(data.permissions() | QFileDevice::ReadOther);

        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(),
                     QStringLiteral("socat -u FILE:%1 TCP:127.0.0.1:$AFGLPORT").arg(data.fileName()));
        session.setPort(m_sshd.port());
        session.start();
        QTRY_VERIFY_WITH_TIMEOUT(registry.deleted().contains(QStringLiteral("9/0")), 120000);
        QVERIFY(session.wait(30000));
        const QStringList traffic = registry.traffic();
        const qsizetype arrived = std::count_if(traffic.cbegin(), traffic.cend(),
                                                [](const QString& line) { return line.startsWith(QLatin1String("<< ")) && line.contains(QLatin1String("<ENVELOPE ID=\"9\"")); });
        QCOMPARE(arrived, qsizetype(count));
    }

    void quitEndsSession()
    {
        TestRegistry registry;
        SessionRecorder recorder;
        // A program that never connects: the user quits NWT.
        VSSH session(QStringLiteral("127.0.0.1"), SshdFixture::user(), SshdFixture::password(), QStringLiteral("sleep 600"));
        session.setPort(m_sshd.port());
        recorder.watch(&session);
        session.start();
        QTRY_VERIFY_WITH_TIMEOUT(recorder.events().contains(QStringLiteral("command_executed(sleep 600)")), 30000);
        session.requestStop();
        QVERIFY(session.wait(5000));
    }
};

QTEST_GUILESS_MAIN(TestSshTunnel)
#include "test_sshtunnel.moc"
