// The type-ahead filter the main frame installs: while the active program's form is busy (not in a menu), typed
// keys wait in the screen handler's key buffer and are replayed in order; in a menu they pass at
// once; Shift+Return is never held back; holding a key down catches up with the field events.
#include "app/mainframe.h"
#include "app/screenhandlerregistry.h"
#include "app/typeaheadfilter.h"
#include "screen/screenhandler.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A form field that records what reaches it.
class RecordingField : public QLineEdit {
public:
    // Key codes in the order of arrival. A key the filter holds back is missing here until it is
    // replayed, which is how the tests tell held keys from passed ones.
    QList<int> keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys.append(event->key());
        QLineEdit::keyPressEvent(event);
    }
};

// A program whose form window is the recording field, in a settable statement state.
class FakeScreenHandler : public ScreenHandler {
public:
    QPointer<RecordingField> form;
    // The statement the program is in, with the numbers used by the data rows below: 1 is MENU, 2
    // INPUT, 3 CONSTRUCT and 4 DISPLAY ARRAY.
    int state = 2;
    // Stands for a form event still under way; while it is set, releasing a held key must not
    // trigger anything.
    bool pendingEvent = false;
    int focusCalls = 0;
    // The keys handed to sendBeforeEvents(), so that a test can check both how often it was called
    // and for which key.
    QList<int> beforeEvents;

    QWidget* currentFormWidget() const override { return form; }
    int currentFormState() const override { return state; }
    bool hasPendingFormEvent() const override { return pendingEvent; }
    void focusFormField() override { ++focusCalls; }
    void sendBeforeEvents(int key) override { beforeEvents.append(key); }
};

} // namespace

