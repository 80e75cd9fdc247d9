#pragma once
// One running 4GL statement (MENU, INPUT, CONSTRUCT, DISPLAY ARRAY, INPUT ARRAY) without any
// widget: its kind, the events the program registered for it and how an event the user raises is
// matched against them, and the rules of its screen array (may a row be inserted or deleted).
// The form window keeps a StatementStack of them and is the view the running one drives.
//
// Plain values; used on the GUI thread only.
#include "common/statementkind.h"
#include "forms/statement/fglevent.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Nwt {

class Statement {
public:
    using Kind = StatementKind;
    using enum StatementKind;

    explicit Statement(int kind = NoState)
        : m_kind(kind)
    {
    }

    int kind() const { return m_kind; }
    bool isArray() const { return m_kind == DisplayArray || m_kind == InputArray; }
    bool isFieldInput() const { return m_kind == Input || m_kind == Construct; }

    // ---- events ----
    // A second registration of the same kind and attribute replaces the first (its id changes).
    void registerEvent(const Fgl::Event& event);
    const QList<Fgl::Event>& events() const { return m_events; }
    void clearEvents() { m_events.clear(); }

    // The registered event an event of the user stands for, with the incoming extra text when it
    // has one; the incoming event unchanged when the program registered none. Field events match
    // the field by any of its names (object name, accessible name), else by the incoming attribute.
    Fgl::Event match(const Fgl::Event& incoming, const QStringList& fieldNames = {}) const;
    // True when the program registered a menu command, action or key under exactly this name: the
    // command is then the program's, not one the window carries out itself.
    bool ownsCommand(const QString& name) const;
    // True when an event with this attribute is registered (a key code standing for a row operation).
    bool registersAttribute(const QString& attribute) const;
    // The registered field event (BEFORE FIELD or AFTER FIELD) of a field known by these names.
    const Fgl::Event* fieldEvent(int type, const QStringList& fieldNames) const;

private:
    int m_kind = NoState;
    QList<Fgl::Event> m_events;
};

// What the program allows an INPUT ARRAY to do with its rows: from its ALLOWINSERT, ALLOWDELETE
// and MAXARRSIZE.
struct ArrayRules {
    bool allowInsert = true;
    bool allowDelete = true;
    int maxArrSize = 0; // 0: no limit given

    bool mayInsert(int arrCount) const { return allowInsert && (maxArrSize <= 0 || arrCount < maxArrSize); }
    bool mayDelete(int arrCount) const { return allowDelete && arrCount > 0; }
};

// The counters of a screen array: the program's rows (ARRCOUNT) and the most rows it allows
// (MAXARRSIZE). A statement's context and the tables it shows share one of them, so a row the user
// inserts, deletes or opens counts at once in the reply and in every table; nothing is copied back
// and forth. A table outside any statement has its own: no rows, at most one. The rows a table
// holds may be more than the program's: an INPUT ARRAY fills its page with empty rows.
struct ArrayCounts {
    int count = 0;
    int maxArrSize = 1;
    // Until the program gives a maximum size, a table keeps the empty rows it has.
    bool maxArrSizeGiven = false;

    // At the maximum size an insert is refused and the count stays.
    bool insertRefused() const { return count >= maxArrSize; }
    int countAfterInsert() const { return insertRefused() ? count : count + 1; }
    int countAfterDelete() const { return count > 0 ? count - 1 : 0; }
    // The user moved into row (0-based) of an INPUT ARRAY: a row beyond the program's becomes its last.
    int countReaching(int row) const { return count < row + 1 ? row + 1 : count; }
    // Moving onto the last of a table's rows (0-based) opens an empty row after it, below the
    // maximum size; not from the first row, so a one-row array stays one row.
    bool opensRowAfter(int row, int rows) const { return row == rows - 1 && row != 0 && row + 1 < maxArrSize; }
    // The rows a table holding rows now must hold for these counts: never fewer than the program's;
    // a display drops rows beyond them (when there is one at least); once the maximum size is known,
    // an input array shows a full page (pageSize) of rows, a display at least one row.
    int rowsShown(int rows, int pageSize, bool input) const;
    // The same for a count alone, and for the page alone (the two halves of rowsShown).
    int rowsForCount(int rows, bool input) const;
    int rowsForPage(int rows, int pageSize, bool input) const;
};

// The events the user raised in one window that wait for the runtime, oldest first; each is
// answered with one reply. Ending a statement leaves them waiting; the program's FREE and its
// clearing of events forget them. A statement a nested one suspends keeps its events aside (its
// context's saved events) and gives them back when it runs again.
class EventQueue {
public:
    // True when the queue was empty: a runtime that waits is then answered at once.
    bool append(const Fgl::Event& event)
    {
        m_events.append(event);
        return m_events.size() == 1;
    }
    // The oldest event; an event without id when none waits.
    Fgl::Event take() { return m_events.isEmpty() ? Fgl::Event() : m_events.takeFirst(); }
    void clear() { m_events.clear(); }
    bool isEmpty() const { return m_events.isEmpty(); }
    const QList<Fgl::Event>& events() const { return m_events; }
    // The event queued last carries an id, so it can be answered.
    bool hasPending() const { return !m_events.isEmpty() && !m_events.last().id.isEmpty(); }

private:
    QList<Fgl::Event> m_events;
};

// The statements of one window, the running one last, and the window's event queue. Ending a
// statement takes its registered events with it, so the statement it interrupted (a MENU) matches
// its own events again; events already queued stay queued.
class StatementStack {
public:
    void push(int kind) { m_statements.append(Statement(kind)); }
    // Ends the most recent statement of this kind; false when none runs.
    bool drop(int kind);
    // The program's FREE: ends the most recent statement of this kind (none for a kind that is no
    // statement) and forgets every queued event of the window, those raised in the statements
    // around it too.
    bool free(int kind);
    EventQueue& queue() { return m_queue; }
    const EventQueue& queue() const { return m_queue; }
    bool isEmpty() const { return m_statements.isEmpty(); }
    int top() const { return m_statements.isEmpty() ? Statement::NoState : m_statements.last().kind(); }
    QList<int> kinds() const;

    // The running statement; events registered while nothing runs are kept by an unnamed one.
    Statement& current();
    const Statement& current() const;

private:
    QList<Statement> m_statements;
    Statement m_outside;
    EventQueue m_queue;
};

} // namespace Nwt
