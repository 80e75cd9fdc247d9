// What the program tells and asks outside its forms, through the screen handler: error and message
// lines, the error dialog, message boxes and their replies, PROMPT windows, the progress window,
// the combo-box questions about the current form, and "Waiting for Server.".
#include "common/fileutils.h"
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/progresswindow.h"
#include "forms/prompt.h"
#include "forms/statusbar.h"
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "protocol/frontcalldispatcher.h"
#include "screen/screenhandler.h"
#include "screen/updatenotice.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QSignalSpy>
#include <QtTest>
#include <functional>

namespace {

// Sets pid before the first window is made and passes the same "7" to createWindow. That number
// comes back in the replies, which is why messageBoxAnswers looks for ENVELOPEID="7". The
// placeholder window alone does not count as a shown window: after this call an error opens a
// dialog and a message is dropped.
void startProgram(ScreenHandler& screen)
{
    screen.pid = 7;
    screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7");
}

// A shown window with a form and a MENU ("Suchen" 1, "Beenden" 2) waiting for the user.
FglForm* menuWindow(ScreenHandler& screen, const QString& form = QStringLiteral("customer.xml"))
{
    startProgram(screen);
    // The steps follow the order in which a program sends them: window, form description, display
    // of the form, start of the MENU statement, menu, its buttons, and waitForEvent last, once
    // everything the user can choose exists. Tests that count replies attach their spy after this
    // function or expect an exact list.
    screen.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "7");
    screen.handleXMLForm("f_kunden", formXml(form), false);
    screen.displayForm("f_kunden");
    screen.startOrEndStatement("MENU", true, 0);
    screen.createMenu("Kunden", QString(), QString(), QString());
    screen.createMenuButton(1, "Suchen", "Kunden suchen", {});
    screen.createMenuButton(2, "Beenden", "Programm beenden", {});
    screen.waitForEvent();
    return screen.currForm();
}

// Compares the full button text, mnemonic included, so callers ask for "&Suchen" although the
// button was created as "Suchen". A null form, a form without a top menu and an unknown text all
// give nullptr, which callers must check before clicking.
QAbstractButton* menuButton(FglForm* form, const QString& text)
{
    RingMenu* menu = form ? form->topMenu() : nullptr;
    const QList<QAbstractButton*> buttons = menu ? menu->buttons() : QList<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Takes the first argument of each recorded signal, in the order of emission. A call without
// arguments would give an empty string, because value(0) returns an invalid QVariant instead of
// failing.
QStringList replies(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& call : spy)
        texts << call.value(0).toString();
    return texts;
}

} // namespace

