// The SSH session against a private OpenSSH server: host keys, the authentication methods, the
// forwarding and the start of the program in the shell.
#include "fixtures/sshd/sshdfixture.h"
#include "sessionrecorder.h"

#include "common/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Derived from the home folder on each call. init() deletes the whole .ssh folder there before
// every row, so run these tests only with a home folder whose keys may be lost.
QString knownHostsFile() { return QDir::homePath() + QStringLiteral("/.ssh/known_hosts"); }

// ssh-keygen -l prints the key length, the fingerprint and the comment, separated by blanks, so
// part 1 is the "SHA256:..." text. If the tool printed nothing, value(1) is empty and the
// comparison in hostKey() fails instead of reading out of range.
QString sha256Fingerprint(const QString& publicKeyFile)
{
    QByteArray output;
    SshdFixture::run(QStringLiteral("ssh-keygen"), { QStringLiteral("-l"), QStringLiteral("-E"), QStringLiteral("sha256"),
                                                     QStringLiteral("-f"), publicKeyFile },
                     &output);
    return QString::fromLatin1(output.split(' ').value(1));
}

// A second key of the same type: what a server that was replaced (or an intruder) presents.
QString otherHostKey()
{
    // The folder and both key files vanish when the function returns. Only the public text is
    // needed, because no server ever runs with this key.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("other"));
    SshdFixture::run(QStringLiteral("ssh-keygen"), { QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"),
                                                     QStringLiteral("-N"), QString(), QStringLiteral("-f"), file });
    QFile pub(file + QStringLiteral(".pub"));
    pub.open(QIODevice::ReadOnly);
    // A public key file holds type, base64 data and comment. The comment is dropped, which leaves
    // the "type base64" pair that a known_hosts line needs after the host.
    const QList<QByteArray> parts = pub.readAll().split(' ');
    return QString::fromLatin1(parts.value(0) + ' ' + parts.value(1));
}
} // namespace

// Each test plays one session through runSession() and compares the recorded signals, written as
// text, with an expected list. Tests that need no special server settings share m_sshd; the others
// start their own SshdFixture with extra configuration lines and enter its key in known_hosts
// themselves.
class TestVssh : public QObject {
    Q_OBJECT

private:
    // Runs one session to its end and returns its signals in order.
    QStringList runSession(const QString& user, const QString& password, const QString& application, int port,
        SessionRecorder& recorder, QString* algorithms = nullptr)
    {
        // The address is fixed here, which is why the expected failure events carry 127.0.0.1.
        // demoAccount() needs another host and therefore builds its session itself.
        VSSH session(QStringLiteral("127.0.0.1"), user, password, application);
        session.setPort(port);
        // The recorder must be connected before start(), or the first signals of the session could
        // be missed.
        recorder.watch(&session);
        session.start();
        // A session that hangs for a minute is asked to stop and then waited for without limit,
        // because the local object must not be destroyed while it still runs. The single "timeout"
        // entry then fails the caller's comparison with a readable message.
        if (!session.wait(60000)) {
            session.requestStop();
            session.wait();
            return { QStringLiteral("timeout") };
        }
        // wait() blocks this thread, so signals queued for it in the meantime are delivered only
        // here. Reading the events earlier could miss the last ones.
        QCoreApplication::processEvents();
        // Read after the session has ended, so no running thread is still changing the value.
        if (algorithms)
            *algorithms = session.algorithms();
        return recorder.events();
    }

