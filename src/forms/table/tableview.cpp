#include "forms/table/tableview.h"

#include "common/trace.h"
#include "format/formatting.h"
#include "format/keycodes.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/statement/fieldmoves.h"
#include "forms/table/columneditor.h"
#include "forms/table/tableclipboard.h"
#include "forms/table/tableheadersettings.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableowner.h"
#include "forms/table/tablestatement.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTimer>

TableView::TableView(QWidget* p_form)
    : QTableView(p_form)
    , m_form(p_form)
{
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
    connect(this, &QAbstractItemView::doubleClicked, this, &TableView::accept);
    m_headerSettings = new TableHeaderSettings(this, p_form);
    // The program learns that the rows it sent are now in another order.
    connect(m_headerSettings, &TableHeaderSettings::sortOrderSaved, this, [this] {
        Fgl::Event event;
        event.type = Fgl::KEY_EVENT;
        event.attribute = QString::number(Nwt::KeyCode::SortOrder);
        Q_EMIT fieldEvent(event);
    });
    // The order of an input array's columns is the program's while it runs.
    connect(m_headerSettings, &TableHeaderSettings::columnShownOrHidden, this, [this] {
        TableModel* m = tableModel();
        if (m && !m->isInput())
            m_headerSettings->saveHeaderState();
    });
    horizontalHeader()->setSectionsMovable(true);
    // A press on a header would make the header's column current in the top row: in an INPUT ARRAY
    // that moves the cursor and raises field and row events the user never asked for. The view
    // leaves the current cell alone for single selection of items (see setInputEnabled); the
    // header's press is also cut off here.
    disconnect(horizontalHeader(), &QHeaderView::sectionPressed, this, &QTableView::selectColumn);
    // The rows stand in the program's order until the user or the form's saved settings sort them
    // (the header's own default would sort the first column descending as sorting is turned on).
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_rowTimer = new QTimer(this);
    m_rowTimer->setSingleShot(true);
    m_rowTimer->setInterval(500);
    connect(m_rowTimer, &QTimer::timeout, this, &TableView::sendFieldChange);
    setInputEnabled(false);
    setEnabled(false);
    m_headerSettings->showSavedSortIndicator();
}

// Looks through the sort proxy if there is one. The result is null before a model is set or when
// the model is of another type, so callers test it.
TableModel* TableView::tableModel() const
{
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return qobject_cast<TableModel*>(proxy->sourceModel());
    return qobject_cast<TableModel*>(model());
}

void TableView::setArrCount(int i_count)
{
    NWT_TRACE(QString::number(i_count));
    // The count is kept even when no table model is set; only the resizing is left out then.
    m_counts->count = i_count;
    if (TableModel* m = tableModel())
        resizeModel(m_counts->rowsForCount(m->rowCount(), m->isInput()));
}

void TableView::setMaxArrSize(int i_size)
{
    NWT_TRACE(QString::number(i_size));
    m_counts->maxArrSize = i_size;
    m_counts->maxArrSizeGiven = true;
    if (TableModel* m = tableModel())
        resizeModel(m_counts->rowsForPage(m->rowCount(), m_pageSize, m->isInput()));
}

void TableView::showCounts()
{
    if (TableModel* m = tableModel())
        resizeModel(m_counts->rowsShown(m->rowCount(), m_pageSize, m->isInput()));
}

// Only the counters change the rows here.
void TableView::resizeModel(int i_rows)
{
    // Rows are added and cut at the end: with 10 rows, a request for 15 inserts 5 from row 10, and
    // a request for 7 removes 3 from row 7.
    TableModel* m = tableModel();
    if (!m)
        return;
    const int rows = m->rowCount();
    // Cutting rows moves the cursor off them; with the program waiting, the move is answered at
    // once, and building that answer shows the counters again: the model must not be changed
    // again while it is changing (a nested cut corrupted the view's rows).
    if (m_resizing)
        return;
    // Restores the flag on leaving the method. A nested request during the change is dropped, not
    // kept for later.
    const QScopedValueRollback<bool> resizing(m_resizing, true);
    if (rows < i_rows)
        m->insertRows(rows, i_rows - rows);
    else if (rows > i_rows)
        m->removeRows(i_rows, rows - i_rows);
}

