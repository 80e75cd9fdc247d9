/*
 * Writes the user's changes to a table header into the form's settings and brings them back on
 * request. Header signals lead to the save and update slots, while the context menu leads to the
 * slots that hide columns or reset widths and order. Columns are found through their labels, so
 * setColumnLabel must have run for a column before its width or visibility can be kept. Because
 * the code also moves, resizes and sorts the header itself, it blocks signals, disconnects a slot
 * or sets a flag around those steps, so that they are not saved as the user's choice.
 */
#include "forms/table/tableheadersettings.h"

#include "common/trace.h"
#include "forms/formwindowid.h"
#include "forms/label.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>

// The view becomes the parent, so this object is deleted with the view at the latest.
TableHeaderSettings::TableHeaderSettings(QTableView* p_view, QWidget* p_form)
    : QObject(p_view)
    , m_view(p_view)
    , m_form(p_form)
{
    QHeaderView* header = m_view->horizontalHeader();
    connect(header, &QHeaderView::sortIndicatorChanged, this, &TableHeaderSettings::saveSortOrder);
    connect(header, &QHeaderView::sectionResized, this, &TableHeaderSettings::updateSectionWidth);
    connect(header, &QHeaderView::sectionMoved, this, &TableHeaderSettings::saveNewSectionOrder);
    header->installEventFilter(this);
}

void TableHeaderSettings::showSavedSortIndicator()
{
    // Without a form window no settings are read and the header stays as it is.
    if (!isFormWindow(m_form))
        return;
    const Nwt::FormSettings settings = formSettings();
    const std::optional<int> index = settings.sortColumn();
    const std::optional<Qt::SortOrder> order = settings.sortOrder();
    if (index && order) {
        // With the header's signals blocked, neither saveSortOrder nor a view with sorting enabled
        // hears of the new indicator; without the blocker, showing it could sort the rows and save
        // the order again.
        const QSignalBlocker blocker(m_view->horizontalHeader());
        m_view->horizontalHeader()->setSortIndicator(*index, *order);
    }
}

// Columns may be set in any order: setting column 3 first makes four entries, with 0 to 2 null
// until their labels come. The column must not be negative.
void TableHeaderSettings::setColumnLabel(int i_column, QLabel* p_label)
{
    while (m_columnLabels.size() <= i_column)
        m_columnLabels.append(nullptr);
    m_columnLabels[i_column] = p_label;
}

// Gives null for a column out of range, without a label, or whose label has since been deleted, as
// the list holds QPointers.
QLabel* TableHeaderSettings::columnLabel(int i_column) const
{
    return i_column >= 0 && i_column < m_columnLabels.size() ? m_columnLabels.at(i_column).data() : nullptr;
}

// Gaps are filled with -1, which means that no natural width is known; resetSettings leaves such a
// column at its present width.
void TableHeaderSettings::setNaturalWidth(int i_column, int i_width)
{
    while (m_naturalWidths.size() <= i_column)
        m_naturalWidths.append(-1);
    m_naturalWidths[i_column] = i_width;
}

Nwt::FormSettings TableHeaderSettings::formSettings() const
{
    return Nwt::FormSettings(formWindowId(m_form));
}

// The table is known by its accessible name, the table name of the form definition.
QString TableHeaderSettings::tableName() const
{
    return m_view->accessibleName();
}

// The key joins table and label name: table "sr_cust" with label "l_name" gives "sr_cust/l_name".
// Without a label the part after the slash is empty, so callers check for the label first.
QString TableHeaderSettings::columnSettingsName(int i_column) const
{
    QLabel* label = columnLabel(i_column);
    return tableName() + QLatin1Char('/') + (label ? label->objectName() : QString());
}

// Leads from a menu entry back to its column. Deleted labels are passed over, the first match wins
// if two labels share a name, and -1 means none.
int TableHeaderSettings::columnOfLabel(const QString& qs_labelName) const
{
    for (int c = 0; c < m_columnLabels.size(); ++c)
        if (m_columnLabels.at(c) && m_columnLabels.at(c)->objectName() == qs_labelName)
            return c;
    return -1;
}

void TableHeaderSettings::saveHeaderState()
{
    formSettings().setHeaderState(tableName(), m_view->horizontalHeader()->saveState());
}

