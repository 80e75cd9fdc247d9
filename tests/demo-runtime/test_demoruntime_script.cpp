/*
 * Checks the script runner from two sides: faulty scripts must be refused while parsing, with the
 * line at fault named, and good scripts are run against a fake client that answers by rules. A
 * conversation goes from script text through the runner and a connection to the client and back;
 * the runner's result, its report and the lines the client received are then compared with the
 * row. The client has to start before the connection is made, because starting it yields the port.
 * The last test loads its script and envelope from disk instead.
 */
#include "fakeclient.h"
#include "runtimeconnection.h"
#include "scriptrunner.h"

#include <QTemporaryDir>
#include <QTest>

class TestDemoRuntimeScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void rejectsBadScripts_data();
    void rejectsBadScripts();
    void runsConversation_data();
    void runsConversation();
    void sendsEnvelopeFromFile();
};

// Lines are counted from 1. The expected texts are beginnings of messages, so a row may leave off
// the tail, such as the details of a bad pattern.
void TestDemoRuntimeScript::rejectsBadScripts_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("error");
    QTest::newRow("unknown command") << "handshake\nfrobnicate 3\n" << "t.conv:2: unknown command \"frobnicate\"";
    // An open block is reported at the line that opened it, here 1, and not where the script ends.
    QTest::newRow("repeat without end") << "repeat 3\nsleep 1\n" << "t.conv:1: \"repeat\" without \"end\"";
    QTest::newRow("end without repeat") << "sleep 1\nend\n" << "t.conv:2: \"end\" without \"repeat\"";
    // The group is opened and not closed, which no regular expression may do.
    QTest::newRow("bad pattern") << "expect ID=\"(\n" << "t.conv:1: bad pattern";
    QTest::newRow("missing argument") << "\n# note\nexpect\n" << "t.conv:3: \"expect\" needs an argument";
    QTest::newRow("bad number") << "timeout soon\n" << "t.conv:1: bad argument \"soon\"";
    QTest::newRow("setrepeat without text") << "setrepeat big 3\n" << "t.conv:1: bad argument \"big 3\"";
    // The message quotes the whole argument, though just the count in its middle is wrong.
    QTest::newRow("setrepeat bad count") << "setrepeat big many A\n" << "t.conv:1: bad argument \"big many A\"";
    QTest::newRow("focus without a window") << "focus\n" << "t.conv:1: \"focus\" needs an argument";
    QTest::newRow("open here-document") << "send <<EOF\n<ENVELOPE/>\n" << "t.conv:1: here-document without its end line";
}

// Parsing alone must fail, so these rows need neither a client nor a connection.
void TestDemoRuntimeScript::rejectsBadScripts()
{
    QFETCH(QString, script);
    QFETCH(QString, error);
    ScriptRunner runner;
    QVERIFY(!runner.parse(script, QStringLiteral("t.conv"), QStringLiteral(".")));
    QVERIFY2(runner.errorString().startsWith(error), qPrintable(runner.errorString()));
}

