// The screen handler's reply path: replies held while the program is busy and released by the
// next waitForEvent, asynchronous front-call values, and file chunks written past it all.
#include "common/settings.h"
#include "protocol/filetransfer.h"
#include "protocol/frontcalldispatcher.h"
#include "protocol/replysink.h"
#include "protocol/screenregistry.h"
#include "screen/screenhandler.h"

#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

class ReplyTarget : public QObject, public ReplySink {
    Q_OBJECT
    Q_INTERFACES(ReplySink)
public:
    QStringList got;
public Q_SLOTS:
    void fglFormResponse(const QString& text) override { got << text; }
};

// Records the notice boxes the screen handler asks the main frame for.
class BoxRegistry : public ScreenRegistry {
public:
    // One entry per box, formatted as title|text|icon|buttons, so a single string comparison
    // checks all four values.
    QStringList boxes;
    ScreenOperations* requestScreenHandler(int, int) override { return nullptr; }
    void deleteScreenHandler(int, int) override { }
    void debugText(const QString&) override { }
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons) override
    {
        boxes << QStringList { title, text, icon, buttons }.join('|');
    }
    QList<ScreenOperations*> screenHandlers() const override { return {}; }
};

// Reduces each recorded emission to its first argument, in order of emission. The spied signal
// must therefore carry at least one argument.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result << args.first().toString();
    return result;
}

// After this call the screen counts as busy and sendDirect holds its replies. Tests that skip it
// see replies go out at once.
void startProgram(ScreenHandler& screen)
{
    // What a program start-up ends with: the hidden placeholder window.
    screen.createWindow("dummy_quenda", QString(), 0, 0, 100, 100, QString(), "7");
}

} // namespace

