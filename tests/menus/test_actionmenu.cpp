/*
 * Checks ActionMenu as a panel that creates push buttons and ties them to the Action objects
 * handed to it. Each test builds its own menu and examines it through the returned buttons, the
 * button group and lookups by text or name. A click is expected to travel from the button to the
 * action and from there to the menu's own actionTriggered signal. The tests share only the image
 * search path, which is registered once before the first of them.
 */
#include "menus/action.h"
#include "menus/actionmenu.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class TestActionMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsHiddenAndDisabled();
    void buttonWithAction();
    void buttonWithoutActionOrText();
    void getActionAndRemoveButton();
    void orientation();
};

// Qt Test calls this once before the first test. Qt searches the directories of a prefix in the
// order they were added, so the compiled-in resources come before the source tree.
void TestActionMenu::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestActionMenu::startsHiddenAndDisabled()
{
    ActionMenu menu(QStringLiteral("Aktionen"), QStringLiteral("panel"));
    QVERIFY(menu.isHidden());
    QVERIFY(!menu.isEnabled());
    QCOMPARE(menu.title(), QStringLiteral("Aktionen"));
}

void TestActionMenu::buttonWithAction()
{
    ActionMenu menu{QString()};
    // The menu starts disabled, and a disabled parent disables its buttons. Without this line
    // click() further down would do nothing.
    menu.setEnabled(true);
    auto* action = new Action(QStringLiteral("f5"), QStringLiteral("Speichern"), &menu);
    action->setImage(QStringLiteral("ok.png"));
    // The blanks around the label are there to be trimmed, and the shortcut comes from the third
    // argument.
    QPushButton* button = menu.createButton(7, QStringLiteral(" Speichern "), QStringLiteral("F5"), action);
    QCOMPARE(button->text(), QStringLiteral("Speichern"));
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    QCOMPARE(button->shortcut(), QKeySequence(Qt::Key_F5));
    QCOMPARE(button->iconSize(), QSize(40, 25));
    QVERIFY(!button->isHidden());
    // Equal cache keys show that the button uses the action's own icon and not a second one loaded
    // from the same file.
    QCOMPARE(button->icon().cacheKey(), action->icon().cacheKey());
    QCOMPARE(menu.buttonIcon(QStringLiteral("Speichern")).cacheKey(), action->icon().cacheKey());
    // The lookup ignores surrounding blanks as well, so " Speichern" still finds the button.
    QCOMPARE(menu.buttonPalette(QStringLiteral(" Speichern")), button->palette());
    // Action panels number their buttons themselves.
    QVERIFY(menu.buttonGroup()->id(button) < 0);

    // Both spies must count exactly one; two would mean that the click is connected twice.
    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy relayed(&menu, &ActionMenu::actionTriggered);
    button->click();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(relayed.count(), 1);
    QCOMPARE(menu.actions(), QList<Action*>{action});
}

// A button without text is created but stays hidden. One with text but no action is shown, and the
// menu's action list stays empty.
void TestActionMenu::buttonWithoutActionOrText()
{
    ActionMenu menu{QString()};
    QPushButton* empty = menu.createButton(1, QString(), QString());
    QVERIFY(empty->isHidden());
    QPushButton* plain = menu.createButton(2, QStringLiteral("Hilfe"), QString());
    QVERIFY(!plain->isHidden());
    QVERIFY(plain->actions().isEmpty());
    QVERIFY(menu.actions().isEmpty());
}

void TestActionMenu::getActionAndRemoveButton()
{
    ActionMenu menu{QString()};
    auto* action = new Action(QStringLiteral("drucken"), QStringLiteral("Drucken"));
    QPointer<QPushButton> button = menu.createButton(1, QStringLiteral("Drucken"), QString(), action);
    menu.createButton(2, QStringLiteral("Hilfe"), QString(), new Action(QStringLiteral("help"), QStringLiteral("Hilfe")));
    QCOMPARE(menu.getAction(QStringLiteral("drucken")), action);
    // The action was built as "help", which is converted to 2008, so the lookup has to use the
    // code.
    QCOMPARE(menu.getAction(QStringLiteral("2008"))->text(), QStringLiteral("Hilfe"));
    // An unknown name gives a disabled placeholder owned by the menu, not null, so callers can use
    // the result without a check.
    Action* none = menu.getAction(QStringLiteral("nichts"));
    QCOMPARE(none->parent(), &menu);
    QVERIFY(!none->isEnabled());

    menu.removeButton(QStringLiteral("Unbekannt"));
    QCOMPARE(menu.buttons().size(), 2);
    menu.removeButton(QStringLiteral("Drucken"));
    QCOMPARE(menu.buttons().size(), 1);
    // The button leaves buttons() at once, but its destruction may wait for the event loop, so the
    // guarded pointer is polled.
    QTRY_VERIFY(!button);
    delete action;
}

// The mapping runs crosswise to the names: Vertical lays the buttons out from left to right,
// Horizontal from top to bottom.
void TestActionMenu::orientation()
{
    ActionMenu menu{QString()};
    auto* layout = qobject_cast<QBoxLayout*>(menu.layout());
    QVERIFY(layout);
    menu.setOrientation(Qt::Vertical);
    QCOMPARE(layout->direction(), QBoxLayout::LeftToRight);
    menu.setOrientation(Qt::Horizontal);
    QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
}

QTEST_MAIN(TestActionMenu)
#include "test_actionmenu.moc"
