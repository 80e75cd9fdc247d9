#include "forms/table/tablemodel.h"

#include "common/trace.h"
#include "format/sqltype.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"

#include <QLabel>
#include <QMimeData>
#include <QPixmap>

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

TableModel::TableModel(int i_rows, int i_columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(qMax(0, i_columns))
{
    insertRows(0, qMax(0, i_rows));
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns)
        return QVariant();
    const QString& text = m_rows.at(index.row()).at(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::DecorationRole:
        if (text.contains(QLatin1String(".png")) || text.contains(QLatin1String(".jpg"))
            || text.contains(QLatin1String(".jpeg")) || text.contains(QLatin1String(".gif")))
            return QPixmap(QStringLiteral("pics:") + text);
        return QVariant();
    case Qt::TextAlignmentRole: {
        auto* delegate = m_view ? qobject_cast<FieldEditorDelegate*>(m_view->itemDelegateForColumn(index.column())) : nullptr;
        auto* edit = delegate ? qobject_cast<LineEdit*>(delegate->fieldWidget()) : nullptr;
        if (!edit)
            return QVariant();
        const int code = edit->sqlTypeCode();
        const bool right = code == Nwt::SqlInteger || code == Nwt::SqlFloat || code == Nwt::SqlDecimal
                || code == Nwt::SqlSerial;
        return QVariant::fromValue(Qt::Alignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns)
        return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    m_rows[index.row()][index.column()] = value.toString().trimmed();
    Q_EMIT dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    QLabel* label = columnLabel(section);
    if (!label)
        return QVariant();
    return label->text().isEmpty() ? label->accessibleName() : label->text();
}

Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

bool TableModel::insertRows(int position, int rows, const QModelIndex& parent)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(position).arg(rows));
    m_rowCount += rows;
    if (m_rowCount < 0)
        return false;
    if (rows <= 0)
        return true;
    position = qBound(0, position, int(m_rows.size()));
    beginInsertRows(parent, position, position + rows - 1);
    QStringList empty;
    for (int c = 0; c < m_columns; ++c)
        empty.append(QString());
    m_rows.insert(position, rows, empty);
    endInsertRows();
    return true;
}

bool TableModel::removeRows(int position, int rows, const QModelIndex& parent)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(position).arg(rows));
    m_rowCount -= rows;
    const int first = qMax(0, position);
    const int last = qMin(position + rows, int(m_rows.size())) - 1;
    if (last >= first) {
        beginRemoveRows(parent, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    if (m_rowCount < 0) {
        // More rows were asked away than there were; the counter must not stay below the rows.
        m_rowCount = int(m_rows.size());
        return false;
    }
    return true;
}

QMimeData* TableModel::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = new QMimeData;
    QModelIndex current = m_view ? m_view->currentModelIndex() : (indexes.isEmpty() ? QModelIndex() : indexes.first());
    mime->setText(data(current, Qt::DisplayRole).toString().trimmed());
    return mime;
}

QStringList TableModel::mimeTypes() const
{
    return {QStringLiteral("text/plain")};
}

void TableModel::setColumnLabel(int i_column, QLabel* p_label)
{
    m_columnLabels.insert(i_column, p_label);
    Q_EMIT headerDataChanged(Qt::Horizontal, i_column, i_column);
}

QLabel* TableModel::columnLabel(int i_column) const
{
    return m_columnLabels.value(i_column);
}

void TableModel::setColumnName(int i_column, const QString& qs_name)
{
    while (m_columnNames.size() < i_column)
        m_columnNames.append(QString());
    if (i_column < m_columnNames.size())
        m_columnNames[i_column] = qs_name;
    else
        m_columnNames.append(qs_name);
}

QString TableModel::columnName(int i_column) const
{
    return i_column >= 0 && i_column < m_columnNames.size() ? m_columnNames.at(i_column) : QString();
}
