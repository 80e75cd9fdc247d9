/*
 * Starts the demo-runtime binary as a child process in each test and judges it by its exit code,
 * its printed output and the bytes it puts on a local socket. Where the runtime connects out, a
 * FakeClient listens first, answers by text rules and keeps the lines it received. In the launcher
 * tests the roles turn: the binary listens, and the login test holds the client's socket itself.
 * The expected exit codes are 0 for success, 1 for a failed script expectation, 2 for a connection
 * that fails or breaks, and 3 for a script or configuration that is refused.
 */
#include "fakeclient.h"
#include "launcher.h"

#include <QDomDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The real demo-runtime binary in each of its modes, against an in-test client or, in launcher
// mode, with the test playing the client that connects to the launcher.
class TestDemoRuntimeModes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void connectsToAfglPort();
    void retriesUntilClientListens();
    void reportsUnreachableClient();
    // QtTest runs a slot ending in _data first and then calls the slot of the same name once for
    // each row it added, so the columns of the one must match the QFETCH lines of the other.
    void runsScriptFile_data();
    void runsScriptFile();
    void launcherChecksLogin_data();
    void launcherChecksLogin();
    void launcherRefusesClearPasswords();
    void passwordHash_data();
    void passwordHash();

private:
    // DEMO_RUNTIME_BINARY has to be a macro that expands to a quoted path, because QStringLiteral
    // works on a string literal and not on a variable.
    static QString binary() { return QStringLiteral(DEMO_RUNTIME_BINARY); }
    QString writeFile(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

// Puts a file into the temporary directory and returns its full path, or an empty string when it
// cannot be opened. The QFile is closed when the function returns, so the content is flushed
// before a child process reads it. An existing file of that name is truncated, which lets every
// data row write the same name again.
QString TestDemoRuntimeModes::writeFile(const QString& name, const QByteArray& content)
{
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write(content);
    return f.fileName();
}

// Gives the first line that contains the text, or a null string. A caller's contains() check then
// fails on the null string, so a missing line shows up as a failed test.
static QString findLine(const QStringList& lines, const QString& needle)
{
    for (const QString& l : lines) {
        if (l.contains(needle))
            return l;
    }
    return {};
}

void TestDemoRuntimeModes::connectsToAfglPort()
{
    // A program started by an SSH login gets the forwarded port in AFGLPORT and nothing else.
    FakeClient client({{"<MENU ", "<TRIGGERED ID=\"6\" ENVELOPEID=\"1\"/>\n"},
                       {"<WINQUESTION ", "<TRIGGERED ID=\"YES\" ENVELOPEID=\"1\"/>\n"}});
    // The client must be listening before the runtime starts, since the port it returns goes into
    // the child's environment.
    const quint16 port = client.start();
    QProcess runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("AFGLPORT"), QString::number(port));
    runtime.setProcessEnvironment(env);
    runtime.start(binary(), {QStringLiteral("--customers"), QStringLiteral("50"), QStringLiteral("--id"), QStringLiteral("1")});
    QVERIFY(runtime.waitForFinished(30000));
    QCOMPARE(runtime.exitCode(), 0);
    client.stop();
    // The lines are read after the runtime has exited and the client is stopped, so the whole
    // conversation is there. value() gives an empty string for a missing line, which makes the
    // checks below fail where an index out of range would abort.
    const QStringList lines = client.lines();
    QCOMPARE(lines.value(0), QStringLiteral("PROTOCOL?"));

    // The first envelope: start-up with environment and resources, the window with its form, the menu.
    QDomDocument start;
    QVERIFY(start.setContent(lines.value(1)));
    const QDomElement commands = start.documentElement().firstChildElement(QStringLiteral("COMMANDS"));
    const QDomElement startup = commands.firstChildElement(QStringLiteral("PROGRAMSTARTUP"));
    QCOMPARE(startup.attribute(QStringLiteral("PROGRAMNAME")), QStringLiteral("demo"));
    QStringList env2;
    for (QDomElement e = startup.firstChildElement(QStringLiteral("ENV")); !e.isNull(); e = e.nextSiblingElement(QStringLiteral("ENV")))
        env2 << e.attribute(QStringLiteral("NAME")) + QLatin1Char('=') + e.attribute(QStringLiteral("VALUE"));
    // Compared as a list, so the order of the variables counts as well as their values.
    QCOMPARE(env2, (QStringList{"DBDATE=DMY4.", "DBMONEY=EUR,", "A4GL_NUMERIC=.", "DB_LOCALE=de_DE.UTF8"}));
    QStringList files;
    for (QDomElement f = commands.firstChildElement(QStringLiteral("FILE")); !f.isNull(); f = f.nextSiblingElement(QStringLiteral("FILE"))) {
        files << f.attribute(QStringLiteral("NAME"));
        QDomDocument content;
        // Each file travels as base64 text. It has to decode to well-formed XML, and the message
        // names the file that does not.
        QVERIFY2(content.setContent(QByteArray::fromBase64(f.text().toLatin1())), qPrintable(f.attribute(QStringLiteral("NAME"))));
    }
    QCOMPARE(files, (QStringList{"demo.4st", "demo.4tb", "demo.4ad", "demo.4sm"}));
    const QDomElement window = commands.firstChildElement(QStringLiteral("OPENWINDOWWITHFORM"));
    // The start menu goes to the window current when it arrives: the first real one, not the
    // hidden window of the start-up.
    QStringList order;
    for (QDomElement c = commands.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
        order << (c.tagName() == QLatin1String("FILE") ? c.attribute(QStringLiteral("NAME")) : c.tagName());
    // indexOf gives -1 for a missing entry. Without demo.4sm the comparison fails at once; without
    // OPENWINDOWWITHFORM it would hold, but then the window name checked next is empty and the
    // test fails there.
    QVERIFY2(order.indexOf(QStringLiteral("demo.4sm")) > order.indexOf(QStringLiteral("OPENWINDOWWITHFORM")), qPrintable(order.join(QLatin1Char(' '))));
    QCOMPARE(window.attribute(QStringLiteral("WINDOW")), QStringLiteral("w_customer"));
    QDomDocument form;
    QVERIFY(form.setContent(QByteArray::fromBase64(window.firstChildElement(QStringLiteral("XMLFORM")).text().toLatin1())));
    QCOMPARE(form.documentElement().tagName(), QStringLiteral("Form"));
    QCOMPARE(form.elementsByTagName(QStringLiteral("Page")).count(), 2);
    QCOMPARE(form.elementsByTagName(QStringLiteral("Table")).count(), 1);
    const QDomElement menu = commands.firstChildElement(QStringLiteral("MENU"));
    QStringList texts;
    for (QDomElement c = menu.firstChildElement(QStringLiteral("MENUCOMMAND")); !c.isNull(); c = c.nextSiblingElement(QStringLiteral("MENUCOMMAND")))
        texts << c.attribute(QStringLiteral("TEXT"));
    QCOMPARE(texts, (QStringList{"Query", "Add", "Browse", "Orders", "Report", "Note", "Letter", "View", "Chart", "Dashboard", "Help", "Exit"}));
    QVERIFY(!commands.lastChildElement(QStringLiteral("WAITFOREVENT")).isNull());

    // Exit asked, answered yes: the program stops.
    QVERIFY(!findLine(lines, QStringLiteral("<WINQUESTION ")).isEmpty());
    // findLine returns the whole line, so the exit code and the closing of the window are both
    // looked for in the envelope that carries PROGRAMSTOP.
    const QString stop = findLine(lines, QStringLiteral("<PROGRAMSTOP "));
    QVERIFY2(stop.contains(QLatin1String("EXITCODE=\"0\"")), qPrintable(stop));
    QVERIFY(stop.contains(QLatin1String("<CLOSEWINDOW WINDOW=\"w_customer\"/>")));
}

void TestDemoRuntimeModes::retriesUntilClientListens()
{
    // `make demo` starts the client and the runtime together; the runtime waits for the listener.
    quint16 port = 0;
    {
        // Listening without a port number lets the system pick a free one. The probe closes at the
        // end of the block, which leaves a port number where nobody listens yet.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QProcess runtime;
    runtime.start(binary(), {QStringLiteral("--port"), QString::number(port), QStringLiteral("--retry"), QStringLiteral("20"),
                             QStringLiteral("--customers"), QStringLiteral("5")});
    QVERIFY(runtime.waitForStarted());
    // Leaves the runtime 1.5 seconds to find the port closed, so that the connection made later
    // comes from a repeated attempt and not from the first.
    QTest::qWait(1500);
    // The client takes the very port the runtime was given, and closes the connection as its
    // answer to the menu. That ends the run without an exit dialog.
    FakeClient client(QList<FakeClient::Rule>{{"<MENU ", "{close}"}}, true, port);
    QVERIFY(client.start() == port);
    QVERIFY(runtime.waitForFinished(30000));
    client.stop();
    QVERIFY(client.connected());
    QCOMPARE(client.lines().value(0), QStringLiteral("PROTOCOL?"));
    QCOMPARE(runtime.exitCode(), 2); // the stand-in closed the connection in the middle of the program
    QVERIFY(runtime.readAllStandardError().contains("closed the connection"));
}

void TestDemoRuntimeModes::reportsUnreachableClient()
{
    // As in the retry test, the port is picked by a listener that is gone before the runtime
    // starts, but here nothing ever listens on it again.
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    QProcess runtime;
    runtime.start(binary(), {QStringLiteral("--port"), QString::number(port), QStringLiteral("--retry"), QStringLiteral("1")});
    QVERIFY(runtime.waitForFinished(15000));
    // A connection that was never made gives the same exit code 2 as one that broke off, so only
    // the text on standard error tells the two apart.
    QCOMPARE(runtime.exitCode(), 2);
    QVERIFY(runtime.readAllStandardError().contains("cannot connect"));
}

void TestDemoRuntimeModes::runsScriptFile_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("passes") << QByteArray("handshake\nsend <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><WAITFOREVENT/></COMMANDS></ENVELOPE>\nexpect ^<TRIGGERED ID=\"3\"\n")
                            << 0 << QByteArray("passed, 1 replies checked");
    QTest::newRow("first mismatch") << QByteArray("handshake\nsend <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><WAITFOREVENT/></COMMANDS></ENVELOPE>\nexpect ID=\"4\"\nexpect ID=\"5\"\n")
                                    << 1 << QByteArray("s.conv:3: expect ID=\"4\"\n  got: <TRIGGERED ID=\"3\"/>");
    QTest::newRow("syntax error") << QByteArray("handshake\nwobble\n") << 3 << QByteArray("s.conv:2: unknown command");
}

void TestDemoRuntimeModes::runsScriptFile()
{
    QFETCH(QByteArray, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, output);
    const QString file = writeFile(QStringLiteral("s.conv"), script);
    FakeClient client(QList<FakeClient::Rule>{{"WAITFOREVENT", "<TRIGGERED ID=\"3\"/>\n"}});
    const quint16 port = client.start(exitCode == 3 ? 500 : 20000);
    QProcess runtime;
    runtime.start(binary(), {QStringLiteral("--script"), file, QStringLiteral("--port"), QString::number(port)});
    QVERIFY(runtime.waitForFinished(30000));
    QCOMPARE(runtime.exitCode(), exitCode);
    // Both streams are joined, so a row need not say on which of them its text appears.
    const QByteArray all = runtime.readAllStandardOutput() + runtime.readAllStandardError();
    QVERIFY2(all.contains(output), all.constData());
}

// A wrong password and an unknown user must give the same word and the same printed text, so the
// answer does not tell which of the two was wrong. The unknown program comes with a valid login,
// as the program is looked up only for a user who got in. An empty "then" ends the conversation at
// the verdict.
void TestDemoRuntimeModes::launcherChecksLogin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("verdict");   // the launcher's word after the three answers
    QTest::addColumn<QString>("then");      // what follows on the connection, when not empty
    QTest::addColumn<QString>("printed");   // what the launcher prints about the connection

    QTest::newRow("wrong password") << "alice" << "guess" << "demo" << "AUTHFAILED" << "" << "authentication failed";
    QTest::newRow("unknown user") << "mallory" << "secret" << "demo" << "AUTHFAILED" << "" << "authentication failed";
    QTest::newRow("unknown program") << "alice" << "secret" << "p_missing" << "FAILED TO START" << "" << "not found";
    QTest::newRow("demo runs") << "alice" << "secret" << "demo" << "START" << "PROGRAMSTARTUP" << "program \"demo\" ended";
    QTest::newRow("script runs") << "alice" << "secret" << "orders" << "START" << "<MESSAGE>scripted</MESSAGE>"
                                 << "passed, 1 replies checked";
}

