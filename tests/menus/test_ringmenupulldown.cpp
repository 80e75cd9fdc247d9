/*
 * Checks RingMenuPulldown, a menu in a window of its own whose commands are chosen by position: 1
 * to 9, then letters from A. pendingTrigger() is 1 until a command is chosen and 0 afterwards, and
 * many tests read it to tell the two states apart. Closing the window or pressing Escape goes
 * through an exit command such as "Ende"; without one the window stays open. A closed pulldown
 * deletes itself, so shown ones are held in a QPointer, while those on the stack have that
 * attribute switched off.
 */
#include "menus/action.h"
#include "menus/ringmenupulldown.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// Each test builds its own pulldown. Those that leave the window open delete it themselves; those
// that leave through an exit command wait for the pointer to turn null.
class TestRingMenuPulldown : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void windowAndButtons();
    void twelveCommandsGetNumberedPicturesAndKeys();
    void exitMenuCommandIsHidden();
    void keysChooseCommands_data();
    void keysChooseCommands();
    void hiddenCommandIsNotChosenByKey();
    void arrowsWrapAndReturnClicks();
    void closeClicksExitCommand_data();
    void closeClicksExitCommand();
    void closeWithoutExitCommandKeepsWindow();
    void escapeLeavesThroughExitCommand();
    void mouseOnEndeLeavesOnce();
    void showButtonRenumbersPictures();
    void hideAllWithDisable();

private:
    static QPointer<RingMenuPulldown> shownPulldown(const QStringList& texts);
};

void TestRingMenuPulldown::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

// Commands are numbered from 1 in the order given. The pulldown has no parent, so the caller has
// to delete it or see it closed. As in the other helpers that return a value, an inactive window
// gives a warning and not a failure.
QPointer<RingMenuPulldown> TestRingMenuPulldown::shownPulldown(const QStringList& texts)
{
    QPointer<RingMenuPulldown> pulldown = new RingMenuPulldown(QStringLiteral(" Auswahl "), QString(), QString(), QString());
    for (int i = 0; i < texts.size(); ++i)
        pulldown->createButton(i + 1, texts.at(i), QString());
    pulldown->show();
    pulldown->activateWindow();
    if (!QTest::qWaitForWindowActive(pulldown))
        qWarning("pulldown not active");
    return pulldown;
}

void TestRingMenuPulldown::windowAndButtons()
{
    RingMenuPulldown pulldown(QStringLiteral(" Auswahl "), QStringLiteral("comment"), QStringLiteral("pulldown"),
                              QStringLiteral("image"));
    // The title given with spaces around it must come out trimmed.
    QCOMPARE(pulldown.windowTitle(), QStringLiteral("Auswahl"));
    QVERIFY(pulldown.windowFlags() & Qt::WindowStaysOnTopHint);
    // Nothing has been chosen yet, so a choice is still pending.
    QCOMPARE(pulldown.pendingTrigger(), 1);
    QPushButton* button = pulldown.createButton(3, QStringLiteral("Drucken"), QStringLiteral("druckt"));
    QCOMPARE(button->text(), QStringLiteral("&Drucken"));
    QCOMPARE(button->toolTip(), QStringLiteral("druckt"));
    QVERIFY(button->isFlat());
    QCOMPARE(button->iconSize(), QSize(40, 25));
    QCOMPARE(pulldown.buttonGroup()->id(button), 3);
    Action* action = pulldown.getAction(QStringLiteral("drucken"));
    QCOMPARE(action->comment(), QStringLiteral("druckt"));
    // As with RingMenu, an unknown name gives an Action with an empty name and never null.
    QVERIFY(pulldown.getAction(QStringLiteral("nichts"))->name().isEmpty());
    QPushButton* ende = pulldown.createButton(4, QStringLiteral("Ende"), QString());
    QCOMPARE(ende->text(), QStringLiteral("&Ende"));
    QVERIFY(!ende->icon().isNull());
    // The object is on the stack and must not be deleted by a close.
    pulldown.setAttribute(Qt::WA_DeleteOnClose, false);
}

