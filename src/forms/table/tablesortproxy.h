#pragma once
// The sort proxy between a screen array's model and its view. Rows sort by the column's SQL type,
// read through one snapshot of the client's number and date formats taken when the sort starts,
// and only while the owning form allows the client to sort.
//
// Each row's sort key is worked out once per sort (not once per comparison); a change of the rows
// forgets the keys of the rows it touched.
#include "format/valueformat.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <QVector>

class TableModel;

class TableSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TableSortProxy(QObject* parent = nullptr);

    // The window whose "sortAllowed" property says whether the client may sort.
    void setForm(QObject* p_form) { m_form = p_form; }
    void setSourceModel(QAbstractItemModel* sourceModel) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    enum class KeyKind { Text, Integer, Number, Date, Standard };
    struct Key {
        bool known = false;
        bool empty = false;
        double number = 0;
        QString text;
    };
    KeyKind kindOf(int i_column) const;
    const Key& keyOf(int i_row, int i_column) const;
    void forgetKeys();
    void forgetRows(int i_first, int i_last);

    QPointer<QObject> m_form;
    TableModel* m_table = nullptr;
    Nwt::ValueFormat m_format;
    mutable int m_keyColumn = -1;
    mutable QVector<Key> m_keys;
};
