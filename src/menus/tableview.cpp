/*
 * Shows the rows of a screen array and switches between a display mode, with whole rows selected
 * and sortable columns, and an input mode, with cells edited in place. The model may sit behind a
 * sort proxy, so the code reaches the TableModel through tableModel() and skips the model's part
 * while there is none. The array count, the maximum size and the page size are kept here and
 * decide how many rows the model must hold; setMaxArrSize works with the count and page size
 * stored before it. Program values enter through setText, which formats them like the column's
 * field.
 */
#include "menus/tableview.h"

#include "common/settings.h"
#include "common/trace.h"
#include "format/formatting.h"
#include "forms/lineedit.h"
#include "forms/widgethelper.h"
#include "menus/lineeditdelegate.h"
#include "menus/tablemodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QSortFilterProxyModel>

TableView::TableView(QWidget* p_form)
    : QTableView(p_form)
    , m_form(p_form)
{
    // Neither a click nor Tab gives the keyboard to the table or its headers, so the focus stays
    // where it was.
    setFocusPolicy(Qt::NoFocus);
    horizontalHeader()->setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setDragEnabled(true);
    setTabKeyNavigation(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setHighlightSections(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    connect(this, &QAbstractItemView::doubleClicked, this, &TableView::accepted);
    // Sets up display mode. There is no model yet, so the model's own input flag is not touched by
    // this call.
    setInputEnabled(false);
    setEnabled(false);

    if (WidgetHelper::isFormWindow(p_form)) {
        const QString group = WidgetHelper::formWindowId(p_form);
        const QString index = Nwt::readSetting(group, QStringLiteral("sortLogicalIndex"));
        const QString order = Nwt::readSetting(group, QStringLiteral("sortIndicator"));
        // Both settings are needed to restore the sort mark. Any order but "DESC" means ascending,
        // and an index that is not a number becomes column 0.
        if (!index.isEmpty() && !order.isEmpty()) {
            // Setting the indicator would emit sortIndicatorChanged, which a sortable table
            // answers by sorting; with the signals blocked only the mark is set.
            const QSignalBlocker blocker(horizontalHeader());
            horizontalHeader()->setSortIndicator(index.toInt(), order == QLatin1String("DESC") ? Qt::DescendingOrder
                                                                                               : Qt::AscendingOrder);
        }
    }
}

TableModel* TableView::tableModel() const
{
    // Row counts and column names belong to the TableModel, so a proxy is looked through. The
    // result is null without a model or with one of another type.
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return qobject_cast<TableModel*>(proxy->sourceModel());
    return qobject_cast<TableModel*>(model());
}

void TableView::setArrCount(int i_count)
{
    NWT_TRACE(QString::number(i_count));
    m_arrCount = i_count;
    TableModel* m = tableModel();
    if (!m)
        return;
    // With 5 rows and a count of 8, three rows are added from row 5 on. With 8 rows and a count of
    // 3, rows 3 to 7 go, but only in display mode; during input the spare rows stay. A count of 0
    // removes nothing.
    if (m->rowCount() < i_count)
        m->insertRows(m->rowCount(), i_count - m->rowCount());
    else if (m->rowCount() > i_count && i_count >= 1 && !m->isInput())
        m->removeRows(i_count, m->rowCount() - i_count);
}

void TableView::setMaxArrSize(int i_size)
{
    NWT_TRACE(QString::number(i_size));
    m_maxArrSize = i_size;
    TableModel* m = tableModel();
    if (!m)
        return;
    // In input mode the table is filled up to a page: page size 10, maximum 100 and count 3 ask
    // for 10 rows. A page size below 2 asks for one row, and in the other cases the count decides,
    // with at least one row. Rows are only added here, never removed.
    int minimum = qMax(m_arrCount, 1);
    if (m->isInput() && m_pageSize < m_maxArrSize && m_arrCount > 0)
        minimum = m_pageSize < 2 ? 1 : qMax(m_pageSize, m_arrCount);
    if (m->rowCount() < minimum)
        m->insertRows(m->rowCount(), minimum - m->rowCount());
}

void TableView::setColumnLabel(int i_column, QLabel* p_label)
{
    // Columns may be set in any order: label 3 on an empty list first fills places 0 to 2 with
    // null.
    while (m_columnLabels.size() <= i_column)
        m_columnLabels.append(nullptr);
    m_columnLabels[i_column] = p_label;
    if (TableModel* m = tableModel())
        m->setColumnLabel(i_column, p_label);
}

QLabel* TableView::getColumnLabel(int i_column) const
{
    // Null also stands for a label that has been deleted, because the list holds guarded pointers.
    return i_column >= 0 && i_column < m_columnLabels.size() ? m_columnLabels.at(i_column).data() : nullptr;
}

void TableView::setColumnName(int i_column, const QString& qs_name)
{
    if (TableModel* m = tableModel())
        m->setColumnName(i_column, qs_name);
}

QString TableView::getColumnName(int i_column) const
{
    TableModel* m = tableModel();
    return m ? m->columnName(i_column) : QString();
}

bool TableView::isReadOnlyColumn(int i_column) const
{
    auto* delegate = qobject_cast<LineEditDelegate*>(itemDelegateForColumn(i_column));
    // A column without a LineEditDelegate counts as writable.
    return delegate && delegate->isReadOnly();
}

void TableView::setText(const QString& qs_text, int i_row, int i_column)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(qs_text).arg(i_row).arg(i_column));
    if (!model())
        return;
    // The row is counted in the view's own model. With a sort proxy that is the displayed row,
    // which can differ from the row in the TableModel.
    const QModelIndex index = model()->index(i_row, i_column);
    if (!index.isValid())
        return;
    QString text = qs_text;
    auto* delegate = qobject_cast<LineEditDelegate*>(itemDelegateForColumn(i_column));
    // Only a column whose delegate holds a LineEdit has a format to apply; other columns show the
    // text as it came.
    if (auto* edit = delegate ? qobject_cast<LineEdit*>(delegate->fieldWidget()) : nullptr)
        text = Nwt::displayFormat(edit->format(), text, edit->sqlTypeCode());
    model()->setData(index, text, Qt::DisplayRole);
    // An editor open on this cell is refreshed after control returns to the event loop, when the
    // new value is in the model. The slot is called by name since the editor is known only as a
    // QWidget, and the call is dropped if the editor is deleted first.
    if (index == currentIndex() && m_openEditor)
        QMetaObject::invokeMethod(m_openEditor, "markup", Qt::QueuedConnection);
}