// Pictures are numbered like the keys: ids 1 to 9 use the digit and 10 to 12 use a, b and c. The
// action holds the bare file name, while numberIconName() puts "pics:" in front, so id 11 gives
// "b.png" in one and "pics:b.png" in the other.
void TestRingMenuPulldown::twelveCommandsGetNumberedPicturesAndKeys()
{
    RingMenuPulldown pulldown(QStringLiteral("T"), QString(), QString(), QString());
    pulldown.setAttribute(Qt::WA_DeleteOnClose, false);
    for (int id = 1; id <= 12; ++id)
        pulldown.createButton(id, QStringLiteral("Befehl %1").arg(id), QString());
    const QStringList expected = {"1.png", "2.png", "3.png", "4.png", "5.png", "6.png",
                                  "7.png", "8.png", "9.png", "a.png", "b.png", "c.png"};
    QStringList images;
    const QList<Action*> actions = pulldown.actions();
    for (Action* action : actions)
        images << action->image();
    QCOMPARE(images, expected);
    QCOMPARE(RingMenuPulldown::numberIconName(11), QStringLiteral("pics:b.png"));
    QCOMPARE(RingMenuPulldown::numberIconName(9), QStringLiteral("pics:9.png"));
    for (QAbstractButton* button : pulldown.buttons())
        QVERIFY(!button->icon().isNull());
}

void TestRingMenuPulldown::exitMenuCommandIsHidden()
{
    RingMenuPulldown pulldown(QStringLiteral("T"), QString(), QString(), QString());
    pulldown.setAttribute(Qt::WA_DeleteOnClose, false);
    // The name is recognised in spite of the spaces and capitals, and the button is hidden from
    // the start, without a call to hideButton().
    QPushButton* button = pulldown.createButton(1, QStringLiteral(" FGL_EXIT_MENU "), QString());
    QVERIFY(button->isHidden());
}

// The letters carry on after 9, so A is 10, B is 11 and C is 12, and the index is one less: B
// clicks button 10. With twelve commands D would be the thirteenth and chooses nothing, like 0.
void TestRingMenuPulldown::keysChooseCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("chosen"); // index of the button, -1 for none
    QTest::newRow("1 is the first") << int(Qt::Key_1) << 0;
    QTest::newRow("9 is the ninth") << int(Qt::Key_9) << 8;
    QTest::newRow("A is the tenth") << int(Qt::Key_A) << 9;
    QTest::newRow("B is the eleventh") << int(Qt::Key_B) << 10;
    QTest::newRow("C is the twelfth") << int(Qt::Key_C) << 11;
    QTest::newRow("0 is ignored") << int(Qt::Key_0) << -1;
    QTest::newRow("D is past the list") << int(Qt::Key_D) << -1;
}

void TestRingMenuPulldown::keysChooseCommands()
{
    QFETCH(int, key);
    QFETCH(int, chosen);
    QStringList texts;
    // The texts all begin with B, so the row for that key also proves that the position wins over
    // the first letter.
    for (int id = 1; id <= 12; ++id)
        texts << QStringLiteral("Befehl %1").arg(id);
    QPointer<RingMenuPulldown> pulldown = shownPulldown(texts);
    const QList<QAbstractButton*> buttons = pulldown->buttons();
    // One spy for each button shows both that the right one was clicked and that no other was.
    // They have no parent and are deleted by hand below.
    QList<QSignalSpy*> spies;
    for (QAbstractButton* button : buttons)
        spies << new QSignalSpy(button, &QAbstractButton::clicked);
    buttons.first()->setFocus();
    QTest::keyClick(buttons.first(), Qt::Key(key));
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), i == chosen ? 1 : 0);
    // An ignored key must leave the choice pending.
    QCOMPARE(pulldown->pendingTrigger(), chosen >= 0 ? 0 : 1);
    qDeleteAll(spies);
    delete pulldown;
}

