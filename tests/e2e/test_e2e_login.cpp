// A login driven from the keyboard in the real window under Xvfb, as a user does it: typing the
// user and password, switching to the "Admin" page with Alt+A for the server and the program,
// pressing Return; the demo program's first window appears.
// Proxy: the demo runtime in launcher mode on port 3490 checks user, password and program name
// ("USER?", "PASSWORD?", "PROGRAMNAME?") before it runs the demo program on the connection.
// SSH: the test sshd; the unknown host key is trusted from the keyboard, and the demo runtime
// starts in the login shell and connects back through AFGLPORT.
#include "e2esupport.h"
#include "sshdfixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr quint16 kLauncherPort = 3490;





void focus(const QString& window)
{
    E2e::runTool("xdotool", { "windowfocus", "--sync", window });
    QTest::qWait(300);
}

void type(const QString& text)
{
    E2e::runTool("xdotool", { "type", "--delay", "15", text });
}

void key(const QString& keys)
{
    E2e::runTool("xdotool", { "key", "--delay", "50", keys });
    QTest::qWait(200);
}

// Fills the login window from the keyboard and presses Return.
void typeLogin(const QString& login, const QString& user, const QString& password, const QString& server,
    const QString& application, const QString& sshPort = QString())
{
    focus(login);
    type(user);
    key("Tab");
    type(password);
    key("alt+a"); // the "Admin" page, focus in "Server:"
    type(server);
    key("Tab");
    type(application);
    if (!sshPort.isEmpty()) {
        key("Tab");
        key("ctrl+a"); // the port field shows 22
        type(sshPort);
        // On to the method buttons (Proxy is preselected), then with the arrow keys to SSH.
        key("Tab");
        key("Right");
        key("Right");
    }
    key("Return");
}

} // namespace

class TestE2eLogin : public QObject {
    Q_OBJECT
    // Each login starts from a fresh installation: nothing remembered from an earlier one.
    std::unique_ptr<E2e::NwtHome> m_home;
    QProcess m_nwt;

    qint64 startNwt()
    {
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        m_home->start(m_nwt, { "-p", QString::number(E2e::freePort()), "-squish" }, QString());
        return m_nwt.waitForStarted(10000) ? m_nwt.processId() : 0;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<E2e::NwtHome>();
        QVERIFY(m_home->isValid());
    }

    void initTestCase()
    {
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }

    void cleanup() { E2e::stopNwt(m_nwt); }

    void proxyLoginFromTheKeyboard()
    {
        // The launcher knows one user, by the hash of the password, and one program.
        QProcess hasher;
        hasher.start(E2e::demoRuntimeProgram(), { "--hash-password" });
        hasher.write("Geheim 7\n");
        hasher.closeWriteChannel();
        QVERIFY(hasher.waitForFinished(10000));
        const QByteArray hash = hasher.readAllStandardOutput().trimmed();
        QVERIFY(hash.startsWith("sha256:"));
        const QString config = m_home->filePath("launcher.ini");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[users]\nanna=" + hash + "\n[programs]\np_demo=demo\n");
        file.close();

        QProcess launcher;
        launcher.setProcessChannelMode(QProcess::MergedChannels);
        launcher.start(E2e::demoRuntimeProgram(), { "--listen", QString::number(kLauncherPort), "--config", config });
        QVERIFY(launcher.waitForStarted(10000));
        QVERIFY2(launcher.waitForReadyRead(10000) && launcher.readLine().startsWith("listening on port"),
            "the launcher could not take port 3490");

        const qint64 pid = startNwt();
        QVERIFY(pid);
        const QString login = E2e::waitForWindow(pid, "NWT - Quenda Desktop Client");
        QVERIFY2(!login.isEmpty(), "the login window did not appear");
        QTest::qWait(500);
        typeLogin(login, "anna", "Geheim 7", "127.0.0.1", "p_demo");

        const QString demo = E2e::waitForWindow(pid, "NWT Demo");
        E2e::screenshot("proxy-login-demo-window");
        QVERIFY2(!demo.isEmpty(), "the demo program's first window did not appear");
        launcher.kill();
        launcher.waitForFinished(5000);
    }

    void sshLoginFromTheKeyboard()
    {
        SshdFixture sshd;
        QVERIFY2(sshd.start(), qPrintable(sshd.log()));
        const qint64 pid = startNwt();
        QVERIFY(pid);
        const QString login = E2e::waitForWindow(pid, "NWT - Quenda Desktop Client");
        QVERIFY2(!login.isEmpty(), "the login window did not appear");
        QTest::qWait(500);
        const QString application = E2e::demoRuntimeProgram() + " --customers 20";
        typeLogin(login, SshdFixture::user(), SshdFixture::password(), "127.0.0.1", application,
            QString::number(sshd.port()));

        // nwt's home has no known hosts yet: the question comes ("Trust once", "Trust and
        // remember", "Refuse"), and "Trust and remember" is chosen with Shift+Tab from the
        // preselected "Refuse" and Space.
        const QString question = E2e::waitForWindow(pid, "NWT - Unknown server", 30000);
        QVERIFY2(!question.isEmpty(), "the unknown host key was not asked about");
        E2e::screenshot("ssh-login-host-key-question");
        focus(question);
        key("shift+Tab");
        key("space");

        const QString demo = E2e::waitForWindow(pid, "NWT Demo", 60000);
        E2e::screenshot("ssh-login-demo-window");
        QVERIFY2(!demo.isEmpty(), qPrintable("the demo program's first window did not appear\n" + sshd.log()));
        // Remembered: the next login will not ask again.
        QFile knownHosts(m_home->filePath(".ssh/known_hosts"));
        QVERIFY(knownHosts.open(QIODevice::ReadOnly));
        const QByteArray known = knownHosts.readAll();
        QVERIFY2(known.contains(sshd.hostKey().section(' ', 1, 1).toLatin1()), known.constData());
    }
};

QTEST_MAIN(TestE2eLogin)
#include "test_e2e_login.moc"
