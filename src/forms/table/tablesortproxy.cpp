#include "forms/table/tablesortproxy.h"

#include "format/programenvironment.h"
#include "format/sqltype.h"
#include "forms/formnames.h"
#include "forms/table/tablemodel.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr int kTextUnits = 12;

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

// Sorts the rows by their keys and gives each its place, equal keys the same one.
template <typename Key, typename Less>
void rank(std::vector<std::pair<Key, int>>& entries, std::vector<int>& ranks, Less less)
{
    std::sort(entries.begin(), entries.end(),
        [&less](const std::pair<Key, int>& a, const std::pair<Key, int>& b) { return less(a.first, b.first); });
    int place = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0 && less(entries[i - 1].first, entries[i].first))
            ++place;
        ranks[size_t(entries[i].second)] = place;
    }
}

} // namespace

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
        connect(sourceModel, &QAbstractItemModel::dataChanged, this, &TableSortProxy::sourceDataChanged);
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
    if (m_form && m_form->property(FormNames::sortAllowedProperty).isValid()
        && !m_form->property(FormNames::sortAllowedProperty).toBool())
        return;
    // The proxy keeps an order it already has.
    const bool unchanged = dynamicSortFilter() && column == sortColumn() && order == sortOrder();
    // One snapshot for the whole sort: the program may change DBMONEY or DBDATE meanwhile.
    m_format = Nwt::programFormat(this);
    forgetKeys();
    if (!unchanged && column >= 0 && kindOf(column) != KeyKind::Standard)
        rankRows(column);
    QSortFilterProxyModel::sort(column, order);
}

void TableSortProxy::forgetKeys()
{
    m_keyColumn = -1;
    m_numbers = {};
    m_texts = {};
    m_longTexts = {};
    m_rankColumn = -1;
    m_ranks = {};
}

void TableSortProxy::sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    const int first = qMax(0, topLeft.row());
    const int last = bottomRight.row();
    if (last < first)
        return;
    const auto touched = [&](int column) { return column >= topLeft.column() && column <= bottomRight.column(); };
    if (m_keyColumn >= 0 && touched(m_keyColumn)) {
        for (int r = first; r <= last && size_t(r) < m_numbers.size(); ++r)
            m_numbers[size_t(r)] = kUnknown;
        for (int r = first; r <= last && size_t(r) < m_texts.size(); ++r)
            m_texts[size_t(r)].full = TextKey::kUnknown;
    }
    // A sorted view moves the changed rows to their places next: when they are many (a program's
    // new rows) all rows are ranked again first, else the rows' keys are compared one by one.
    const int column = sortColumn();
    const bool resorts = dynamicSortFilter() && column >= 0 && touched(column);
    if (resorts && m_table && kindOf(column) != KeyKind::Standard
        && qint64(last - first + 1) * 8 >= m_table->rowCount()) {
        rankRows(column);
    } else if (m_rankColumn >= 0 && touched(m_rankColumn)) {
        m_rankColumn = -1;
        m_ranks = {};
    }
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
    case Nwt::SqlChar:
    case 11:
    case 12:
    case Nwt::SqlVarChar:
    case 15:
        return KeyKind::Text;
    case 16:
    case 17:
        return KeyKind::Integer;
    case Nwt::SqlDate:
    case Nwt::SqlDateTime:
        return KeyKind::Date;
    default:
        return KeyKind::Standard;
    }
}

void TableSortProxy::useColumn(int i_column) const
{
    const size_t rows = m_table ? size_t(m_table->rowCount()) : 0;
    if (m_keyColumn == i_column && (m_numbers.size() == rows || m_texts.size() == rows))
        return;
    m_keyColumn = i_column;
    m_keyKind = kindOf(i_column);
    m_numbers = {};
    m_texts = {};
    m_longTexts = {};
    if (m_keyKind == KeyKind::Text)
        m_texts.assign(rows, TextKey());
    else
        m_numbers.assign(rows, kUnknown);
}

