#include "screen/screenarrays.h"

#include "common/trace.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"

#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QTabWidget>

namespace {
QString withoutSubscript(const QString& name)
{
    static const QRegularExpression subscript(QStringLiteral("\\[[^\\]]*\\]"));
    QString plain = name.trimmed();
    plain.remove(subscript);
    return plain;
}

// The row counted from 0 of "record[n].column"; -1 without a subscript.
int subscriptRow(const QString& name)
{
    static const QRegularExpression subscript(QStringLiteral("\\[\\s*(\\d+)\\s*\\]"));
    const QRegularExpressionMatch match = subscript.match(name);
    return match.hasMatch() ? match.captured(1).toInt() - 1 : -1;
}
// Shows every folder page on the way to the widget, so the user sees the array the statement works in.
void showPagesOf(QWidget* widget)
{
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        // A page sits in the tab widget's stack, which sits in the tab widget.
        if (auto* tabs = qobject_cast<QTabWidget*>(parent ? parent->parentWidget() : nullptr)) {
            const int index = tabs->indexOf(child);
            if (index >= 0)
                tabs->setCurrentIndex(index);
        }
    }
}
} // namespace

ScreenArrays::ScreenArrays(FormWindows& windows, CurrentStatement& statement,
    std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_statement(statement)
    , m_environment(std::move(environment))
{
}

// The screen-array cells (column delegates) a name stands for: "record.*" gives every column of the
// screen record in form order, "record[n].column" or "column" the one column.
QList<FieldEditorDelegate*> ScreenArrays::arrayCells(const QString& name) const
{
    QList<FieldEditorDelegate*> cells;
    if (!currentForm())
        return cells;
    const QString plain = withoutSubscript(name);
    const QList<QObject*> fields = currentForm()->fieldList();
    if (plain.endsWith(QLatin1String(".*"))) {
        const QString record = plain.left(plain.size() - 2);
        for (QObject* field : fields) {
            auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
            if (!delegate || !delegate->view())
                continue;
            if (delegate->view()->screenRecordName() == record
                || delegate->objectName().section(QLatin1Char('.'), 0, 0) == record)
                cells.append(delegate);
        }
        if (cells.isEmpty()) {
            // A record the form declares only as a record view: its linked columns.
            const QList<QObject*> linked = currentForm()->findFieldsByName(plain);
            for (QObject* field : linked)
                if (auto* delegate = qobject_cast<FieldEditorDelegate*>(field))
                    cells.append(delegate);
        }
        return cells;
    }
    if (auto* delegate = qobject_cast<FieldEditorDelegate*>(currentForm()->findFieldByName(plain)))
        return { delegate };
    const QString column = plain.section(QLatin1Char('.'), -1);
    for (QObject* field : fields) {
        auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
        if (delegate
            && (delegate->objectName() == plain || delegate->objectName().section(QLatin1Char('.'), -1) == column)) {
            cells.append(delegate);
            break;
        }
    }
    return cells;
}

QList<TableView*> ScreenArrays::contextTables() const
{
    QList<TableView*> tables;
    Context* context = m_statement.currentContext();
    if (!context)
        return tables;
    const QSet<QObject*> alive = m_statement.liveFields();
    const QList<QObject*> fields = context->fieldList();
    for (QObject* field : fields) {
        auto* view = qobject_cast<TableView*>(field);
        if (!view) {
            auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
            view = delegate && alive.contains(delegate) ? delegate->view() : nullptr;
        } else if (!alive.contains(field)) {
            // A table is not itself in the window's field list; its columns are.
            bool found = false;
            for (QObject* candidate : alive) {
                auto* delegate = qobject_cast<FieldEditorDelegate*>(candidate);
                if (delegate && delegate->view() == view) {
                    found = true;
                    break;
                }
            }
            if (!found)
                view = nullptr;
        }
        if (view && !tables.contains(view))
            tables.append(view);
    }
    return tables;
}

void ScreenArrays::setArrayBuffer(int row, const QStringList& values)
{
    if (row >= 0)
        setArrayRows({ ArrayRow { row + 1, Nwt::TextRow(values) } }, QString());
}

void ScreenArrays::setArrayBuffer(int row, const QString& fieldName, const QStringList& values)
{
    if (row >= 0)
        setArrayRows({ ArrayRow { row + 1, Nwt::TextRow(values) } }, fieldName);
}

namespace {
// Where the rows written under one field name go: the cells the name stands for, and the table
// that takes whole rows when the name is a record whose columns are that table's, in order.
struct CellTarget {
    QList<FieldEditorDelegate*> cells;
    bool record = false;
    TableView* wholeRows = nullptr;
};

CellTarget cellTarget(const QList<FieldEditorDelegate*>& cells, bool record)
{
    CellTarget target { cells, record, nullptr };
    if (!record || cells.isEmpty())
        return target;
    TableView* view = cells.first()->view();
    TableModel* model = view ? view->tableModel() : nullptr;
    if (!model || cells.size() != model->columnCount())
        return target;
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i)->view() != view || cells.at(i)->column() != i)
            return target;
    target.wholeRows = view;
    return target;
}

