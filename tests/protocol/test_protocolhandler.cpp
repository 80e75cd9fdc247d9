// Framing, handshake, envelopes and screen handlers of one connection, without a socket.
#include "protocol/protocolhandler.h"
#include "testregistry.h"

#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The line feed at the end is not part of the envelope, so tests that end with one expect "\n" in
// the receive buffer. The commands are inserted as they are, which lets a test join several or
// pass broken ones.
QByteArray envelope(int id, int pid, const QByteArray& commands)
{
    return "<ENVELOPE ID=\"" + QByteArray::number(id) + "\" PID=\"" + QByteArray::number(pid) + "\"><COMMANDS>"
        + commands + "</COMMANDS></ENVELOPE>\n";
}

// The text is not escaped: a test that needs & or < in it has to write the entity itself.
QByteArray message(const QByteArray& text)
{
    return "<MESSAGE>" + text + "</MESSAGE>";
}

// The calls of a screen without the timer stop that every command makes.
QStringList screenCalls(RecordingScreen* screen)
{
    // A screen that was never created gives an empty list, so the test fails in its comparison
    // instead of crashing on a null pointer.
    QStringList calls = screen ? screen->calls() : QStringList();
    calls.removeAll(QStringLiteral("stopProtocolTimer()"));
    return calls;
}

// One handler with its recorded replies and a registry that stands in for screens and message
// boxes. The registry is declared before the handler, so it is built first and destroyed last.
class Connection {
public:
    Connection()
    {
        // Without a context object the lambda runs directly in whichever thread emits the signal.
        // The lock is there for that; tests read the replies without it once batch() has waited
        // for the handler to go idle.
        QObject::connect(&handler, &ProtocolHandler::makeResponse, [this](const QString& reply) {
            QMutexLocker locker(&lock);
            replies.append(reply);
        });
    }
    void batch(const QByteArray& bytes)
    {
        // Feeding does not wait for the result. The wait lets the handler finish, and processing
        // events then delivers what is still queued for this thread, so checks after batch() see a
        // settled state. A failed QVERIFY here leaves only this helper, not the test that called
        // it.
        handler.feed(bytes);
        QVERIFY(handler.waitUntilIdle(30000));
        QCoreApplication::processEvents();
    }
    TestRegistry registry;
    // The three strings are what the handshake table expects as answers to USER?, PASSWORD? and
    // PROGRAMNAME?.
    ProtocolHandler handler { nullptr, QStringLiteral("anna"), QStringLiteral("secret"), QStringLiteral("p_main.4ae") };
    QMutex lock;
    QStringList replies;
};

} // namespace

// Most tests feed bytes through batch() and then compare what the registry recorded: handler
// requests as "id/pid", calls per screen, boxes and traffic. The two tests about work overlapping
// with arriving data or deletion call feed() directly, because batch() would wait until that
// overlap is over.
class TestProtocolHandler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handshake_data();
    void handshake();
    void handshakeWordFollowedByEnvelope_data();
    void handshakeWordFollowedByEnvelope();
    void handshakeWordSplitAcrossReads();
    void bigEnvelopeWhileBatchesRunIsExaminedOnce();
    void screenHandlerDeletedWhileFilesAreWritten();
    void envelopesJoinedInOneRead();
    void envelopeSplitAcrossReads_data();
    void envelopeSplitAcrossReads();
    void bigEnvelopeInSmallPieces();
    void malformedMiddleEnvelope();
    void screenHandlersPerIdAndPid();
    void programStopSkipsRestOfEnvelope();
    void nonUtf8BytesAreReadAsReplacement();
    void encodingFollowsDbLocale();
    void replyReplacesEscapedLineFeed();
    void trafficLines();
    void debugSwitches_data();
    void debugSwitches();
    void recordAndReplay();
    void replayFileMissingDropsBatch();
    void closeAllScreenHandlerDeletesEveryProgram();
};

