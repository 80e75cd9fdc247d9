/*
 * Checks RingMenu inside one process, with clicks and key events sent straight to its widgets. A
 * command enters through createButton(), which yields a button and an Action found by its
 * lower-case text; a click on the button must trigger that action and be relayed by the menu.
 * Tests of labels, pictures and hiding work on a form that is never shown. Tests of keys and focus
 * go through shownMenu(), because a widget gets the focus only in an active window. The "pics:"
 * search path set up at the start is needed wherever a button looks for its picture.
 */
#include "menus/action.h"
#include "menus/ringmenu.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

// Each function ending in _data supplies the rows for the function of the same name, which runs
// once per row. The tests build their own forms and menus, so none depends on what another left
// behind.
class TestRingMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void startsHiddenAndDisabled();
    void commandButton_data();
    void commandButton();
    void iconFileName_data();
    void iconFileName();
    void clickTriggersAction();
    void getActionFallsBackToEmptyAction();
    void hideAndShowByName();
    void hideAllDisablesWhenStyleSaysDisable();
    void invisibleCommandStaysInvisible();
    void menuStyleNoneHidesMenu();
    void orientation();
    void arrowsWrapAmongVisibleButtons();
    void returnClicksFocusedButton();
    void letterShortcutChoosesCommand();
    void selectButtonFocusesLater();
    void selectedCommandIsRemembered();

private:
    // The menu is a child of the form and goes away with it, so the raw pointer must not be
    // deleted and is valid as long as the Window is.
    struct Window {
        QWidget form;
        RingMenu* menu = nullptr;
    };
    // A shown, active window around a menu with the given commands.
    static std::unique_ptr<Window> shownMenu(const QStringList& texts);
};

void TestRingMenu::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
    // A failure here stops the whole run at once, rather than letting the picture checks fail one
    // by one for want of the files.
    QVERIFY(QFile::exists(QStringLiteral("pics:beenden.png")));
}

// Commands are numbered from 1 in the order given. The caller must keep the returned Window for as
// long as it uses the buttons, since the form owns them.
std::unique_ptr<TestRingMenu::Window> TestRingMenu::shownMenu(const QStringList& texts)
{
    auto window = std::make_unique<Window>();
    window->menu = new RingMenu(QStringLiteral("Hauptmenü"), &window->form, QString(), &window->form);
    auto* layout = new QVBoxLayout(&window->form);
    layout->addWidget(window->menu);
    for (int i = 0; i < texts.size(); ++i)
        window->menu->createButton(i + 1, texts.at(i), QString());
    window->menu->setEnabled(true);
    window->menu->show();
    window->form.show();
    window->form.activateWindow();
    // QVERIFY returns without a value and so does not fit a function that returns one; a warning
    // is printed instead, and the focus checks in the test then fail.
    if (!QTest::qWaitForWindowActive(&window->form))
        qWarning("window not active");
    return window;
}

void TestRingMenu::startsHiddenAndDisabled()
{
    QWidget form;
    RingMenu menu(QStringLiteral("Titel"), &form, QStringLiteral("dialogless"));
    QVERIFY(menu.isHidden());
    QVERIFY(!menu.isEnabled());
    QCOMPARE(menu.title(), QStringLiteral("Titel"));
    QCOMPARE(menu.alignment(), int(Qt::AlignRight));
    QCOMPARE(menu.menuStyle(), QStringLiteral("dialogless"));
    QCOMPARE(menu.form(), &form);
    // The menu keeps its width and takes whatever height the form offers.
    QCOMPARE(menu.sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    QCOMPARE(menu.sizePolicy().verticalPolicy(), QSizePolicy::Expanding);
    QVERIFY(menu.hidesButtons());
    // A null button is a permitted question and is answered with no.
    QVERIFY(!menu.isActionButton(nullptr));
}

// The label gets an ampersand before its first letter unless the text brings its own, and the
// shortcut follows that ampersand. The picture is named after the text, with blank.png where there
// is none. The action's name is the text in lower case and otherwise unchanged.
void TestRingMenu::commandButton_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QString>("actionName");
    QTest::newRow("Beenden") << "Beenden" << "&Beenden" << "B" << "beenden.png" << "beenden";
    QTest::newRow("no picture") << "Anzeigen" << "&Anzeigen" << "A" << "blank.png" << "anzeigen";
    // The umlaut is spelled out in the picture's name only; the action must still be looked up as
    // "löschen".
    QTest::newRow("umlaut with picture") << "Löschen" << "&Löschen" << QString::fromUtf8("L") << "loeschen.png"
                                         << QString::fromUtf8("löschen");
    QTest::newRow("explicit mnemonic") << "Sp&eichern" << "Sp&eichern" << "E" << "blank.png" << "sp&eichern";
    // Label and picture drop the surrounding spaces while the action's name keeps them, so
    // getAction() needs " ja " here.
    QTest::newRow("padded") << " Ja " << "&Ja" << "J" << "ja.png" << " ja ";
}