class TestFrontCallReplies : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // initTestCase runs before the other test functions, so the variable is already set when
        // the first ScreenHandler is built or a setting is written.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void sentAtOnceBeforeAnyWindow()
    {
        ScreenHandler screen;
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        screen.sendDirect("A");
        QCOMPARE(texts(spy), QStringList { "A" });
        QCOMPARE(screen.pendingReplyCount(), 0);
    }

    void heldUntilTheNextWaitForEvent()
    {
        ScreenHandler screen;
        startProgram(screen);
        // A spy records only what is emitted after its construction, so nothing from the start-up
        // is counted here.
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        screen.sendDirect("A");
        screen.sendDirect("B");
        QVERIFY(spy.isEmpty());
        QCOMPARE(screen.pendingReplyCount(), 2);

        // Each wait of the runtime takes exactly one held reply.
        screen.waitForEvent();
        QCOMPARE(texts(spy), QStringList { "A" });
        // Releasing A used up this wait, so the program counts as busy again and B stays held.
        QVERIFY(!screen.serverWaiting());
        screen.waitForEvent();
        QCOMPARE(texts(spy), (QStringList { "A", "B" }));

        // Nothing held: the runtime now waits, so the next reply goes at once and ends the wait.
        screen.waitForEvent();
        QVERIFY(screen.serverWaiting());
        screen.sendDirect("C");
        QCOMPARE(texts(spy), (QStringList { "A", "B", "C" }));
        // C ended the open wait, so D is held again: the spy stays at three emissions and one
        // reply is pending.
        screen.sendDirect("D");
        QCOMPARE(spy.size(), 3);
        QCOMPARE(screen.pendingReplyCount(), 1);
    }

    void freeDropsHeldReplies()
    {
        ScreenHandler screen;
        startProgram(screen);
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        screen.sendDirect("A");
        screen.clearPendingResponses();
        // With A dropped, this wait finds nothing to release and stays open. Had A survived, it
        // would be emitted here and serverWaiting would be false.
        screen.waitForEvent();
        QVERIFY(spy.isEmpty());
        QVERIFY(screen.serverWaiting());
    }

    void fromTheProtocolThreadInOrder()
    {
        ScreenHandler screen;
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        QThread* worker = QThread::create([&screen] {
            // The start-up's window is queued first; the reply must see it.
            QMetaObject::invokeMethod(&screen, [&screen] { startProgram(screen); }, Qt::QueuedConnection);
            screen.sendDirect(FrontCallDispatcher::syncReply({ "nwt2" }));
        });
        worker->start();
        // QTRY_VERIFY keeps the main thread's event loop turning while it polls, which the window
        // creation queued by the worker needs in order to run.
        QTRY_VERIFY(worker->isFinished());
        delete worker;
        // The count reaches 1 only if the window was created before the reply was handled. A reply
        // that overtook it would be emitted at once and leave the count at 0.
        QTRY_COMPARE(screen.pendingReplyCount(), 1);
        QVERIFY(spy.isEmpty());
        screen.waitForEvent();
        QCOMPARE(texts(spy), QStringList { FrontCallDispatcher::syncReply({ "nwt2" }) });
    }

    void replyTargetIsCalledInsteadOfTheSignal()
    {
        ScreenHandler screen;
        ReplyTarget target;
        screen.setReplyTarget(&target);
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        screen.sendDirect("A");
        QCOMPARE(target.got, QStringList { "A" });
        QVERIFY(spy.isEmpty());
    }

    void asynchronousValuesAreNotEscaped()
    {
        ScreenHandler screen;
        startProgram(screen);
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        // Not held either: the value goes out while the program is busy.
        screen.sendFrontCallValue("a&b<c");
        QCOMPARE(texts(spy), QStringList { "<TRIGGERED ID=\"-123\"><SVS><SV>a&b<c</SV></SVS></TRIGGERED>" });
    }

    void dashboardAbonnements()
    {
        Nwt::writeSetting("Dashboard", "umsatz", "1");
        Nwt::writeSetting("Dashboard", "offene_posten", "1");
        ScreenHandler screen;
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        screen.getDashboardAbonnements();
        // The names come back in a different order from the one they were written in, and each is
        // followed by a bar, the last one included. No window exists, so the reply is not held.
        QCOMPARE(texts(spy), QStringList { FrontCallDispatcher::asyncReply("offene_posten|umsatz|") });
    }

    void clipboard()
    {
        ScreenHandler screen;
        screen.setClipboard("Kundennummer 4711");
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("Kundennummer 4711"));
    }

    void fileChunksGoStraightToTheTransport()
    {
        ScreenHandler screen;
        startProgram(screen); // busy program: a held reply would wait, chunks do not
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        QStringList written;
        screen.setTransportWriter([&written](const QString& text) { written << text; });

        QTemporaryDir dir;
        const QString path = dir.filePath("big.bin");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(300000, 'z'));
        // Closing flushes the buffered bytes to disk, so that sendFile, which gets only the path,
        // finds the complete content.
        f.close();
        QVERIFY(screen.sendFile(path));
        QCOMPARE(written, FileTransfer::fileRequestReplies(path, QByteArray(300000, 'z')));
        QCOMPARE(written.size(), 5);
        QVERIFY(spy.isEmpty());
        QCOMPARE(screen.pendingReplyCount(), 0);

        written.clear();
        // An empty path is refused with nothing written, whereas a path to a missing file still
        // returns true and produces one reply with length 0 and an empty value.
        QVERIFY(!screen.sendFile(QString()));
        QVERIFY(written.isEmpty());
        QVERIFY(screen.sendFile("no-such-file-" + QString::number(QCoreApplication::applicationPid())));
        QCOMPARE(written.size(), 1);
        QVERIFY(written.first().contains("FILELEN=\"0\"><SVS><SV></SV>"));
    }

    void saveFile()
    {
        ScreenHandler screen;
        // The process id keeps parallel test runs from colliding in the shared temporary
        // directory.
        const QString name = QString::number(QCoreApplication::applicationPid()) + "-stored.txt";
        QDomDocument doc;
        QDomElement file = doc.createElement("FILE");
        // Only the last path component is kept: with process id 42, /home/app/tmp/42-stored.txt is
        // stored as 42-stored.txt in the local temporary directory.
        file.setAttribute("NAME", "/home/app/tmp/" + name);
        // The element's text is the content in Base64, here aW5oYWx0, which must come back as the
        // six bytes of "inhalt".
        file.appendChild(doc.createTextNode(QString::fromLatin1(QByteArray("inhalt").toBase64())));
        doc.appendChild(file);
        QVERIFY(screen.saveFile(file, QString()));
        QFile stored(QDir::tempPath() + '/' + name);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), QByteArray("inhalt"));
        stored.remove();

        // An unwritable target is refused; the user is told which file, the runtime is not.
        BoxRegistry registry;
        ScreenRegistry::setInstance(&registry);
        QSignalSpy spy(&screen, &ScreenOperations::fglFormResponse);
        QTemporaryDir dir;
        // The target is an existing directory, which cannot be opened as a file for writing.
        QVERIFY(!screen.saveFile(file, dir.path()));
        QTRY_COMPARE(registry.boxes, QStringList { "Save File Error|Filename: " + dir.path() + "|Warning|Ok" });
        QVERIFY(spy.isEmpty());

        // Not a FILE element: refused without a box.
        QDomElement other = doc.createElement("REQUESTFILE");
        QVERIFY(!screen.saveFile(other, QString()));
        // A box might arrive late through the event loop, so the loop runs for a moment before the
        // count is checked. The one entry is from the refusal above.
        QTest::qWait(50);
        QCOMPARE(registry.boxes.size(), 1);
        // The registry is a local object, so it is unregistered before it goes out of scope.
        ScreenRegistry::setInstance(nullptr);
    }
};

QTEST_MAIN(TestFrontCallReplies)
#include "test_frontcall_replies.moc"