void TestProtocolHandler::handshake_data()
{
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("boxes");
    QTest::newRow("protocol") << QByteArray("PROTOCOL?\n") << QStringList { "UIVERSION 1.0" } << QStringList();
    QTest::newRow("user") << QByteArray("USER?\n") << QStringList { "anna" } << QStringList();
    QTest::newRow("password") << QByteArray("PASSWORD?\n") << QStringList { "secret" } << QStringList();
    QTest::newRow("program") << QByteArray("PROGRAMNAME?\n") << QStringList { "p_main.4ae" } << QStringList();
    QTest::newRow("start with blanks") << QByteArray("  START  \n") << QStringList() << QStringList();
    // The one word here that causes both a reply and a box. Boxes are recorded as title, text,
    // icon and button, joined by |.
    QTest::newRow("timeout") << QByteArray("TIMEOUT\n") << QStringList { "100" }
                             << QStringList { "Timeout|Connection Timeout|Error|Ok" };
    QTest::newRow("failed") << QByteArray("FAILED TO START\n") << QStringList()
                            << QStringList { "Start failed|Program not found|Error|Ok" };
    QTest::newRow("auth") << QByteArray("AUTHFAILED\r\n") << QStringList()
                          << QStringList { "Authentication failed|Wrong Username or Password|Warning|Ok" };
}

void TestProtocolHandler::handshake()
{
    QFETCH(QByteArray, received);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, boxes);
    Connection c;
    c.batch(received);
    QCOMPARE(c.replies, replies);
    QCOMPARE(c.registry.boxes(), boxes);
    // The line end is used up with the word, also when it is a carriage return and line feed.
    QVERIFY(c.handler.receiveBuffer().isEmpty());
    // Handshake words alone must not create a screen handler.
    QVERIFY(c.registry.requests().isEmpty());
}

void TestProtocolHandler::handshakeWordFollowedByEnvelope_data()
{
    // The same rows serve again, so each word is also tried with an envelope right behind it.
    handshake_data();
}

void TestProtocolHandler::handshakeWordFollowedByEnvelope()
{
    // A launcher sends the word and the program's first envelope in one go: both count.
    QFETCH(QByteArray, received);
    QFETCH(QStringList, replies);
    QFETCH(QStringList, boxes);
    Connection c;
    c.batch(received + envelope(1, 0, message("x")));
    QCOMPARE(c.replies, replies);
    QCOMPARE(c.registry.boxes(), boxes);
    // The word must neither swallow the envelope nor end up as text inside it.
    QCOMPARE(screenCalls(c.registry.screen(1)), QStringList { "displayMessage(x)" });
    QCOMPARE(c.handler.receiveBuffer(), QByteArray("\n"));
}

void TestProtocolHandler::handshakeWordSplitAcrossReads()
{
    Connection c;
    c.batch("PROTO");
    QVERIFY(c.replies.isEmpty());
    // This read finishes one word and begins another: "COL?" triggers the reply, "STA" has to
    // wait.
    c.batch("COL?\nSTA");
    QCOMPARE(c.replies, QStringList { "UIVERSION 1.0" });
    c.batch("RT\n" + envelope(1, 0, message("x")));
    // START has no reply of its own, so the list is unchanged.
    QCOMPARE(c.replies, QStringList { "UIVERSION 1.0" });
    QCOMPARE(screenCalls(c.registry.screen(1)), QStringList { "displayMessage(x)" });
    QVERIFY(c.registry.boxes().isEmpty());
}

