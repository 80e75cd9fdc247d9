/*
 * Collects the fields and tables of one running statement, keeps its integer options and reads out
 * row values for the reply. Row count and maximum size live in one shared counters object, which
 * checkOptions hands to the statement's tables so that they work with the same numbers. A change
 * of current row in a table comes back through screenRecordRowChanged and followCurrentRow, which
 * turn it into the screen line, the array line and, for INPUT ARRAY, a new count.
 */
#include "forms/context.h"

#include "common/trace.h"
#include "format/formatting.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSortFilterProxyModel>

Context::Context(QObject* parent)
    : QObject(parent)
{
}

Context::Context(int i_type, QObject* parent)
    : QObject(parent)
    , m_type(i_type)
{
}

QList<TableView*> Context::tables() const
{
    QList<TableView*> result;
    // Only tables added as screen records are found; a column's delegate in the list does not
    // bring its table in.
    for (QObject* field : m_fieldList)
        if (auto* view = qobject_cast<TableView*>(field))
            result.append(view);
    return result;
}

void Context::addField(QObject* field)
{
    if (!field || m_fieldList.contains(field))
        return;
    NWT_TRACE(field->objectName());
    m_fieldList.append(field);
    if (auto* widget = qobject_cast<QWidget*>(field))
        widget->setEnabled(true);
    if (auto* delegate = qobject_cast<FieldEditorDelegate*>(field)) {
        if (TableView* view = delegate->view())
            view->setEnabled(true);
        // The column is listed a second time, as the runtime has always received it.
        m_fieldList.append(field);
    }
    // WITHOUT_DEFAULTS has to be set before the fields are added, since a missing option reads as
    // 0 and asks for the defaults.
    if (option(FormNames::withoutDefaultsOption) == 0)
        FieldValues::setDefaultFieldText(field);
    if (m_type == Construct)
        if (auto* edit = qobject_cast<LineEdit*>(field))
            edit->setQueryInput();
}

void Context::addScreenRecord(QWidget* screenRec, bool b_input)
{
    if (!screenRec || m_fieldList.contains(screenRec))
        return;
    NWT_TRACE(screenRec->objectName());
    m_fieldList.append(screenRec);
    auto* view = qobject_cast<TableView*>(screenRec);
    if (!view)
        return;
    if (QItemSelectionModel* selection = view->selectionModel()) {
        connect(selection, &QItemSelectionModel::currentRowChanged, this,
                qOverload<const QModelIndex&, const QModelIndex&>(&Context::screenRecordRowChanged));
        connect(selection, &QItemSelectionModel::currentColumnChanged, this, &Context::screenRecordColumnChanged);
    }
    view->setInputEnabled(b_input);
    if (!b_input)
        view->horizontalHeader()->setSectionsMovable(true);
    view->setEnabled(true);
    setOption(FormNames::arrLineOption, 0);
    setOption(FormNames::scrLineOption, 0);
    checkOptions();
    // Only a table that is the statement's sole entry gets its first row at once; checkOptions
    // above has to give it its rows before one can be chosen.
    if (m_fieldList.size() != 1 || !view->model())
        return;
    if (b_input) {
        // The first writable, visible column, or 0 when there is none. With column 0 read-only and
        // 1 hidden it is 2: setCurrentField counts from 1 and gets (1, 3), the model index stays
        // (0, 2).
        int column = 0;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            if (!view->isReadOnlyColumn(c) && !view->isColumnHidden(c)) {
                column = c;
                break;
            }
        }
        view->setCurrentField(1, column + 1);
        view->edit(view->model()->index(0, column));
    } else {
        view->selectRow(0);
    }
}

int Context::option(const QString& name) const
{
    if (name == FormNames::arrCountOption)
        return m_counts->count;
    if (name == FormNames::maxArrSizeOption)
        return m_counts->maxArrSizeGiven ? m_counts->maxArrSize : 0;
    return m_options.value(name, 0);
}