void TableView::setColumnLabel(int i_column, QLabel* p_label)
{
    m_headerSettings->setColumnLabel(i_column, p_label);
    if (TableModel* m = tableModel())
        m->setColumnHeader(i_column,
            !p_label                        ? QString()
                : p_label->text().isEmpty() ? p_label->accessibleName()
                                            : p_label->text());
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
    const auto* editor = dynamic_cast<const ColumnEditor*>(itemDelegateForColumn(i_column));
    return editor && editor->isReadOnly();
}

void TableView::setText(const QString& qs_text, int i_row, int i_column)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(qs_text).arg(i_row).arg(i_column));
    TableModel* source = tableModel();
    if (!source)
        return;
    const QModelIndex index = source->index(i_row, i_column);
    if (!index.isValid())
        return;
    QString text = qs_text;
    const TableColumn& column = source->column(i_column);
    if (column.lineEdit)
        text = Nwt::programFormat(this).displayFormat(column.displayPicture(text), text, column.sqlTypeCode);
    source->setData(index, text, Qt::DisplayRole);
    if (index == currentModelIndex())
        markOpenEditor();
}

void TableView::setRowTexts(int i_row, const QStringList& values, const Nwt::ValueFormat& format)
{
    setRowTexts(i_row, Nwt::TextRow(values), format);
}

void TableView::setRowTexts(int i_row, Nwt::TextRow values, const Nwt::ValueFormat& format)
{
    TableModel* source = tableModel();
    if (!source || i_row < 0)
        return;
    source->setRowValues(i_row, std::move(values), format);
    if (currentModelIndex().row() == i_row)
        markOpenEditor();
}

void TableView::markOpenEditor()
{
    // Queued: the editor shows the new value first, then marks it as a field the cursor enters.
    if (auto* edit = qobject_cast<LineEdit*>(m_openEditor.data()))
        QMetaObject::invokeMethod(edit, &LineEdit::markup, Qt::QueuedConnection);
}

// Switches between typing into single cells and selecting whole rows. The view's settings and the
// model's input flag must change together, since the navigation and event code asks the model
// which mode holds.
void TableView::setInputEnabled(bool b_enable)
{
    NWT_TRACE(QString::number(b_enable));
    if (b_enable) {
        setSelectionBehavior(QAbstractItemView::SelectItems);
        // Single items rather than none: with it a header press does not move the current cell.
        // The one selectable item is the current cell, which its editor covers.
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::AllEditTriggers);
        setShowGrid(true);
        setAlternatingRowColors(false);
        // With sorting off, a click on a header cannot reorder the rows while the user types in
        // them.
        setSortingEnabled(false);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(false);
        setAlternatingRowColors(true);
        // Turning sorting on makes Qt sort at once by the column in the header's indicator, so the
        // indicator must hold the wanted column before this call.
        setSortingEnabled(true);
    }
    // The constructor's call finds no model yet; a new TableModel starts with the input flag off,
    // which agrees with that call.
    if (TableModel* m = tableModel())
        m->setInput(b_enable);
}

// Closes the editor of the current cell, whether it was opened as persistent or is an ordinary
// one. NoHint keeps the closing from opening an editor in a neighbouring cell.
void TableView::endStatement()
{
    const QModelIndex index = currentIndex();
    if (isPersistentEditorOpen(index))
        closePersistentEditor(index);
    else if (QWidget* editor = indexWidget(index))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // A display array keeps its highlighted row after the statement; in an input array the
    // selection goes, but the current cell stays.
    if (TableModel* m = tableModel(); m && m->isInput())
        clearSelection();
}