void TestRingMenu::commandButton()
{
    QFETCH(QString, text);
    QFETCH(QString, label);
    QFETCH(QString, shortcut);
    QFETCH(QString, image);
    QFETCH(QString, actionName);
    QWidget form;
    RingMenu menu(QString(), &form);
    // The number 4 on the first button shows that the group uses the number passed in and does not
    // count for itself.
    QPushButton* button = menu.createButton(4, text, QStringLiteral("Hilfe"));
    QCOMPARE(button->text(), label);
    // QAbstractButton::setText() installs Alt plus the letter after the ampersand. The expected
    // shortcut is the bare letter, so it has to be set after the text, or the text would overwrite
    // it.
    QCOMPARE(button->shortcut(), QKeySequence(shortcut));
    QCOMPARE(button->toolTip(), QStringLiteral("Hilfe"));
    QVERIFY(button->isFlat());
    QCOMPARE(button->iconSize(), QSize(40, 25));
    // A command without a picture of its own may have an empty icon; the others must have found
    // their file.
    QVERIFY(!button->icon().isNull() || image == QLatin1String("blank.png"));
    QCOMPARE(menu.buttonGroup()->id(button), 4);
    // The width counts the characters of the raw text, spaces and ampersand included. With an
    // average width of 8 pixels "Beenden" needs 7 * 8 + 100 = 156, and " Ja " needs 4 * 8 + 100 =
    // 132.
    QCOMPARE(button->minimumWidth(), int(text.size()) * button->fontMetrics().averageCharWidth() + 100);

    Action* action = menu.getAction(actionName);
    QCOMPARE(action->name(), actionName);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->comment(), QStringLiteral("Hilfe"));
    QCOMPARE(action->image(), image);
    QCOMPARE(menu.actions(), QList<Action*>{action});
}

// The name is put in lower case, ä, ö, ü and ß become ae, oe, ue and ss, and ".png" is added.
void TestRingMenu::iconFileName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "Beenden" << "beenden.png";
    QTest::newRow("oe") << "Löschen" << "loeschen.png";
    QTest::newRow("ue and upper case umlaut") << "Übernahme" << "uebernahme.png";
    QTest::newRow("ae") << "Ändern" << "aendern.png";
    QTest::newRow("sz") << "Maß" << "mass.png";
    // The ampersand is passed through, so a text with a mnemonic inside gives a name that contains
    // it.
    QTest::newRow("mnemonic stays, umlaut before it") << "Lö&schen" << "loe&schen.png";
}

void TestRingMenu::iconFileName()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(RingMenu::iconFileName(text), expected);
}

void TestRingMenu::clickTriggersAction()
{
    QWidget form;
    RingMenu menu(QString(), &form);
    QPushButton* button = menu.createButton(1, QStringLiteral("Suchen"), QString());
    // One spy sits on the action and one on the menu, so the test sees both ends of the path from
    // a click to the relayed signal.
    QSignalSpy triggered(menu.getAction(QStringLiteral("suchen")), &QAction::triggered);
    QSignalSpy relayed(&menu, &RingMenu::actionTriggered);
    button->click();
    QCOMPARE(triggered.count(), 0); // the menu is disabled until its form enables it
    menu.setEnabled(true);
    button->click();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(relayed.count(), 1);
}

void TestRingMenu::getActionFallsBackToEmptyAction()
{
    QWidget form;
    RingMenu menu(QString(), &form);
    menu.createButton(1, QStringLiteral("Suchen"), QString());
    Action* none = menu.getAction(QStringLiteral("gibtsnicht"));
    QVERIFY(none);
    QVERIFY(none->name().isEmpty());
    QVERIFY(!menu.actions().contains(none));
}

void TestRingMenu::hideAndShowByName()
{
    QWidget form;
    RingMenu menu(QString(), &form);
    QPushButton* a = menu.createButton(1, QStringLiteral("Sp&eichern"), QString());
    QPushButton* b = menu.createButton(2, QStringLiteral("Beenden"), QString());
    QPushButton* exit = menu.createButton(3, QStringLiteral("fgl_exit_menu"), QString());
    // The name matches although the button's text has an ampersand inside. isHidden() reads the
    // button's own state; isVisible() would be false throughout, as the form is never shown.
    menu.hideButton(QStringLiteral("Speichern"));
    QVERIFY(a->isHidden());
    QVERIFY(!b->isHidden());
    // An unknown name must leave the other buttons as they are.
    menu.hideButton(QStringLiteral("Unbekannt"));
    QVERIFY(!b->isHidden());
    menu.showButton(QStringLiteral("Speichern"));
    QVERIFY(!a->isHidden());

    // The word for all commands is accepted in either case. Hiding covers fgl_exit_menu too, but
    // showing all again leaves that one hidden.
    menu.hideButton(QStringLiteral("_ALL_"));
    QVERIFY(a->isHidden() && b->isHidden() && exit->isHidden());
    menu.showButton(QStringLiteral("_all_"));
    QVERIFY(!a->isHidden() && !b->isHidden());
    QVERIFY(exit->isHidden());
}

