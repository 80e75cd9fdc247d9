#include "forms/table/tableview.h"

#include "common/settings.h"
#include "common/trace.h"
#include "format/formatting.h"
#include "forms/context.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/statement/fieldmoves.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableowner.h"
#include "forms/widgethelper.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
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
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TableView::saveSortOrder);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &TableView::updateSectionWidth);
    connect(horizontalHeader(), &QHeaderView::sectionMoved, this, &TableView::saveNewSectionOrder);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->installEventFilter(this);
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

    if (WidgetHelper::isFormWindow(p_form)) {
        const Nwt::FormSettings settings(WidgetHelper::formWindowId(p_form));
        const std::optional<int> index = settings.sortColumn();
        const std::optional<Qt::SortOrder> order = settings.sortOrder();
        if (index && order) {
            const QSignalBlocker blocker(horizontalHeader());
            horizontalHeader()->setSortIndicator(*index, *order);
        }
    }
}

TableModel* TableView::tableModel() const
{
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return qobject_cast<TableModel*>(proxy->sourceModel());
    return qobject_cast<TableModel*>(model());
}

void TableView::setArrCount(int i_count)
{
    NWT_TRACE(QString::number(i_count));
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
    TableModel* m = tableModel();
    if (!m)
        return;
    const int rows = m->rowCount();
    // Cutting rows moves the cursor off them; with the program waiting, the move is answered at
    // once, and building that answer shows the counters again: the model must not be changed
    // again while it is changing (a nested cut corrupted the view's rows).
    if (m_resizing)
        return;
    const QScopedValueRollback<bool> resizing(m_resizing, true);
    if (rows < i_rows)
        m->insertRows(rows, i_rows - rows);
    else if (rows > i_rows)
        m->removeRows(i_rows, rows - i_rows);
}

void TableView::setColumnLabel(int i_column, QLabel* p_label)
{
    while (m_columnLabels.size() <= i_column)
        m_columnLabels.append(nullptr);
    m_columnLabels[i_column] = p_label;
    if (TableModel* m = tableModel())
        m->setColumnHeader(i_column,
            !p_label                        ? QString()
                : p_label->text().isEmpty() ? p_label->accessibleName()
                                            : p_label->text());
}

QLabel* TableView::getColumnLabel(int i_column) const
{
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
    auto* delegate = qobject_cast<FieldEditorDelegate*>(itemDelegateForColumn(i_column));
    return delegate && delegate->isReadOnly();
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
    if (index == currentModelIndex() && m_openEditor)
        QMetaObject::invokeMethod(m_openEditor, "markup", Qt::QueuedConnection);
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
    if (m_openEditor && currentModelIndex().row() == i_row)
        QMetaObject::invokeMethod(m_openEditor, "markup", Qt::QueuedConnection);
}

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
        setSortingEnabled(false);
    } else {
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setShowGrid(false);
        setAlternatingRowColors(true);
        setSortingEnabled(true);
    }
    if (TableModel* m = tableModel())
        m->setInput(b_enable);
}

void TableView::endStatement()
{
    const QModelIndex index = currentIndex();
    if (isPersistentEditorOpen(index))
        closePersistentEditor(index);
    else if (QWidget* editor = indexWidget(index))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (TableModel* m = tableModel(); m && m->isInput())
        clearSelection();
}

QModelIndex TableView::currentModelIndex() const
{
    const QModelIndex current = currentIndex();
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(model()))
        return proxy->mapToSource(current);
    return current;
}

TableOwner* TableView::owner() const
{
    return dynamic_cast<TableOwner*>(m_form.data());
}

