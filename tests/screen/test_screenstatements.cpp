// Statements inside a MENU loop, as the command dispatcher runs them: the MENU's commands answer
// again after every statement is freed; NEXT FIELD, the row and tab commands, ALLOWINSERT,
// ALLOWDELETE and MAXARRSIZE, read-only cells and keys typed ahead in an INPUT ARRAY; a CONSTRUCT
// whose invalid date the user empties accepts again.
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/lineedit.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "menus/action.h"
#include "menus/ringmenu.h"
#include "screen/screenhandler.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Gives the ID attribute of the root element in a reply. A reply that is empty or does not parse
// has no root element, so the result is an empty string, never a crash.
QString replyId(const QVariant& reply)
{
    QDomDocument document;
    // A reply may span several lines; just the text before the first newline is parsed, since
    // anything after the root element would make the document malformed.
    document.setContent(reply.toString().section(QLatin1Char('\n'), 0, 0));
    return document.documentElement().attribute(QStringLiteral("ID"));
}

// A program with a MENU "Suchen" (1), "Beenden" (2) on the form "statements".
struct Program {
    ScreenHandler screen;
    // Declared after screen because members are initialised in declaration order and the spy needs
    // a constructed handler to connect to; it is also destroyed first.
    QSignalSpy replies { &screen, &ScreenOperations::fglFormResponse };