void TestDemoRuntimeModes::launcherChecksLogin()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, program);
    QFETCH(QString, verdict);
    QFETCH(QString, then);
    QFETCH(QString, printed);

    writeFile(QStringLiteral("orders.conv"),
              "handshake\nsend <ENVELOPE ID=\"2\" PID=\"0\"><COMMANDS><MESSAGE>scripted</MESSAGE><WAITFOREVENT/></COMMANDS></ENVELOPE>\nexpect ID=\"ACCEPT\"\n");
    // The hash is made at run time, so the file never holds the clear password. The script is
    // named without a directory and the launcher is started without a working directory of its
    // own, so "script:orders.conv" must be found beside launcher.ini.
    const QString config = writeFile(QStringLiteral("launcher.ini"),
                                     "[users]\nalice=" + Launcher::hashPassword(QStringLiteral("secret")).toLatin1()
                                             + "\n[programs]\ndemo=demo\norders=script:orders.conv\n");
    QProcess launcher;
    // Port 0 lets the system choose, and --once makes the launcher end after one connection, which
    // the wait for its exit below relies on.
    launcher.start(binary(), {QStringLiteral("--listen"), QStringLiteral("0"), QStringLiteral("--config"), config,
                              QStringLiteral("--once"), QStringLiteral("--customers"), QStringLiteral("20")});
    QVERIFY(launcher.waitForReadyRead(10000));
    const QByteArray first = launcher.readLine();
    QVERIFY2(first.startsWith("listening on port "), first.constData());
    // The prefix "listening on port " is 18 characters long, so "listening on port 40123" gives
    // 40123 once the line end is trimmed.
    const quint16 port = quint16(first.mid(18).trimmed().toUInt());

    // The client's outgoing connection answers without line feeds.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(5000));
    QByteArray received;
    // Collects input until the text has been seen, the connection ends or ten seconds pass. The
    // buffer is kept between calls, because one read can bring the end of one answer together with
    // the start of the next. When the peer has closed, the rest is read before leaving the loop,
    // so a last word sent just before the close still counts.
    auto waitFor = [&](const QByteArray& text) {
        QElapsedTimer t;
        t.start();
        while (!received.contains(text) && t.elapsed() < 10000) {
            if (socket.waitForReadyRead(100))
                received += socket.readAll();
            if (socket.state() != QAbstractSocket::ConnectedState) {
                received += socket.readAll();
                break;
            }
        }
        return received.contains(text);
    };
    QVERIFY(waitFor("USER?\n"));
    socket.write(user.toUtf8());
    QVERIFY(waitFor("PASSWORD?\n"));
    socket.write(password.toUtf8());
    QVERIFY(waitFor("PROGRAMNAME?\n"));
    socket.write(program.toUtf8());
    QVERIFY2(waitFor(verdict.toUtf8() + '\n'), received.constData());
    if (!then.isEmpty()) {
        QVERIFY(waitFor("PROTOCOL?\n"));
        socket.write("UIVERSION 1.0");
        QVERIFY2(waitFor(then.toUtf8()), received.constData());
        // The scripted program expects an ACCEPT reply and then passes. The bytes must be written
        // out here, because no event loop runs while the test waits for the launcher, and a
        // buffered reply would stay unsent. The demo program needs no reply: hanging up is enough
        // to end it.
        if (program == QLatin1String("orders")) {
            socket.write("<TRIGGERED ID=\"ACCEPT\" ENVELOPEID=\"2\"/>");
            socket.waitForBytesWritten(5000);
        } else {
            socket.disconnectFromHost();
        }
    }
    QVERIFY(launcher.waitForFinished(20000));
    const QByteArray out = launcher.readAllStandardOutput();
    QVERIFY2(out.contains(printed.toUtf8()), out.constData());
    // The password must not turn up in the launcher's standard output, whether the login succeeded
    // or not.
    QVERIFY(!out.contains(password.toUtf8()));
}

