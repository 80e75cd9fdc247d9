// The moves of a screen array's current cell: the user's keys and the table's next and previous
// field or row, which the form window and the cell editors ask for too.
#include "forms/statement/fieldmoves.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"

#include <QKeyEvent>
#include <QTimer>

// Holds one entry per column of the view's model, in column order, so an entry's position is the
// column number. Without a model the list is empty.
QList<bool> TableView::editableColumns() const
{
    QList<bool> editable;
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        editable.append(!isColumnHidden(c) && !isReadOnlyColumn(c));
    return editable;
}

// The search begins behind the column it is given, so one is subtracted to let i_from itself
// qualify: i_from 0 searches from -1 and can find column 0. A negative i_from counts as 0.
int TableView::firstEditableColumn(int i_from) const
{
    return Nwt::FieldMoves::nextEditableColumn(editableColumns(), qMax(0, i_from) - 1);
}

int TableView::lastEditableColumn(int i_before) const
{
    return Nwt::FieldMoves::previousEditableColumn(editableColumns(), i_before);
}

// Section -1 is the text after the last dot, so "sr_pos.menge" is looked up as "menge", and a name
// without a dot stays whole. The prefix need not match, and the lowest matching column wins.
int TableView::columnOfName(const QString& qs_name) const
{
    const QString column = qs_name.section(QLatin1Char('.'), -1);
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c) {
        const QString name = getColumnName(c);
        if (name == qs_name || name.section(QLatin1Char('.'), -1) == column)
            return c;
    }
    return -1;
}

// The move itself runs with its events held back; BEFORE FIELD is then queued here on its own.
// Without a current cell (row -1) the cursor goes to the first row.
void TableView::moveToColumn(int i_column, bool b_sendEvents)
{
    if (!model() || i_column < 0)
        return;
    moveTo(qMax(0, currentIndex().row()), i_column, false);
    if (!b_sendEvents)
        return;
    QList<Fgl::Event> events;
    collectEvent(Fgl::BEFORE_FIELD_EVENT, getColumnName(i_column), events);
    queueJoined(events);
}