void TestProtocolHandler::bigEnvelopeWhileBatchesRunIsExaminedOnce()
{
    // Small envelopes keep the worker busy while the pieces of a 23 MB one arrive.
    QByteArray stream;
    // The number is also the message text, so each of the 200 envelopes adds one call to screen 1.
    for (int i = 0; i < 200; ++i)
        stream += envelope(1, 0, message(QByteArray::number(i)));
    QByteArray big = "<ENVELOPE ID=\"2\" PID=\"0\"><COMMANDS><MESSAGE>";
    big += QByteArray(23 * 1024 * 1024, 'x');
    big += "</MESSAGE></COMMANDS></ENVELOPE>\n";
    stream += big;
    Connection c;
    const qsizetype piece = 64 * 1024;
    // feed() and not batch(): waiting after each piece would let the worker go idle, and the
    // pieces would no longer arrive while it is busy. The cuts ignore where envelopes begin and
    // end.
    for (qsizetype at = 0; at < stream.size(); at += piece)
        c.handler.feed(stream.mid(at, piece));
    QVERIFY(c.handler.waitUntilIdle(120000));
    QCOMPARE(screenCalls(c.registry.screen(1)).size(), 200);
    const QStringList last = screenCalls(c.registry.screen(2));
    QCOMPARE(last.size(), 1);
    // The recorded call is the message plus the 16 characters of "displayMessage()", so a lost or
    // doubled piece would show in the length.
    QCOMPARE(last.first().size(), 23 * 1024 * 1024 + int(strlen("displayMessage()")));
    QCOMPARE(c.handler.bytesReceived(), stream.size());
    // Finished batches must not make the framer search the unfinished envelope from its start
    // again; with pieces of 64 KB that would multiply the count far beyond 2.
    QVERIFY2(c.handler.framingBytesExamined() < 2 * c.handler.bytesReceived(),
        qPrintable(QStringLiteral("%1 of %2").arg(c.handler.framingBytesExamined()).arg(c.handler.bytesReceived())));
}

void TestProtocolHandler::screenHandlerDeletedWhileFilesAreWritten()
{
    // The program stops while the worker is writing its files; the GUI thread deletes its screen
    // handler at that moment. The handler stays alive until the envelope is done, then goes, and the
    // program's next envelope gets a new one.
    Connection c;
    // Two semaphores fix the order: the worker releases "saving" once it is inside a file, then
    // waits on "deletionAsked" until this thread has asked for the deletion. The wait ends after
    // 10 seconds, so a failed test cannot hang the worker for good.
    QSemaphore saving;
    QSemaphore deletionAsked;
    // Set before anything is fed, so the hook is in place when the first file is saved.
    c.registry.onCreate = [&](RecordingScreen* screen) {
        screen->whileSavingFile = [&] {
            saving.release();
            deletionAsked.tryAcquire(1, 10000);
        };
    };
    auto file = [](const QByteArray& name) {
        return "<FILE NAME=\"" + name + "\">" + QByteArray("data").toBase64() + "</FILE>";
    };
    c.handler.feed(
        envelope(9, 1, file("a.txt") + file("b.txt") + "<PROGRAMSTOP EXITCODE=\"0\"/>" + message("skipped")));
    // the GUI thread keeps answering the worker (the screen handler is created here) meanwhile
    QTRY_VERIFY_WITH_TIMEOUT(saving.available() > 0, 10000);
    // A QPointer becomes null when its object is deleted, which is how the checks below tell
    // whether the handler still lives.
    QPointer<RecordingScreen> screen = c.registry.screen(9);
    QVERIFY(screen);
    c.registry.deleteScreenHandler(9, 1);
    // Runs pending deleteLater() calls at once. A handler that had been posted for deletion
    // already would be gone before the next line, and the test would catch it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(screen, "deleted while the worker was using it");
    // One permit for each of the two files; with a single one the hook for the second file would
    // wait out its 10 seconds.
    deletionAsked.release(2);
    QVERIFY(c.handler.waitUntilIdle(10000));
    // Deletion needs this thread's event loop, which QTRY_VERIFY keeps running until the pointer
    // is null.
    QTRY_VERIFY(!screen);
    // Both files were saved through the old handler, although its deletion was asked for during
    // the first one.
    QCOMPARE(c.registry.deletedCalls().filter("saveFile("), (QStringList { "saveFile(a.txt|)", "saveFile(b.txt|)" }));

    c.batch(envelope(9, 1, message("again")));
    // The second request shows that the new envelope did not reuse the deleted handler.
    QCOMPARE(c.registry.requests(), (QStringList { "9/1", "9/1" }));
    QCOMPARE(screenCalls(c.registry.screen(9)), QStringList { "displayMessage(again)" });
}

void TestProtocolHandler::envelopesJoinedInOneRead()
{
    Connection c;
    c.batch(envelope(1, 0, message("first")) + envelope(1, 0, message("second")));
    QCOMPARE(screenCalls(c.registry.screen(1)), (QStringList { "displayMessage(first)", "displayMessage(second)" }));
    // what follows the last envelope end waits for the next batch
    QCOMPARE(c.handler.receiveBuffer(), QByteArray("\n"));
}

