// The reply path on its own: which replies wait while the runtime is busy and in which order they
// go out, where they go (the connection's target or the signal), and the thread rule of
// sendDirect, over a stand-in for the current window's wait flag.
#include "protocol/frontcalldispatcher.h"
#include "protocol/replysink.h"
#include "screen/replypath.h"
#include "screenpartsupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <QtTest>

// What a connection sets as the reply target: it is called directly, on the sender's thread.
class Target : public QObject, public ReplySink {
    Q_OBJECT
    Q_INTERFACES(ReplySink)
public:
    QStringList replies;
    QList<QThread*> threads;
public Q_SLOTS:
    void fglFormResponse(const QString& text) override
    {
        replies << text;
        threads << QThread::currentThread();
    }
};

class TestReplyPath : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sentOrHeld_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<bool>("sent");
        QTest::newRow("runtime waits") << true << true << true;
        QTest::newRow("runtime busy") << true << false << false;
        // Before its first window a program has no wait to end: nothing would ever send it.
        QTest::newRow("no window yet") << false << false << true;
    }
    void sentOrHeld()
    {
        QFETCH(bool, window);
        QFETCH(bool, waiting);
        QFETCH(bool, sent);
        WaitFlag flag;
        flag.window = window;
        flag.waiting = waiting;
        ReplyPath path(
            flag, [] { return nullptr; }, [] { return 7; });
        QSignalSpy out(&path, &ReplyPath::replyReady);
        path.sendDirect("<TRIGGERED ID=\"-123\"/>");
        QCOMPARE(out.size(), sent ? 1 : 0);
        QCOMPARE(path.heldReplyCount(), sent ? 0 : 1);
        // A reply sent ends the runtime's wait.
        QVERIFY(!flag.serverWaiting());
    }

    void heldRepliesGoFirstOneWaitEach()
    {
        WaitFlag flag;
        ReplyPath path(
            flag, [] { return nullptr; }, [] { return 7; });
        QSignalSpy out(&path, &ReplyPath::replyReady);
        path.sendDirect("A");
        path.sendDirect("B");
        QVERIFY(out.isEmpty());
        // Each wait of the runtime takes the next held reply, and is over with it.
        QVERIFY(path.sendHeldReply());
        QCOMPARE(texts(out), QStringList { "A" });
        QVERIFY(!flag.serverWaiting());
        QVERIFY(path.sendHeldReply());
        QCOMPARE(texts(out), (QStringList { "A", "B" }));
        QVERIFY(!path.sendHeldReply());
        QCOMPARE(out.size(), 2);
        // FREE forgets what is still held.
        path.sendDirect("C");
        path.clearHeldReplies();
        QVERIFY(!path.sendHeldReply());
        QCOMPARE(out.size(), 2);
    }

    void answersAreNeverHeld()
    {
        WaitFlag flag;
        flag.waiting = true;
        ReplyPath path(
            flag, [] { return nullptr; }, [] { return 7; });
        QSignalSpy out(&path, &ReplyPath::replyReady);
        QSignalSpy leaving(&path, &ReplyPath::replyLeaving);
        path.sendDirect("held?");
        flag.waiting = false;
        path.sendDirect("held");
        // A message box's answer goes out while the runtime is busy, and ends any wait.
        flag.waiting = true;
        path.sendAnswer("<TRIGGERED ID=\"YES\" ENVELOPEID=\"7\"/>");
        QVERIFY(!flag.serverWaiting());
        path.sendFrontCallValue("5");
        QCOMPARE(texts(out),
            (QStringList {
                "held?", "<TRIGGERED ID=\"YES\" ENVELOPEID=\"7\"/>", FrontCallDispatcher::asyncReply("5") }));
        QCOMPARE(path.heldReplyCount(), 1);
        // The waiting indicator hears of every reply that leaves.
        QCOMPARE(leaving.size(), 3);
        QCOMPARE(path.programId(), 7);
    }

    void replyTargetIsCalledDirectly()
    {
        WaitFlag flag;
        flag.window = false;
        Target target;
        QPointer<QObject> current;
        ReplyPath path(
            flag, [&current] { return current.data(); }, [] { return 7; });
        QSignalSpy out(&path, &ReplyPath::replyReady);
        path.sendDirect("signal");
        current = &target;
        path.sendDirect("target");
        path.sendReply("also the target");
        QCOMPARE(texts(out), QStringList { "signal" });
        QCOMPARE(target.replies, (QStringList { "target", "also the target" }));
    }

    // The protocol thread's reply follows the operations it queued before, on this thread.
    void sendDirectMovesToItsThread()
    {
        WaitFlag flag;
        flag.window = false;
        Target target;
        ReplyPath path(
            flag, [&target] { return &target; }, [] { return 7; });
        QStringList order;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            QMetaObject::invokeMethod(
                &path, [&order, &target] { order << QString::number(target.replies.size()); }, Qt::QueuedConnection);
            path.sendDirect("reply");
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QVERIFY(target.replies.isEmpty());
        QTRY_COMPARE(target.replies, QStringList { "reply" });
        // The operation ran before the reply left.
        QCOMPARE(order, QStringList { "0" });
        QCOMPARE(target.threads, QList<QThread*> { QThread::currentThread() });
    }
};

QTEST_GUILESS_MAIN(TestReplyPath)
#include "test_replypath.moc"
