/*
 * Matches the events a user raises against those the program registered, and works out how many
 * rows a screen-array table must hold. StatementStack keeps the nested statements with the running
 * one last. Registration and matching go through current(), which yields that statement, or
 * m_outside when none runs. Ending a statement removes its registered events with it, while the
 * event queue belongs to the whole window and is emptied here only by free(). The row functions
 * just compute from the shared counters and change nothing.
 */
#include "forms/statement/statement.h"

#include "format/keycodes.h"

namespace Nwt {

void Statement::registerEvent(const Fgl::Event& event)
{
    for (Fgl::Event& known : m_events) {
        // Overwriting in place keeps the event's position, which matters because match() and
        // fieldEvent() return the first hit. Attributes are compared here with regard to case,
        // unlike the command names in match().
        if (known.type == event.type && known.attribute == event.attribute) {
            known = event;
            return;
        }
    }
    m_events.append(event);
}

Fgl::Event Statement::match(const Fgl::Event& incoming, const QStringList& fieldNames) const
{
    const QString name = incoming.attribute.toLower();
    for (const Fgl::Event& registered : m_events) {
        bool found = false;
        switch (incoming.type) {
        case Fgl::BEFORE_FIELD_EVENT:
        case Fgl::AFTER_FIELD_EVENT:
            found = registered.type == incoming.type
                && (fieldNames.contains(registered.attribute) || registered.attribute == incoming.attribute);
            break;
        case Fgl::MENU_COMMAND_EVENT:
        case Fgl::ACTION_EVENT:
        case Fgl::KEY_EVENT:
        case Fgl::ROW_OPERATION_KEY_EVENT:
            // By name whatever the kind: a menu command also answers to its action, a key code to
            // its key name. The window's own built-in events (id -1) never reach the program.
            found = !registered.id.isEmpty() && registered.id != QLatin1String("-1")
                && (registered.attribute.toLower() == name || Nwt::keyName(registered.attribute).toLower() == name
                    || Nwt::keyCode(registered.attribute).toLower() == name);
            break;
        default:
            // Row and input events are matched by type alone; their attribute plays no part.
            if ((incoming.type >= Fgl::BEFORE_ROW_EVENT && incoming.type <= Fgl::AFTER_ROW_EVENT)
                || (incoming.type >= Fgl::BEFORE_INPUT_EVENT && incoming.type <= Fgl::AFTER_DELETE_EVENT))
                found = registered.type == incoming.type;
            break;
        }
        if (found) {
            // Works on a copy, so the extra text of one raised event does not stick to the
            // registration.
            Fgl::Event result = registered;
            if (!incoming.extra.isEmpty())
                result.extra = incoming.extra;
            return result;
        }
    }
    return incoming;
}

// Stricter than match(): case counts, and the name is not tried as a key code.
bool Statement::ownsCommand(const QString& name) const
{
    for (const Fgl::Event& event : m_events) {
        if ((event.type == Fgl::MENU_COMMAND_EVENT || event.type == Fgl::ACTION_EVENT || event.type == Fgl::KEY_EVENT)
            && (event.attribute == name || Nwt::keyName(event.attribute) == name) && event.id != QLatin1String("-1"))
            return true;
    }
    return false;
}

bool Statement::registersAttribute(const QString& attribute) const
{
    for (const Fgl::Event& event : m_events) {
        if (event.attribute == attribute)
            return true;
    }
    return false;
}

// The pointer leads into m_events, so it must not be kept across registerEvent() or clearEvents().
const Fgl::Event* Statement::fieldEvent(int type, const QStringList& fieldNames) const
{
    for (const Fgl::Event& event : m_events) {
        if (event.type == type && !event.attribute.isEmpty() && fieldNames.contains(event.attribute))
            return &event;
    }
    return nullptr;
}

// With count 3, one row becomes 3. Five rows become 3 in a display but stay 5 in an input array.
// With count 0 the five stay in both.
int ArrayCounts::rowsForCount(int rows, bool input) const
{
    if (rows < count)
        return count;
    if (rows > count && count >= 1 && !input)
        return count;
    return rows;
}

int ArrayCounts::rowsForPage(int rows, int pageSize, bool input) const
{
    int minimum = count > 1 ? count : 1;
    // With count 3, maxArrSize 100 and pageSize 10, an input array gets at least 10 rows and a
    // display 3. A page as large as maxArrSize or larger is not filled, so the minimum stays at
    // the count.
    if (input && pageSize < maxArrSize && count > 0)
        minimum = pageSize < 2 ? 1 : (pageSize > count ? pageSize : count);
    return rows < minimum ? minimum : rows;
}

int ArrayCounts::rowsShown(int rows, int pageSize, bool input) const
{
    // The count goes first, as it may drop rows; the page step can only add. A display with 4 rows
    // and count 2 ends with 2.
    const int counted = rowsForCount(rows, input);
    return maxArrSizeGiven ? rowsForPage(counted, pageSize, input) : counted;
}

bool StatementStack::drop(int kind)
{
    // Searching from the end finds the innermost of several statements of one kind; it need not be
    // the running one.
    for (qsizetype i = m_statements.size() - 1; i >= 0; --i) {
        if (m_statements.at(i).kind() == kind) {
            m_statements.removeAt(i);
            return true;
        }
    }
    return false;
}

bool StatementStack::free(int kind)
{
    const bool dropped = kind != Statement::NoState && drop(kind);
    // Runs even when no statement was dropped.
    m_queue.clear();
    return dropped;
}

QList<int> StatementStack::kinds() const
{
    QList<int> result;
    for (const Statement& statement : m_statements)
        result.append(statement.kind());
    return result;
}

// The reference points into the list, so fetch it anew after push(), drop() or free().
Statement& StatementStack::current()
{
    return m_statements.isEmpty() ? m_outside : m_statements.last();
}

const Statement& StatementStack::current() const
{
    return m_statements.isEmpty() ? m_outside : m_statements.last();
}

} // namespace Nwt