    // A member, so that the folder lasts as long as the tests that write settings into it.
    QTemporaryDir m_settings;
    SshdFixture m_sshd;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before any test creates a session or writes a setting, so that demoAccount() does
        // not touch the settings of the real user.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        QVERIFY2(m_sshd.start(), "the private sshd did not start");
    }

    void init()
    {
        // Qt Test calls init() before each data row, not just before each function. A client key
        // installed or a host key remembered by one row therefore cannot help the next one.
        QFile::remove(knownHostsFile());
        QDir(QDir::homePath() + QStringLiteral("/.ssh")).removeRecursively();
        // With the shared server's key already known, the tests that use it get no host-key
        // question. hostKey() throws this file away again and sets up its own.
        m_sshd.writeKnownHosts(knownHostsFile());
    }

    void hostKey_data()
    {
        // The last column tells whether the server's real key is in known_hosts afterwards,
        // whoever wrote it. It is true for the known key, too, where the test itself put it there.
        QTest::addColumn<QString>("knownHosts"); // "ours", "none" or "other"
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<bool>("remembered");
        using A = SshUserInterface::HostKeyAnswer;
        // The answer is Refuse on purpose: if the session asked in spite of the known key, it
        // would not connect and the row would fail.
        QTest::newRow("known key") << "ours" << int(A::Refuse) << false << true << true;
        QTest::newRow("unknown, refused") << "none" << int(A::Refuse) << true << false << false;
        QTest::newRow("unknown, trusted once") << "none" << int(A::TrustOnce) << true << true << false;
        QTest::newRow("unknown, remembered") << "none" << int(A::TrustAndRemember) << true << true << true;
        // The most generous answer is prepared here, and still the session must neither ask nor
        // connect nor store the new key.
        QTest::newRow("changed key") << "other" << int(A::TrustAndRemember) << false << false << false;
    }

    void hostKey()
    {
        QFETCH(QString, knownHosts);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, connected);
        QFETCH(bool, remembered);
        // Without even the folder: remembering a key creates it.
        QDir(QDir::homePath() + QStringLiteral("/.ssh")).removeRecursively();
        if (knownHosts == QLatin1String("ours"))
            m_sshd.writeKnownHosts(knownHostsFile());
        else if (knownHosts == QLatin1String("other"))
            m_sshd.writeKnownHosts(knownHostsFile(), otherHostKey());

        SessionRecorder recorder;
        // The answer travels through the data table as an int and becomes the enum again here. It
        // must be set before the session starts, since the question comes during the connection.
        recorder.hostKeyAnswer = SshUserInterface::HostKeyAnswer(answer);
        // A wrong password ends the session right after the host-key decision.
        const QStringList events = runSession(SshdFixture::user(), QStringLiteral("wrong"), QStringLiteral("true"),
                                              m_sshd.port(), recorder);

        if (asked) {
            QCOMPARE(recorder.questions().size(), 1);
            // The recorder joins host, port, key type and fingerprint with "|", so the fields are
            // checked by position.
            const QStringList question = recorder.questions().first().split(QLatin1Char('|'));
            QCOMPARE(question.value(0), QStringLiteral("127.0.0.1"));
            QCOMPARE(question.value(1).toInt(), m_sshd.port());
            QCOMPARE(question.value(2), QStringLiteral("ssh-ed25519"));
            // The expected fingerprint comes from ssh-keygen and the server's key file,
            // independently of the client's own calculation.
            QCOMPARE(question.value(3), sha256Fingerprint(m_sshd.dir() + QStringLiteral("/hostkey.pub")));
        } else {
            QVERIFY2(recorder.questions().isEmpty(), qPrintable(recorder.questions().join(QLatin1Char('\n'))));
        }
        if (connected) {
            // Just the first event is compared, because the wrong password adds its own failure
            // events after it.
            QCOMPARE(events.value(0), QStringLiteral("connection_established"));
        } else {
            // A refused host key gives exactly three events, with the reason in the second. An
            // unreachable server gives no such error event, see unreachableServer().
            QCOMPARE(events.value(0), QStringLiteral("connectionfailed(-1,127.0.0.1)"));
            QVERIFY(events.value(1).startsWith(QLatin1String("error(")));
            QCOMPARE(events.value(2), QStringLiteral("fail"));
            QCOMPARE(events.size(), 3);
        }
        if (knownHosts == QLatin1String("other"))
            QVERIFY2(events.value(1).contains(QLatin1String("changed")), qPrintable(events.value(1)));

        QFile file(knownHostsFile());
        // A file that does not exist counts as empty. That is the normal result after "refused",
        // where nothing was allowed to create it.
        const QString content = file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
        // Field 1 is the base64 part. The key type would not do for the search, since the other
        // key has the same type and would match as well.
        const QString keyBase64 = m_sshd.hostKey().section(QLatin1Char(' '), 1, 1);
        QCOMPARE(content.contains(keyBase64), remembered);
    }

    void authentication_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("clientKey");
        // The expected list is the beginning of the event list. authentication() adds what must
        // follow a successful login.
        QTest::addColumn<QStringList>("expected");
        const QStringList ok { QStringLiteral("connection_established"), QStringLiteral("authsuccess") };
        const QStringList failed { QStringLiteral("connection_established"), QStringLiteral("authfailed(1,)"),
                                   QStringLiteral("fail") };
        QTest::newRow("password") << QString() << SshdFixture::password() << false << ok;
        QTest::newRow("wrong password") << QString() << QStringLiteral("wrong") << false << failed;
        // The password is wrong and the server takes none, so this login can succeed only through
        // the client key.
        QTest::newRow("public key") << QStringLiteral("PasswordAuthentication no") << QStringLiteral("wrong") << true << ok;
        // The counterpart: the password is right, but the server does not accept passwords and
        // init() has removed the key of the row before.
        QTest::newRow("public key only, no key")
                << QStringLiteral("PasswordAuthentication no") << SshdFixture::password() << false << failed;
        // Password and public key are switched off, so the given password has to reach the server
        // as the answer to its prompt.
        QTest::newRow("keyboard-interactive")
                << QStringLiteral("PasswordAuthentication no\nPubkeyAuthentication no\nUsePAM yes\n"
                                  "KbdInteractiveAuthentication yes")
                << SshdFixture::password() << false << ok;
        // The server offers nothing but a method the client cannot use. That must be reported as
        // an error text, not as a failed login.
        QTest::newRow("host-based only")
                << QStringLiteral("PasswordAuthentication no\nPubkeyAuthentication no\nHostbasedAuthentication yes")
                << SshdFixture::password() << false
                << QStringList { QStringLiteral("connection_established"),
                                 QStringLiteral("error(SSH Method \"8\" is not supported. Please contact QUENDA.)"),
                                 QStringLiteral("fail") };
    }

    void authentication()
    {
        QFETCH(QString, config);
        QFETCH(QString, password);
        QFETCH(bool, clientKey);
        QFETCH(QStringList, expected);
        SshdFixture sshd(config);
        QVERIFY(sshd.start());
        // This server is not the one init() entered, so without its own entry the session would
        // stop to ask about the host key.
        sshd.writeKnownHosts(knownHostsFile());
        if (clientKey)
            QVERIFY(SshdFixture::installClientKey(QDir::homePath() + QStringLiteral("/.ssh")));

        SessionRecorder recorder;
        // "exit" ends the shell, and with it the session, as soon as it is typed.
        const QStringList events = runSession(SshdFixture::user(), password, QStringLiteral("exit"), sshd.port(), recorder);
        // Only the first part is compared here. For "password" these are two events, and the
        // remaining three are checked below, five in all.
        QVERIFY2(events.mid(0, expected.size()) == expected, qPrintable(events.join(QLatin1Char(' '))));
        if (expected.contains(QLatin1String("authsuccess"))) {
            QCOMPARE(events.mid(expected.size()),
                     (QStringList { QStringLiteral("closeMainWindow"), QStringLiteral("enviorment_set"),
                                    QStringLiteral("command_executed(exit)") }));
        } else {
            // After a failed login nothing more may come, in particular no command_executed.
            QCOMPARE(events.size(), expected.size());
        }
    }

    void ciphers_data()
    {
        QTest::addColumn<QString>("config");
        // An empty name means that no connection may come about; otherwise the cipher must be used
        // in both directions.
        QTest::addColumn<QString>("cipher");
        // AES-GCM first where the server offers it; whatever else of the usual ciphers it insists
        // on still connects, and nothing weaker than those is accepted.
        QTest::newRow("server defaults") << QString() << "aes256-gcm@openssh.com";
        QTest::newRow("ChaCha20 only") << "Ciphers chacha20-poly1305@openssh.com"
                                       << "chacha20-poly1305@openssh.com";
        // In SSH the first cipher on the client's list that the server also offers is taken. With
        // both on offer, this row therefore checks the client's own order.
        QTest::newRow("AES-128-GCM before counter mode") << "Ciphers aes128-gcm@openssh.com,aes256-ctr"
                                                         << "aes128-gcm@openssh.com";
        QTest::newRow("counter mode only") << "Ciphers aes128-ctr"
                                           << "aes128-ctr";
        QTest::newRow("CBC only is refused") << "Ciphers aes256-cbc,3des-cbc" << QString();
    }

    void ciphers()
    {
        QFETCH(QString, config);
        QFETCH(QString, cipher);
        SshdFixture sshd(config);
        QVERIFY(sshd.start());
        sshd.writeKnownHosts(knownHostsFile());
        SessionRecorder recorder;
        QString algorithms;
        const QStringList events = runSession(
            SshdFixture::user(), SshdFixture::password(), QStringLiteral("exit"), sshd.port(), recorder, &algorithms);
        if (cipher.isEmpty()) {
            // Without a common cipher the connection fails before any host key is judged, so there
            // is no error event between the two.
            QCOMPARE(
                events, (QStringList { QStringLiteral("connectionfailed(-1,127.0.0.1)"), QStringLiteral("fail") }));
            QVERIFY2(algorithms.isEmpty(), qPrintable(algorithms));
        } else {
            QVERIFY2(events.contains(QStringLiteral("authsuccess")), qPrintable(events.join(QLatin1Char(' '))));
            // arg() replaces both %1 at once, giving for example "cipher in aes128-ctr out
            // aes128-ctr".
            QVERIFY2(algorithms.contains(QStringLiteral("cipher in %1 out %1").arg(cipher)), qPrintable(algorithms));
        }
    }

    void keyboardInteractiveDialog_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("outcome");
        // The answers in the order of the questions: the current password, the new one, and the
        // new one repeated.
        QTest::newRow("answered") << QStringList { QStringLiteral("Nwt-old-1"), QStringLiteral("Quenda-Neu-2024!x"),
                                                   QStringLiteral("Quenda-Neu-2024!x") }
                                  << "authsuccess";
        QTest::newRow("cancelled") << QStringList() << "authfailed(1,)";
    }

    // A password that must be changed at login: the server asks questions beyond "Password:",
    // which go to the user's dialog, hidden as the server wants.
    void keyboardInteractiveDialog()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, outcome);
        const QString user = QStringLiteral("nwtexpired");
        QByteArray output;
        // Removes an account left behind by an aborted run, which would make useradd fail. The
        // result is ignored, because normally there is no such account. These account tools need
        // root.
        SshdFixture::run(QStringLiteral("userdel"), { QStringLiteral("-f"), QStringLiteral("-r"), user }, &output);
        QCOMPARE(SshdFixture::run(QStringLiteral("useradd"), { QStringLiteral("-m"), QStringLiteral("-s"), QStringLiteral("/bin/bash"), user }), 0);
        QProcess chpasswd;
        chpasswd.start(QStringLiteral("chpasswd"));
        chpasswd.write((user + QStringLiteral(":Nwt-old-1\n")).toLatin1());
        // chpasswd reads "user:password" lines until its input ends. Without closing the channel
        // it would go on waiting and the next check would time out.
        chpasswd.closeWriteChannel();
        QVERIFY(chpasswd.waitForFinished(30000));
        // Day 0 as the date of the last change marks the password as expired, which makes the
        // server demand a new one at login.
        QCOMPARE(SshdFixture::run(QStringLiteral("chage"), { QStringLiteral("-d"), QStringLiteral("0"), user }), 0);

        SshdFixture sshd(QStringLiteral("PasswordAuthentication no\nPubkeyAuthentication no\nUsePAM yes\n"
                                        "KbdInteractiveAuthentication yes"));
        QVERIFY(sshd.start());
        sshd.writeKnownHosts(knownHostsFile());
        SessionRecorder recorder;
        recorder.keyboardAnswers = answers;
        const QStringList events = runSession(user, QStringLiteral("Nwt-old-1"), QStringLiteral("exit"), sshd.port(), recorder);
        // The account goes before the checks, because a failing QVERIFY leaves the function at
        // once.
        SshdFixture::run(QStringLiteral("userdel"), { QStringLiteral("-f"), QStringLiteral("-r"), user }, &output);

        // Event 0 is the connection, so event 1 holds the outcome of the login.
        QVERIFY2(events.value(1) == outcome, qPrintable(events.join(QLatin1Char(' '))));
        const QStringList questions = recorder.questions();
        QVERIFY2(!questions.isEmpty(), "no question reached the dialog");
        QVERIFY2(questions.first().contains(QLatin1String("password")) && questions.first().endsWith(QLatin1String("|0")),
                 qPrintable(questions.join(QLatin1Char('\n'))));
    }

    void unreachableServer()
    {
        SessionRecorder recorder;
        SshdFixture closed;
        // Port 1 is used as one where no server listens, so the session fails at connecting and
        // gets no further.
        const QStringList events = runSession(SshdFixture::user(), SshdFixture::password(), QStringLiteral("true"), 1, recorder);
        QCOMPARE(events, (QStringList { QStringLiteral("connectionfailed(-1,127.0.0.1)"), QStringLiteral("fail") }));
    }

    void commandNotFound()
    {
        SessionRecorder recorder;
        const QString program = QStringLiteral("nwt-no-such-program");
        const QStringList events = runSession(SshdFixture::user(), SshdFixture::password(), program, m_sshd.port(), recorder);
        // command_executed comes for a missing program, too: it tells that the line was typed, not
        // that the program ran.
        QVERIFY2(events.contains(QStringLiteral("command_executed(%1)").arg(program)), qPrintable(events.join(' ')));
        const int index = events.indexOf(QStringLiteral("commandnotfound(0,%1)").arg(program));
        // indexOf() gives -1 when the event is missing, and position 0 belongs to the connection.
        QVERIFY2(index > 0, qPrintable(events.join(' ')));
        QCOMPARE(events.value(index + 1), QStringLiteral("fail"));
    }

    void demoAccount()
    {
        Nwt::writeLocalSetting(QStringLiteral("Demo"), QStringLiteral("keyword"), QStringLiteral("demo"));
        Nwt::writeLocalSetting(QStringLiteral("Demo"), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
        Nwt::writeLocalSetting(QStringLiteral("Demo"), QStringLiteral("user"), SshdFixture::user());
        Nwt::writeLocalSetting(QStringLiteral("Demo"), QStringLiteral("password"), SshdFixture::password());
        SessionRecorder recorder;
        // Names under .invalid never resolve, so this login can succeed only if the session takes
        // host, user and password from the Demo settings when the user name matches the keyword.
        VSSH session(QStringLiteral("nowhere.invalid"), QStringLiteral("demo"), QStringLiteral("demo"), QStringLiteral("exit"));
        // The port is not among the Demo settings written above and has to be given here.
        session.setPort(m_sshd.port());
        recorder.watch(&session);
        session.start();
        QVERIFY(session.wait(60000));
        // Without the keyword, later sessions no longer find the demo entry written here.
        Nwt::removeLocalSetting(QStringLiteral("Demo"), QStringLiteral("keyword"));
        QVERIFY2(recorder.events().contains(QStringLiteral("authsuccess")), qPrintable(recorder.events().join(' ')));
    }
};

// The tests need an event loop but no windows, so they run without a display.
QTEST_GUILESS_MAIN(TestVssh)
#include "test_vssh.moc"