double TableSortProxy::numberKey(int i_row) const
{
    double& key = m_numbers[size_t(i_row)];
    if (!std::isnan(key))
        return key;
    const QString trimmed = m_table->text(i_row, m_keyColumn).trimmed();
    switch (m_keyKind) {
    case KeyKind::Integer:
        key = double(trimmed.toLongLong());
        break;
    case KeyKind::Number:
        key = shownNumber(trimmed, m_format.decimalSeparator());
        break;
    case KeyKind::Date: {
        // An empty date sorts before every date, one that is not a date as day 0.
        const QDate date = trimmed.isEmpty() ? QDate() : m_format.dateParse(trimmed);
        key = trimmed.isEmpty() ? -std::numeric_limits<double>::infinity()
                                : (date.isValid() ? double(date.toJulianDay()) : 0);
        break;
    }
    default:
        key = 0;
        break;
    }
    return key;
}

const TableSortProxy::TextKey& TableSortProxy::textKey(int i_row) const
{
    TextKey& key = m_texts[size_t(i_row)];
    if (key.full != TextKey::kUnknown)
        return key;
    const QString lower = m_table->text(i_row, m_keyColumn).toLower();
    key = TextKey();
    key.length = quint32(lower.size());
    for (int i = 0; i < kTextUnits && i < lower.size(); ++i)
        key.units[i / 4] |= quint64(lower.at(i).unicode()) << (48 - 16 * (i % 4));
    if (lower.size() > kTextUnits) {
        key.full = qint32(m_longTexts.size());
        m_longTexts.push_back(lower);
    } else {
        key.full = TextKey::kShort;
    }
    return key;
}

bool TableSortProxy::textLess(const TextKey& left, const TextKey& right) const
{
    for (int i = 0; i < 3; ++i) {
        if (left.units[i] != right.units[i])
            return left.units[i] < right.units[i];
    }
    // The same first twelve characters: a text that has no more is the other's beginning.
    if (left.full < 0 || right.full < 0)
        return left.length < right.length;
    return m_longTexts[size_t(left.full)] < m_longTexts[size_t(right.full)];
}

void TableSortProxy::rankRows(int i_column)
{
    if (!m_table)
        return;
    useColumn(i_column);
    const int rows = m_table->rowCount();
    m_ranks.assign(size_t(rows), 0);
    if (m_keyKind == KeyKind::Text) {
        std::vector<std::pair<TextKey, int>> entries;
        entries.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r)
            entries.emplace_back(textKey(r), r);
        rank(entries, m_ranks, [this](const TextKey& a, const TextKey& b) { return textLess(a, b); });
    } else {
        std::vector<std::pair<double, int>> entries;
        entries.reserve(size_t(rows));
        for (int r = 0; r < rows; ++r)
            entries.emplace_back(numberKey(r), r);
        rank(entries, m_ranks, [](double a, double b) { return a < b; });
    }
    m_rankColumn = i_column;
    // The proxy compares places from now on; keys are worked out again only after a change.
    m_keyColumn = -1;
    m_numbers = {};
    m_texts = {};
    m_longTexts = {};
}

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    const KeyKind kind = kindOf(column);
    if (kind == KeyKind::Standard || !m_table || left.model() != m_table)
        return QSortFilterProxyModel::lessThan(left, right);
    const size_t l = size_t(left.row());
    const size_t r = size_t(right.row());
    if (column == m_rankColumn && l < m_ranks.size() && r < m_ranks.size())
        return m_ranks[l] < m_ranks[r];
    useColumn(column);
    if (l >= qMax(m_numbers.size(), m_texts.size()) || r >= qMax(m_numbers.size(), m_texts.size()))
        return QSortFilterProxyModel::lessThan(left, right);
    if (kind == KeyKind::Text)
        return textLess(textKey(left.row()), textKey(right.row()));
    return numberKey(left.row()) < numberKey(right.row());
}