Context* TableView::context() const
{
    TableOwner* form = owner();
    return form ? form->tableOwnerContext() : nullptr;
}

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
        if (Context* c = context(); c && current.isValid()) {
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
            c->setOption(QStringLiteral("SCRLINE"), current.row());
            c->setOption(QStringLiteral("ARRLINE"), proxy ? proxy->mapToSource(current).row() : current.row());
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
    Context* c = context();
    Nwt::ArrayCounts counts = *m_counts;
    if (c)
        counts.count = c->option(QStringLiteral("ARRCOUNT"));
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
    Context* c = context();
    Nwt::ArrayCounts counts = *m_counts;
    if (c)
        counts.count = c->option(QStringLiteral("ARRCOUNT"));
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

void TableView::setProgramCount(Context* context, int i_count)
{
    // Through the context: its reply then carries the rows that changed.
    if (context)
        context->setOption(QStringLiteral("ARRCOUNT"), i_count);
    else
        m_counts->count = i_count;
}

void TableView::accept()
{
    NWT_TRACE("");
    TableModel* source = tableModel();
    if (source && source->isInput()) {
        m_rowEntered = true;
        Q_EMIT nextfield();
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
    QKeyEvent replay(
        event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(), ushort(event->count()));
    QApplication::sendEvent(m_openEditor, &replay);
}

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

Nwt::FormSettings TableView::formSettings() const
{
    return Nwt::FormSettings(WidgetHelper::formWindowId(m_form));
}

// The settings of a column are kept under its header label's name, so they follow the column
// wherever the user moves it.
QString TableView::columnSettingsName(int i_column) const
{
    QLabel* label = getColumnLabel(i_column);
    return accessibleName() + QLatin1Char('/') + (label ? label->objectName() : QString());
}

int TableView::columnOfLabel(const QString& qs_labelName) const
{
    for (int c = 0; c < m_columnLabels.size(); ++c)
        if (m_columnLabels.at(c) && m_columnLabels.at(c)->objectName() == qs_labelName)
            return c;
    return -1;
}

void TableView::saveHeaderState()
{
    formSettings().setHeaderState(accessibleName(), horizontalHeader()->saveState());
}

void TableView::setNaturalWidth(int i_column, int i_width)
{
    while (m_naturalWidths.size() <= i_column)
        m_naturalWidths.append(-1);
    m_naturalWidths[i_column] = i_width;
}

QMenu* TableView::createHeaderMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (int c = 0; c < m_columnLabels.size(); ++c) {
        QLabel* label = m_columnLabels.at(c);
        if (!label)
            continue;
        if (auto* formLabel = qobject_cast<Label*>(label); formLabel && formLabel->isHiddenField())
            continue;
        const QString title = model() ? model()->headerData(c, Qt::Horizontal).toString() : label->text();
        QAction* entry = menu->addAction(title);
        entry->setObjectName(label->objectName());
        entry->setCheckable(true);
        entry->setChecked(!formSettings().columnHidden(columnSettingsName(c)).value_or(false));
        connect(entry, &QAction::triggered, this, [this, entry] { writeSettings(entry); });
    }
    menu->addSeparator();
    connect(
        menu->addAction(tr("Reset the width of all columns")), &QAction::triggered, this, &TableView::resetSettings);
    menu->addSeparator();
    connect(menu->addAction(tr("Reset order")), &QAction::triggered, this, &TableView::oldSectionOrder);
    return menu;
}

bool TableView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == horizontalHeader() && event->type() == QEvent::ContextMenu) {
        QMenu* menu = createHeaderMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void TableView::writeSettings(QAction* action)
{
    NWT_TRACE(action ? action->objectName() : QString());
    const int column = action ? columnOfLabel(action->objectName()) : -1;
    if (column < 0)
        return;
    Nwt::FormSettings settings = formSettings();
    const QString name = columnSettingsName(column);
    if (settings.columnHidden(name).value_or(false)) {
        settings.setColumnHidden(name, false);
        showColumn(column);
    } else {
        settings.setColumnHidden(name, true);
        settings.setColumnId(name, column);
        hideColumn(column);
    }
    TableModel* m = tableModel();
    if (m && !m->isInput())
        saveHeaderState();
}

void TableView::resetSettings()
{
    NWT_TRACE("");
    Nwt::FormSettings settings = formSettings();
    m_resettingWidths = true;
    for (int c = 0; c < m_columnLabels.size(); ++c) {
        if (!m_columnLabels.at(c))
            continue;
        settings.removeColumnWidth(columnSettingsName(c));
        // The user asked for it now, not at the next start of the form.
        if (c < m_naturalWidths.size() && m_naturalWidths.at(c) >= 0)
            horizontalHeader()->resizeSection(c, m_naturalWidths.at(c));
    }
    m_resettingWidths = false;
}

void TableView::oldSectionOrder()
{
    NWT_TRACE("");
    Nwt::FormSettings settings = formSettings();
    const QByteArray old = settings.initialHeaderState(accessibleName());
    if (!old.isEmpty()) {
        const QSignalBlocker blocker(horizontalHeader());
        horizontalHeader()->restoreState(old);
    }
    settings.removeHeaderState(accessibleName());
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void TableView::saveNewSectionOrder(int i_logicalIndex, int i_oldVisualIndex, int i_newVisualIndex)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(i_logicalIndex).arg(i_oldVisualIndex).arg(i_newVisualIndex));
    saveHeaderState();
}

void TableView::updateSectionWidth(int i_logicalIndex, int /*i_oldSize*/, int i_newSize)
{
    if (m_resettingWidths || !isEnabled() || !getColumnLabel(i_logicalIndex))
        return;
    formSettings().setColumnWidth(columnSettingsName(i_logicalIndex), i_newSize);
}

