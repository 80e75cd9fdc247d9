// The rules of a running statement, without a widget: which registered event a user's event stands
// for, what ending a statement leaves running, where Tab and Backtab lead, which field events a move
// raises, which cells may hold the cursor, what an INPUT ARRAY may do with its rows, how its
// counters follow, and what the window's event queue keeps through the statements' lives.
#include "forms/statement/fieldmoves.h"
#include "forms/statement/statement.h"

#include <QtTest>

using Nwt::FieldMoves;
using Nwt::MoveField;
using Nwt::Statement;
using Nwt::StatementStack;

namespace {

// Builds both sides of a match: registered events carry an id, while events raised by the user are
// passed with an empty one.
Fgl::Event fglEvent(int type, const QString& id, const QString& attribute, const QString& extra = QString())
{
    return Fgl::Event { type, id, attribute, extra };
}

// Fields written as one letter each: e enabled, d disabled, h hidden; named a, b, c, ...
QList<MoveField> fieldsOf(const QString& kinds)
{
    QList<MoveField> fields;
    for (int i = 0; i < kinds.size(); ++i) {
        MoveField field;
        // Index 1 gives the names "b" and "rec.b", so a field can be found by its plain or its
        // qualified name.
        field.names = QStringList { QString(QChar(u'a' + i)), QStringLiteral("rec.") + QChar(u'a' + i) };
        // A hidden field counts as enabled, so a move that skips it does so because of the hidden
        // flag alone.
        field.enabled = kinds.at(i) != u'd';
        field.hidden = kinds.at(i) == u'h';
        fields.append(field);
    }
    return fields;
}

// "1" editable, "0" read-only or hidden, one per column.
QList<bool> columnsOf(const QString& flags)
{
    // "0101" becomes false, true, false, true; the position in the string is the column index.
    QList<bool> columns;
    for (const QChar c : flags)
        columns.append(c == u'1');
    return columns;
}

// A statement with BEFORE FIELD ("Ba", "Bb", ...) and AFTER FIELD ("Aa", ...) for n fields.
Statement withFieldEvents(int n)
{
    // The attributes are the bare letters that fieldsOf() gives as first names, which is what lets
    // FieldMoves find these events. With n = 2 the ids are Ba, Aa, Bb and Ab.
    Statement statement(Statement::Input);
    for (int i = 0; i < n; ++i) {
        const QString name(QChar(u'a' + i));
        statement.registerEvent(fglEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("B") + name, name));
        statement.registerEvent(fglEvent(Fgl::AFTER_FIELD_EVENT, QStringLiteral("A") + name, name));
    }
    return statement;
}

} // namespace

