#include "forms/table/tablesortproxy.h"

#include "format/programenvironment.h"
#include "format/sqltype.h"
#include "forms/table/tablemodel.h"

#include <QDate>

TableSortProxy::TableSortProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void TableSortProxy::setSourceModel(QAbstractItemModel* sourceModel)
{
    if (QAbstractItemModel* old = this->sourceModel())
        disconnect(old, nullptr, this, nullptr);
    m_table = qobject_cast<TableModel*>(sourceModel);
    forgetKeys();
    // Connected before the proxy's own handlers, so a re-sort after a change reads fresh keys.
    if (sourceModel) {
        connect(sourceModel, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                forgetRows(topLeft.row(), bottomRight.row());
            });
        connect(sourceModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &TableSortProxy::forgetKeys);
        connect(sourceModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TableSortProxy::forgetKeys);
        connect(sourceModel, &QAbstractItemModel::rowsInserted, this, &TableSortProxy::forgetKeys);
        connect(sourceModel, &QAbstractItemModel::rowsRemoved, this, &TableSortProxy::forgetKeys);
        connect(sourceModel, &QAbstractItemModel::modelAboutToBeReset, this, &TableSortProxy::forgetKeys);
        connect(sourceModel, &QAbstractItemModel::layoutAboutToBeChanged, this, &TableSortProxy::forgetKeys);
    }
    QSortFilterProxyModel::setSourceModel(sourceModel);
}

void TableSortProxy::sort(int column, Qt::SortOrder order)
{
    // The program forbids sorting on the client by registering the sort key itself.
    if (m_form && m_form->property("sortAllowed").isValid() && !m_form->property("sortAllowed").toBool())
        return;
    // One snapshot for the whole sort: the program may change DBMONEY or DBDATE meanwhile.
    m_format = Nwt::programFormat(this);
    forgetKeys();
    QSortFilterProxyModel::sort(column, order);
}

void TableSortProxy::forgetKeys()
{
    m_keyColumn = -1;
    m_keys.clear();
}

void TableSortProxy::forgetRows(int i_first, int i_last)
{
    for (int r = qMax(0, i_first); r <= i_last && r < m_keys.size(); ++r)
        m_keys[r].known = false;
}

TableSortProxy::KeyKind TableSortProxy::kindOf(int i_column) const
{
    if (!m_table || !m_table->column(i_column).lineEdit)
        return KeyKind::Standard;
    const int code = m_table->column(i_column).sqlTypeCode;
    if (Nwt::isNumericSqlType(code))
        return Nwt::isIntegerSqlType(code) ? KeyKind::Integer : KeyKind::Number;
    // Beyond the types a form names, the runtime's codes 11, 12 and 15 have always sorted as
    // texts, 16 and 17 as whole numbers.
    switch (code) {
    case 0:
    case 11:
    case 12:
    case 13:
    case 15:
        return KeyKind::Text;
    case 16:
    case 17:
        return KeyKind::Integer;
    case 7:
    case 10:
        return KeyKind::Date;
    default:
        return KeyKind::Standard;
    }
}

namespace {
// A number as shown, read with the snapshot's decimal separator: thousands separators, currency
// texts and blanks fall away; an empty text reads as 0.
double shownNumber(const QString& text, const QString& decimalSeparator)
{
    const QChar point = decimalSeparator.isEmpty() ? QLatin1Char('.') : decimalSeparator.at(0);
    QString plain;
    plain.reserve(text.size());
    for (const QChar c : text) {
        if (c.isDigit() || c == QLatin1Char('-'))
            plain.append(c);
        else if (c == point)
            plain.append(QLatin1Char('.'));
    }
    return plain.toDouble();
}
} // namespace

const TableSortProxy::Key& TableSortProxy::keyOf(int i_row, int i_column) const
{
    if (m_keyColumn != i_column || m_keys.size() != m_table->rowCount()) {
        m_keyColumn = i_column;
        m_keys = QVector<Key>(m_table->rowCount());
    }
    Key& key = m_keys[i_row];
    if (key.known)
        return key;
    key.known = true;
    const QString& shown = m_table->text(i_row, i_column);
    const QString trimmed = shown.trimmed();
    key.empty = trimmed.isEmpty();
    switch (kindOf(i_column)) {
    case KeyKind::Text:
        key.text = shown.toLower();
        break;
    case KeyKind::Integer:
        key.number = double(trimmed.toLongLong());
        break;
    case KeyKind::Number:
        key.number = shownNumber(trimmed, m_format.decimalSeparator());
        break;
    case KeyKind::Date: {
        const QDate date = key.empty ? QDate() : m_format.dateParse(trimmed);
        key.number = date.isValid() ? double(date.toJulianDay()) : 0;
        break;
    }
    case KeyKind::Standard:
        break;
    }
    return key;
}

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const KeyKind kind = kindOf(left.column());
    if (kind == KeyKind::Standard || !m_table || left.model() != m_table)
        return QSortFilterProxyModel::lessThan(left, right);
    const Key l = keyOf(left.row(), left.column());
    const Key r = keyOf(right.row(), right.column());
    switch (kind) {
    case KeyKind::Text:
        return l.text < r.text;
    case KeyKind::Date:
        // An empty date sorts before every date.
        if (l.empty)
            return !r.empty;
        if (r.empty)
            return false;
        return l.number < r.number;
    default:
        return l.number < r.number;
    }
}