// Each row: the script, what the stand-in client answers, the expected outcome and a text the
// report must contain.
void TestDemoRuntimeScript::runsConversation_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QList<FakeClient::Rule>>("rules");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("sentLine"); // a line the client must have received, when not empty

    // This is exactly one script line, which the line numbers in the reports depend on: handshake
    // is 1, this envelope 2, a comment 3, and the failing expect is then reported as t.conv:4.
    const QString menu = QStringLiteral("send <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><WAITFOREVENT/></COMMANDS></ENVELOPE>\n");
    // A rule pairs a pattern for the line received with the text to answer.
    const QList<FakeClient::Rule> answers7 = {{"WAITFOREVENT", "<TRIGGERED ID=\"7\" ENVELOPEID=\"1\"/>\n"}};

    QTest::newRow("match") << "timeout 5000\nhandshake\n" + menu + "expect ID=\"7\"\n" << answers7
                           << int(ScriptRunner::Passed) << "passed, 1 replies checked" << "";
    QTest::newRow("mismatch names the line") << "handshake\n" + menu + "# wrong id\nexpect ID=\"8\"\n" << answers7
                                             << int(ScriptRunner::Mismatch)
                                             << "t.conv:4: expect ID=\"8\"\n  got: <TRIGGERED ID=\"7\" ENVELOPEID=\"1\"/>" << "";
    // Without rules the client stays silent, so the wait runs its full 300 ms.
    QTest::newRow("no reply in time") << menu + "expect-within 300 ID=\"7\"\n" << QList<FakeClient::Rule>{}
                                      << int(ScriptRunner::Mismatch) << "no reply within 300 ms" << "";
    // The answer to the envelope arrives well inside the 2000 ms and breaks the silence.
    QTest::newRow("silence broken") << menu + "silence 2000\n" << answers7 << int(ScriptRunner::Mismatch)
                                    << "expected no reply, got: <TRIGGERED ID=\"7\"" << "";
    // A client that goes away is a failed connection, not a mismatch, although a reply was still
    // expected.
    QTest::newRow("client closes") << menu + "expect ID=\"7\"\n"
                                   << QList<FakeClient::Rule>{{"WAITFOREVENT", "{close}"}}
                                   << int(ScriptRunner::ConnectionFailed) << "the client closed the connection" << "";
    // The named group stores 1 from ENVELOPEID="1" as env, and both places in the next envelope
    // are filled from it. The sleep at the end gives that last line time to arrive before the test
    // closes the connection.
    QTest::newRow("captured value is sent back")
            << menu + "expect ENVELOPEID=\"(?<env>\\d+)\"\nsend <ENVELOPE ID=\"${env}\" PID=\"0\"><COMMANDS><MESSAGE>seen ${env}</MESSAGE></COMMANDS></ENVELOPE>\nsleep 200\n"
            << answers7 << int(ScriptRunner::Passed) << "passed" << "<MESSAGE>seen 1</MESSAGE>";
    // REPEAT counts from 1, in sent lines and in patterns alike: round 2 sends n2, is answered
    // with ID 2 and expects ID 2. One expect in three rounds makes three replies checked.
    QTest::newRow("repeat counts")
            << "repeat 3\nsend <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><MESSAGE>n${REPEAT}</MESSAGE><WAITFOREVENT/></COMMANDS></ENVELOPE>\nexpect ID=\"${REPEAT}\"\nend\n"
            << QList<FakeClient::Rule>{{"n1", "<TRIGGERED ID=\"1\"/>\n"}, {"n2", "<TRIGGERED ID=\"2\"/>\n"}, {"n3", "<TRIGGERED ID=\"3\"/>\n"}}
            << int(ScriptRunner::Passed) << "passed, 3 replies checked" << "";
    // Replies are Latin-1 until the start-up announces a UTF8 locale, UTF-8 afterwards.
    QTest::newRow("latin-1 reply") << menu + "expect M\\x{fc}ller\n"
                                   << QList<FakeClient::Rule>{{"WAITFOREVENT", "<TRIGGERED ID=\"1\"><SVS><SV>M\xfcller</SV></SVS></TRIGGERED>\n"}}
                                   << int(ScriptRunner::Passed) << "passed" << "";
    // The two bytes c3 bc are one ü in UTF-8. Read as Latin-1 they would be two characters, and
    // the pattern, the same as in the row before, would not match.
    QTest::newRow("utf-8 reply after the start-up")
            << "send <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><PROGRAMSTARTUP PROGRAMNAME=\"x\"><ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP><WAITFOREVENT/></COMMANDS></ENVELOPE>\nexpect M\\x{fc}ller\n"
            << QList<FakeClient::Rule>{{"WAITFOREVENT", "<TRIGGERED ID=\"1\"><SVS><SV>M\xc3\xbcller</SV></SVS></TRIGGERED>\n"}}
            << int(ScriptRunner::Passed) << "passed" << "";
    // A long value is built by repetition instead of being written out.
    QTest::newRow("repeated text")
            << "setrepeat big 25001 AAAA\nsend <ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><FILE NAME=\"z\">${big}</FILE></COMMANDS></ENVELOPE>\nsleep 200\n"
            << QList<FakeClient::Rule>{} << int(ScriptRunner::Passed) << "passed"
            << "<FILE NAME=\"z\">" + QString(100004, QLatin1Char('A')) + "</FILE>";
    // Without the client's process there is nothing to watch.
    QTest::newRow("settle without the client") << "settle\n" << QList<FakeClient::Rule>{}
                                               << int(ScriptRunner::ScriptError)
                                               << "t.conv:1: settle \n  settle needs the client's process (--client-pid)" << "";
    // Both patterns are anchored, so the bare words must travel without anything added before or
    // after them.
    QTest::newRow("handshake word and answer")
            << "line USER?\nanswer ^alice$\n" << QList<FakeClient::Rule>{{"^USER\\?$", "alice"}}
            << int(ScriptRunner::Passed) << "passed" << "USER?";
}