void TestProtocolHandler::envelopeSplitAcrossReads_data()
{
    QTest::addColumn<int>("cut");
    const QByteArray whole = envelope(1, 0, message("split"));
    // The first tag takes 25 bytes, so byte 30 falls into the <COMMANDS> tag, right after "<COMM".
    QTest::newRow("inside the commands") << 30;
    // Five bytes into the end tag the first read stops at "</ENV".
    QTest::newRow("inside the end tag") << int(whole.indexOf("</ENVELOPE>") + 5);
    QTest::newRow("before the end tag") << int(whole.indexOf("</ENVELOPE>"));
}

void TestProtocolHandler::envelopeSplitAcrossReads()
{
    QFETCH(int, cut);
    const QByteArray whole = envelope(1, 0, message("split"));
    Connection c;
    c.batch(whole.left(cut));
    QVERIFY(c.registry.requests().isEmpty());
    // The unfinished bytes are kept unchanged, and no handler is requested until the end tag has
    // arrived.
    QCOMPARE(c.handler.receiveBuffer(), whole.left(cut));
    c.batch(whole.mid(cut));
    QCOMPARE(screenCalls(c.registry.screen(1)), QStringList { "displayMessage(split)" });
    QCOMPARE(c.handler.receiveBuffer(), QByteArray("\n"));
}

void TestProtocolHandler::bigEnvelopeInSmallPieces()
{
    // About 20000 commands in a single envelope, so it spans many reads of 4096 bytes. Here
    // batch() waits after each piece, which covers the case of a handler that is idle between
    // reads.
    QByteArray commands;
    for (int i = 0; i < 20000; ++i)
        commands += message("line " + QByteArray::number(i));
    const QByteArray whole = envelope(3, 0, commands) + envelope(3, 0, message("after"));
    Connection c;
    const int piece = 4096;
    for (int at = 0; at < whole.size(); at += piece)
        c.batch(whole.mid(at, piece));
    const QStringList calls = screenCalls(c.registry.screen(3));
    // 20000 lines from the first envelope and one from the second, which shows that the bytes
    // after the long envelope were not lost.
    QCOMPARE(calls.size(), 20001);
    QCOMPARE(calls.first(), QStringLiteral("displayMessage(line 0)"));
    QCOMPARE(calls.at(19999), QStringLiteral("displayMessage(line 19999)"));
    QCOMPARE(calls.last(), QStringLiteral("displayMessage(after)"));
}

void TestProtocolHandler::malformedMiddleEnvelope()
{
    Connection c;
    c.batch(envelope(1, 0, message("one")) + "<ENVELOPE ID=\"1\"><COMMANDS>\n<MESSAGE>two</MSG></COMMANDS></ENVELOPE>"
        + envelope(1, 0, message("three")));
    // Neither the broken envelope nor the good one behind it is run: an error drops the rest of
    // the batch, while what came before it stays done.
    QCOMPARE(screenCalls(c.registry.screen(1)), QStringList { "displayMessage(one)" });
    const QStringList boxes = c.registry.boxes();
    QCOMPARE(boxes.size(), 1);
    const QStringList box = boxes.first().split('|');
    QCOMPARE(box.at(0), QStringLiteral("Protocol Error"));
    // the envelope starts with the line feed that ended the first one
    QVERIFY2(box.at(1).endsWith(QLatin1String("\nLine:3\nColumn18")), qPrintable(box.at(1)));
    QCOMPARE(box.at(2), QStringLiteral("Warning"));
    QCOMPARE(box.at(3), QStringLiteral("Ok"));
    // The third envelope must not linger here either, or it would run with the next batch.
    QVERIFY(c.handler.receiveBuffer().trimmed().isEmpty());

    // the connection keeps working
    c.batch(envelope(1, 0, message("four")));
    QCOMPARE(screenCalls(c.registry.screen(1)), (QStringList { "displayMessage(one)", "displayMessage(four)" }));
}