void writeCells(const CellTarget& target, int row, Nwt::TextRow values, const Nwt::ValueFormat& format)
{
    if (target.wholeRows && values.size() == target.wholeRows->tableModel()->columnCount()) {
        target.wholeRows->setRowTexts(row, std::move(values), format);
        return;
    }
    if (target.record) {
        for (int i = 0; i < target.cells.size() && i < values.size(); ++i) {
            FieldEditorDelegate* cell = target.cells.at(i);
            TableView* table = cell->view();
            if (!table || !table->tableModel())
                continue;
            const int columns = table->tableModel()->columnCount();
            table->setText(values.at(i), row, columns > 1 ? cell->column() : columns - 1);
        }
        return;
    }
    FieldEditorDelegate* cell = target.cells.first();
    if (!cell->view())
        return;
    for (int i = 0; i < values.size(); ++i)
        cell->view()->setText(values.at(i), row, cell->column());
}
} // namespace

void ScreenArrays::setArrayRows(ArrayRows rows, const QString& fieldName)
{
    // The tables and the number format are looked up once for all rows of the element.
    const Nwt::ValueFormat format = m_environment->valueFormat();
    if (fieldName.isEmpty()) {
        const QList<TableView*> tables = contextTables();
        for (ArrayRow& row : rows) {
            if (row.subscript < 1)
                continue;
            for (int t = 0; t < tables.size(); ++t) {
                TableView* view = tables.at(t);
                TableModel* model = view->tableModel();
                if (!model)
                    continue;
                if (row.values.size() != model->columnCount()) {
                    nwtWarning().noquote() << "ERROR: Too many or too few values for Table" << view->objectName();
                    continue;
                }
                // The last table keeps the row itself.
                view->setRowTexts(
                    row.subscript - 1, t + 1 == tables.size() ? std::move(row.values) : row.values, format);
            }
        }
        for (TableView* view : tables)
            if (TableModel* model = view->tableModel())
                model->announceChangedRows();
        return;
    }
    if (!currentForm())
        return;
    const CellTarget target
        = cellTarget(arrayCells(fieldName), withoutSubscript(fieldName).endsWith(QLatin1String(".*")));
    if (target.cells.isEmpty())
        return;
    for (ArrayRow& row : rows) {
        if (row.subscript >= 1)
            writeCells(target, row.subscript - 1, std::move(row.values), format);
    }
    if (target.wholeRows)
        target.wholeRows->tableModel()->announceChangedRows();
}

// CLEAR names ordinary fields as well as screen arrays; a field the program cleared must not keep
// showing, nor hand back in the next INPUT WITHOUT DEFAULTS, the value it had before.
void ScreenArrays::clearPlainFields(const QString& name)
{
    const QString plain = name.trimmed();
    const QList<QObject*> fields = plain.contains(QLatin1String(".*"))
        ? currentForm()->findFieldsByName(plain)
        : QList<QObject*> { currentForm()->findFieldByName(plain) };
    for (QObject* field : fields) {
        if (field && !qobject_cast<FieldEditorDelegate*>(field))
            FieldValues::setFieldText(field, QString());
    }
}

void ScreenArrays::clearDisplayArrayRows(const QStringList& names)
{
    if (!currentForm())
        return;
    for (const QString& name : names) {
        const int subscript = subscriptRow(name);
        if (subscript < 0)
            clearPlainFields(name);
        const int n = subscript < 0 ? 1 : subscript + 1;
        if (n <= 0)
            continue;
        const QString table = withoutSubscript(name).section(QLatin1Char('.'), 0, 0);
        const QList<FieldEditorDelegate*> cells = arrayCells(table + QStringLiteral(".*"));
        for (FieldEditorDelegate* cell : cells) {
            TableView* view = cell->view();
            if (!view || !view->isVisible() || !view->tableModel() || view->tableModel()->rowCount() < 1)
                continue;
            view->setText(QString(), n - 1, cell->column());
        }
    }
}

void ScreenArrays::setScreenRecordEnabled(const QString& name, bool enabled, bool input)
{
    Q_UNUSED(enabled)
    Context* context = m_statement.currentContext();
    if (!currentForm() || !context)
        return;
    const QList<FieldEditorDelegate*> cells = arrayCells(name);
    // The statement begins with its first screen record: BEFORE DISPLAY (or INPUT) comes before
    // the BEFORE ROW of the first row.
    if (!cells.isEmpty() && context->fieldList().isEmpty())
        currentForm()->sendBeforeStatementEvent();
    TableView* last = nullptr;
    for (FieldEditorDelegate* cell : cells) {
        TableView* view = cell->view();
        if (!view || view == last)
            continue;
        context->addScreenRecord(view, input);
        showPagesOf(view);
        if (!input && view->tableModel() && view->model()) {
            auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model());
            const QModelIndex first
                = proxy ? proxy->mapFromSource(view->tableModel()->index(0, 0)) : view->model()->index(0, 0);
            if (first.isValid())
                view->selectionModel()->setCurrentIndex(
                    first, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            view->setFocus(Qt::OtherFocusReason);
        }
        last = view;
    }
    if (last && context->fieldList().size() == 1)
        currentForm()->markCurrentField(last);
}

void ScreenArrays::setArrLine(int line)
{
    Context* context = m_statement.currentContext();
    if (!currentForm() || !context)
        return;
    for (TableView* view : contextTables())
        view->setArrLine(line - 1);
    context->setOption(QStringLiteral("ARRLINE"), line - 1);
}

void ScreenArrays::setScrLine(int line)
{
    Context* context = m_statement.currentContext();
    if (!currentForm() || !context)
        return;
    for (TableView* view : contextTables())
        view->setScrLine(line - 1);
    context->setOption(QStringLiteral("SCRLINE"), line - 1);
}