void TestRingMenuPulldown::hiddenCommandIsNotChosenByKey()
{
    QPointer<RingMenuPulldown> pulldown = shownPulldown({QStringLiteral("Eins"), QStringLiteral("Zwei")});
    pulldown->hideButton(QStringLiteral("Zwei"));
    QSignalSpy clicked(pulldown->buttons().at(1), &QAbstractButton::clicked);
    // The key is sent to the window itself, not to a button. The hidden second command keeps its
    // place but must not react to 2.
    QTest::keyClick(pulldown, Qt::Key_2);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(pulldown->pendingTrigger(), 1);
    delete pulldown;
}

void TestRingMenuPulldown::arrowsWrapAndReturnClicks()
{
    QPointer<RingMenuPulldown> pulldown =
            shownPulldown({QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")});
    const QList<QAbstractButton*> b = pulldown->buttons();
    b[0]->setFocus();
    // Up from the first button wraps to the third, and Down from there wraps back to the first.
    QTest::keyClick(b[0], Qt::Key_Up);
    QVERIFY(b[2]->hasFocus());
    QTest::keyClick(b[2], Qt::Key_Down);
    QVERIFY(b[0]->hasFocus());
    QTest::keyClick(b[0], Qt::Key_Down);
    QVERIFY(b[1]->hasFocus());
    QSignalSpy clicked(b[1], &QAbstractButton::clicked);
    QTest::keyClick(b[1], Qt::Key_Return);
    // Compared without polling: the click has happened by the time keyClick() returns.
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(pulldown->pendingTrigger(), 0);
    delete pulldown;
}

// The second column is the index of the button that closing must click. In the last row both
// "Quit" and "Ende" could serve, and the later one, index 2, is taken.
void TestRingMenuPulldown::closeClicksExitCommand_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("clicked");
    QTest::newRow("Ende") << QStringList{"Anzeigen", "Ende"} << 1;
    QTest::newRow("Abbruch") << QStringList{"Abbruch", "Anzeigen"} << 0;
    QTest::newRow("last of several") << QStringList{"Quit", "Anzeigen", "Ende", "Drucken"} << 2;
}

void TestRingMenuPulldown::closeClicksExitCommand()
{
    QFETCH(QStringList, texts);
    QFETCH(int, clicked);
    QPointer<RingMenuPulldown> pulldown = shownPulldown(texts);
    QList<QSignalSpy*> spies;
    for (QAbstractButton* button : pulldown->buttons())
        spies << new QSignalSpy(button, &QAbstractButton::clicked);
    // close() clicks the exit command on its way and is then accepted. The spies must be in place
    // before it.
    QVERIFY(pulldown->close());
    for (int i = 0; i < spies.size(); ++i)
        QCOMPARE(spies.at(i)->count(), i == clicked ? 1 : 0);
    qDeleteAll(spies);
    // The deletion waits for the event loop, so the pointer has to be polled.
    QTRY_VERIFY(!pulldown); // deleted once closed
}

// "Beenden" does not count as an exit command here. With nothing to click, the close is refused,
// the window stays and the choice remains pending; Escape ends the same way.
void TestRingMenuPulldown::closeWithoutExitCommandKeepsWindow()
{
    QPointer<RingMenuPulldown> pulldown = shownPulldown({QStringLiteral("Anzeigen"), QStringLiteral("Beenden")});
    QVERIFY(!pulldown->close());
    QVERIFY(pulldown->isVisible());
    QCOMPARE(pulldown->pendingTrigger(), 1);
    QTest::keyClick(pulldown, Qt::Key_Escape);
    QVERIFY(pulldown->isVisible());
    delete pulldown;
}

void TestRingMenuPulldown::escapeLeavesThroughExitCommand()
{
    QPointer<RingMenuPulldown> pulldown = shownPulldown({QStringLiteral("Anzeigen"), QStringLiteral("Ende")});
    QSignalSpy triggered(pulldown->getAction(QStringLiteral("ende")), &QAction::triggered);
    pulldown->buttons().first()->setFocus();
    // Escape takes the same way out as a close: "Ende" is triggered once although "Anzeigen" has
    // the focus, and the window then goes away.
    QTest::keyClick(pulldown->buttons().first(), Qt::Key_Escape);
    QCOMPARE(triggered.count(), 1);
    QTRY_VERIFY(!pulldown);
}

void TestRingMenuPulldown::mouseOnEndeLeavesOnce()
{
    QPointer<RingMenuPulldown> pulldown = shownPulldown({QStringLiteral("Anzeigen"), QStringLiteral("Ende")});
    QSignalSpy ende(pulldown->getAction(QStringLiteral("ende")), &QAction::triggered);
    QSignalSpy anzeigen(pulldown->getAction(QStringLiteral("anzeigen")), &QAction::triggered);
    QTest::mouseClick(pulldown->buttons().at(1), Qt::LeftButton);
    // The click on "Ende" also closes the window, and that close must not trigger the command a
    // second time.
    QCOMPARE(ende.count(), 1);
    QCOMPARE(anzeigen.count(), 0);
    QTRY_VERIFY(!pulldown);

    // The first window is gone by now, so the pointer can be used for a second one, this time left
    // through an ordinary command.
    pulldown = shownPulldown({QStringLiteral("Anzeigen"), QStringLiteral("Ende")});
    QSignalSpy other(pulldown->getAction(QStringLiteral("anzeigen")), &QAction::triggered);
    QTest::mouseClick(pulldown->buttons().at(0), Qt::LeftButton);
    QCOMPARE(other.count(), 1);
    QCOMPARE(pulldown->pendingTrigger(), 0);
    QVERIFY(pulldown->close()); // the program has its answer; closing chooses nothing more
    QCOMPARE(other.count(), 1);
}

void TestRingMenuPulldown::showButtonRenumbersPictures()
{
    RingMenuPulldown pulldown(QStringLiteral("T"), QString(), QString(), QString());
    pulldown.setAttribute(Qt::WA_DeleteOnClose, false);
    for (int id = 1; id <= 3; ++id)
        pulldown.createButton(id, QStringLiteral("B%1").arg(id), QString());
    const QList<QAbstractButton*> b = pulldown.buttons();
    // With all buttons hidden, numbering starts afresh as they are shown one by one.
    pulldown.hideButton(QStringLiteral("_all_"));
    QVERIFY(b[0]->isHidden() && b[1]->isHidden() && b[2]->isHidden());
    pulldown.showButton(QStringLiteral("B3"));
    pulldown.showButton(QStringLiteral("B1"));
    QVERIFY(!b[2]->isHidden() && !b[0]->isHidden() && b[1]->isHidden());
    // The pictures follow the order of showing: B3 shows "1", B1 shows "2".
    QCOMPARE(b[2]->icon().pixmap(40, 25).toImage(), QIcon(QStringLiteral("pics:1.png")).pixmap(40, 25).toImage());
    QCOMPARE(b[0]->icon().pixmap(40, 25).toImage(), QIcon(QStringLiteral("pics:2.png")).pixmap(40, 25).toImage());
}

void TestRingMenuPulldown::hideAllWithDisable()
{
    RingMenuPulldown pulldown(QStringLiteral("T"), QString(), QString(), QString());
    pulldown.setAttribute(Qt::WA_DeleteOnClose, false);
    pulldown.setStyleSheet(QStringLiteral("RingMenuPulldown { qproperty-hideButtons: \"disable\" }"));
    // The style sheet's property is applied on polishing, which has to happen before hideButton()
    // for "disable" to count. The button then stays in view and is only disabled, and showing all
    // enables it again.
    pulldown.ensurePolished();
    QPushButton* a = pulldown.createButton(1, QStringLiteral("Eins"), QString());
    pulldown.hideButton(QStringLiteral("_all_"));
    QVERIFY(!a->isHidden());
    QVERIFY(!a->isEnabled());
    pulldown.showButton(QStringLiteral("_all_"));
    QVERIFY(a->isEnabled());
}

QTEST_MAIN(TestRingMenuPulldown)
#include "test_ringmenupulldown.moc"