// Builds a main frame, a fake program and a recording field anew for every test and sends key
// events straight to the field. The filter sits on the application, so it sees them first; a test
// then compares the handler's buffer count with what the field has recorded. Replay happens in the
// event loop, so checks made before it runs see held keys, and QTRY checks see them delivered.
class TestKeyboardFilter : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    std::unique_ptr<MainFrame> m_frame;
    // Deleted by hand in cleanup(). Being a QPointer it turns null if the object goes earlier, and
    // deleting null does nothing.
    QPointer<FakeScreenHandler> m_handler;
    std::unique_ptr<RecordingField> m_field;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void init()
    {
        m_frame = std::make_unique<MainFrame>(QStringList { "nwt" });
        // Installed on the application and not on a widget, because the field is a window of its
        // own and no child of the frame.
        qApp->installEventFilter(m_frame->typeAheadFilter());
        m_field = std::make_unique<RecordingField>();
        m_handler = new FakeScreenHandler;
        m_handler->form = m_field.get();
        m_frame->screenHandlerRegistry()->add(m_handler);
        m_field->show();
        m_field->activateWindow();
        // The registry must see the fake program as the active one, and that depends on its form's
        // window being active; without this wait the tests would run against no program at all.
        QVERIFY(QTest::qWaitForWindowActive(m_field.get()));
        QCOMPARE(m_frame->screenHandlerRegistry()->active(), m_handler.data());
    }

    void cleanup()
    {
        // The filter is taken off the application while the frame that supplies it still exists.
        // The fake program goes before the field it points to, and the frame goes last.
        qApp->removeEventFilter(m_frame->typeAheadFilter());
        delete m_handler;
        m_field.reset();
        m_frame.reset();
    }

    void typeAheadInInputIsReplayedInOrder()
    {
        m_handler->state = 2; // INPUT
        QTest::keyClicks(m_field.get(), "abc");
        // keyClicks() sends the three keys without returning to the event loop, so all of them are
        // still waiting here; the QTRY check below lets the loop run and the replay happen.
        QCOMPARE(m_handler->bufferedKeyCount(), 3);
        QVERIFY(m_field->keys.isEmpty());
        QTRY_COMPARE(m_field->text(), QString("abc"));
        QCOMPARE(m_field->keys, QList<int>({ Qt::Key_A, Qt::Key_B, Qt::Key_C }));
        QCOMPARE(m_handler->bufferedKeyCount(), 0);
    }

    void singleKeyPress_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("held");
        const int none = Qt::NoModifier;
        QTest::newRow("letter in INPUT") << 2 << int(Qt::Key_X) << none << false << true;
        QTest::newRow("letter in CONSTRUCT") << 3 << int(Qt::Key_X) << none << false << true;
        QTest::newRow("letter in MENU") << 1 << int(Qt::Key_X) << none << false << false;
        QTest::newRow("Shift+Return in INPUT") << 2 << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
        QTest::newRow("Return in INPUT") << 2 << int(Qt::Key_Return) << none << false << true;
        QTest::newRow("held Down in INPUT") << 2 << int(Qt::Key_Down) << none << true << true;
        QTest::newRow("held Tab in DISPLAY ARRAY") << 4 << int(Qt::Key_Tab) << none << true << true;
        // The counterpart to the row with Down: a repeating letter passes at once even in INPUT,
        // while repeating Down and Tab are held.
        QTest::newRow("held letter in INPUT") << 2 << int(Qt::Key_X) << none << true << false;
        QTest::newRow("held Down in MENU") << 1 << int(Qt::Key_Down) << none << true << false;
    }
    void singleKeyPress()
    {
        QFETCH(int, state);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, held);
        m_handler->state = state;
        // The line edit inserts the text of the event, not its key code, so a letter needs both.
        const QString text = key == Qt::Key_X ? QStringLiteral("x") : QString();
        // Used in place of keyClick() because only this call can mark the event as an automatic
        // repeat.
        QTest::simulateEvent(m_field.get(), true, key, Qt::KeyboardModifiers(modifiers), text, autoRepeat);
        QCOMPARE(m_handler->bufferedKeyCount(), held ? 1 : 0);
        // Checked before the event loop runs again: a held key has not reached the field yet, a
        // passed one has.
        QCOMPARE(m_field->keys.size(), held ? 0 : 1);
        // held keys still arrive, a moment later
        QTRY_COMPARE(m_field->keys, QList<int>({ key }));
    }

    void keysOfAnInactiveProgramPass()
    {
        m_handler->state = 2;
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QVERIFY(!m_frame->screenHandlerRegistry()->active());
        // The event is sent to the field directly, although another window is active. With no
        // active program there is no buffer to wait in, so the key must arrive at once.
        QTest::keyClick(m_field.get(), Qt::Key_Y, Qt::NoModifier);
        QCOMPARE(m_handler->bufferedKeyCount(), 0);
        QCOMPARE(m_field->keys, QList<int>({ Qt::Key_Y }));
    }

    void releaseAfterHoldingCatchesUp_data()
    {
        QTest::addColumn<bool>("pendingEvent");
        QTest::newRow("no pending event: focus and before events") << false;
        QTest::newRow("pending event: left alone") << true;
    }
    void releaseAfterHoldingCatchesUp()
    {
        QFETCH(bool, pendingEvent);
        m_handler->state = 2;
        m_handler->pendingEvent = pendingEvent;
        QTest::simulateEvent(m_field.get(), true, Qt::Key_X, Qt::NoModifier, "x", true);
        // Some platforms report a held key as a series of releases and presses; such a repeated
        // release must not count as letting go.
        QTest::simulateEvent(m_field.get(), false, Qt::Key_X, Qt::NoModifier, "x", true); // repeated release
        QCOMPARE(m_handler->focusCalls, 0);
        QTest::simulateEvent(m_field.get(), false, Qt::Key_X, Qt::NoModifier, "x", false); // the real release
        // The catching up is awaited through the event loop. In the row with a pending event the
        // same time is needed to show that nothing happens.
        QTest::qWait(20);
        QCOMPARE(m_handler->focusCalls, pendingEvent ? 0 : 1);
        QCOMPARE(m_handler->beforeEvents, pendingEvent ? QList<int>() : QList<int>({ Qt::Key_X }));
        // the flag is cleared: a second release does nothing more
        QTest::simulateEvent(m_field.get(), false, Qt::Key_X, Qt::NoModifier, "x", false);
        QTest::qWait(20);
        QCOMPARE(m_handler->beforeEvents.size(), pendingEvent ? 0 : 1);
    }
};

QTEST_MAIN(TestKeyboardFilter)
#include "test_keyboardfilter.moc"