// The entries come from the labels and not from the visible sections, so a hidden column keeps its
// entry and can be shown again.
QMenu* TableHeaderSettings::createHeaderMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (int c = 0; c < m_columnLabels.size(); ++c) {
        QLabel* label = m_columnLabels.at(c);
        if (!label)
            continue;
        if (auto* formLabel = qobject_cast<Label*>(label); formLabel && formLabel->isHiddenField())
            continue;
        const QString title
            = m_view->model() ? m_view->model()->headerData(c, Qt::Horizontal).toString() : label->text();
        QAction* entry = menu->addAction(title);
        // The label's name travels with the entry; writeSettings uses it to find the column, since
        // the title is display text only.
        entry->setObjectName(label->objectName());
        entry->setCheckable(true);
        // A column without a stored setting counts as shown, so its entry is checked.
        entry->setChecked(!formSettings().columnHidden(columnSettingsName(c)).value_or(false));
        connect(entry, &QAction::triggered, this, [this, entry] { writeSettings(entry); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Reset the width of all columns")), &QAction::triggered, this,
        &TableHeaderSettings::resetSettings);
    menu->addSeparator();
    connect(menu->addAction(tr("Reset order")), &QAction::triggered, this, &TableHeaderSettings::oldSectionOrder);
    return menu;
}

bool TableHeaderSettings::eventFilter(QObject* watched, QEvent* event)
{
    // The header's events reach here while the view is being destroyed too: the view is asked
    // nothing before the event is known to be the menu's.
    if (event->type() == QEvent::ContextMenu && watched == m_view->horizontalHeader()) {
        QMenu* menu = createHeaderMenu(m_view);
        // popup() returns at once, so the menu cannot be deleted here; it deletes itself when it
        // closes. The next request builds a new one with the current check marks.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// Toggles the column by the stored setting, not by the check mark of the action. An action that is
// null or matches no label changes nothing and emits no signal.
void TableHeaderSettings::writeSettings(QAction* action)
{
    NWT_TRACE(action ? action->objectName() : QString());
    const int column = action ? columnOfLabel(action->objectName()) : -1;
    if (column < 0)
        return;
    Nwt::FormSettings settings = formSettings();
    const QString name = columnSettingsName(column);
    if (settings.columnHidden(name).value_or(false)) {
        settings.setColumnHidden(name, false);
        m_view->showColumn(column);
    } else {
        settings.setColumnHidden(name, true);
        settings.setColumnId(name, column);
        m_view->hideColumn(column);
    }
    Q_EMIT columnShownOrHidden();
}

void TableHeaderSettings::resetSettings()
{
    NWT_TRACE("");
    Nwt::FormSettings settings = formSettings();
    // resizeSection emits sectionResized at once, which calls updateSectionWidth. Without this
    // flag the widths just removed from the settings would be stored again.
    m_resettingWidths = true;
    for (int c = 0; c < m_columnLabels.size(); ++c) {
        if (!m_columnLabels.at(c))
            continue;
        settings.removeColumnWidth(columnSettingsName(c));
        // The user asked for it now, not at the next start of the form.
        if (c < m_naturalWidths.size() && m_naturalWidths.at(c) >= 0)
            m_view->horizontalHeader()->resizeSection(c, m_naturalWidths.at(c));
    }
    m_resettingWidths = false;
}

// Goes back to the initial header state, if one is stored, and drops the state saved after the
// user's moves.
void TableHeaderSettings::oldSectionOrder()
{
    NWT_TRACE("");
    Nwt::FormSettings settings = formSettings();
    const QByteArray old = settings.initialHeaderState(tableName());
    if (!old.isEmpty()) {
        // Blocked signals keep restoreState from reaching the save slots, but other listeners miss
        // the change too, so both viewports are repainted explicitly below.
        const QSignalBlocker blocker(m_view->horizontalHeader());
        m_view->horizontalHeader()->restoreState(old);
    }
    settings.removeHeaderState(tableName());
    m_view->viewport()->update();
    m_view->horizontalHeader()->viewport()->update();
}

// Each move stores the complete header state; the three indexes serve the trace only.
void TableHeaderSettings::saveNewSectionOrder(int i_logicalIndex, int i_oldVisualIndex, int i_newVisualIndex)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(i_logicalIndex).arg(i_oldVisualIndex).arg(i_newVisualIndex));
    saveHeaderState();
}

void TableHeaderSettings::updateSectionWidth(int i_logicalIndex, int /*i_oldSize*/, int i_newSize)
{
    // Widths are kept only for labelled columns of an enabled view, and not while resetSettings is
    // at work.
    if (m_resettingWidths || !m_view->isEnabled() || !columnLabel(i_logicalIndex))
        return;
    formSettings().setColumnWidth(columnSettingsName(i_logicalIndex), i_newSize);
}

void TableHeaderSettings::saveSortOrder(int i_logicalIndex, Qt::SortOrder order)
{
    // A change of the indicator while the view is disabled or not visible is not taken as the
    // user's, so it is neither stored nor reported.
    if (!m_view->isEnabled() || !m_view->isVisible())
        return;
    NWT_TRACE(QString::number(i_logicalIndex));
    formSettings().setSortOrder(i_logicalIndex, order);
    Q_EMIT sortOrderSaved();
}

void TableHeaderSettings::restoreSortOrder()
{
    Nwt::FormSettings settings = formSettings();
    const std::optional<int> index = settings.sortColumn();
    const std::optional<Qt::SortOrder> order = settings.sortOrder();
    NWT_TRACE(QString::number(index.value_or(-1)) + QLatin1Char(' ') + settings.sortIndicator());
    // Column and direction are needed together; if either is absent the present sorting stays.
    if (!index || !order)
        return;
    QHeaderView* header = m_view->horizontalHeader();
    // Only the saving slot is disconnected, so the order is not stored again and sortOrderSaved is
    // not emitted, while other listeners still hear the header.
    disconnect(header, &QHeaderView::sortIndicatorChanged, this, &TableHeaderSettings::saveSortOrder);
    // Sorting is off while the indicator is set, and switching it on again makes the view sort at
    // once by that indicator. The rows are thus sorted even if the indicator already stood there.
    m_view->setSortingEnabled(false);
    header->setSortIndicator(*index, *order);
    m_view->setSortingEnabled(true);
    connect(header, &QHeaderView::sortIndicatorChanged, this, &TableHeaderSettings::saveSortOrder);
}