// Started without --once, so the launcher has to stop by itself over the configuration. If it went
// on to listen, the wait would run out after ten seconds and the test would fail.
void TestDemoRuntimeModes::launcherRefusesClearPasswords()
{
    const QString config = writeFile(QStringLiteral("clear.ini"), "[users]\nalice=secret\n[programs]\ndemo=demo\n");
    QProcess launcher;
    launcher.start(binary(), {QStringLiteral("--listen"), QStringLiteral("0"), QStringLiteral("--config"), config});
    QVERIFY(launcher.waitForFinished(10000));
    QCOMPARE(launcher.exitCode(), 3);
    QVERIFY(launcher.readAllStandardError().contains("not a hash"));
}

void TestDemoRuntimeModes::passwordHash_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("accepted");
    // The escape \xe9 ends before the "t", which is no hex digit, and stands for an accented e.
    // The row "wrong" differs from the password in that one letter only, so a check that drops
    // accents would be caught.
    const QString hash = Launcher::hashPassword(QStringLiteral("s3cr\xe9t"));
    QTest::newRow("right") << hash << QStringLiteral("s3cr\xe9t") << true;
    QTest::newRow("wrong") << hash << QStringLiteral("s3cret") << false;
    QTest::newRow("empty") << hash << QString() << false;
    QTest::newRow("clear text stored") << QStringLiteral("secret") << QStringLiteral("secret") << false;
    // Two characters short of a full hash: a stored value that was cut must be refused, even with
    // the right password.
    QTest::newRow("truncated hash") << hash.left(hash.size() - 2) << QStringLiteral("s3cr\xe9t") << false;
}

void TestDemoRuntimeModes::passwordHash()
{
    QFETCH(QString, stored);
    QFETCH(QString, password);
    QFETCH(bool, accepted);
    // Covers the refusals as well: a stored value that is no hash gives false, even if it equals
    // the password letter for letter.
    QCOMPARE(Launcher::checkPassword(stored, password), accepted);
    // Two hashes of one password differ by their salt.
    QVERIFY(Launcher::hashPassword(password) != Launcher::hashPassword(password));
}

// Makes a QCoreApplication, which is enough for processes and sockets, so the tests run without a
// display.
QTEST_GUILESS_MAIN(TestDemoRuntimeModes)
#include "test_demoruntime_modes.moc"