void TestProtocolHandler::screenHandlersPerIdAndPid()
{
    Connection c;
    c.batch(envelope(7, 1, message("a")) + envelope(8, 7, message("b")) + envelope(7, 1, message("c")));
    // Three envelopes but two requests: the third has the ID and PID of the first and reuses its
    // handler.
    QCOMPARE(c.registry.requests(), (QStringList { "7/1", "8/7" }));
    QCOMPARE(screenCalls(c.registry.screen(7)), (QStringList { "displayMessage(a)", "displayMessage(c)" }));
    QCOMPARE(screenCalls(c.registry.screen(8)), QStringList { "displayMessage(b)" });
    QCOMPARE(c.handler.screenHandlers().keys(), (QList<int> { 7, 8 }));
    // missing and non-numeric attributes read as 0
    c.batch("<ENVELOPE ID=\"x\"><COMMANDS/></ENVELOPE>");
    // An envelope without any command still requests a handler.
    QCOMPARE(c.registry.requests(), (QStringList { "7/1", "8/7", "0/0" }));
}

void TestProtocolHandler::programStopSkipsRestOfEnvelope()
{
    Connection c;
    // The stop ends only its own envelope; the next one in the same batch is run.
    c.batch(envelope(1, 0, message("before") + "<PROGRAMSTOP EXITCODE=\"0\"/>" + message("skipped"))
        + envelope(1, 0, message("next")));
    QCOMPARE(screenCalls(c.registry.screen(1)), (QStringList { "displayMessage(before)", "displayMessage(next)" }));
}

void TestProtocolHandler::nonUtf8BytesAreReadAsReplacement()
{
    Connection c;
    // 0xff and 0xfe never occur in UTF-8, and each becomes one replacement character. The literal
    // is split because "\xfeb" would be read as a single, too large escape.
    c.batch(envelope(1, 0,
        message("a\xff\xfe"
                "b")));
    QCOMPARE(screenCalls(c.registry.screen(1)),
        QStringList { QString("displayMessage(a") + QChar(0xFFFD) + QChar(0xFFFD) + "b)" });
    QVERIFY(c.registry.boxes().isEmpty());
}

void TestProtocolHandler::encodingFollowsDbLocale()
{
    Connection c;
    // There is no encoding name before the first envelope.
    QCOMPARE(c.handler.encodingName(), QString());
    c.batch(envelope(1, 0, message("x")));
    QCOMPARE(c.handler.encodingName(), QStringLiteral("UTF-8"));
    QVERIFY(c.handler.isIsoEncoding());
    // Until a DB_LOCALE arrives, "ä" is sent as the single byte 0xe4, although the encoding name
    // reads UTF-8. After de_DE.UTF8 it is sent as the two bytes 0xc3 0xa4, so the name alone does
    // not tell how replies are encoded.
    QCOMPARE(c.handler.encodeReply(QStringLiteral("ä")), QByteArray("\xe4"));
    c.batch(envelope(
        1, 0, "<PROGRAMSTARTUP PROGRAMNAME=\"p\"><ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>"));
    QCOMPARE(c.handler.encodingName(), QStringLiteral("de_DE.UTF8"));
    QVERIFY(!c.handler.isIsoEncoding());
    QCOMPARE(c.handler.encodeReply(QStringLiteral("ä")), QByteArray("\xc3\xa4"));
}

void TestProtocolHandler::replyReplacesEscapedLineFeed()
{
    Connection c;
    // An escaped line feed arrives with its ampersand escaped once more; "&amp;#x0A;" has to leave
    // as "&#x0A;", and the traffic line shows the text as sent.
    c.handler.fglFormResponse(QStringLiteral("<SV>a&amp;#x0A;b</SV>"));
    QCOMPARE(c.replies, QStringList { "<SV>a&#x0A;b</SV>" });
    QCOMPARE(c.registry.traffic(), QStringList { ">> <SV>a&#x0A;b</SV>" });
}