void TestRingMenu::hideAllDisablesWhenStyleSaysDisable()
{
    QWidget form;
    // The style sheet writes the hideButtons property through Qt's qproperty- syntax, so a skin
    // can choose between hiding and disabling.
    form.setStyleSheet(QStringLiteral("RingMenu { qproperty-hideButtons: \"disable\" } \n"));
    auto* menu = new RingMenu(QString(), &form, QString(), &form);
    QPushButton* a = menu->createButton(1, QStringLiteral("Suchen"), QString());
    QPushButton* exit = menu->createButton(2, QStringLiteral("fgl_exit_menu"), QString());
    // A button counts as enabled only if its parents are, so without this the isEnabled() checks
    // below would be false whatever showButton() did.
    menu->setEnabled(true);
    // Style sheet properties are applied when a widget is polished, normally on first show.
    // Forcing it here makes the setting take effect while the form stays unshown.
    menu->ensurePolished();
    QVERIFY(!menu->hidesButtons());
    QCOMPARE(menu->property("hideButtons").toString(), QStringLiteral("disable"));

    menu->hideButton(QStringLiteral("_all_"));
    QVERIFY(!a->isHidden() && !exit->isHidden());
    QVERIFY(!a->isEnabled() && !exit->isEnabled());
    menu->showButton(QStringLiteral("_all_"));
    QVERIFY(a->isEnabled());
    // As with hiding, the exit command is left out when all commands are given back.
    QVERIFY(!exit->isEnabled());

    menu->setHideButtons(QStringLiteral("hide"));
    QVERIFY(menu->hidesButtons());
}

// createAction() makes a command with a button that stays hidden, even when all are shown again.
// The button still counts in buttons(), so positions in that list include it, and its text gets no
// ampersand.
void TestRingMenu::invisibleCommandStaysInvisible()
{
    QWidget form;
    RingMenu menu(QString(), &form);
    QPushButton* visible = menu.createButton(1, QStringLiteral("Suchen"), QString());
    QPushButton* invisible = menu.createAction(2, QStringLiteral("Drucken"));
    QVERIFY(invisible->isHidden());
    QCOMPARE(invisible->text(), QStringLiteral("Drucken"));
    QCOMPARE(menu.getAction(QStringLiteral("drucken"))->image(), QStringLiteral("blank.png"));
    QCOMPARE(menu.buttons(), (QList<QAbstractButton*>{visible, invisible}));
    menu.hideButton(QStringLiteral("_all_"));
    menu.showButton(QStringLiteral("_all_"));
    QVERIFY(!visible->isHidden());
    QVERIFY(invisible->isHidden());
}

void TestRingMenu::menuStyleNoneHidesMenu()
{
    QWidget form;
    auto* menu = new RingMenu(QString(), &form, QString(), &form);
    menu->show();
    // Styles other than "none" must not touch a menu that is already shown; "none" hides it.
    menu->setMenuStyle(QStringLiteral("other"));
    QVERIFY(!menu->isHidden());
    menu->setMenuStyle(QStringLiteral("none"));
    QVERIFY(menu->isHidden());
}

// The mapping runs crosswise: Qt::Vertical lays the buttons out from left to right, Qt::Horizontal
// from top to bottom, which is also the starting state.
void TestRingMenu::orientation()
{
    QWidget form;
    RingMenu menu(QString(), &form);
    auto* layout = qobject_cast<QBoxLayout*>(menu.layout());
    QVERIFY(layout);
    QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
    menu.setOrientation(Qt::Vertical);
    QCOMPARE(layout->direction(), QBoxLayout::LeftToRight);
    menu.setOrientation(Qt::Horizontal);
    QCOMPARE(layout->direction(), QBoxLayout::TopToBottom);
}