// The tests call the ScreenHandler as the program would, act as the user through the widgets it
// opens, and read the answers from a spy on fglFormResponse. A test that needs a handler builds
// its own, so no window or statement carries over to the next. QPointers show when a window is
// really destroyed: the handler may forget it at once while deletion waits for the event loop,
// hence QVERIFY for the handler's view and QTRY_VERIFY for the object.
class TestScreenMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot by its name, once, before the first test, so the search paths are
    // set before any form is loaded.
    void initTestCase() { Nwt::setPictureSearchPaths(); }

    void errorsBeforeTheFirstWindowShareOneDialog()
    {
        ScreenHandler screen;
        startProgram(screen);
        // An empty error text must not open a dialog.
        screen.displayError(QString());
        QVERIFY(!screen.errorDialog());
        screen.displayError("Datei fehlt");
        QPointer<Dialog> dialog = screen.errorDialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Error"));
        // While the dialog is open, another error reuses it: same object, and the new text
        // replaces the old one instead of being added to it.
        screen.displayError("Tabelle gesperrt");
        QCOMPARE(screen.errorDialog(), dialog.data());
        QCOMPARE(dialog->messageText(), QStringLiteral("Tabelle gesperrt"));
        // F12 is the OK button's key; the dialog goes and the next error opens a new one.
        dialog->activateWindow();
        // The key below is sent to the native window and not to a particular widget, so the dialog
        // has to be active first.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog->windowHandle(), Qt::Key_F12);
        // The handler lets go of the dialog immediately, but the object itself may live until the
        // event loop runs, so only the next check retries.
        QVERIFY(!screen.errorDialog());
        QTRY_VERIFY(!dialog);
        screen.displayError("noch ein Fehler");
        QVERIFY(screen.errorDialog());
        screen.errorDialog()->close();
    }

    void errorsAndMessagesOfAShownWindowGoToItsStatusLine()
    {
        ScreenHandler screen;
        FglForm* form = menuWindow(screen);
        QVERIFY(form && form->isVisible());
        // Blanks around the text are trimmed and one blank is put in front: "  Satz gesperrt " is
        // shown as " Satz gesperrt".
        screen.displayError("  Satz gesperrt ");
        QCOMPARE(form->statusBar()->messageLabel()->text(), QStringLiteral(" Satz gesperrt"));
        QCOMPARE(form->statusBar()->messageLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
        QVERIFY(!screen.errorDialog());
        screen.displayMessage("12 Kunden gefunden");
        QCOMPARE(form->statusBar()->messageLabel()->text(), QStringLiteral(" 12 Kunden gefunden"));
        // Errors and messages share one label, so a message has to set the colour back to black
        // after an error has turned it red.
        QCOMPARE(form->statusBar()->messageLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }

    void aMessageBeforeAnyWindowIsDropped()
    {
        ScreenHandler screen;
        startProgram(screen);
        // The expected warning must be registered before the call that logs it. It is also a
        // check: Qt Test fails the test if the warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Message not shown"));
        screen.displayMessage("Willkommen");
        QCOMPARE(screen.placeholderWindow()->statusBar()->messageLabel()->text(), QString());
    }

    // Buttons are separated by commas, words of the default by blanks. The case of the default
    // does not matter ("no" finds No, "RETRY" finds Retry), and the answer is in capitals either
    // way. In the click row the default is no, so the answer YES can only come from the click.
    void messageBoxAnswers_data()
    {
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("defaultButton");
        QTest::addColumn<QString>("press"); // "Return", or the text of a button to click
        QTest::addColumn<int>("reply");
        QTest::addColumn<QString>("answer"); // empty: no reply
        QTest::newRow("Return takes the default no") << "Yes,No"
                                                     << "no"
                                                     << "Return" << 1 << "NO";
        QTest::newRow("Return takes cancel, the later word") << "OK,Cancel"
                                                             << "OK Cancel"
                                                             << "Return" << 1 << "CANCEL";
        QTest::newRow("Return takes retry") << "Abort,Retry,Cancel"
                                            << "RETRY"
                                            << "Return" << 1 << "RETRY";
        QTest::newRow("a click on yes") << "Yes,No"
                                        << "no"
                                        << "&Yes" << 1 << "YES";
        QTest::newRow("no reply asked for") << "Ok"
                                            << "Ok"
                                            << "Return" << 0 << "";
    }

    void messageBoxAnswers()
    {
        QFETCH(QString, buttons);
        QFETCH(QString, defaultButton);
        QFETCH(QString, press);
        QFETCH(int, reply);
        QFETCH(QString, answer);
        ScreenHandler screen;
        menuWindow(screen);
        QSignalSpy sent(&screen, &ScreenOperations::fglFormResponse);
        // The call returns while the box is still open, which lets the test inspect it and press a
        // button. No reply may be sent before the user has chosen.
        screen.showMessageBox("Frage", "Wirklich?", "Question", buttons, defaultButton, reply);
        QPointer<QMessageBox> box = screen.messageBox();
        QVERIFY(box && box->isVisible());
        QCOMPARE(box->text(), QStringLiteral("Frage"));
        QCOMPARE(box->informativeText(), QStringLiteral("Wirklich?"));
        QCOMPARE(box->icon(), QMessageBox::Question);
        QVERIFY(sent.isEmpty());
        if (press == QLatin1String("Return")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else {
            const QList<QAbstractButton*> all = box->buttons();
            // If no button has the wanted text, nothing is clicked, the box stays open and the
            // wait below fails the row.
            for (QAbstractButton* button : all) {
                if (button->text() == press)
                    button->click();
            }
        }
        QTRY_VERIFY(!box);
        // Checked only after the box has gone, so a reply sent while it closes would be noticed.
        if (answer.isEmpty()) {
            QVERIFY(sent.isEmpty());
            return;
        }
        QCOMPARE(sent.size(), 1);
        const QString text = replies(sent).first();
        // The two lookaheads accept ID and ENVELOPEID in either order, and {2} allows no third
        // attribute. For NO, both <TRIGGERED ID="NO" ENVELOPEID="7"/> and the reverse order match.
        // The blank before ID in the first lookahead keeps it from matching the end of ENVELOPEID.
        QVERIFY2(QRegularExpression(QStringLiteral("^<TRIGGERED(?=[^>]* ID=\"%1\")(?=[^>]* ENVELOPEID=\"7\")"
                                                   "(?:\\s+\\w+=\"[^\"]*\"){2}/>$")
                                        .arg(answer))
                     .match(text)
                     .hasMatch(),
            qPrintable(text));
    }

    // The replies are compared as whole strings, line breaks and indentation included. Return and
    // Enter both confirm. An empty line is still an answer, with an empty SV element, while Escape
    // drops what was typed ("halb") and sends INTERRUPT without any SVS part.
    void promptAnswers_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("reply");
        QTest::newRow("typed and confirmed")
            << "Quartal 4" << int(Qt::Key_Return)
            << "<TRIGGERED ID=\"ACCEPT\">\n <SVS>\n  <SV>Quartal 4</SV>\n </SVS>\n</TRIGGERED>\n";
        QTest::newRow("empty line") << "" << int(Qt::Key_Enter)
                                    << "<TRIGGERED ID=\"ACCEPT\">\n <SVS>\n  <SV/>\n </SVS>\n</TRIGGERED>\n";
        QTest::newRow("escape interrupts") << "halb" << int(Qt::Key_Escape) << "<TRIGGERED ID=\"INTERRUPT\"/>\n";
    }

    void promptAnswers()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, reply);
        ScreenHandler screen;
        FglForm* form = menuWindow(screen);
        QSignalSpy sent(&screen, &ScreenOperations::fglFormResponse);
        // The PROMPT opens on top of a MENU that is already waiting, so this also tests that the
        // MENU survives the interruption.
        screen.createPrompt("Titel des Berichts:", 0, 0, QString());
        QPointer<Prompt> prompt = screen.prompt();
        QVERIFY(prompt && prompt->isVisible());
        QCOMPARE(prompt->label()->text(), QStringLiteral("Titel des Berichts:"));
        QTest::keyClicks(prompt->lineEdit(), typed);
        QTest::keyClick(prompt->lineEdit(), Qt::Key(key));
        // The answer is there as soon as the key has been handled; the prompt is not removed until
        // the program ends the statement.
        QCOMPARE(replies(sent), QStringList { reply });
        // The program ends the PROMPT: the window goes without a second answer, and the MENU it
        // interrupted still answers.
        screen.startOrEndStatement("PROMPT", false, 0);
        QVERIFY(!screen.prompt());
        QTRY_VERIFY(!prompt);
        QCOMPARE(sent.size(), 1);
        // The program has to wait for an event again before the user's next choice, just as
        // menuWindow does after building the MENU.
        screen.waitForEvent();
        QAbstractButton* search = menuButton(form, "&Suchen");
        QVERIFY(search);
        search->click();
        QTRY_COMPARE(sent.size(), 2);
        // 1 is the id menuWindow gave to "Suchen".
        QVERIFY2(replies(sent).last().contains("ID=\"1\""), qPrintable(replies(sent).last()));
    }

    void aPromptRemovedByTheProgramDoesNotAnswer()
    {
        ScreenHandler screen;
        menuWindow(screen);
        QSignalSpy sent(&screen, &ScreenOperations::fglFormResponse);
        screen.createPrompt("Drucker?", 0, 0, QString());
        QVERIFY(screen.prompt());
        // Here the program frees the PROMPT without the user having answered and without ending
        // the statement first. Closing the window this way must not count as an interrupt.
        screen.free("PROMPT");
        QVERIFY(!screen.prompt());
        // Runs the event loop for a moment, so that an answer sent late, during the deferred
        // closing, would still reach the spy.
        QTest::qWait(50);
        QVERIFY(sent.isEmpty());
        QVERIFY(screen.getCurrentContext());
    }

    void progressWindowIsCreatedAdvancedAndClosed()
    {
        ScreenHandler screen;
        menuWindow(screen);
        QSignalSpy sent(&screen, &ScreenOperations::fglFormResponse);
        // Without a window every operation is refused, and nothing appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no progress window"));
        screen.setProgressText(0, "x", 40);
        QCOMPARE(screen.isProgressWindowOpen(), 0);

        // Only creating the window is answered. The reply carries "0", and the calls that follow
        // pass 0 as their first argument.
        screen.createProgressWindow(1);
        QCOMPARE(replies(sent), QStringList { FrontCallDispatcher::asyncReply("0") });
        QPointer<ProgressWindow> progress = screen.progressWindow();
        QVERIFY(progress);
        QCOMPARE(screen.isProgressWindowOpen(), 1);
        screen.setProgressTitle(0, "Export");
        screen.setProgressText(0, "Kunden werden gelesen", 0);
        screen.setProgressVisible(0, true);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->windowTitle(), QStringLiteral("Export"));
        QVERIFY(!progress->showsBar());
        QVERIFY(!progress->animationLabel()->isHidden());

        // The value chooses the display: above 0, here 40, the bar replaces the animation; with 0
        // the animation comes back, even after the bar has been shown.
        screen.setProgressText(0, "Zeile 400 von 1000", 40);
        QVERIFY(progress->showsBar());
        QCOMPARE(progress->value(), 40);
        QVERIFY(progress->animationLabel()->isHidden());
        QCOMPARE(progress->text(), QStringLiteral("Zeile 400 von 1000"));
        screen.setProgressText(0, "Aufraeumen", 0);
        QVERIFY(!progress->showsBar());
        QVERIFY(!progress->animationLabel()->isHidden());

        // Hiding keeps the window and its object; only closeProgressWindow makes the handler
        // report 0 and lets the object be deleted.
        screen.setProgressVisible(0, false);
        QVERIFY(!progress->isVisible());
        screen.closeProgressWindow(0);
        QCOMPARE(screen.isProgressWindowOpen(), 0);
        QTRY_VERIFY(!progress);
        // Still just the reply to the creation: title, text, visibility and closing send nothing.
        QCOMPARE(sent.size(), 1);
    }

    void aSecondProgressWindowReplacesTheFirst()
    {
        ScreenHandler screen;
        menuWindow(screen);
        screen.createProgressWindow(0);
        QPointer<ProgressWindow> first = screen.progressWindow();
        screen.setProgressVisible(0, true);
        screen.createProgressWindow(0);
        // If the first window were already deleted, first.data() would be null and the check would
        // still demand that a new window exists.
        QVERIFY(screen.progressWindow() != first.data());
        QTRY_VERIFY(!first);
    }

    // Item numbers count from 1, but the index that is returned counts from 0: item 1 is "Rot",
    // while the index of "Gruen", the second item, is 1. A refused question still gets an answer,
    // -1 for numbers and an empty text for strings. Two results look like refusals but are not
    // logged: a text that differs only in case gives -1, and a combo box without a table gives an
    // empty name. Field 0 is a line edit, and field 99 does not exist.
    void comboBoxQuestions_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<int>("fieldId");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("refused"); // and logged
        QTest::newRow("count") << "count" << 3 << ""
                               << "2" << false;
        QTest::newRow("text of item 1") << "text" << 3 << "1"
                                        << "Rot" << false;
        QTest::newRow("name of item 2") << "name" << 3 << "2"
                                        << "g" << false;
        QTest::newRow("text beyond the items") << "text" << 3 << "9"
                                               << "" << true;
        QTest::newRow("index of the second text") << "index" << 3 << "Gruen"
                                                  << "1" << false;
        QTest::newRow("index is exact") << "index" << 3 << "gruen"
                                        << "-1" << false;
        QTest::newRow("column name") << "column" << 3 << ""
                                     << "combo" << false;
        QTest::newRow("table name (none)") << "table" << 3 << ""
                                           << "" << false;
        QTest::newRow("count of a line edit") << "count" << 0 << ""
                                              << "-1" << true;
        QTest::newRow("text of a line edit") << "text" << 0 << "1"
                                             << "" << true;
        QTest::newRow("index in a line edit") << "index" << 0 << "Rot"
                                              << "-1" << true;
        QTest::newRow("count of no field") << "count" << 99 << ""
                                           << "-1" << true;
        QTest::newRow("column of no field") << "column" << 99 << ""
                                            << "" << true;
    }

    void comboBoxQuestions()
    {
        QFETCH(QString, call);
        QFETCH(int, fieldId);
        QFETCH(QString, argument);
        QFETCH(QString, value);
        QFETCH(bool, refused);
        ScreenHandler screen;
        menuWindow(screen, "allwidgets.xml");
        QSignalSpy sent(&screen, &ScreenOperations::fglFormResponse);
        if (refused)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no combo box|no field|has no item"));
        // Maps the name in the data row to the call it stands for. The lambdas capture the fetched
        // values by reference and so must run within this function. A name missing here would
        // yield an empty std::function, which throws when called.
        const QHash<QString, std::function<void()>> calls {
            { "count", [&] { screen.comboBoxGetItemCount(fieldId); } },
            { "text", [&] { screen.comboBoxGetItemText(fieldId, argument.toInt()); } },
            { "name", [&] { screen.comboBoxGetItemName(fieldId, argument.toInt()); } },
            { "index", [&] { screen.comboBoxGetIndexOf(fieldId, argument); } },
            { "column", [&] { screen.comboBoxGetColumnName(fieldId); } },
            { "table", [&] { screen.comboBoxGetTableName(fieldId); } },
        };
        calls.value(call)();
        // Exactly one reply is expected in every row, refused or not, since the program is waiting
        // for it.
        QCOMPARE(replies(sent), QStringList { FrontCallDispatcher::asyncReply(value) });
    }

    void comboBoxIsFoundByNameAndChanged()
    {
        ScreenHandler screen;
        menuWindow(screen, "allwidgets.xml");
        QCOMPARE(screen.fieldIdByName("combo"), 3);
        // The name is found with or without its prefix; an unknown name gives -1.
        QCOMPARE(screen.fieldIdByName("f.combo"), 3);
        QCOMPARE(screen.fieldIdByName("gibtsnicht"), -1);
        QComboBox* combo = nullptr;
        const QList<QObject*> fields = screen.currForm()->fieldList();
        for (QObject* field : fields) {
            // A missing fieldId property would also read as 0, so this lookup is only reliable for
            // ids other than 0. If field 3 were not a combo box, the cast would give null and the
            // check after the loop would fail.
            if (field->property("fieldId").toInt() == 3)
                combo = qobject_cast<QComboBox*>(field);
        }
        QVERIFY(combo);
        // The new item goes to the end, at index 2 after "Rot" and "Gruen". Its name "b" is kept
        // as item data, and "Blau" is the visible text.
        screen.comboBoxAddItem(3, "b", "Blau");
        QCOMPARE(combo->count(), 3);
        QCOMPARE(combo->itemText(2), QStringLiteral("Blau"));
        QCOMPARE(combo->itemData(2).toString(), QStringLiteral("b"));
        // Items are removed by their visible text, not by name. The others move up, so "Gruen" is
        // now at index 0. A text that is not in the list only logs a warning and leaves the count
        // at 2.
        screen.comboBoxRemoveItem(3, "Rot");
        QCOMPARE(combo->count(), 2);
        QCOMPARE(combo->itemText(0), QStringLiteral("Gruen"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("has no item"));
        screen.comboBoxRemoveItem(3, "Lila");
        QCOMPARE(combo->count(), 2);
        // A line edit is left alone.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is no combo box"));
        screen.comboBoxClear(0);
        screen.comboBoxClear(3);
        QCOMPARE(combo->count(), 0);
        QCOMPARE(combo->currentText(), QString());
    }

    void updateNoticeStaysOnTopUntilConfirmed()
    {
        // The notice needs no ScreenHandler and no window of the program; the returned dialog is
        // the only handle the test has on it.
        QPointer<Dialog> notice = UpdateNotice::show();
        QVERIFY(notice && notice->isVisible());
        QCOMPARE(notice->windowTitle(), QStringLiteral("NWT Update"));
        QCOMPARE(notice->messageText(), QStringLiteral("NWT update available. Windows 7 or higher needed."));
        QVERIFY(notice->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(notice->pos(), QPoint(600, 400));
        QCOMPARE(notice->buttons().size(), 1);
        QCOMPARE(notice->buttons().first()->text(), QStringLiteral("Ok"));
        notice->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(notice));
        // Same key as in the error dialog, again sent to the window, so the notice must be active
        // before.
        QTest::keyClick(notice->windowHandle(), Qt::Key_F12);
        QTRY_VERIFY(!notice);
    }

    void waitingIndicatorAfterFiveSecondsUntilTheNextEnvelope()
    {
        ScreenHandler screen;
        FglForm* form = menuWindow(screen);
        StatusBar* bar = form->statusBar();
        // A reply arms the timer.
        QAbstractButton* search = menuButton(form, "&Suchen");
        QVERIFY(search);
        search->click();
        QTRY_VERIFY(screen.protocolTimerArmed());
        // Stops one second short of the timeout to show that the text does not come early. The
        // next check then allows 2.5 seconds, of which about one is the rest of the timeout and
        // the remainder is slack for a slow machine.
        QTest::qWait(ScreenHandler::kProtocolTimeoutMs - 1000);
        QCOMPARE(bar->messageWithIconText(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(bar->messageWithIconText(), ScreenHandler::waitingText(), 2500);
        QVERIFY(bar->messageWithIconAnimated());
        // Once per wait: a later timeout adds nothing.
        screen.protocolTimeout();
        // protocolTimeout() was called by hand here, as if the timer had fired a second time
        // during the same wait.
        QCOMPARE(bar->messageWithIconText(), ScreenHandler::waitingText());
        // Stopping ends the whole wait: the text, its animation and the timer all go together.
        screen.stopProtocolTimer();
        QCOMPARE(bar->messageWithIconText(), QString());
        QVERIFY(!bar->messageWithIconAnimated());
        QVERIFY(!screen.protocolTimerArmed());

        // An envelope within the five seconds: nothing is shown at all.
        screen.startProtocolTimer();
        QTest::qWait(2000);
        screen.stopProtocolTimer();
        // Waits a full timeout counted from the stop. A timer still running since the start would
        // have fired by then, two seconds before this wait is over.
        QTest::qWait(ScreenHandler::kProtocolTimeoutMs);
        QCOMPARE(bar->messageWithIconText(), QString());

        // The next wait shows it again.
        screen.startProtocolTimer();
        // Shows that stopping also resets the once-per-wait rule; otherwise the text would not
        // appear a second time.
        QTRY_COMPARE_WITH_TIMEOUT(
            bar->messageWithIconText(), ScreenHandler::waitingText(), ScreenHandler::kProtocolTimeoutMs + 1500);
    }
};

QTEST_MAIN(TestScreenMessages)
#include "test_screenmessages.moc"
