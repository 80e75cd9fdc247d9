// The main frame's registry of screen handlers: created per (ID, PID) on the GUI thread even when a
// protocol thread asks, found again by the pair, deleted with their windows.
#include "app/mainframe.h"
#include "app/screenhandlerregistry.h"
#include "screen/screenhandler.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class TestScreenRegistry : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void isTheProcessWideRegistry()
    {
        MainFrame frame({ "nwt" });
        QCOMPARE(ScreenRegistry::instance(), static_cast<ScreenRegistry*>(&frame));
        QCOMPARE(MainFrame::instance(), &frame);
    }

    void createdFromProtocolThreadLivesOnGuiThread()
    {
        MainFrame frame({ "nwt" });
        ScreenOperations* fromThread = nullptr;
        QThread* creatorThread = nullptr;
        std::unique_ptr<QThread> protocol(QThread::create([&] {
            creatorThread = QThread::currentThread();
            fromThread = frame.requestScreenHandler(7, 1);
        }));
        protocol->start();
        // The GUI thread must keep serving events while the protocol thread waits for it.
        QTRY_VERIFY(protocol->isFinished());
        QVERIFY(fromThread);
        QVERIFY(creatorThread != QThread::currentThread());
        QCOMPARE(fromThread->thread(), QThread::currentThread());
        QCOMPARE(fromThread->parent(), frame.screenHandlerRegistry());
        QCOMPARE(fromThread->pid, 7);
        QCOMPARE(fromThread->p_pid, 1);
        QVERIFY(qobject_cast<ScreenHandler*>(fromThread));
        QCOMPARE(frame.screenHandlers(), QList<ScreenOperations*>({ fromThread }));
    }

    void handlersPerIdAndPid()
    {
        MainFrame frame({ "nwt" });
        ScreenOperations* first = frame.requestScreenHandler(7, 1);
        ScreenOperations* child = frame.requestScreenHandler(8, 7);
        ScreenOperations* other = frame.requestScreenHandler(7, 2);
        QCOMPARE(frame.screenHandlers(), QList<ScreenOperations*>({ first, child, other }));

        QPointer<ScreenOperations> gone = first;
        frame.deleteScreenHandler(7, 1);
        // Gone from the registry at once, destroyed by the event loop.
        QCOMPARE(frame.screenHandlers(), QList<ScreenOperations*>({ child, other }));
        QTRY_VERIFY(gone.isNull());

        frame.deleteScreenHandler(99, 99); // unknown pair: nothing happens
        QCOMPARE(frame.screenHandlers().size(), 2);
    }

    void deletingClosesTheFormWindows()
    {
        MainFrame frame({ "nwt" });
        auto* handler = new ScreenHandler;
        handler->pid = 3;
        handler->p_pid = 0;
        handler->createWindow("dummy_quenda", QString(), 0, 0, 100, 100, QString(), "3");
        handler->createWindow("w", QString(), 1, 1, 10, 40, "f_registry", "3");
        // A running MENU: the program's end must not choose its way out for it.
        handler->startOrEndStatement("MENU", true, 0);
        handler->createMenu("Menu", QString(), QString(), QString());
        handler->createMenuButton(1, "Beenden", QString(), {});
        handler->waitForEvent();
        QSignalSpy replies(handler, &ScreenOperations::fglFormResponse);
        QPointer<QWidget> form = handler->currForm();
        QVERIFY(form && form->isVisible());
        frame.screenHandlerRegistry()->add(handler);
        frame.deleteScreenHandler(3, 0);
        QVERIFY(!form.isNull() && !form->isVisible());
        QTRY_VERIFY(form.isNull());
        QVERIFY(frame.screenHandlers().isEmpty());
        QVERIFY(replies.isEmpty());
    }

    void deletionFromProtocolThreadIsQueued()
    {
        MainFrame frame({ "nwt" });
        QPointer<ScreenOperations> handler = frame.requestScreenHandler(5, 0);
        std::unique_ptr<QThread> protocol(QThread::create([&] { frame.deleteScreenHandler(5, 0); }));
        protocol->start();
        QVERIFY(protocol->wait(5000));
        QTRY_VERIFY(handler.isNull());
        QVERIFY(frame.screenHandlers().isEmpty());
    }

    void anEndedConnectionDeletesOnlyItsOwnHandler()
    {
        // A program reconnects under the same ids before the end of its old connection is handled:
        // that end must not take the new program's window with it.
        MainFrame frame({ "nwt" });
        QPointer<ScreenOperations> old = frame.requestScreenHandler(11, 0);
        QPointer<ScreenOperations> fresh = frame.requestScreenHandler(11, 0);
        std::unique_ptr<QThread> protocol(QThread::create([&] { frame.deleteScreenHandler(old.data()); }));
        protocol->start();
        QVERIFY(protocol->wait(5000));
        QTRY_VERIFY(old.isNull());
        QVERIFY(!fresh.isNull());
        QCOMPARE(frame.screenHandlers(), QList<ScreenOperations*>({ fresh.data() }));
    }

    void destroyedHandlerLeavesTheRegistry()
    {
        MainFrame frame({ "nwt" });
        ScreenOperations* handler = frame.requestScreenHandler(1, 0);
        delete handler;
        QVERIFY(frame.screenHandlers().isEmpty());
    }
};

QTEST_MAIN(TestScreenRegistry)
#include "test_screenregistry.moc"