void TestRingMenu::arrowsWrapAmongVisibleButtons()
{
    auto w = shownMenu({QStringLiteral("Erster"), QStringLiteral("Zweiter"), QStringLiteral("Dritter"),
                        QStringLiteral("Vierter")});
    const QList<QAbstractButton*> b = w->menu->buttons();
    // With the fourth button hidden the ring is b[0], b[1], b[2], so the wrap must skip b[3] in
    // both directions.
    w->menu->hideButton(QStringLiteral("Vierter"));
    b[0]->setFocus();
    QVERIFY(b[0]->hasFocus());
    QTest::keyClick(b[0], Qt::Key_Down);
    QVERIFY(b[1]->hasFocus());
    // The current text is the command that received the key, not the one the focus moved on to.
    // Down on "Erster" therefore leaves "Erster" current while "Zweiter" has the focus.
    QCOMPARE(w->menu->currentText(), QStringLiteral("Erster"));
    QTest::keyClick(b[1], Qt::Key_Down);
    QTest::keyClick(b[2], Qt::Key_Down);
    QVERIFY2(b[0]->hasFocus(), "Down past the last shown button wraps to the first");
    QTest::keyClick(b[0], Qt::Key_Up);
    QVERIFY2(b[2]->hasFocus(), "Up before the first button wraps to the last shown one");
    QCOMPARE(w->menu->currentText(), QStringLiteral("Erster"));
}

void TestRingMenu::returnClicksFocusedButton()
{
    auto w = shownMenu({QStringLiteral("Erster"), QStringLiteral("Zweiter")});
    const QList<QAbstractButton*> b = w->menu->buttons();
    QSignalSpy first(b[0], &QAbstractButton::clicked);
    QSignalSpy second(b[1], &QAbstractButton::clicked);
    b[1]->setFocus();
    // Return and the keypad's Enter both click the focused button. The count is polled because the
    // click may come after the key event has been handled.
    QTest::keyClick(b[1], Qt::Key_Return);
    QTRY_COMPARE(second.count(), 1);
    QTest::keyClick(b[1], Qt::Key_Enter);
    QTRY_COMPARE(second.count(), 2);
    QCOMPARE(first.count(), 0);
    QCOMPARE(w->menu->currentText(), QStringLiteral("Zweiter"));
}

void TestRingMenu::letterShortcutChoosesCommand()
{
    auto w = shownMenu({QStringLiteral("Anzeigen"), QStringLiteral("Beenden")});
    QSignalSpy triggered(w->menu->getAction(QStringLiteral("beenden")), &QAction::triggered);
    w->menu->buttons().first()->setFocus();
    // The key goes to "Anzeigen" but must choose "Beenden", first as a bare letter and then with
    // Alt.
    QTest::keyClick(w->menu->buttons().first(), Qt::Key_B);
    QTRY_COMPARE(triggered.count(), 1);
    QTest::keyClick(w->menu->buttons().first(), Qt::Key_B, Qt::AltModifier);
    QTRY_COMPARE(triggered.count(), 2);
}

void TestRingMenu::selectButtonFocusesLater()
{
    auto w = shownMenu({QStringLiteral("Anzeigen"), QStringLiteral("Beenden")});
    const QList<QAbstractButton*> b = w->menu->buttons();
    b[0]->setFocus();
    w->menu->selectButton(QStringLiteral("Beenden"));
    // The focus moves only once the event loop runs, so right after the call the old button still
    // has it.
    QVERIFY(b[0]->hasFocus());
    QTRY_VERIFY(b[1]->hasFocus());
    w->menu->selectButton(QStringLiteral("Unbekannt"));
    // Lets a wrongly queued focus change arrive, so that the check below would notice it.
    QTest::qWait(20);
    QVERIFY(b[1]->hasFocus());
}

void TestRingMenu::selectedCommandIsRemembered()
{
    auto w = shownMenu({QStringLiteral("Anzeigen"), QStringLiteral("Neu"), QStringLiteral("Beenden")});
    const QList<QAbstractButton*> b = w->menu->buttons();
    b[0]->setFocus();
    QTest::keyClick(b[0], Qt::Key_X); // a key that chooses nothing still marks the command it hit
    QCOMPARE(w->menu->currentText(), QStringLiteral("Anzeigen"));
    w->menu->selectButton(QStringLiteral("Beenden"));
    // The current text changes at once, ahead of the focus, so it can be passed straight back to
    // selectButton() below.
    QCOMPARE(w->menu->currentText(), QStringLiteral("Beenden"));
    // The focus given back to the remembered command must not undo the selection.
    w->menu->selectButton(w->menu->currentText());
    QTRY_VERIFY(b[2]->hasFocus());
    // Two focus changes are queued by now; the wait makes sure the later one does not move the
    // focus away again.
    QTest::qWait(20);
    QVERIFY(b[2]->hasFocus());
    w->menu->selectButton(QStringLiteral("Unbekannt"));
    QCOMPARE(w->menu->currentText(), QStringLiteral("Beenden"));
}

QTEST_MAIN(TestRingMenu)
#include "test_ringmenu.moc"
