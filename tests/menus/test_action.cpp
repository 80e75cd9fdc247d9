/*
 * Exercises Action by building one, setting its name, accelerators or image, and comparing what it
 * reports with literal expectations. Three tests are table driven: the function ending in _data
 * fills rows, and Qt Test runs the function of the same stem once per row. Accelerator texts sit
 * in numbered slots, and shortcuts() gives the key list derived from them, which is what the
 * accelerator tests compare. The key code test joins Action with the Nwt lookups by feeding the
 * key names they return into slots 1 and 2.
 */
#include "format/keycodes.h"
#include "menus/action.h"

#include <QtTest>

// Qt Test finds the test functions through the meta object, so each one has to be a private slot.
// A test and its data function are paired by name alone; renaming one without the other leaves the
// test without rows.
class TestAction : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void placeholderIsDisabledAndInvisible();
    void nameConversion_data();
    void nameConversion();
    void acceleratorParsing_data();
    void acceleratorParsing();
    void shortcutsFollowArmedAccelerators();
    void runtimeKeyCodesGiveTheirKeys_data();
    void runtimeKeyCodesGiveTheirKeys();
    void imageSetsIconFromPics();
};

// An Action built without arguments is an inert placeholder, disabled and invisible, while one
// built with name and text is enabled at once. Both start with the default view "auto".
void TestAction::placeholderIsDisabledAndInvisible()
{
    Action action;
    QVERIFY(!action.isEnabled());
    QVERIFY(!action.isVisible());
    QCOMPARE(action.defaultView(), QStringLiteral("auto"));

    Action named(QStringLiteral("speichern"), QStringLiteral("Speichern"));
    QVERIFY(named.isEnabled());
    QCOMPARE(named.defaultView(), QStringLiteral("auto"));
    QCOMPARE(named.text(), QStringLiteral("Speichern"));
}

// Rows pair a constructor name with the name the action must report. Function keys count up from
// 3000, so f5 gives 3000 + 5 - 1 = 3004 and F12 gives 3011, with upper and lower case treated
// alike.
void TestAction::nameConversion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("f5") << "f5" << "3004";
    QTest::newRow("F12 upper case") << "F12" << "3011";
    QTest::newRow("f1") << "f1" << "3000";
    QTest::newRow("up") << "up" << "2000";
    QTest::newRow("escape") << "escape" << "27";
    QTest::newRow("esc") << "esc" << "27";
    QTest::newRow("return") << "return" << "13";
    // "enter" and "return" are kept apart: the first becomes 2016, the second 13.
    QTest::newRow("enter is accept") << "enter" << "2016";
    QTest::newRow("help") << "help" << "2008";
    QTest::newRow("plain command") << "speichern" << "speichern";
    // A leading f marks a function key only if digits and nothing else follow. These three names
    // fail that test in different ways and must come through unchanged.
    QTest::newRow("f without number") << "fgl_exit_menu" << "fgl_exit_menu";
    QTest::newRow("f alone") << "f" << "f";
    QTest::newRow("f and letters after digits") << "f5x" << "f5x";
}

void TestAction::nameConversion()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Action action(name, QStringLiteral("Text"));
    QCOMPARE(action.name(), expected);
    // The object name carries the converted name too, so an action built as f5 is found by
    // findChild() under 3004.
    QCOMPARE(action.objectName(), expected);
}

void TestAction::acceleratorParsing_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("accelerator");
    QTest::addColumn<QKeySequence>("expected");
    QTest::newRow("F5") << 1 << "F5" << QKeySequence(Qt::Key_F5);
    // The texts join modifier and key with a hyphen, where QKeySequence expects a plus, so the
    // hyphen has to be translated before parsing.
    QTest::newRow("Control-F5 reads as Control+F5") << 1 << "Control-F5" << QKeySequence(Qt::CTRL | Qt::Key_F5);
    QTest::newRow("Control-S in slot 3") << 3 << "Control-S" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("ctrl-s lower case") << 2 << "ctrl-s" << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Shift-F3 in slot 4") << 4 << "Shift-F3" << QKeySequence(Qt::SHIFT | Qt::Key_F3);
    QTest::newRow("Enter") << 2 << "Enter" << QKeySequence(Qt::Key_Enter);
    // Here the hyphen is the key itself. Replacing each hyphen by a plus without regard to this
    // case would yield the plus key.
    QTest::newRow("minus key alone") << 1 << "-" << QKeySequence(Qt::Key_Minus);
}