// Each rule is a data function with one row per case and a test function of the same name without
// "_data" that Qt Test runs once for every row. State is built anew in each run, so rows do not
// depend on one another.
class TestStatement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void matchesRegisteredEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QStringList>("fieldNames");
        // An empty id in this column means that no registered event may be found.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("resultExtra");

        // The incoming event is an action, yet it has to find the menu command registered as
        // "weiter" in lower case.
        QTest::newRow("menu command chosen as an action, in any case") << int(Fgl::ACTION_EVENT) << "Weiter" << ""
                                                                       << QStringList() << "2" << "";
        // The program registered the key by the number 3004, and the user's event names it "f5".
        // The match has to bring both forms together to return id 50.
        QTest::newRow("ON KEY by its key name") << int(Fgl::ACTION_EVENT) << "f5" << "" << QStringList() << "50" << "";
        // The registered event has no extra text, so the "name" in the result can only come from
        // the incoming event.
        QTest::newRow("ON ACTION keeps the field it came from") << int(Fgl::ACTION_EVENT) << "lookup" << "name"
                                                                << QStringList() << "60" << "name";
        // "accept" is registered with id -1, and still the match has to come back empty.
        QTest::newRow("built-in accept is the window's, not the program's")
            << int(Fgl::ACTION_EVENT) << "accept" << "" << QStringList() << "" << "";
        // With field names given, the event's own attribute does not count: "ignored" fits
        // nothing, while the second name in the list leads to id 7.
        QTest::newRow("BEFORE FIELD by the field's second name")
            << int(Fgl::BEFORE_FIELD_EVENT) << "ignored" << "" << QStringList { "name", "kunde.name" } << "7" << "";
        // Without field names the event's own attribute is compared instead.
        QTest::newRow("AFTER FIELD by the incoming attribute")
            << int(Fgl::AFTER_FIELD_EVENT) << "kunde.name" << "" << QStringList() << "8" << "";
        // An AFTER FIELD is registered, but for kunde.name; the kind alone is not enough for field
        // events.
        QTest::newRow("AFTER FIELD of another field") << int(Fgl::AFTER_FIELD_EVENT) << "ort" << ""
                                                      << QStringList { "ort" } << "" << "";
        // Row events have no attribute to compare, so the kind alone decides.
        QTest::newRow("BEFORE ROW by its kind") << int(Fgl::BEFORE_ROW_EVENT) << "" << "" << QStringList() << "9" << "";
        // Only BEFORE ROW is registered, and it must not answer for the other row event.
        QTest::newRow("AFTER ROW not registered") << int(Fgl::AFTER_ROW_EVENT) << "" << "" << QStringList() << "" << "";
        QTest::newRow("unknown kind") << 13 << "" << "" << QStringList() << "" << "";
    }

    void matchesRegisteredEvents()
    {
        QFETCH(int, type);
        QFETCH(QString, attribute);
        QFETCH(QString, extra);
        QFETCH(QStringList, fieldNames);
        QFETCH(QString, id);
        QFETCH(QString, resultExtra);
        Statement statement(Statement::Input);
        statement.registerEvent(fglEvent(Fgl::ACTION_EVENT, "-1", "accept"));
        statement.registerEvent(fglEvent(Fgl::MENU_COMMAND_EVENT, "2", "weiter"));
        statement.registerEvent(fglEvent(Fgl::KEY_EVENT, "50", "3004"));
        statement.registerEvent(fglEvent(Fgl::ACTION_EVENT, "60", "lookup"));
        statement.registerEvent(fglEvent(Fgl::BEFORE_FIELD_EVENT, "7", "kunde.name"));
        statement.registerEvent(fglEvent(Fgl::AFTER_FIELD_EVENT, "8", "kunde.name"));
        statement.registerEvent(fglEvent(Fgl::BEFORE_ROW_EVENT, "9", ""));
        const Fgl::Event found = statement.match(fglEvent(type, QString(), attribute, extra), fieldNames);
        QCOMPARE(found.id, id);
        QCOMPARE(found.extra, resultExtra);
    }

    void registeringAgainReplacesTheId()
    {
        Statement statement(Statement::Input);
        statement.registerEvent(fglEvent(Fgl::KEY_EVENT, "50", "3004"));
        statement.registerEvent(fglEvent(Fgl::KEY_EVENT, "51", "3004"));
        // Kind and attribute together identify a registration. The second one takes the place of
        // the first, so the list stays at one entry and the newer id is returned.
        QCOMPARE(statement.events().size(), 1);
        QCOMPARE(statement.match(fglEvent(Fgl::KEY_EVENT, QString(), "f5")).id, QStringLiteral("51"));
    }

    // A MENU runs a statement; however that statement ends, the MENU's commands answer again.
    void endingAStatementLeavesTheMenuItsCommands_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("freed");
        QTest::addColumn<QList<int>>("left");
        QTest::newRow("INPUT") << int(Statement::Input) << int(Statement::Input) << QList<int> { Statement::Menu };
        QTest::newRow("CONSTRUCT") << int(Statement::Construct) << int(Statement::Construct)
                                   << QList<int> { Statement::Menu };
        QTest::newRow("DISPLAY ARRAY") << int(Statement::DisplayArray) << int(Statement::DisplayArray)
                                       << QList<int> { Statement::Menu };
        QTest::newRow("INPUT ARRAY") << int(Statement::InputArray) << int(Statement::InputArray)
                                     << QList<int> { Statement::Menu };
        // The row where the two kinds differ: nothing may be removed, and the running INPUT ARRAY
        // has to go on answering.
        QTest::newRow("a FREE of a kind that does not run")
            << int(Statement::InputArray) << int(Statement::Construct)
            << QList<int> { Statement::Menu, Statement::InputArray };
    }

    void endingAStatementLeavesTheMenuItsCommands()
    {
        QFETCH(int, kind);
        QFETCH(int, freed);
        QFETCH(QList<int>, left);
        StatementStack stack;
        // The MENU goes in first and lies below the statement under test. current() refers to the
        // newest statement, so each registration has to follow its own push.
        stack.push(Statement::Menu);
        stack.current().registerEvent(fglEvent(Fgl::MENU_COMMAND_EVENT, "2", "view"));
        stack.push(kind);
        stack.current().registerEvent(fglEvent(Fgl::ACTION_EVENT, "-1", "accept"));
        stack.current().registerEvent(fglEvent(Fgl::KEY_EVENT, "50", "3004"));
        // Only the topmost statement is asked: while another one runs above the MENU, "view" finds
        // nothing.
        QCOMPARE(stack.current().match(fglEvent(Fgl::ACTION_EVENT, QString(), "view")).id, QString());
        // drop() reports whether it ended a statement, which here is true just when the freed kind
        // is the one that runs.
        QCOMPARE(stack.drop(freed), freed == kind);
        QCOMPARE(stack.kinds(), left);
        // The two checks below mirror each other. With the MENU on top, "view" gives 2 and the key
        // is gone with its statement; after a refused drop the key still gives 50 and "view"
        // nothing.
        const bool menuRuns = stack.top() == Statement::Menu;
        QCOMPARE(stack.current().match(fglEvent(Fgl::ACTION_EVENT, QString(), "view")).id,
            menuRuns ? QStringLiteral("2") : QString());
        QCOMPARE(stack.current().match(fglEvent(Fgl::KEY_EVENT, QString(), "f5")).id,
            menuRuns ? QString() : QStringLiteral("50"));
    }

    void nextField_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("current");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("accepts");
        QTest::addColumn<bool>("leavesLast");
        QTest::newRow("to the next field") << "eee" << 0 << false << 1 << false << false;
        // From index 0 the move passes the disabled field 1 and the hidden field 2 and lands on 3.
        QTest::newRow("over a disabled and a hidden field") << "edhe" << 0 << false << 3 << false << false;
        // A target of -1 means that no field is entered; here it comes with the wish to accept the
        // input.
        QTest::newRow("from the last field without WRAP: accept") << "eee" << 2 << false << -1 << true << false;
        // leavesLast is set when the move goes round from the end to the start, in addition to an
        // ordinary target.
        QTest::newRow("from the last field with WRAP: round") << "eee" << 2 << true << 0 << false << true;
        // Going round starts at index 0 but skips it as disabled, so the target is 1.
        QTest::newRow("round over a disabled first field") << "dee" << 2 << true << 1 << false << true;
        // An index of -1 stands for no current field, and the search begins at index 0.
        QTest::newRow("no field yet: the first") << "eee" << -1 << false << 0 << false << false;
        // Field 1 is the last that can hold the cursor but not the last in the list, so the move
        // finds no target and does not accept either.
        QTest::newRow("nothing after it can hold the cursor") << "eed" << 1 << false << -1 << false << false;
    }

    void nextField()
    {
        QFETCH(QString, fields);
        QFETCH(int, current);
        QFETCH(bool, wrap);
        QFETCH(int, target);
        QFETCH(bool, accepts);
        QFETCH(bool, leavesLast);
        const Nwt::NextFieldMove move = FieldMoves::next(fieldsOf(fields), current, wrap, true);
        QCOMPARE(move.target, target);
        QCOMPARE(move.accepts, accepts);
        QCOMPARE(move.leavesLast, leavesLast);
    }

    void nextFieldOutsideFieldInputNeverAccepts()
    {
        // The same position as in the accepting row of nextField_data(), last of three without
        // WRAP. Only the final argument differs, and it alone turns accepting off.
        QVERIFY(!FieldMoves::next(fieldsOf("eee"), 2, false, false).accepts);
    }

    void previousField_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("target");
        QTest::newRow("to the field before") << "eee" << 2 << 1;
        QTest::newRow("over a hidden field") << "ehe" << 2 << 0;
        // Going back from the first field leads to the last one; unlike next(), previous() takes
        // no wrap flag.
        QTest::newRow("from the first: the last") << "eee" << 0 << 2;
        // Both other fields are disabled, so going round would only come back to field 0. The
        // result is -1, not the field itself.
        QTest::newRow("never to a first field from behind") << "edd" << 0 << -1;
    }

    void previousField()
    {
        QFETCH(QString, fields);
        QFETCH(int, current);
        QFETCH(int, target);
        QCOMPARE(FieldMoves::previous(fieldsOf(fields), current), target);
    }

    // Move from field A to field F with or without events under WRAP: the events raised, in order.
    void moveEvents_data()
    {
        QTest::addColumn<int>("fieldCount");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("target");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<bool>("sendEvents");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("Tab: leave a, enter b") << 4 << 0 << 1 << false << true << QStringList { "Aa", "Bb" };
        // A forward jump passes through the fields between: a is left, b is entered and left, then
        // c is entered.
        QTest::newRow("jump forward over b")
            << 4 << 0 << 2 << false << true << QStringList { "Aa", "Bb", "Ab", "Bc" };
        QTest::newRow("back one field") << 4 << 2 << 1 << false << true << QStringList { "Ac", "Bb" };
        // With current and target the same, the field is left but not entered again, so there is
        // no "Bb".
        QTest::newRow("back to itself raises its AFTER FIELD")
            << 4 << 1 << 1 << false << true << QStringList { "Ab" };
        // Both the AFTER FIELD of a and the events of the skipped b are left out.
        QTest::newRow("without events: only the target's BEFORE FIELD")
            << 4 << 0 << 2 << false << false << QStringList { "Bc" };
        // There is nothing to leave and no way to walk, so the fields before d raise nothing
        // although d is the fourth.
        QTest::newRow("no current field") << 4 << -1 << 3 << false << true << QStringList { "Bd" };
        // From a to d it is three steps forward but one step back round the start. The short way
        // is taken, so b and c raise nothing.
        QTest::newRow("long way forward under WRAP goes round the start")
            << 4 << 0 << 3 << true << true << QStringList { "Aa", "Bd" };
        // The mirror image: three steps back, but one step forward round the end.
        QTest::newRow("long way back under WRAP goes round the end")
            << 4 << 3 << 0 << true << true << QStringList { "Ad", "Ba" };
    }

    void moveEvents()
    {
        QFETCH(int, fieldCount);
        QFETCH(int, current);
        QFETCH(int, target);
        QFETCH(bool, wrap);
        QFETCH(bool, sendEvents);
        QFETCH(QStringList, ids);
        const Statement statement = withFieldEvents(fieldCount);
        QStringList raised;
        // All fields are enabled and visible here, so the ids depend only on the two positions and
        // the flags.
        const QList<Fgl::Event> events
            = FieldMoves::events(statement, fieldsOf(QString(fieldCount, u'e')), current, target, wrap, sendEvents);
        for (const Fgl::Event& e : events)
            raised << e.id;
        QCOMPARE(raised, ids);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("landing");
        QTest::addColumn<int>("next");
        QTest::addColumn<int>("previous");
        QTest::newRow("all editable") << "111" << 1 << 1 << 2 << 0;
        // Column 2 is read-only. The landing column is 1, the first editable one from the left,
        // although column 3 is just as near; next and previous search from the clicked column and
        // give 3 and 1.
        QTest::newRow("a click on a read-only cell lands on the first editable") << "0101" << 2 << 1 << 3 << 1;
        // -1 says that the row has no further editable column; the search does not start again at
        // column 0.
        QTest::newRow("last editable column of the row") << "110" << 1 << 1 << -1 << 0;
        // Starting from a read-only column is allowed: the next editable one is 1, and to the left
        // there is none.
        QTest::newRow("read-only first column") << "011" << 0 << 1 << 1 << -1;
        QTest::newRow("nothing editable") << "000" << 1 << -1 << -1 << -1;
    }

    void cells()
    {
        QFETCH(QString, columns);
        QFETCH(int, column);
        QFETCH(int, landing);
        QFETCH(int, next);
        QFETCH(int, previous);
        const QList<bool> editable = columnsOf(columns);
        QCOMPARE(FieldMoves::landingColumn(editable, column), landing);
        QCOMPARE(FieldMoves::nextEditableColumn(editable, column), next);
        QCOMPARE(FieldMoves::previousEditableColumn(editable, column), previous);
    }

    void arrayRules_data()
    {
        QTest::addColumn<bool>("allowInsert");
        QTest::addColumn<bool>("allowDelete");
        QTest::addColumn<int>("maxArrSize");
        QTest::addColumn<int>("arrCount");
        QTest::addColumn<bool>("mayInsert");
        QTest::addColumn<bool>("mayDelete");
        QTest::newRow("both allowed") << true << true << 10 << 3 << true << true;
        QTest::newRow("ALLOWINSERT off") << false << true << 10 << 3 << false << true;
        QTest::newRow("ALLOWDELETE off") << true << false << 10 << 3 << true << false;
        // An insert needs a count below the maximum, and 3 is not below 3. Deleting does not
        // depend on the maximum.
        QTest::newRow("MAXARRSIZE reached") << true << true << 3 << 3 << false << true;
        QTest::newRow("no rows to delete") << true << true << 10 << 0 << true << false;
        // In ArrayRules a maximum of 0 means no limit, so 500 rows still allow an insert.
        // ArrayCounts keeps a separate flag for this.
        QTest::newRow("no MAXARRSIZE given") << true << true << 0 << 500 << true << true;
    }

    void arrayRules()
    {
        QFETCH(bool, allowInsert);
        QFETCH(bool, allowDelete);
        QFETCH(int, maxArrSize);
        QFETCH(int, arrCount);
        QFETCH(bool, mayInsert);
        QFETCH(bool, mayDelete);
        // Set by position, so the values have to follow the order of the members: insert, delete,
        // maximum.
        const Nwt::ArrayRules rules { allowInsert, allowDelete, maxArrSize };
        QCOMPARE(rules.mayInsert(arrCount), mayInsert);
        QCOMPARE(rules.mayDelete(arrCount), mayDelete);
    }

    // The window's queue of matched events through the statements' lives, as a script: "push K" and
    // "drop K" start and end a statement of kind K, "free K" is the program's FREE, "add X" queues an
    // event with id X ("-" for one without id), "take" answers the oldest. The queue left,
    // the ids taken, and how often an event found the queue empty (a waiting runtime is answered).
    void eventQueue_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("taken");
        QTest::addColumn<int>("wakeups");
        QTest::addColumn<bool>("pending");
        // Only the first event finds the queue empty, hence one wakeup for three events.
        QTest::newRow("events wait in the order raised") << "add 1, add 2, add 3" << "1 2 3" << "" << 1 << true;
        // Taking 1 leaves 2 in the queue, so adding 3 does not wake anyone again.
        QTest::newRow("the oldest is answered first") << "add 1, add 2, take, add 3" << "2 3" << "1" << 1 << true;
        // A take from an empty queue gives an event with an empty id. The ids "", "1" and ""
        // joined by a comma and a space make the expected text.
        QTest::newRow("an empty queue answers with no event") << "take, add 1, take, take" << "" << ", 1, " << 1 << false;
        QTest::newRow("a queue emptied and filled again wakes again") << "add 1, take, add 2" << "2" << "1" << 2 << true;
        // The event at the end decides what counts as pending: 1 is still waiting, but the last
        // event has no id.
        QTest::newRow("an event without id last is not pending") << "add 1, add -" << "1 -" << "" << 1 << false;
        // drop ends the statement without touching the queue, in contrast to the free rows below.
        QTest::newRow("ending a statement leaves the queue")
            << "push 1, add 1, push 5, add 2, drop 5" << "1 2" << "" << 1 << true;
        // The queue belongs to the whole stack, so event 1, raised before the second statement
        // began, is forgotten too.
        QTest::newRow("FREE forgets the events of every statement")
            << "push 1, add 1, push 5, add 2, free 5" << "" << "" << 1 << false;
        QTest::newRow("FREE of a statement not running forgets them too")
            << "push 1, add 1, free 2" << "" << "" << 1 << false;
        QTest::newRow("FREE of no statement kind forgets them") << "push 1, add 1, free 0" << "" << "" << 1 << false;
        // Event 1 wakes, free empties the queue, and event 2 finds it empty and wakes again, which
        // makes two.
        QTest::newRow("events after FREE wait for the MENU") << "push 1, push 2, add 1, free 2, add 2" << "2" << ""
                                                             << 2 << true;
    }

    void eventQueue()
    {
        QFETCH(QString, script);
        QFETCH(QString, left);
        QFETCH(QString, taken);
        QFETCH(int, wakeups);
        QFETCH(bool, pending);
        StatementStack stack;
        QStringList takenIds;
        int woken = 0;
        // The separator is a comma followed by one space; without the space two steps would be
        // read as one.
        const QStringList steps = script.split(QStringLiteral(", "));
        for (const QString& step : steps) {
            const QString verb = step.section(u' ', 0, 0);
            // Everything after the first blank; for "take" this is empty and not used.
            const QString argument = step.section(u' ', 1);
            // The last branch takes every verb not named before it as "add", so a mistyped verb
            // would queue an event. append() returns true when the queue was empty before, and
            // that is counted as a wakeup.
            if (verb == QLatin1String("push"))
                stack.push(argument.toInt());
            else if (verb == QLatin1String("drop"))
                stack.drop(argument.toInt());
            else if (verb == QLatin1String("free"))
                stack.free(argument.toInt());
            else if (verb == QLatin1String("take"))
                takenIds << stack.queue().take().id;
            else if (stack.queue().append(fglEvent(Fgl::KEY_EVENT, argument == QLatin1String("-") ? QString() : argument,
                                                   QStringLiteral("f1"))))
                ++woken;
        }
        QStringList leftIds;
        // Events without an id are written as "-", the same sign the script uses, so they stay
        // visible in the joined text.
        for (const Fgl::Event& event : stack.queue().events())
            leftIds << (event.id.isEmpty() ? QStringLiteral("-") : event.id);
        QCOMPARE(leftIds.join(u' '), left);
        QCOMPARE(takenIds.join(QStringLiteral(", ")), taken);
        QCOMPARE(woken, wakeups);
        QCOMPARE(stack.queue().hasPending(), pending);
    }

    // What the user's row operations and moves make of the program's row count. "reach N": the
    // user moved into row N (0-based) of an INPUT ARRAY.
    void arrayCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("maxArrSize");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("newCount");
        QTest::newRow("insert below the maximum") << 3 << 10 << "insert" << 4;
        QTest::newRow("insert into an empty array") << 0 << 10 << "insert" << 1;
        QTest::newRow("insert at the maximum is refused") << 3 << 3 << "insert" << 3;
        // A refused insert leaves the count as it is; it is not cut down to the lowered maximum.
        QTest::newRow("insert beyond a lowered maximum is refused") << 5 << 3 << "insert" << 5;
        // Here 0 is a real limit, because the test marks the maximum as given.
        QTest::newRow("insert with a maximum of 0 is refused") << 0 << 0 << "insert" << 0;
        QTest::newRow("delete") << 3 << 10 << "delete" << 2;
        QTest::newRow("delete the last row") << 1 << 10 << "delete" << 0;
        QTest::newRow("delete from no rows stays at 0") << 0 << 10 << "delete" << 0;
        // Row numbers start at 0, so entering row 4 means that five rows exist.
        QTest::newRow("move into the row after the last") << 4 << 10 << "reach 4" << 5;
        // Row 2 would need only three rows; the count never shrinks through a move and stays at 4.
        QTest::newRow("move within the rows") << 4 << 10 << "reach 2" << 4;
        QTest::newRow("move into the first row of no rows") << 0 << 10 << "reach 0" << 1;
    }

    void arrayCount()
    {
        QFETCH(int, count);
        QFETCH(int, maxArrSize);
        QFETCH(QString, operation);
        QFETCH(int, newCount);
        Nwt::ArrayCounts counts;
        counts.count = count;
        counts.maxArrSize = maxArrSize;
        counts.maxArrSizeGiven = true;
        // No row expects -1, so a branch that failed to set the result would show.
        int result = -1;
        if (operation == QLatin1String("insert")) {
            result = counts.countAfterInsert();
            // Refusal and an unchanged count have to agree, so the expected flag is derived from
            // the two counts instead of having its own column.
            QCOMPARE(counts.insertRefused(), newCount == count);
        } else if (operation == QLatin1String("delete")) {
            result = counts.countAfterDelete();
        } else {
            result = counts.countReaching(operation.section(u' ', 1).toInt());
        }
        QCOMPARE(result, newCount);
    }

    // The rows a table holds for the counters, from the rows it holds now. A maximum of -1: the
    // program gave none.
    void rowsShown_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("pageSize");
        QTest::addColumn<int>("maxArrSize");
        QTest::addColumn<bool>("input");
        QTest::addColumn<int>("shown");
        QTest::newRow("display grows to the count") << 0 << 5 << 3 << 5 << false << 5;
        // A display cuts the table down to the count: of 8 rows the last 3 go.
        QTest::newRow("display drops rows beyond the count") << 8 << 5 << 3 << 5 << false << 5;
        // A count of 0 without a maximum leaves the table's rows alone, so 3 stay 3.
        QTest::newRow("display of no rows keeps its rows") << 3 << 0 << 3 << -1 << false << 3;
        // The same count of 0, but with a maximum given and no rows in the table, leads to one
        // row.
        QTest::newRow("display of no rows with a maximum shows one") << 0 << 0 << 3 << 10 << false << 1;
        // Unlike a display, an input does not take away rows beyond the count: 8 stay although
        // only 5 are counted.
        QTest::newRow("input keeps empty rows beyond the count") << 8 << 5 << 3 << 10 << true << 8;
        // The page of 6 is below the maximum of 10, so two empty rows are added to the four.
        QTest::newRow("input fills its page") << 4 << 4 << 6 << 10 << true << 6;
        // The count of 9 exceeds the page, and the page never limits the rows.
        QTest::newRow("input beyond its page") << 0 << 9 << 6 << 10 << true << 9;
        QTest::newRow("input of a one-row page") << 0 << 3 << 1 << 10 << true << 3;
        // Filling the page of 6 would go past the maximum of 4, so the two rows stay as they are.
        QTest::newRow("input page at least the maximum is not filled") << 2 << 2 << 6 << 4 << true << 2;
        // Filling the page needs a count above 0; an empty input starts with a single row instead
        // of six.
        QTest::newRow("input of no rows shows one") << 0 << 0 << 6 << 10 << true << 1;
        // Without a given maximum the page of 6 is not filled, in contrast to the otherwise equal
        // row with a maximum of 10.
        QTest::newRow("input without a maximum fills no page") << 4 << 4 << 6 << -1 << true << 4;
    }

    void rowsShown()
    {
        QFETCH(int, rows);
        QFETCH(int, count);
        QFETCH(int, pageSize);
        QFETCH(int, maxArrSize);
        QFETCH(bool, input);
        QFETCH(int, shown);
        Nwt::ArrayCounts counts;
        counts.count = count;
        // -1 is only a sign in the data rows: it clears the flag, and maxArrSize keeps its default
        // instead of taking the -1.
        counts.maxArrSizeGiven = maxArrSize >= 0;
        if (counts.maxArrSizeGiven)
            counts.maxArrSize = maxArrSize;
        QCOMPARE(counts.rowsShown(rows, pageSize, input), shown);
        // Applied twice, the rule changes nothing more: the rows it gives are the rows it keeps.
        QCOMPARE(counts.rowsShown(shown, pageSize, input), shown);
    }

    // Moving onto the last row of an INPUT ARRAY's table opens another, below the maximum size.
    void opensRowAfter_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("maxArrSize");
        QTest::addColumn<bool>("opens");
        // Rows are counted from 0, so row 2 is the last of three, and 3 is below the maximum of
        // 10.
        QTest::newRow("last of three rows") << 2 << 3 << 10 << true;
        QTest::newRow("a middle row") << 1 << 3 << 10 << false;
        // Row 0 is the last row here as well, yet being on the first row does not open another.
        QTest::newRow("the first row of a one-row array") << 0 << 1 << 10 << false;
        // Three rows already fill the maximum of 3; the next case, with a maximum of 4, has room
        // for exactly one more.
        QTest::newRow("at the maximum size") << 2 << 3 << 3 << false;
        QTest::newRow("one below the maximum size") << 2 << 3 << 4 << true;
    }

    void opensRowAfter()
    {
        QFETCH(int, row);
        QFETCH(int, rows);
        QFETCH(int, maxArrSize);
        QFETCH(bool, opens);
        Nwt::ArrayCounts counts;
        // The number of rows is passed as an argument, so neither count nor maxArrSizeGiven is set
        // for this rule.
        counts.maxArrSize = maxArrSize;
        QCOMPARE(counts.opensRowAfter(row, rows), opens);
    }
};

// Runs with a QCoreApplication instead of a QApplication, so no test in this class may create a
// widget.
QTEST_GUILESS_MAIN(TestStatement)
#include "test_statement.moc"