// Plays one row. A port of 0 means that the client could not start, and connecting would be
// pointless.
void TestDemoRuntimeScript::runsConversation()
{
    QFETCH(QString, script);
    QFETCH(QList<FakeClient::Rule>, rules);
    QFETCH(int, result);
    QFETCH(QString, report);
    QFETCH(QString, sentLine);

    ScriptRunner runner;
    QVERIFY2(runner.parse(script, QStringLiteral("t.conv"), QStringLiteral(".")), qPrintable(runner.errorString()));
    FakeClient client(rules);
    const quint16 port = client.start();
    QVERIFY(port != 0);
    RuntimeConnection connection;
    QVERIFY(connection.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
    QCOMPARE(int(runner.run(&connection)), result);
    QVERIFY2(runner.report().contains(report), qPrintable(runner.report()));
    connection.close();
    // The client is stopped before its lines are read, so the list is complete when it is
    // searched.
    client.stop();
    if (!sentLine.isEmpty()) {
        // One received line that contains the text is enough; its position does not matter.
        bool seen = false;
        for (const QString& l : client.lines())
            seen = seen || l.contains(sentLine);
        QVERIFY2(seen, qPrintable(client.lines().join(QLatin1Char('\n'))));
    }
}

// Script and envelope lie in the same folder, and the script names the envelope without a path.
void TestDemoRuntimeScript::sendsEnvelopeFromFile()
{
    // An envelope written over several lines in its file still reaches the client as one line.
    QTemporaryDir dir;
    QFile envelope(dir.filePath(QStringLiteral("menu.xml")));
    QVERIFY(envelope.open(QIODevice::WriteOnly));
    // The id is left as a variable here: sendfile fills it from the script's "set id 12".
    envelope.write("<ENVELOPE ID=\"${id}\" PID=\"0\">\n  <COMMANDS>\n    <WAITFOREVENT/>\n  </COMMANDS>\n</ENVELOPE>\n");
    envelope.close();
    QFile script(dir.filePath(QStringLiteral("t.conv")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    script.write("set id 12\nsendfile menu.xml\nexpect ID=\"1\"\nsetbase64 form menu.xml\nsend <ENVELOPE ID=\"12\" PID=\"0\"><COMMANDS><OPENFORM FORMNAME=\"f\"><XMLFORM>${form}</XMLFORM></OPENFORM></COMMANDS></ENVELOPE>\nsleep 200\n");
    // Closing writes out what QFile still buffers; the runner opens the file by name and would
    // otherwise find it incomplete.
    script.close();

    ScriptRunner runner;
    QVERIFY2(runner.load(script.fileName()), qPrintable(runner.errorString()));
    // The anchored pattern has no blanks between the tags and the id filled in. The client
    // therefore answers, and the expect passes, just when the envelope arrived joined into one
    // line.
    FakeClient client(QList<FakeClient::Rule>{{"^<ENVELOPE ID=\"12\" PID=\"0\"><COMMANDS><WAITFOREVENT/></COMMANDS></ENVELOPE>$", "<TRIGGERED ID=\"1\"/>\n"}});
    const quint16 port = client.start();
    RuntimeConnection connection;
    QVERIFY(connection.connectTo(QStringLiteral("127.0.0.1"), port, 2000));
    QCOMPARE(runner.run(&connection), ScriptRunner::Passed);
    // A file embedded as Base64, as forms travel.
    connection.close();
    client.stop();
    QVERIFY(envelope.open(QIODevice::ReadOnly));
    // Base64 is taken of the file's raw bytes, with its line breaks and the unfilled id variable:
    // unlike sendfile, setbase64 must change nothing.
    const QString base64 = QString::fromLatin1(envelope.readAll().toBase64());
    QVERIFY2(client.lines().join(QLatin1Char('\n')).contains(QStringLiteral("<XMLFORM>%1</XMLFORM>").arg(base64)),
             qPrintable(client.lines().join(QLatin1Char('\n'))));
}

QTEST_GUILESS_MAIN(TestDemoRuntimeScript)
#include "test_demoruntime_script.moc"