void TestAction::acceleratorParsing()
{
    QFETCH(int, slot);
    QFETCH(QString, accelerator);
    QFETCH(QKeySequence, expected);
    Action action(QStringLiteral("x"), QStringLiteral("X"));
    action.setAccelerator(slot, accelerator);
    // The getter returns the text exactly as it was set, so Control-F5 keeps its hyphen; the
    // translation shows only in shortcuts().
    QCOMPARE(action.accelerator(slot), accelerator);
    QVERIFY(action.isAcceleratorArmed(slot));
    QCOMPARE(action.shortcuts(), QList<QKeySequence>{expected});
}

// What an ON KEY registers: the key name of the runtime's code, and the second key of the function
// keys above F12.
void TestAction::runtimeKeyCodesGiveTheirKeys_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QList<QKeySequence>>("expected");
    using L = QList<QKeySequence>;
    // Codes 1 to 26 stand for Control with the letter at that position, so 16 is P and 26 is Z.
    // Codes 9 and 13 lie in the same range but must give Tab and Return, not Control-I and
    // Control-M.
    QTest::newRow("CONTROL-A") << "1" << L { QKeySequence(Qt::CTRL | Qt::Key_A) };
    QTest::newRow("CONTROL-P") << "16" << L { QKeySequence(Qt::CTRL | Qt::Key_P) };
    QTest::newRow("CONTROL-Z") << "26" << L { QKeySequence(Qt::CTRL | Qt::Key_Z) };
    QTest::newRow("TAB") << "9" << L { QKeySequence(Qt::Key_Tab) };
    QTest::newRow("RETURN") << "13" << L { QKeySequence(Qt::Key_Return) };
    QTest::newRow("ESCAPE") << "27" << L { QKeySequence(Qt::Key_Escape) };
    QTest::newRow("UP") << "2000" << L { QKeySequence(Qt::Key_Up) };
    QTest::newRow("DOWN") << "2001" << L { QKeySequence(Qt::Key_Down) };
    QTest::newRow("LEFT") << "2002" << L { QKeySequence(Qt::Key_Left) };
    QTest::newRow("RIGHT") << "2003" << L { QKeySequence(Qt::Key_Right) };
    QTest::newRow("PREVPAGE") << "2006" << L { QKeySequence(Qt::Key_PageUp) };
    QTest::newRow("HELP") << "2008" << L { QKeySequence(Qt::Key_Help) };
    QTest::newRow("F1") << "3000" << L { QKeySequence(Qt::Key_F1) };
    QTest::newRow("F12") << "3011" << L { QKeySequence(Qt::Key_F12) };
    // Above F12 the list holds the key itself first and its substitute second. The substitute
    // counts again from F1: F13 is 13 - 12 = 1 with Shift, F25 is 25 - 24 = 1 with Control.
    QTest::newRow("F13") << "3012" << L { QKeySequence(Qt::Key_F13), QKeySequence(Qt::SHIFT | Qt::Key_F1) };
    QTest::newRow("F24") << "3023" << L { QKeySequence(Qt::Key_F24), QKeySequence(Qt::SHIFT | Qt::Key_F12) };
    QTest::newRow("F25") << "3024" << L { QKeySequence(Qt::Key_F25), QKeySequence(Qt::CTRL | Qt::Key_F1) };
    // Qt's key enumeration ends at F35, so F36 has no key of its own and only the substitute
    // Control-F12 remains.
    QTest::newRow("F36") << "3035" << L { QKeySequence(Qt::CTRL | Qt::Key_F12) };
    QTest::newRow("letter") << "65" << L { QKeySequence(Qt::Key_A) };
}