// The current cell in the program's numbering. After a sort, view row 0 may be program row 7, and
// row 7 is what this returns.
QModelIndex TableView::currentModelIndex() const
{
    const QModelIndex current = currentIndex();
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return proxy->mapToSource(current);
    return current;
}

// TableOwner is not a QObject, so the form is asked by dynamic_cast. The result is null for a form
// that does not implement it, and events are then not collected.
TableOwner* TableView::owner() const
{
    return dynamic_cast<TableOwner*>(m_form.data());
}

TableStatement* TableView::context() const
{
    TableOwner* form = owner();
    return form ? form->tableOwnerContext() : nullptr;
}

// Asks the form whether the program registered such an event. The form's answer is appended, not
// the question, since only the answer carries the id; an empty id means not registered, and the
// list stays as it was.
bool TableView::collectEvent(int i_type, const QString& qs_attribute, QList<Fgl::Event>& events) const
{
    TableOwner* form = owner();
    if (!form)
        return false;
    Fgl::Event wanted;
    wanted.type = i_type;
    wanted.attribute = qs_attribute;
    const Fgl::Event found = form->tableOwnerFormEvent(wanted, const_cast<TableView*>(this));
    if (found.id.isEmpty())
        return false;
    events.append(found);
    return true;
}

// Several events of one move reach the program as one queued event; their ids are joined and the
// program is answered once per id.
void TableView::queueJoined(const QList<Fgl::Event>& events)
{
    if (events.isEmpty())
        return;
    // Type and attribute come from the first event, so the order of the list matters. Ids "12" and
    // "15" travel as "12,15".
    Fgl::Event joined = events.first();
    QStringList ids;
    for (const Fgl::Event& event : events)
        ids << event.id;
    joined.id = ids.join(QLatin1Char(','));
    Q_EMIT addToQueue(joined);
}

void TableView::fieldChanged(const QModelIndex& current, const QModelIndex& cameFrom)
{
    TableModel* source = tableModel();
    // The cursor never rests on a column the user cannot type in (a click on a read-only cell, a
    // row move from such a column): it goes on to the row's first editable column, and the move
    // counts from where it really came from.
    if (source && source->isInput() && current.isValid() && selectionModel()) {
        const int landing = Nwt::FieldMoves::landingColumn(editableColumns(), current.column());
        if (landing >= 0 && landing != current.column()) {
            if (!m_redirecting)
                m_redirectedFrom = cameFrom;
            const QScopedValueRollback<bool> redirecting(m_redirecting, true);
            selectionModel()->setCurrentIndex(model()->index(current.row(), landing), QItemSelectionModel::NoUpdate);
            return;
        }
    }
    const QModelIndex previous = m_redirecting ? QModelIndex(m_redirectedFrom) : cameFrom;
    if (source) {
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
        source->setCurrentCell(proxy && current.isValid() ? proxy->mapToSource(current) : current);
    }
    if (!owner() || !model()) {
        m_lastIndex = current;
        return;
    }
    // While Up or Down is held, the row reached is reported once the keys settle; a row operation
    // that moves the cursor raises its events itself.
    if (m_deferRowChange)
        return;
    if (m_silentMove) {
        m_lastIndex = current;
        return;
    }
    // Moving onto the last row of an input array opens the next one, up to the maximum size.
    if (source && current.isValid() && m_counts->opensRowAfter(current.row(), model()->rowCount())
        && source->isInput()) {
        auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
        const int modelRow = proxy ? proxy->mapToSource(current).row() : current.row();
        source->insertRows(modelRow + 1, 1);
    }

    const bool rowChanged = current.row() != previous.row();
    QList<Fgl::Event> after;
    QList<Fgl::Event> before;
    if (previous.isValid() && previous.column() >= 0 && m_rowEntered && !m_suppressBeforeEvents)
        collectEvent(Fgl::AFTER_FIELD_EVENT, getColumnName(previous.column()), after);
    if (rowChanged && previous.isValid())
        collectEvent(Fgl::AFTER_ROW_EVENT, QString(), after);
    if (rowChanged)
        collectEvent(Fgl::BEFORE_ROW_EVENT, QString(), before);
    if (current.isValid())
        collectEvent(Fgl::BEFORE_FIELD_EVENT, getColumnName(current.column()), before);

    if (after.isEmpty()) {
        m_lastIndex = current;
        if (TableStatement* c = context(); c && current.isValid()) {
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
            c->setOption(FormNames::scrLineOption, current.row());
            c->setOption(FormNames::arrLineOption, proxy ? proxy->mapToSource(current).row() : current.row());
        }
    } else {
        queueJoined(after);
    }
    if (!before.isEmpty() && !m_suppressBeforeEvents) {
        queueJoined(before);
        m_lastIndex = current;
    }
    m_rowEntered = true;
}

