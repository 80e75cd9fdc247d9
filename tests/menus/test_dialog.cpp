/*
 * Tests Dialog as a message window whose buttons are tied to actions, and whose closing depends on
 * the form behind it. FakeForm plays that form: it supplies a state number and records the
 * commands and events the dialog sends. Depending on the state, close() is refused and turned into
 * a click, a command or an event, or it goes through. A dialog deletes itself when closed, so
 * tests with one on the stack switch that attribute off, while the close tests allocate it and
 * watch it through a QPointer.
 */
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/menuowner.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

// A form window as far as a dialog sees one.
class FakeForm : public QWidget, public MenuOwner {
public:
    // Selects the branch the dialog takes on close: the menu tests keep 1, the input test goes
    // through 2 to 5, and 0 lets the dialog close.
    int state = 1;
    // Commands and events are recorded separately in order of arrival, so a test can also prove
    // that nothing was sent by finding a list empty.
    QStringList commands;
    QStringList events;
    int menuOwnerState() const override { return state; }
    void menuOwnerCommand(const QString& command) override { commands << command; }
    void menuOwnerEvent(const QString& event) override { events << event; }
};

class TestDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void buttonCarriesActionShortcutAndIcon();
    void createActionIsHiddenAndUnconnected();
    void getActionScansByLowerCaseName();
    void hideAndShowByName();
    void actionsOnlyOfEnabledButtons();
    void returnClicksFocusedButtonAndEscapeIsIgnored();
    void closeInMenuClicksExitButton_data();
    void closeInMenuClicksExitButton();
    void closeInMenuWithoutExitButtonSendsExitMenu();
    void closeInInputSendsInterrupt();
    void closeWithoutFormOrWhileClosingPasses();
    void noticeDialogApi();
};

void TestDialog::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestDialog::buttonCarriesActionShortcutAndIcon()
{
    Dialog dialog(QStringLiteral("Frage"), QStringLiteral("Wirklich?"), QStringLiteral("dialog"), QStringLiteral("question"));
    QPushButton* button = dialog.createButton(3, QStringLiteral(" Ja "), QStringLiteral("Ja, weiter"), QStringLiteral("ok.png"));
    QCOMPARE(button->text(), QStringLiteral("Ja"));
    // With no shortcut argument to createButton(), the first letter of the trimmed text becomes
    // the key, here J for Ja.
    QCOMPARE(button->shortcut(), QKeySequence(QStringLiteral("J")));
    QCOMPARE(button->iconSize(), QSize(40, 25));
    // The number passed to createButton() becomes the id in the button group.
    QCOMPARE(dialog.buttonGroup()->id(button), 3);
    QCOMPARE(dialog.windowModality(), Qt::WindowModal);
    QVERIFY(dialog.testAttribute(Qt::WA_DeleteOnClose));
    // This dialog lives on the stack. If a close deleted it, it would be destroyed a second time
    // at the end of the scope.
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);

    // The action's name is the button text in lower case, while its own text keeps the capital.
    Action* action = dialog.getAction(QStringLiteral("ja"));
    QCOMPARE(action->name(), QStringLiteral("ja"));
    QCOMPARE(action->text(), QStringLiteral("Ja"));
    QCOMPARE(action->comment(), QStringLiteral("Ja, weiter"));
    QCOMPARE(action->image(), QStringLiteral("ok.png"));

    QSignalSpy triggered(action, &QAction::triggered);
    QSignalSpy relayed(&dialog, &Dialog::actionTriggered);
    button->click();
    QCOMPARE(triggered.count(), 1);
    QCOMPARE(relayed.count(), 1);
    // The relayed signal carries the action itself, so a receiver can tell which button was used.
    QCOMPARE(relayed.first().first().value<Action*>(), action);
}

// createAction() makes a button that only carries an action: it is hidden, and a click on it does
// not reach the action. The action still works when triggered directly.
void TestDialog::createActionIsHiddenAndUnconnected()
{
    Dialog dialog(QStringLiteral("T"), QString(), QString(), QString());
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QPushButton* button = dialog.createAction(7, QStringLiteral("Drucken"));
    QVERIFY(button->isHidden());
    QCOMPARE(button->shortcut(), QKeySequence(QStringLiteral("D")));
    Action* action = dialog.getAction(QStringLiteral("drucken"));
    // No image was passed, so the action gets the blank picture as its default.
    QCOMPARE(action->image(), QStringLiteral("blank.png"));
    QSignalSpy triggered(action, &QAction::triggered);
    button->click();
    QCOMPARE(triggered.count(), 0);
    action->trigger();
    QCOMPARE(triggered.count(), 1);
}

