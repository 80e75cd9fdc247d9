#include "forms/table/tablesortproxy.h"

#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"

#include <QDate>

TableSortProxy::TableSortProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void TableSortProxy::sort(int column, Qt::SortOrder order)
{
    // The program forbids sorting on the client by registering the sort key itself.
    if (m_view && m_view->form() && !m_view->form()->property("sortAllowed").toBool()
        && m_view->form()->property("sortAllowed").isValid())
        return;
    QSortFilterProxyModel::sort(column, order);
}

namespace {
QDate germanDate(const QString& text)
{
    return QDate(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
}
} // namespace

bool TableSortProxy::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    auto* delegate = m_view ? qobject_cast<FieldEditorDelegate*>(m_view->itemDelegateForColumn(left.column())) : nullptr;
    auto* edit = delegate ? qobject_cast<LineEdit*>(delegate->fieldWidget()) : nullptr;
    if (!edit)
        return QSortFilterProxyModel::lessThan(left, right);
    const QString l = sourceModel()->data(left).toString();
    const QString r = sourceModel()->data(right).toString();
    switch (edit->sqlTypeCode()) {
    case 0:
    case 11:
    case 12:
    case 13:
    case 15:
        return l.toLower() < r.toLower();
    case 1:
    case 2:
    case 6:
    case 16:
    case 17:
        return l.trimmed().toLongLong() < r.trimmed().toLongLong();
    case 3:
    case 4:
    case 5:
    case 8: {
        auto number = [](QString s) {
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            return s.trimmed().toFloat();
        };
        return number(l) < number(r);
    }
    case 7:
    case 10:
        if (l.trimmed().isEmpty())
            return !r.trimmed().isEmpty();
        if (r.trimmed().isEmpty())
            return false;
        return germanDate(l) < germanDate(r);
    default:
        return QSortFilterProxyModel::lessThan(left, right);
    }
}