// The other moves end here. The row is the view's row in the user's sort order, not the program's
// row. A cell outside the model leaves the cursor where it is.
void TableView::moveTo(int i_viewRow, int i_column, bool b_sendEvents)
{
    if (!model() || !selectionModel())
        return;
    const QModelIndex index = model()->index(i_viewRow, qMax(0, i_column));
    if (!index.isValid())
        return;
    TableModel* source = tableModel();
    if (source && source->isInput()) {
        // setCurrentIndex signals the change before it returns, so the flag has to cover just this
        // one call. It is false afterwards even if a caller had set it before.
        if (!b_sendEvents)
            m_suppressBeforeEvents = true;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_suppressBeforeEvents = false;
    } else {
        // A DISPLAY ARRAY selects the whole row, and b_sendEvents plays no part in it.
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    scrollTo(index);
}

// With columns 0 and 2 editable, the cursor goes from column 0 to 2 of the same row; from 2 the
// search finds nothing and it wraps to column 0 of the next row. Behind the last cell nothing
// moves and the result is false.
bool TableView::nextField(bool b_sendEvents)
{
    if (!model())
        return false;
    const QModelIndex current = currentIndex();
    const int row = qMax(0, current.row());
    TableModel* source = tableModel();
    if (!source || !source->isInput()) {
        if (row + 1 >= model()->rowCount())
            return false;
        moveTo(row + 1, current.column(), b_sendEvents);
        return true;
    }
    const int column = firstEditableColumn(current.column() + 1);
    if (column >= 0) {
        moveTo(row, column, b_sendEvents);
        return true;
    }
    if (row + 1 >= model()->rowCount())
        return false;
    const int first = firstEditableColumn(0);
    // The wrap to another row sends its events whatever the caller asked for. If no column is
    // editable, column 0 is taken.
    moveTo(row + 1, qMax(0, first), true);
    return true;
}

bool TableView::prevField(bool b_sendEvents)
{
    if (!model())
        return false;
    const QModelIndex current = currentIndex();
    const int row = qMax(0, current.row());
    TableModel* source = tableModel();
    if (!source || !source->isInput()) {
        if (row == 0)
            return false;
        moveTo(row - 1, current.column(), b_sendEvents);
        return true;
    }
    const int column = lastEditableColumn(current.column());
    if (column >= 0) {
        moveTo(row, column, true);
        return true;
    }
    // There is no row to go back to: the cursor is put on the first editable cell, yet the result
    // is false because it did not get to a previous field.
    if (row == 0) {
        moveTo(0, qMax(0, firstEditableColumn(0)), true);
        return false;
    }
    // The column count lies one past the last column, so the last column can be found too.
    moveTo(row - 1, qMax(0, lastEditableColumn(model()->columnCount())), true);
    return true;
}

bool TableView::nextRow(bool b_sendEvents)
{
    if (!model())
        return false;
    const QModelIndex current = currentIndex();
    // Without a current cell the first row is the next one; its column of -1 is raised to 0 in
    // moveTo.
    const int row = current.isValid() ? current.row() + 1 : 0;
    if (row >= model()->rowCount())
        return false;
    moveTo(row, current.column(), b_sendEvents);
    return true;
}

bool TableView::prevRow(bool b_sendEvents)
{
    if (!model())
        return false;
    const QModelIndex current = currentIndex();
    // A hidden or read-only column cannot hold the cursor, so the row above is entered at its
    // first editable column instead.
    int column = current.column();
    if (column < 0 || isColumnHidden(column) || isReadOnlyColumn(column))
        column = qMax(0, firstEditableColumn(0));
    if (current.row() <= 0) {
        moveTo(0, qMax(0, firstEditableColumn(0)), b_sendEvents);
        return false;
    }
    moveTo(current.row() - 1, column, b_sendEvents);
    return true;
}

bool TableView::firstRow()
{
    if (!model() || model()->rowCount() == 0)
        return false;
    moveTo(0, currentIndex().column(), true);
    return true;
}

bool TableView::lastRow()
{
    if (!model() || model()->rowCount() == 0)
        return false;
    moveTo(model()->rowCount() - 1, currentIndex().column(), true);
    return true;
}

// Must run before the move, so that m_deferRowChange is settled when the current cell changes.
// Down at 0, 100 and 200 ms: the first press marks a change as pending, the other two defer it and
// restart the timer each time. The gap is measured from the previous press, not from the first.
void TableView::noteRowKey(int i_key)
{
    TableModel* source = tableModel();
    if (source && source->isInput())
        return;
    const bool quick = m_keyClock.isValid() && m_keyClock.elapsed() < 200 && i_key == m_lastKey;
    m_keyClock.restart();
    m_lastKey = i_key;
    if (quick) {
        m_deferRowChange = true;
        m_rowTimer->start();
    } else {
        m_deferRowChange = false;
        m_rowChangePending = true;
    }
}

void TableView::sendFieldChange()
{
    m_rowTimer->stop();
    if (!m_rowChangePending)
        return;
    // Both flags are cleared before fieldChanged is called, so this report is not itself taken for
    // a deferred one.
    m_deferRowChange = false;
    m_rowChangePending = false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
    // The row above stands in for the previous cell: at row 5 the change is reported as coming
    // from row 4, wherever the run of keys began. In row 0 both cells are the same.
    const QModelIndex above = model()->index(qMax(0, current.row() - 1), current.column());
    fieldChanged(current, above);
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    TableModel* source = tableModel();
    const bool input = source && source->isInput();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!input) {
            // Return takes the current row: the end of a DISPLAY ARRAY.
            Q_EMIT accepted();
            event->accept();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        noteRowKey(event->key());
        if (event->key() == Qt::Key_Down)
            nextRow(true);
        else
            prevRow(true);
        // The key ends here; passed on, it would make QTableView move the cursor a second time.
        event->accept();
        return;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Home and End, with or without Ctrl, go to the first or last row of the current column.
        if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::ControlModifier) {
            if (event->key() == Qt::Key_Home)
                firstRow();
            else
                lastRow();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QTableView::keyPressEvent(event);
}

void TableView::focusInEvent(QFocusEvent* event)
{
    // In an INPUT ARRAY the keys belong to the open cell editor, not to the table around it.
    TableModel* source = tableModel();
    // The pointer turns null when the editor is destroyed, and a hidden editor could not take the
    // focus, so in both cases the table keeps it.
    if (source && source->isInput() && m_openEditor && m_openEditor->isVisible()) {
        m_openEditor->setFocus(event->reason());
        return;
    }
    QTableView::focusInEvent(event);
}