void TableView::insertRow()
{
    TableStatement* c = context();
    Nwt::ArrayCounts counts = *m_counts;
    if (c)
        counts.count = c->option(FormNames::arrCountOption);
    const QModelIndex current = currentIndex();
    if (!current.isValid()) {
        NWT_TRACE(QStringLiteral("NO INDEX FOUND!"));
        return;
    }
    if (counts.insertRefused()) {
        const QString text = tr("Max rows reached. Insert row failed.");
        nwtWarning().noquote() << text;
        if (TableOwner* form = owner())
            form->tableOwnerError(text);
        return;
    }
    // The new row goes before the program's row under the cursor, not before the row that has the
    // same place in a view the user sorted.
    const int modelRow = currentModelIndex().row();
    TableModel* source = tableModel();
    if (source) {
        m_silentMove = true;
        source->insertRows(modelRow, 1);
        // The cursor stays in the new row, where the user types its values.
        QModelIndex inserted = source->index(modelRow, current.column());
        if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
            inserted = proxy->mapFromSource(inserted);
        if (inserted.isValid())
            selectionModel()->setCurrentIndex(inserted, QItemSelectionModel::NoUpdate);
        m_silentMove = false;
    }
    setProgramCount(c, counts.countAfterInsert());
    m_rowEntered = true;
    QList<Fgl::Event> events;
    collectEvent(Fgl::BEFORE_ROW_EVENT, QString(), events);
    collectEvent(Fgl::BEFORE_FIELD_EVENT, getColumnName(current.column()), events);
    queueJoined(events);
}

void TableView::deleteRow()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return;
    const int row = current.row();
    const int column = current.column();
    // The program's row under the cursor goes, whatever order the view shows.
    const int modelRow = currentModelIndex().row();
    if (TableModel* source = tableModel()) {
        const QSignalBlocker blocker(this);
        m_silentMove = true;
        source->removeRows(modelRow, 1);
        m_silentMove = false;
    }
    TableStatement* c = context();
    Nwt::ArrayCounts counts = *m_counts;
    if (c)
        counts.count = c->option(FormNames::arrCountOption);
    setProgramCount(c, counts.countAfterDelete());
    QList<Fgl::Event> events;
    collectEvent(Fgl::BEFORE_ROW_EVENT, QString(), events);
    queueJoined(events);
    const QModelIndex previous = model()->index(qMax(0, row - 1), column);
    if (previous.isValid()) {
        m_silentMove = true;
        selectionModel()->setCurrentIndex(previous, QItemSelectionModel::NoUpdate);
        m_silentMove = false;
    }
}

void TableView::setProgramCount(TableStatement* context, int i_count)
{
    // Through the context: its reply then carries the rows that changed.
    if (context)
        context->setOption(FormNames::arrCountOption, i_count);
    else
        m_counts->count = i_count;
}

void TableView::accept()
{
    NWT_TRACE("");
    TableModel* source = tableModel();
    if (source && source->isInput()) {
        m_rowEntered = true;
        Q_EMIT nextFieldChosen();
        nextField(true);
        return;
    }
    // The form treats it as the ACCEPT of the DISPLAY ARRAY.
    Fgl::Event event;
    event.type = Fgl::ACTION_EVENT;
    event.attribute = QStringLiteral("accept");
    Q_EMIT fieldEvent(event);
}

