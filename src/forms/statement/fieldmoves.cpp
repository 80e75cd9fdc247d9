/*
 * Works out cursor moves on plain lists of fields and columns, changing nothing itself. next and
 * previous choose a target index, and events lists what a move to a given target raises. Those are
 * separate steps, so events takes any valid target, even one that cannot hold the cursor. The
 * column functions apply similar searches to one array row and use -1 for no result.
 */
#include "forms/statement/fieldmoves.h"

namespace Nwt {

NextFieldMove FieldMoves::next(const QList<MoveField>& fields, int current, bool wrap, bool fieldInput)
{
    NextFieldMove move;
    const int n = int(fields.size());
    if (n == 0)
        return move;
    const bool atLast = current == n - 1;
    if (!wrap && atLast) {
        move.accepts = fieldInput;
        return move;
    }
    // With no current field (-1) the search starts at index 0. It does not go round, even under
    // wrap: if no later field can hold the cursor, target stays -1.
    if (current < 0 || current < n - 1) {
        for (int i = current + 1; i < n; ++i) {
            if (fields.at(i).canHoldCursor()) {
                move.target = i;
                break;
            }
        }
        return move;
    }
    // Round from the last field to the first that can hold the cursor.
    move.leavesLast = true;
    // The last field is not a candidate for its own wrap. If no other can hold the cursor, target
    // stays -1 with leavesLast set.
    for (int i = 0; i < n - 1; ++i) {
        if (fields.at(i).canHoldCursor()) {
            move.target = i;
            break;
        }
    }
    return move;
}

int FieldMoves::previous(const QList<MoveField>& fields, int current)
{
    for (int i = current - 1; i >= 0; --i) {
        if (fields.at(i).canHoldCursor())
            return i;
    }
    // Going round needs no WRAP here: from field 0 of 4 the search starts at 3. It can also come
    // back to the current field when that alone qualifies.
    for (int i = int(fields.size()) - 1; i >= 1; --i) {
        if (fields.at(i).canHoldCursor())
            return i;
    }
    return -1;
}

QList<Fgl::Event> FieldMoves::events(
    const Statement& statement, const QList<MoveField>& fields, int current, int target, bool wrap, bool sendEvents)
{
    QList<Fgl::Event> collected;
    // Adds at most one event per call, and nothing when the statement has none for that type and
    // field.
    const auto collect = [&](int type, int at) {
        if (const Fgl::Event* event = statement.fieldEvent(type, fields.at(at).names))
            collected.append(*event);
    };
    const int n = int(fields.size());
    if (target < 0 || target >= n)
        return collected;
    if (current < 0 || current >= n || !sendEvents) {
        for (const Fgl::Event& event : statement.events()) {
            if (event.type == Fgl::BEFORE_FIELD_EVENT && fields.at(target).names.contains(event.attribute))
                collected.append(event);
        }
        return collected;
    }
    // A forward walk raises each field's BEFORE FIELD on arrival and its AFTER FIELD on leaving;
    // the ends only where the walk includes them.
    const auto forward = [&](int a, int b, bool first, bool last) {
        for (int i = a; i <= b; ++i) {
            if (i != a || first)
                collect(Fgl::BEFORE_FIELD_EVENT, i);
            if (i != b || last)
                collect(Fgl::AFTER_FIELD_EVENT, i);
        }
    };
    // Going back, only the field the cursor leaves raises its AFTER FIELD.
    const auto backward = [&](int a, int b, bool first, bool last) {
        for (int i = a; i >= b; --i) {
            if (i != a || first)
                collect(Fgl::BEFORE_FIELD_EVENT, i);
            if (i == current && (i != b || last))
                collect(Fgl::AFTER_FIELD_EVENT, i);
        }
    };
    // Half the list separates short moves from long ones. A distance of exactly half is long going
    // forward but short going back: with 6 fields under wrap, 0 to 3 goes round and 3 to 0 runs
    // straight.
    const int half = n / 2;
    if (target > current) {
        if (half > target - current || !wrap) {
            // From 1 to 3 this raises AFTER 1, BEFORE 2, AFTER 2, BEFORE 3.
            forward(current, target, false, false);
        } else {
            // With 6 fields, 0 to 4 raises AFTER 0, BEFORE 5, BEFORE 4.
            backward(current, 0, false, true);
            backward(n - 1, target, true, false);
        }
    } else if (half >= current - target || !wrap) {
        // sendEvents is true here because of the guard above. It matters when target equals
        // current: the move then raises that field's AFTER FIELD alone.
        backward(current, target, false, sendEvents);
    } else {
        // With 6 fields, 5 to 0 raises AFTER 5, then BEFORE 0, as a Tab from the last field does.
        forward(current, n - 1, false, true);
        forward(0, target, true, false);
    }
    return collected;
}

int FieldMoves::firstEditableColumn(const QList<bool>& editable)
{
    return int(editable.indexOf(true));
}

int FieldMoves::landingColumn(const QList<bool>& editable, int column)
{
    // A column outside the row, such as -1, is treated like one that is not editable.
    if (column >= 0 && column < editable.size() && editable.at(column))
        return column;
    return firstEditableColumn(editable);
}

int FieldMoves::nextEditableColumn(const QList<bool>& editable, int column)
{
    for (int c = column + 1; c < editable.size(); ++c) {
        if (editable.at(c))
            return c;
    }
    return -1;
}

int FieldMoves::previousEditableColumn(const QList<bool>& editable, int column)
{
    // A column past the row's end is cut back, so with 4 columns any start of 4 or more begins at
    // column 3.
    for (int c = qMin(column, int(editable.size())) - 1; c >= 0; --c) {
        if (editable.at(c))
            return c;
    }
    return -1;
}

} // namespace Nwt