void TestDialog::getActionScansByLowerCaseName()
{
    Dialog dialog(QStringLiteral("T"), QString(), QString(), QString());
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.createButton(1, QStringLiteral("Ok"), QString(), QString());
    dialog.createButton(2, QStringLiteral("Abbrechen"), QString(), QString());
    // The argument is compared without regard to case: ABBRECHEN finds the action named after the
    // button Abbrechen.
    QCOMPARE(dialog.getAction(QStringLiteral("ABBRECHEN"))->text(), QStringLiteral("Abbrechen"));
    // An unknown name gives a disabled action with an empty name, not null.
    Action* none = dialog.getAction(QStringLiteral("nichts"));
    QVERIFY(none);
    QVERIFY(none->name().isEmpty());
    QVERIFY(!none->isEnabled());
}

void TestDialog::hideAndShowByName()
{
    Dialog dialog(QStringLiteral("T"), QString(), QString(), QString());
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QPushButton* ja = dialog.createButton(1, QStringLiteral("Ja"), QString(), QString());
    QPushButton* nein = dialog.createButton(2, QStringLiteral("Nein"), QString(), QString());
    dialog.show();
    dialog.hideButton(QStringLiteral("Ja"));
    QVERIFY(ja->isHidden());
    QVERIFY(!nein->isHidden());
    // A text that matches no button must leave the others as they are.
    dialog.hideButton(QStringLiteral("Unbekannt"));
    QVERIFY(!nein->isHidden());
    dialog.showButton(QStringLiteral("Ja"));
    QVERIFY(!ja->isHidden());
}

void TestDialog::actionsOnlyOfEnabledButtons()
{
    Dialog dialog(QStringLiteral("T"), QString(), QString(), QString());
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    dialog.createButton(1, QStringLiteral("Ja"), QString(), QString());
    QPushButton* nein = dialog.createButton(2, QStringLiteral("Nein"), QString(), QString());
    // The list follows the button's state, so disabling Nein removes its action although the
    // button still exists.
    nein->setEnabled(false);
    const QList<Action*> list = dialog.actions();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list.first()->name(), QStringLiteral("ja"));
}

void TestDialog::returnClicksFocusedButtonAndEscapeIsIgnored()
{
    Dialog dialog(QStringLiteral("T"), QString(), QString(), QString());
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QPushButton* ja = dialog.createButton(1, QStringLiteral("Ja"), QString(), QString());
    QPushButton* nein = dialog.createButton(2, QStringLiteral("Nein"), QString(), QString());
    dialog.show();
    // Focus and key events need a window that is really on screen, so the test waits before it
    // sets the focus.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.activateWindow();
    // The focus goes to the second button on purpose. If Return went to the first one instead, the
    // spies would show it.
    nein->setFocus();
    QSignalSpy jaClicked(ja, &QPushButton::clicked);
    QSignalSpy neinClicked(nein, &QPushButton::clicked);
    QTest::keyClick(nein, Qt::Key_Return);
    QTRY_COMPARE(neinClicked.count(), 1);
    QCOMPARE(jaClicked.count(), 0);

    QTest::keyClick(nein, Qt::Key_Escape);
    // Escape closes a plain QDialog. It is sent to the focused button and to the dialog itself,
    // and neither way may close this one.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(dialog.isVisible());
}

// The second column is the zero-based index of the button that must be clicked when the dialog is
// closed.
void TestDialog::closeInMenuClicksExitButton_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("clicked");
    QTest::newRow("Beenden") << QStringList{"Anzeigen", "Beenden"} << 1;
    // Both texts count as exits, and the first in creation order wins, so index 0 is clicked and
    // Abbruch is not.
    QTest::newRow("first of two exits") << QStringList{"Nein", "Abbruch"} << 0;
    QTest::newRow("Cancel") << QStringList{"Ok", "Cancel", "Weiter"} << 1;
    QTest::newRow("Ende") << QStringList{"Ende"} << 0;
}