void TableView::playkey(QKeyEvent* event)
{
    if (!m_openEditor || !event)
        return;
    // A copy on the stack is enough, since sendEvent delivers it before returning and takes no
    // ownership. The caller's event stays its own.
    QKeyEvent replay(
        event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), ushort(event->count()));
    QApplication::sendEvent(m_openEditor, &replay);
}

// Room for the columns, up to m_pageSize rows, the header, the frame and the scroll bars not
// switched off. Hidden columns add a width of 0; with a page of 10 and 3 rows in the model, three
// row heights are counted.
QSize TableView::sizeHint() const
{
    int width = 2 * frameWidth();
    for (int c = 0; c < horizontalHeader()->count(); ++c)
        width += columnWidth(c);
    if (verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff) {
        // The bar takes the style's extent beside the rows, whatever its own hint says.
        width += qMax(verticalScrollBar()->sizeHint().width(),
            style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar()));
        if (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, this))
            width += style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, this);
    }
    int height = 2 * frameWidth() + horizontalHeader()->sizeHint().height();
    for (int r = 0; r < m_pageSize && model() && r < model()->rowCount(); ++r)
        height += rowHeight(r);
    if (horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        height += horizontalScrollBar()->sizeHint().height();
    return QSize(width, height);
}

void TableView::setCurrentField(int i_row, int i_column)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(i_row).arg(i_column));
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
    TableModel* source = tableModel();
    if (!source || !selectionModel())
        return;
    // Row and column count from 1 here: (1, 1) is the model's cell (0, 0). setArrLine, in
    // contrast, takes its line from 0.
    const QModelIndex cell = source->index(i_row - 1, i_column - 1);
    const QModelIndex index = proxy ? proxy->mapFromSource(cell) : cell;
    // Setting the cell that is already current changes nothing and would raise no event, so BEFORE
    // FIELD is sent directly.
    if (index.isValid() && index == currentIndex()) {
        Fgl::Event event;
        event.type = Fgl::BEFORE_FIELD_EVENT;
        event.attribute = getColumnName(index.column());
        Q_EMIT fieldEvent(event);
    }
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
}

void TableView::setArrLine(int i_line)
{
    NWT_TRACE(QString::number(i_line));
    TableModel* source = tableModel();
    if (!model() || !source)
        return;
    // The line is the program's row; the view may show it elsewhere after a sort.
    QModelIndex index = source->index(i_line, qMax(0, currentModelIndex().column()));
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        index = proxy->mapFromSource(index);
    if (index.isValid()) {
        // The program moved the cursor: it raises no row events of its own.
        const QScopedValueRollback<bool> silent(m_silentMove, true);
        scrollTo(index);
        // In an input array the cell becomes current without changing the selection; a display
        // array highlights the whole row.
        if (source->isInput())
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        else
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

void TableView::setScrLine(int i_line)
{
    NWT_TRACE(QString::number(i_line));
    if (!model())
        return;
    // The screen line names a column of the current row; the row stays.
    const QModelIndex index = model()->index(qMax(0, currentIndex().row()), i_line);
    if (index.isValid()) {
        const QScopedValueRollback<bool> silent(m_silentMove, true);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
}

void TableView::copyCell()
{
    TableClipboard::put(TableClipboard::cellText(*this));
}

void TableView::copyRow()
{
    TableClipboard::put(TableClipboard::rowText(*this));
}

void TableView::copyColumn()
{
    TableClipboard::put(TableClipboard::columnText(*this));
}

void TableView::copyTable()
{
    QStringList headers;
    for (int c = 0; model() && c < model()->columnCount(); ++c) {
        QLabel* label = getColumnLabel(c);
        headers << (label ? label->text() : QString());
    }
    TableClipboard::put(TableClipboard::tableText(*this, headers));
}