void TableView::setInputEnabled(bool b_enable)
{
    NWT_TRACE(QString::number(b_enable));
    if (b_enable) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(QAbstractItemView::NoSelection);
        setEditTriggers(QAbstractItemView::AllEditTriggers);
        setShowGrid(true);
        setAlternatingRowColors(false);
        // Header clicks no longer reorder the rows while cells are being edited.
        setSortingEnabled(false);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(false);
        setAlternatingRowColors(true);
        // Qt sorts at once by the header's current column and order here, so leaving input mode
        // can move rows.
        setSortingEnabled(true);
    }
    if (TableModel* m = tableModel())
        m->setInput(b_enable);
}

QModelIndex TableView::currentModelIndex() const
{
    const QModelIndex current = currentIndex();
    // The first row on the screen may be row 4 of the TableModel, for example. Without a current
    // cell the result is an invalid index.
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return proxy->mapToSource(current);
    return current;
}

void TableView::fieldChanged(const QModelIndex& current, const QModelIndex& /*previous*/)
{
    // Row and field events are raised by the form window's screen-array handling; the view only
    // remembers where the user is.
    m_lastIndex = current;
}

QSize TableView::sizeHint() const
{
    // The width takes in every column, so the table asks for enough room to need no sideways
    // scrolling.
    int width = 2 * frameWidth();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        width += columnWidth(c);
    // Room for a scroll bar is kept unless it is switched off for good, so one that appears later
    // does not cover cells.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        width += verticalScrollBar()->sizeHint().width();
    int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height();
    // At most one page of rows counts, and no more than exist: page size 10 with 4 rows gives the
    // height of 4. A page size of 0 leaves only the header, frame and scroll bar.
    for (int r = 0; r < m_pageSize && model() && r < model()->rowCount(); ++r)
        height += rowHeight(r);
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += horizontalScrollBar()->sizeHint().height();
    return QSize(width, height);
}