void TestAction::runtimeKeyCodesGiveTheirKeys()
{
    QFETCH(QString, code);
    QFETCH(QList<QKeySequence>, expected);
    Action action(code, QString());
    action.setAcceleratorName(Nwt::keyName(code));
    // Slot 2 is filled only when a second key exists, so codes such as 3011 end up with a single
    // shortcut.
    if (!Nwt::alternateKeyName(code).isEmpty())
        action.setAcceleratorName2(Nwt::alternateKeyName(code));
    QCOMPARE(action.name(), code);
    QCOMPARE(action.shortcuts(), expected);
}

// One action runs through the whole sequence, and each step builds on the slots the step before
// left behind, so the order of the blocks matters.
void TestAction::shortcutsFollowArmedAccelerators()
{
    Action action(QStringLiteral("x"), QStringLiteral("X"));
    action.setAcceleratorName4(QStringLiteral("F4"));
    action.setAcceleratorName2(QStringLiteral("F2"));
    action.setAcceleratorName(QStringLiteral("F1"));
    action.setAcceleratorName3(QStringLiteral("nonsense-key"));
    // Slot order, not the order of the calls; a text that names no key gives no shortcut.
    QCOMPARE(action.shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F2),
                                                      QKeySequence(Qt::Key_F4)}));

    // Only slot 2 is disarmed, and checkAccelerators() runs before the list is read again. F2
    // drops out while F1 and F4 stay.
    action.setAcceleratorArmed(2, false);
    action.checkAccelerators();
    QCOMPARE(action.shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_F1), QKeySequence(Qt::Key_F4)}));
    // A disarmed accelerator comes back only when its setter runs again.
    action.setAcceleratorName(QStringLiteral("F6"));
    // Setting slot 1 replaces F1 by F6 but does not revive slot 2, which is still disarmed.
    QCOMPARE(action.shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_F6), QKeySequence(Qt::Key_F4)}));

    // The same key in two slots is one shortcut: listed twice it would be ambiguous and trigger
    // nothing (F12 from the action defaults and again as the built-in key of "accept").
    Action accept(QStringLiteral("accept"), QStringLiteral("OK"));
    accept.setAcceleratorName(QStringLiteral("F12"));
    accept.setAcceleratorName2(QStringLiteral("F12"));
    QCOMPARE(accept.shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F12)});
    // Back on the first action: its setter arms slot 2 again, so F6, F2 and F4 make three.
    action.setAcceleratorName2(QStringLiteral("F2"));
    QCOMPARE(action.shortcuts().size(), 3);

    // An empty text takes slot 1 out of the list, and F2 from slot 2 moves to the front.
    action.setAcceleratorName(QString());
    QCOMPARE(action.shortcuts().first(), QKeySequence(Qt::Key_F2));
}

void TestAction::imageSetsIconFromPics()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(dir.filePath(QStringLiteral("sample.png"))));
    // setImage() gets a bare file name, which is resolved through the "pics" prefix, so the
    // directory has to be registered first.
    QDir::addSearchPath(QStringLiteral("pics"), dir.path());

    Action action(QStringLiteral("x"), QStringLiteral("X"));
    action.setImage(QStringLiteral("sample.png"));
    QCOMPARE(action.image(), QStringLiteral("sample.png"));
    QVERIFY(!action.icon().isNull());

    action.setImage(QStringLiteral("does-not-exist.png"));
    QCOMPARE(action.image(), QStringLiteral("does-not-exist.png"));
    // The name is kept although no file matches it. The check goes through pixmap() because a
    // QIcon built from a missing file name need not be null itself.
    QVERIFY(action.icon().pixmap(16, 16).isNull());
}

// The macro supplies main() and creates the application object before the tests run. The moc
// include after it is needed because a class with Q_OBJECT is defined in a source file instead of
// a header.
QTEST_MAIN(TestAction)
#include "test_action.moc"