void Context::setOption(const QString& name, int value)
{
    NWT_TRACE(name + QLatin1Char('=') + QString::number(value));
    // Compared before the new value is stored; setting the same line again leaves the flag alone.
    if (name == FormNames::arrLineOption && value != option(name))
        m_arrLineChanged = true;
    if (name == FormNames::scrLineOption && value != option(name))
        m_scrLineChanged = true;
    if (name == FormNames::arrCountOption) {
        m_counts->count = value;
        if (!tables().isEmpty())
            m_rowsChanged = true;
    } else if (name == FormNames::maxArrSizeOption) {
        m_counts->maxArrSize = value;
        m_counts->maxArrSizeGiven = true;
    } else {
        m_options.insert(name, value);
        return;
    }
    checkOptions();
}

void Context::checkOptions()
{
    for (TableView* view : tables()) {
        view->shareCounts(m_counts);
        view->showCounts();
    }
}

void Context::followCurrentRow(TableView* view, int i_viewRow)
{
    int modelRow = i_viewRow;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model()))
        modelRow = proxy->mapToSource(proxy->index(i_viewRow, 0)).row();
    setOption(FormNames::scrLineOption, i_viewRow);
    setOption(FormNames::arrLineOption, modelRow);
    // The array grows when the user moves into a row beyond the program's rows. The table holds
    // empty rows beyond them already (page size, maximum size), so the count is the program's,
    // not the rows of the model.
    if (m_type == InputArray) {
        const int count = m_counts->countReaching(i_viewRow);
        // setOption can mark the rows changed even for an equal count, so an unchanged one is not
        // set again.
        if (count != m_counts->count)
            setOption(FormNames::arrCountOption, count);
    }
}

void Context::screenRecordRowChanged(const QModelIndex& current, const QModelIndex& /*previous*/)
{
    // The row moved, maybe while the model changes its rows: the tables take this statement's
    // counters again (a nested statement may have shown them its own) but no rows change here.
    const QList<TableView*> views = tables();
    for (TableView* view : views)
        view->shareCounts(m_counts);
    if (!isArrayStatement() || !current.isValid())
        return;
    // The signal names a model, not a view, so the table is found by its model; the row is the
    // view's own current one where it has one.
    for (TableView* view : views)
        if (view->model() == current.model())
            followCurrentRow(view, view->currentIndex().isValid() ? view->currentIndex().row() : current.row());
}

void Context::screenRecordColumnChanged(const QModelIndex& /*current*/, const QModelIndex& /*previous*/)
{
}

void Context::screenRecordRowChanged()
{
    if (!isArrayStatement())
        return;
    const QList<TableView*> views = tables();
    if (views.isEmpty())
        return;
    TableView* first = views.first();
    // Taken before checkOptions, which may change the table's rows.
    const QModelIndex last = first->lastIndex();
    checkOptions();
    if (last.isValid())
        followCurrentRow(first, last.row());
    first->resetLastIndex();
}

QStringList Context::getScreenRecordValues(int row) const
{
    QStringList values;
    const Nwt::ValueFormat format = Nwt::programFormat(this);
    for (QObject* field : m_fieldList) {
        auto* view = qobject_cast<TableView*>(field);
        if (!view) {
            values << FieldValues::fieldText(field);
            continue;
        }
        // The program's row, whatever order the user sorted the view in.
        TableModel* model = view->tableModel();
        if (!model)
            continue;
        // One value per column, so a table of three columns beside one plain field gives four
        // values. Columns with a line edit hold shown text, which is turned back into the
        // runtime's notation.
        for (int c = 0; c < model->columnCount(); ++c) {
            const TableColumn& column = model->column(c);
            const QString& text = model->text(row, c);
            values << (column.lineEdit ? format.runtimeValue(column.picture, text, column.sqlTypeCode) : text);
        }
    }
    return values;
}

void Context::focusChanged()
{
    // The button is the signal's sender; any other sender keeps the former button.
    if (auto* button = qobject_cast<QPushButton*>(sender()))
        m_currentMenuButton = button;
}