void TestDialog::closeInMenuClicksExitButton()
{
    QFETCH(QStringList, texts);
    QFETCH(int, clicked);
    FakeForm form;
    // The delete-on-close attribute stays on here, so the pointer would become null if the close
    // went through.
    QPointer<Dialog> dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &form);
    QList<QSignalSpy*> spies;
    for (int i = 0; i < texts.size(); ++i)
        spies << new QSignalSpy(dialog->createButton(i + 1, texts.at(i), QString(), QString()), &QPushButton::clicked);
    dialog->show();
    // The close request is refused and answered with a click on the exit button; the dialog itself
    // has to survive.
    QVERIFY(!dialog->close());
    QVERIFY(dialog);
    // The click may arrive after close() has returned, so the counts are polled. Each button other
    // than the expected one must stay at 0.
    for (int i = 0; i < spies.size(); ++i)
        QTRY_COMPARE(spies.at(i)->count(), i == clicked ? 1 : 0);
    QVERIFY(form.commands.isEmpty());
    qDeleteAll(spies);
}

void TestDialog::closeInMenuWithoutExitButtonSendsExitMenu()
{
    FakeForm form;
    QPointer<Dialog> dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &form);
    dialog->createButton(1, QStringLiteral("Anzeigen"), QString(), QString());
    // "Ende" must match exactly, a longer text is an ordinary command.
    dialog->createButton(2, QStringLiteral("Ende gut"), QString(), QString());
    dialog->show();
    QVERIFY(!dialog->close());
    // With no exit text among the buttons, the form receives exactly one command in place of a
    // click.
    QCOMPARE(form.commands, QStringList{QStringLiteral("fgl_exit_menu")});
    QVERIFY(dialog->isVisible());
}

void TestDialog::closeInInputSendsInterrupt()
{
    // A new form and dialog for each state keep the recorded lists from adding up. The dialog is a
    // child of the form and goes with it at the end of the pass.
    for (int state : {2, 3, 4, 5}) {
        FakeForm form;
        form.state = state;
        QPointer<Dialog> dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &form);
        dialog->createButton(1, QStringLiteral("Beenden"), QString(), QString());
        dialog->show();
        QVERIFY(!dialog->close());
        // Although a Beenden button exists, the form gets an event here, and no command.
        QCOMPARE(form.events, QStringList{QStringLiteral("INTERRUPT")});
        QVERIFY(form.commands.isEmpty());
    }
}

void TestDialog::closeWithoutFormOrWhileClosingPasses()
{
    FakeForm form;
    QPointer<Dialog> dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &form);
    dialog->createButton(1, QStringLiteral("Beenden"), QString(), QString());
    dialog->show();
    // The flag outranks the form's state: with state 1 and an exit button present, the close would
    // otherwise be refused.
    dialog->setClosing(true);
    QVERIFY(dialog->close());
    QTRY_VERIFY(!dialog); // deleted on close
    QVERIFY(form.commands.isEmpty());

    // State 0 lets the close through without the flag. The pointer can be reused, because the
    // first dialog is already gone.
    form.state = 0;
    dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &form);
    dialog->show();
    QVERIFY(dialog->close());

    // The parent is a plain widget without the MenuOwner interface, so there is no state to ask
    // for and the close goes through.
    QWidget plain;
    dialog = new Dialog(QStringLiteral("T"), QString(), QString(), QString(), &plain);
    dialog->show();
    QVERIFY(dialog->close());
}

void TestDialog::noticeDialogApi()
{
    Dialog dialog(QStringLiteral("Error"), QStringLiteral("first"), QStringLiteral("dialog"), QStringLiteral("stop"));
    dialog.setAttribute(Qt::WA_DeleteOnClose, false);
    QPushButton* ok = dialog.createButton(1, QStringLiteral("OK"), QStringLiteral("OK"), QStringLiteral("ok.png"));
    QCOMPARE(dialog.messageText(), QStringLiteral("first"));
    dialog.setMessageText(QStringLiteral("second"));
    QCOMPARE(dialog.messageText(), QStringLiteral("second"));
    dialog.applySkin();
    // The check is made on a button created before applySkin(), and it compares only the border
    // image, so other style rules can change without breaking it.
    QVERIFY(ok->styleSheet().contains(QStringLiteral("border-image: url(pics:QUENDA_9_knopf_menu_inaktiv.png)")));
    QVERIFY(dialog.autoFillBackground());
}

QTEST_MAIN(TestDialog)
#include "test_dialog.moc"