    // Brings the screen to the point where a MENU waits for the user: a placeholder window, then
    // the window whose form is loaded and displayed, then the MENU with its two commands. The
    // final waitForEvent() makes the commands answer, so a test can choose one straight away.
    Program(const QString& form = QStringLiteral("statements.xml"))
    {
        // The same number is passed as text to both createWindow() calls.
        screen.pid = 5;
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "5");
        screen.createWindow("w_stmt", QString(), 1, 1, 20, 80, "f_stmt", "5");
        screen.handleXMLForm("f_stmt", formXml(form), false);
        screen.displayForm("f_stmt");
        screen.startOrEndStatement("MENU", true, 0);
        screen.createMenu("Kunden", QString(), QString(), QString());
        screen.createMenuButton(1, "Suchen", QString(), {});
        screen.createMenuButton(2, "Beenden", QString(), {});
        screen.waitForEvent();
    }
    FglForm* form() const { return screen.currForm(); }
    // Looks the table up by object name on the current form, so the result is null on a form
    // without sr_pos. column() dereferences it unchecked and is meant for the array tests.
    TableView* table() const { return form()->findChild<TableView*>(QStringLiteral("sr_pos")); }
    int column() const { return table()->currentIndex().column(); }

    // The program starts a statement after the reply to a menu command: it is busy meanwhile.
    void startFields(const QString& kind, const QList<QStringList>& events = {})
    {
        form()->setServerWaiting(false);
        // The MENU was started with 0 as the last argument, a statement inside it with 1. The
        // tests pass the same 1 again when they free the statement.
        screen.startOrEndStatement(kind, true, 1);
        // As the runtime sends them: a CONSTRUCT starts from the fields' defaults.
        if (kind == QLatin1String("INPUT"))
            screen.setStatementOption(kind, QStringLiteral("WITHOUT_DEFAULTS"), 1);
        // Each event is a list of type, key or field, and reply ID, for example ONKEY_EVENT, 3004,
        // 50. value() yields an empty string for a missing entry, so a shorter list does not
        // assert.
        for (const QStringList& event : events)
            screen.setEvent(event.value(0), event.value(1), event.value(2));
        for (const QString name : { "name", "ort", "seit" })
            screen.setFieldEnabled(name, true, false, 0);
        // This list is the statement's own field order, which need not match the order in the
        // form.
        screen.setFieldOrder({ "name", "ort", "seit" });
        screen.setFieldFocus();
        screen.checkFglformState();
    }

    // Starts a DISPLAY ARRAY or INPUT ARRAY in the order options, events, record, rows. The caller
    // still has to call waitForEvent() before the user can act.
    void startArray(const QString& kind, const QList<QPair<QString, int>>& options = {},
        const QList<QStringList>& events = {}, int rows = 3)
    {
        form()->setServerWaiting(false);
        screen.startOrEndStatement(kind, true, 1);
        // Defaults for an array with room to grow: three rows of at most ten, with inserting and
        // deleting allowed.
        QList<QPair<QString, int>> all { { "ARRCOUNT", rows }, { "MAXARRSIZE", 10 }, { "ALLOWINSERT", 1 },
            { "ALLOWDELETE", 1 } };
        for (const auto& option : options) {
            // An option replaces the default of the same name, so { "MAXARRSIZE", 3 } turns 10
            // into 3. A name that is not among the defaults is dropped silently; add it to the
            // list above before using it in a test.
            for (auto& known : all) {
                if (known.first == option.first)
                    known.second = option.second;
            }
        }
        for (const auto& option : std::as_const(all))
            screen.setStatementOption(kind, option.first, option.second);
        for (const QStringList& event : events)
            screen.setEvent(event.value(0), event.value(1), event.value(2));
        // The last argument is true for INPUTARRAY and false for DISPLAYARRAY, the same record
        // serving both kinds.
        screen.setScreenRecordEnabled("sr_pos.*", true, kind == QLatin1String("INPUTARRAY"));
        // Row 0 gets "1", "Artikel 1", "2" and row 2 gets "3", "Artikel 3", "2". The count comes
        // from rows, so overriding ARRCOUNT through the options would not change how many rows are
        // filled.
        for (int r = 0; r < rows; ++r)
            screen.setArrayBuffer(r, { QString::number(r + 1), QStringLiteral("Artikel %1").arg(r + 1), "2" });
        screen.checkFglformState();
    }

    // The user chooses a command of the MENU; true when it left as the command's reply.
    QString chooseMenuCommand(const QString& text)
    {
        // The result is the ID of the reply, or an empty string when the command sent nothing. The
        // texts "touched" and "no such command" can match no expected ID, so a failed QCOMPARE
        // shows what went wrong.
        RingMenu* menu = form()->topMenu();
        // Without a top menu the list is empty, the loop is skipped and the answer is "no such
        // command".
        const QList<QAbstractButton*> buttons = menu ? menu->buttons() : QList<QAbstractButton*>();
        for (QAbstractButton* button : buttons) {
            // The ampersand marking the mnemonic is removed before comparing, so tests name a
            // command by its plain text. A button without an action cannot be triggered and is
            // passed over.
            if (QString(button->text()).remove(QLatin1Char('&')) == text && !button->actions().isEmpty()) {
                // Clearing here makes the first recorded reply the one this command caused. It
                // also discards earlier replies, so a test must check those before choosing a
                // command.
                replies.clear();
                button->actions().first()->trigger();
                if (replies.isEmpty())
                    return QString();
                QDomDocument reply;
                reply.setContent(replies.first().first().toString());
                // Nothing was typed in these tests: a MENU's reply must not say otherwise.
                if (reply.documentElement().attribute(QStringLiteral("BUFFERTOUCHED")) != QLatin1String("0"))
                    return QStringLiteral("touched");
                return replyId(replies.first().first());
            }
        }
        return QStringLiteral("no such command");
    }

    // Runs a form action by name as if the user had chosen it. QVERIFY2 returns from this helper
    // alone: the test is marked as failed, but its body goes on after the call.
    void trigger(const QString& name)
    {
        // A form may not define the action itself. It is then added with the form as its parent,
        // which also owns it, and checkFglformState() runs so that its enabled state is worked out
        // before the check below.
        if (!form()->formAction(name)) {
            form()->addFormAction(new Action(name, name, form()));
            screen.checkFglformState();
        }
        Action* action = form()->formAction(name);
        QVERIFY2(action && action->isEnabled(), qPrintable(name));
        action->trigger();
    }
};

} // namespace

