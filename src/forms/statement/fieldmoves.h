#pragma once
// The move rules of a statement, without widgets: which field the cursor lands on when the user
// leaves one (Tab, Backtab, a click, NEXT FIELD of the program), which registered field events the
// move raises on its way, and which cell of an INPUT ARRAY row may hold the cursor.
//
// Pure functions over plain values; any thread.
#include "forms/statement/fglevent.h"
#include "forms/statement/statement.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Nwt {

// A field of the statement as the rules see it: its names (object name, accessible name) and
// whether the cursor may stop on it.
struct MoveField {
    QStringList names;
    bool enabled = true;
    bool hidden = false;

    bool canHoldCursor() const { return enabled && !hidden; }
};

// Where Tab (next field) leads from field `current` of `fields`.
struct NextFieldMove {
    int target = -1; // the field the cursor goes to, -1: it stays
    bool accepts = false; // the last field without WRAP: the INPUT or CONSTRUCT is accepted
    bool leavesLast = false; // wrapping from the last field: its AFTER FIELD is raised first
};

class FieldMoves {
public:
    // Tab from field `current` (-1: none) under WRAP; `fieldInput` for INPUT and CONSTRUCT.
    static NextFieldMove next(const QList<MoveField>& fields, int current, bool wrap, bool fieldInput);
    // Backtab from field `current`: the nearest field before it that can hold the cursor, else the
    // last one at position 1 or later; -1 when none can.
    static int previous(const QList<MoveField>& fields, int current);

    // The registered field events a move from field `current` to field `target` raises, in order.
    // Without a current field, or when events are not wanted, only the target's BEFORE FIELD. A
    // short way runs straight; a long way under WRAP runs round the end of the list.
    static QList<Fgl::Event> events(const Statement& statement, const QList<MoveField>& fields, int current,
        int target, bool wrap, bool sendEvents);

    // ---- cells of an INPUT ARRAY row ----
    // `editable` holds, per column, whether the cursor may stand in it (not hidden, not read-only).
    // The first column of a row that may hold the cursor; -1 when none.
    static int firstEditableColumn(const QList<bool>& editable);
    // The column the cursor takes when it lands on `column`: that column when it is editable,
    // else the row's first editable one.
    static int landingColumn(const QList<bool>& editable, int column);
    // The next editable column after `column` in the same row, -1 when the row has no more.
    static int nextEditableColumn(const QList<bool>& editable, int column);
    // The nearest editable column before `column` in the same row, -1 when there is none.
    static int previousEditableColumn(const QList<bool>& editable, int column);
};

} // namespace Nwt