void TestProtocolHandler::trafficLines()
{
    Connection c;
    const QByteArray text = envelope(1, 0, message("x"));
    c.batch(text);
    // Trimmed because the final line feed still waits in the receive buffer and is not part of the
    // envelope logged.
    QCOMPARE(c.registry.traffic(), QStringList { "<< " + QString::fromUtf8(text.trimmed()) });
    // a reply of the screen handler comes back through the handler
    Q_EMIT c.registry.screen(1)->fglFormResponse(QStringLiteral("<TRIGGERED ID=\"1\"/>"));
    // No events are processed in between, so the reply has to pass through the handler within the
    // emit itself.
    QCOMPARE(c.replies, QStringList { "<TRIGGERED ID=\"1\"/>" });
}

void TestProtocolHandler::debugSwitches_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("record");
    QTest::addColumn<bool>("replay");
    QTest::addColumn<QString>("file");
    QTest::newRow("none") << QStringList { "nwt" } << false << false << QString();
    QTest::newRow("record default") << QStringList { "nwt", "-d" } << true << false << "debug.out";
    QTest::newRow("record file") << QStringList { "nwt", "-d", "x.out" } << true << false << "x.out";
    QTest::newRow("replay default") << QStringList { "nwt", "-r" } << false << true << "debug.in";
    // The switches are case-sensitive: -D does not turn on recording.
    QTest::newRow("replay file") << QStringList { "nwt", "-r", "y.in", "-D" } << false << true << "y.in";
    // Both modes are on, but there is one file name, and the replay's is kept even though -d comes
    // later.
    QTest::newRow("both: replay wins") << QStringList { "nwt", "-r", "y.in", "-d", "x.out" } << true << true << "y.in";
}

void TestProtocolHandler::debugSwitches()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, record);
    QFETCH(bool, replay);
    QFETCH(QString, file);
    ProtocolHandler handler;
    handler.applyDebugSwitches(arguments);
    QCOMPARE(handler.recording(), record);
    QCOMPARE(handler.replaying(), replay);
    // With neither switch the row's file name is only a filler, so it is not compared.
    if (record || replay)
        QCOMPARE(handler.debugFileName(), file);
}

void TestProtocolHandler::recordAndReplay()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("debug.out");
    const QByteArray first = envelope(1, 0, message("one"));
    const QByteArray second = envelope(1, 0, message("two"));
    {
        // The scope destroys the connection before the file is read, so nothing is still writing
        // to it.
        Connection c;
        c.handler.setRecordFile(true, file);
        c.batch(first + second);
    }
    QFile recorded(file);
    QVERIFY(recorded.open(QIODevice::ReadOnly));
    // The line feed between the envelopes is recorded as the start of the second one. The last one
    // still sits in the receive buffer and is not recorded, hence the trimmed second half.
    QCOMPARE(recorded.readAll(), first + second.trimmed());
    recorded.close();

    Connection c;
    c.handler.setReplayFile(true, file);
    // In replay the received bytes only set things going: the content comes from the file, so ID 1
    // is requested and ID 5 is not.
    c.batch(envelope(5, 0, message("ignored")));
    QCOMPARE(c.registry.requests(), QStringList { "1/0" });
    QCOMPARE(screenCalls(c.registry.screen(1)), (QStringList { "displayMessage(one)", "displayMessage(two)" }));
}

void TestProtocolHandler::replayFileMissingDropsBatch()
{
    Connection c;
    c.handler.setReplayFile(true, QStringLiteral("/nonexistent/debug.in"));
    c.batch(envelope(1, 0, message("x")));
    // If the file cannot be read, the received bytes are not used in its place; the envelope is
    // dropped.
    QVERIFY(c.registry.requests().isEmpty());
}

void TestProtocolHandler::closeAllScreenHandlerDeletesEveryProgram()
{
    Connection c;
    c.batch(envelope(7, 1, message("a")) + envelope(8, 7, message("b")));
    c.handler.closeAllScreenHandler();
    // Each program is deleted under its own ID and PID, and the handler forgets them all, so no
    // entry is left pointing to a deleted screen.
    QCOMPARE(c.registry.deleted(), (QStringList { "7/1", "8/7" }));
    QVERIFY(c.handler.screenHandlers().isEmpty());
}

QTEST_GUILESS_MAIN(TestProtocolHandler)
#include "test_protocolhandler.moc"