// Each test builds its own Program, so no window, statement or reply carries over from one data
// row to the next. The settings directory is the one thing they share.
class TestScreenStatements : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before the first test constructs a Program, so that settings are directed to a
        // temporary directory, which is removed together with this object.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void menuAnswersAfterTheStatementIsFreed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("freeType");
        QTest::addColumn<QString>("ending");
        // Three endings times four kinds give twelve rows. "accept" and "cancel" are actions of
        // the user; "program" means the statement is freed without one.
        for (const QString ending : { "accept", "cancel", "program" }) {
            QTest::newRow(qPrintable("INPUT, " + ending)) << "INPUT" << "INPUT" << ending;
            QTest::newRow(qPrintable("CONSTRUCT, " + ending)) << "CONSTRUCT" << "CONSTRUCT" << ending;
            // The name used to free a statement can differ from the one that started it:
            // DISPLAYARRAY is ended as DISPLAY, hence the separate freeType column.
            QTest::newRow(qPrintable("DISPLAY ARRAY, " + ending)) << "DISPLAYARRAY" << "DISPLAY" << ending;
            QTest::newRow(qPrintable("INPUT ARRAY, " + ending)) << "INPUTARRAY" << "INPUTARRAY" << ending;
        }
    }

    void menuAnswersAfterTheStatementIsFreed()
    {
        QFETCH(QString, kind);
        QFETCH(QString, freeType);
        QFETCH(QString, ending);
        Program program;
        QCOMPARE(program.chooseMenuCommand("Suchen"), QStringLiteral("1"));
        // The second round starts the same statement again on the same form, which catches state
        // left behind by the first. The commands alternate: Beenden answers 2 in round 0, Suchen
        // answers 1 in round 1.
        for (int round = 0; round < 2; ++round) {
            if (kind.endsWith(QLatin1String("ARRAY")))
                program.startArray(kind, {}, { { "ONKEY_EVENT", "3004", "50" } });
            else
                program.startFields(kind, { { "ONKEY_EVENT", "3004", "50" } });
            // Drops whatever the start of the statement sent, so that the size check below counts
            // the ending alone.
            program.replies.clear();
            program.screen.waitForEvent();
            if (ending != QLatin1String("program")) {
                program.trigger(ending);
                QCOMPARE(program.replies.size(), 1);
                // The cancel action is reported to the program as INTERRUPT, not under its own
                // name.
                QCOMPARE(replyId(program.replies.first().first()),
                    ending == QLatin1String("accept") ? QStringLiteral("ACCEPT") : QStringLiteral("INTERRUPT"));
            }
            // The reply alone does not end the statement. It is the program that frees it, and the
            // following waitForEvent() hands control back to the MENU.
            program.screen.startOrEndStatement(freeType, false, 1);
            program.screen.waitForEvent();
            QCOMPARE(program.form()->state(), int(FglForm::Menu));
            QCOMPARE(program.chooseMenuCommand(round == 0 ? "Beenden" : "Suchen"), QString(round == 0 ? "2" : "1"));
        }
    }

    // Once the program has freed its INPUT ARRAY, the table is no longer edited: no cell editor is
    // left open and no cell is shown as the current one, however the statement ended.
    void anEndedInputArrayLeavesNoCellOpen_data()
    {
        QTest::addColumn<QString>("ending");
        for (const char* ending : { "accept", "cancel", "program" })
            QTest::newRow(ending) << QString::fromLatin1(ending);
    }

    void anEndedInputArrayLeavesNoCellOpen()
    {
        QFETCH(QString, ending);
        Program program;
        QCOMPARE(program.chooseMenuCommand("Suchen"), QStringLiteral("1"));
        program.startArray("INPUTARRAY");
        program.screen.waitForEvent();
        TableView* table = program.table();
        QVERIFY(table->currentIndex().isValid());
        // Establishes that an editor was open to begin with; otherwise the check for its absence
        // at the end would prove nothing.
        QVERIFY2(table->indexWidget(table->currentIndex()), "the statement opened no cell editor");
        if (ending != QLatin1String("program"))
            program.trigger(ending);
        program.screen.startOrEndStatement("INPUTARRAY", false, 1);
        program.screen.waitForEvent();
        // Retried while events are processed, because an item view may delete its editor later.
        // indexWidget() gives null for an invalid index too, so the table may either keep or lose
        // its current index.
        QTRY_VERIFY(!table->indexWidget(table->currentIndex()));
        QVERIFY(table->selectionModel()->selectedIndexes().isEmpty());
        QCOMPARE(program.chooseMenuCommand("Beenden"), QStringLiteral("2"));
    }

    // The user typed an unreadable date, then emptied the field: the query accepts again.
    void constructAcceptsOnceTheDateIsMendedOrEmptied_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("accepts");
        // The first text is entered and finished, then the second, and accepts tells whether the
        // query may leave with the second. An empty field counts as no condition and passes.
        QTest::newRow("emptied") << "32.13.20x" << "" << true;
        QTest::newRow("mended") << "32.13.20x" << "01.02.2020" << true;
        QTest::newRow("still wrong") << "32.13.20x" << "99.99" << false;
        // Two dates joined by a colon form a range, which a CONSTRUCT takes although it is not a
        // single date.
        QTest::newRow("a valid range") << "01.01.2020:02.02.2020" << "01.01.2020:02.02.2020" << true;
    }

    void constructAcceptsOnceTheDateIsMendedOrEmptied()
    {
        QFETCH(QString, typed);
        QFETCH(QString, then);
        QFETCH(bool, accepts);
        Program program;
        QCOMPARE(program.chooseMenuCommand("Suchen"), QStringLiteral("1"));
        program.startFields("CONSTRUCT");
        program.replies.clear();
        program.screen.waitForEvent();
        auto* seit = qobject_cast<LineEdit*>(program.form()->findFieldByName("seit"));
        QVERIFY(seit);
        seit->setText(typed);
        // Setting the text from code does not finish the edit, so the signal is emitted by hand to
        // stand for the user leaving the field. It is needed after both texts, as the first has to
        // be judged before it is mended.
        Q_EMIT seit->editingFinished();
        seit->setText(then);
        Q_EMIT seit->editingFinished();
        program.trigger("accept");
        // The accept action stays enabled even with a wrong date, as trigger() checks; the refusal
        // shows in the missing reply.
        QCOMPARE(program.replies.size(), accepts ? 1 : 0);
        if (accepts)
            QCOMPARE(replyId(program.replies.first().first()), QStringLiteral("ACCEPT"));
    }

    void arrayRulesAreObeyed_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("option");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("arrCount");
        // The array starts with three rows, so a permitted insert gives 4, a permitted delete
        // gives 2 and a refused operation leaves 3.
        QTest::newRow("insert allowed") << "insert" << "ALLOWINSERT" << 1 << 4;
        QTest::newRow("ALLOWINSERT off") << "insert" << "ALLOWINSERT" << 0 << 3;
        // Inserting is still allowed here, but three rows already fill the maximum of 3.
        QTest::newRow("MAXARRSIZE reached") << "insert" << "MAXARRSIZE" << 3 << 3;
        QTest::newRow("delete allowed") << "delete" << "ALLOWDELETE" << 1 << 2;
        QTest::newRow("ALLOWDELETE off") << "delete" << "ALLOWDELETE" << 0 << 3;
    }

    void arrayRulesAreObeyed()
    {
        QFETCH(QString, action);
        QFETCH(QString, option);
        QFETCH(int, value);
        QFETCH(int, arrCount);
        Program program;
        // Both events are registered so that a permitted operation has something to report.
        // Without them the reply check at the end could not tell a permitted operation from a
        // refused one.
        program.startArray("INPUTARRAY", { { option, value } },
            { { "BEFORE_INSERT_EVENT", "", "70" }, { "BEFORE_DELETE_EVENT", "", "71" } });
        program.screen.waitForEvent();
        program.replies.clear();
        program.trigger(action);
        QCOMPARE(program.form()->currentContext()->option("ARRCOUNT"), arrCount);
        // A refused operation tells the program nothing.
        QCOMPARE(program.replies.isEmpty(), arrCount == 3);
    }

    void rowAndTabCommands_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<int>("row");
        // Rows count from 0 and the cursor starts on the first, so one nextrow ends on 1.
        QTest::newRow("nextrow") << "INPUTARRAY" << QStringList { "nextrow" } << 1;
        // An input array shows a page of four rows, the last one empty for a new row.
        QTest::newRow("lastrow") << "INPUTARRAY" << QStringList { "lastrow" } << 3;
        QTest::newRow("nextrow at the last row stays") << "INPUTARRAY" << QStringList { "lastrow", "nextrow" } << 3;
        QTest::newRow("lastrow, prevrow") << "INPUTARRAY" << QStringList { "lastrow", "prevrow" } << 2;
        QTest::newRow("lastrow, firstrow") << "INPUTARRAY" << QStringList { "lastrow", "firstrow" } << 0;
        // A DISPLAY ARRAY has no empty row for input: with three rows the last is 2, so lastrow
        // followed by prevrow ends on 1, where the INPUT ARRAY ends on 2.
        QTest::newRow("display: nextrow twice") << "DISPLAYARRAY" << QStringList { "nextrow", "nextrow" } << 2;
        QTest::newRow("display: lastrow, prevrow") << "DISPLAYARRAY" << QStringList { "lastrow", "prevrow" } << 1;
    }

    void rowAndTabCommands()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, actions);
        QFETCH(int, row);
        Program program;
        // No more rows than the program may have: moving onto the last one opens no further row.
        program.startArray(kind, { { "MAXARRSIZE", 3 } });
        program.screen.waitForEvent();
        for (const QString& action : actions)
            program.trigger(action);
        QCOMPARE(program.table()->currentIndex().row(), row);
    }

    void tabCommandsTurnTheOutermostFolder()
    {
        Program program(QStringLiteral("customer.xml"));
        auto* folder = program.form()->findChild<QTabWidget*>();
        QVERIFY(folder && folder->count() >= 2);
        QCOMPARE(folder->currentIndex(), 0);
        // On the first page there is nothing before it, so the command has no effect.
        program.trigger("prevtab");
        QCOMPARE(folder->currentIndex(), 0);
        // Triggers once more than needed: with two pages the first nexttab reaches index 1 and the
        // second has to stay there.
        for (int i = 1; i <= folder->count(); ++i)
            program.trigger("nexttab");
        // No wrapping: the last page stays.
        QCOMPARE(folder->currentIndex(), folder->count() - 1);
        program.trigger("prevtab");
        QCOMPARE(folder->currentIndex(), folder->count() - 2);
    }

    // NEXT FIELD in an INPUT ARRAY, as after an AFTER FIELD check that sends the user back.
    void nextFieldInAnInputArray_data()
    {
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("replies");
        // Column 1 is artikel, where the cursor starts, and column 2 is menge.
        QTest::newRow("a named column") << QStringList { "menge" } << 2 << QStringList();
        QTest::newRow("a column with its record") << QStringList { "sr_pos.menge" } << 2 << QStringList();
        // A BEFORE FIELD event is registered for artikel alone. Going to menge therefore sends
        // nothing, and coming back to artikel sends 41.
        QTest::newRow("back to the column left, with its BEFORE FIELD")
            << QStringList { "menge", "artikel" } << 1 << QStringList { "41" };
        QTest::newRow("NEXT") << QStringList { "NEXT" } << 2 << QStringList();
        QTest::newRow("PREVIOUS from the second column") << QStringList { "menge", "PREVIOUS" } << 1
                                                          << QStringList { "41" };
    }

    void nextFieldInAnInputArray()
    {
        QFETCH(QStringList, targets);
        QFETCH(int, column);
        QFETCH(QStringList, replies);
        Program program;
        program.startArray("INPUTARRAY", {}, { { "BEFORE_FIELD_EVENT", "artikel", "41" } });
        program.screen.waitForEvent();
        QCOMPARE(program.column(), 1);
        // Entering artikel at the start may already have been reported; only the replies caused by
        // the targets are to be compared.
        program.replies.clear();
        for (const QString& target : targets) {
            // Each target gets its own waitForEvent(), so the second one is resolved from the
            // column the first one reached: menge first, then PREVIOUS leads from column 2 to 1.
            program.screen.setFieldFocus(target);
            program.screen.waitForEvent();
        }
        QCOMPARE(program.column(), column);
        QStringList ids;
        for (const QList<QVariant>& reply : std::as_const(program.replies))
            ids << replyId(reply.first());
        QCOMPARE(ids, replies);
    }

    void aClickOnAReadOnlyCellLandsOnTheFirstEditable()
    {
        Program program;
        program.startArray("INPUTARRAY");
        program.screen.waitForEvent();
        TableView* view = program.table();
        // The test depends on column 0 being read-only; if the form changed that, the redirection
        // below would have no cause.
        QVERIFY(view->isReadOnlyColumn(0));
        // Moves the current index without touching the selection, standing in for the click. The
        // row asked for is kept and just the column is changed, from 0 to 1.
        view->selectionModel()->setCurrentIndex(view->model()->index(2, 0), QItemSelectionModel::NoUpdate);
        QCOMPARE(view->currentIndex().row(), 2);
        QCOMPARE(view->currentIndex().column(), 1);
    }

    void theCursorDoesNotWaitOnAHiddenColumn()
    {
        Program program;
        program.startArray("INPUTARRAY");
        program.screen.waitForEvent();
        QCOMPARE(program.column(), 1);
        program.form()->setServerWaiting(false);
        // The user hid the column the cursor stands in while the runtime worked.
        program.table()->setColumnHidden(1, true);
        // Waiting again is the moment the cursor is checked: column 1 is hidden by now, so it
        // moves on to column 2.
        program.screen.waitForEvent();
        QCOMPARE(program.column(), 2);
    }

    // OPTIONS FIELD ORDER: Tab follows the form's order of the fields instead of the statement's.
    void optionsFieldOrder_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("replies");
        QTest::newRow("unconstrained: the statement's order") << "0" << "name" << QStringList();
        // In the form's order ort is the last of the two enabled fields. Moving on from it accepts
        // the INPUT, and the cursor stays where it was.
        QTest::newRow("constrained: the form's order, past its last field") << "1" << "ort"
                                                                           << QStringList { "ACCEPT" };
    }

    void optionsFieldOrder()
    {
        QFETCH(QString, value);
        QFETCH(QString, field);
        QFETCH(QStringList, replies);
        Program program;
        // Set before the statement starts, so that the INPUT begins with the chosen order.
        program.screen.setOptions("f", value);
        program.form()->setServerWaiting(false);
        program.screen.startOrEndStatement("INPUT", true, 1);
        for (const QString name : { "ort", "name" })
            program.screen.setFieldEnabled(name, true, false, 0);
        // Deliberately the reverse of the form's order, so that the two settings lead to different
        // results from the same starting field.
        program.screen.setFieldOrder({ "ort", "name" });
        program.screen.setFieldFocus();
        program.screen.checkFglformState();
        program.screen.waitForEvent();
        // The cast gives both sides the same pointer type, which QCOMPARE requires.
        QCOMPARE(static_cast<QObject*>(program.form()->currentField()), program.form()->findFieldByName("ort"));
        program.replies.clear();
        program.form()->moveToNextField(true);
        QCOMPARE(static_cast<QObject*>(program.form()->currentField()), program.form()->findFieldByName(field));
        QStringList ids;
        for (const QList<QVariant>& reply : std::as_const(program.replies))
            ids << replyId(reply.first());
        QCOMPARE(ids, replies);
    }

    // Keys typed while the runtime worked reach the cell editor in order: a Tab moves to the next
    // cell and the characters after it land there.
    void keysTypedAheadGoIntoTheCellEditor()
    {
        Program program;
        program.startArray("INPUTARRAY");
        program.screen.waitForEvent();
        QCOMPARE(program.column(), 1);
        // Marks the runtime as busy, the situation in which typed keys are buffered instead of
        // handled at once.
        program.form()->setServerWaiting(false);
        const auto typed = [&program](int key, const QString& text) {
            // The handler takes ownership of the event, since the key is delivered later than this
            // call.
            program.screen.bufferKey(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, text));
        };
        typed(Qt::Key_Tab, QString());
        typed(Qt::Key_7, QStringLiteral("7"));
        // The buffered keys are replayed here. The Tab has to open the editor in column 2 before
        // the 7 is delivered, or the digit would end up in column 1.
        program.screen.waitForEvent();
        QCOMPARE(program.column(), 2);
        auto* editor = qobject_cast<QLineEdit*>(program.table()->indexWidget(program.table()->currentIndex()));
        QVERIFY(editor);
        // The cell held "2" before. Testing for the digit alone passes whether typing replaces
        // that text or adds to it.
        QVERIFY2(editor->text().contains(QLatin1Char('7')), qPrintable(editor->text()));
    }
};

// Provides main() with an application object, which the widgets in these tests need. The moc file
// is included after it because the Q_OBJECT class is defined in this source file rather than in a
// header.
QTEST_MAIN(TestScreenStatements)
#include "test_screenstatements.moc"