void TableView::saveSortOrder(int i_logicalIndex, Qt::SortOrder order)
{
    if (!isEnabled() || !isVisible())
        return;
    NWT_TRACE(QString::number(i_logicalIndex));
    formSettings().setSortOrder(i_logicalIndex, order);
    // The program learns that the rows it sent are now in another order.
    Fgl::Event event;
    event.type = Fgl::KEY_EVENT;
    event.attribute = QStringLiteral("3028");
    Q_EMIT fieldEvent(event);
}

void TableView::restoreSortOrder()
{
    Nwt::FormSettings settings = formSettings();
    const std::optional<int> index = settings.sortColumn();
    const std::optional<Qt::SortOrder> order = settings.sortOrder();
    NWT_TRACE(QString::number(index.value_or(-1)) + QLatin1Char(' ') + settings.sortIndicator());
    if (!index || !order)
        return;
    disconnect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TableView::saveSortOrder);
    setSortingEnabled(false);
    horizontalHeader()->setSortIndicator(*index, *order);
    setSortingEnabled(true);
    connect(horizontalHeader(), &QHeaderView::sortIndicatorChanged, this, &TableView::saveSortOrder);
}

void TableView::setCurrentField(int i_row, int i_column)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(i_row).arg(i_column));
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(model());
    TableModel* source = tableModel();
    if (!source || !selectionModel())
        return;
    const QModelIndex cell = source->index(i_row - 1, i_column - 1);
    const QModelIndex index = proxy ? proxy->mapFromSource(cell) : cell;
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

QString TableView::cellText(int i_row, int i_column) const
{
    return model()->index(i_row, i_column).data(Qt::DisplayRole).toString();
}

void TableView::copyCell()
{
    if (!model() || !currentIndex().isValid())
        return;
    QApplication::clipboard()->setText(cellText(currentIndex().row(), currentIndex().column()));
}

void TableView::copyRow()
{
    if (!model())
        return;
    QModelIndexList cells = selectionModel()->selectedIndexes();
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    for (const QModelIndex& cell : std::as_const(cells))
        text += cell.data(Qt::DisplayRole).toString() + QLatin1Char('\t');
    QApplication::clipboard()->setText(text);
}

void TableView::copyColumn()
{
    if (!model() || !currentIndex().isValid())
        return;
    QString text;
    for (int r = 0; r < model()->rowCount(); ++r)
        text += cellText(r, currentIndex().column()) + QLatin1Char('\n');
    QApplication::clipboard()->setText(text);
}

void TableView::copyTable()
{
    if (!model())
        return;
    const int columns = model()->columnCount();
    QString text;
    for (int c = 0; c < columns; ++c) {
        if (QLabel* label = getColumnLabel(c))
            text += label->text();
        text += QLatin1Char('\t');
    }
    text += QLatin1Char('\n');
    for (int r = 0; r < model()->rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            QString cell = cellText(r, c);
            cell.remove(QLatin1Char('"'));
            cell.remove(QLatin1Char('\n'));
            text += cell + QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    QApplication::clipboard()->setText(text);
}

// ---- moving the current cell -------------------------------------------------------------------

QList<bool> TableView::editableColumns() const
{
    QList<bool> editable;
    const int columns = model() ? model()->columnCount() : 0;
    for (int c = 0; c < columns; ++c)
        editable.append(!isColumnHidden(c) && !isReadOnlyColumn(c));
    return editable;
}

int TableView::firstEditableColumn(int i_from) const
{
    return Nwt::FieldMoves::nextEditableColumn(editableColumns(), qMax(0, i_from) - 1);
}

int TableView::lastEditableColumn(int i_before) const
{
    return Nwt::FieldMoves::previousEditableColumn(editableColumns(), i_before);
}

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

void TableView::moveTo(int i_viewRow, int i_column, bool b_sendEvents)
{
    if (!model() || !selectionModel())
        return;
    const QModelIndex index = model()->index(i_viewRow, qMax(0, i_column));
    if (!index.isValid())
        return;
    TableModel* source = tableModel();
    if (source && source->isInput()) {
        if (!b_sendEvents)
            m_suppressBeforeEvents = true;
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_suppressBeforeEvents = false;
    } else {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    scrollTo(index);
}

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
    if (row == 0) {
        moveTo(0, qMax(0, firstEditableColumn(0)), true);
        return false;
    }
    moveTo(row - 1, qMax(0, lastEditableColumn(model()->columnCount())), true);
    return true;
}

bool TableView::nextRow(bool b_sendEvents)
{
    if (!model())
        return false;
    const QModelIndex current = currentIndex();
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
    m_deferRowChange = false;
    m_rowChangePending = false;
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !model())
        return;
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
    if (source && source->isInput() && m_openEditor && m_openEditor->isVisible()) {
        m_openEditor->setFocus(event->reason());
        return;
    }
    QTableView::focusInEvent(event);
}
