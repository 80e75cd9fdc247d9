#pragma once
// The sort proxy between a screen array's model and its view. Rows sort by the column's SQL type,
// read through one snapshot of the client's number and date formats taken when the sort starts,
// and only while the owning form allows the client to sort.
//
// Each row's sort key is worked out once per sort (not once per comparison) and held compactly: a
// number, or the first twelve characters of the lower-case text (the whole text is kept only for
// longer ones). A sort first ranks all rows by their keys, in one array it sorts itself, and the
// proxy's own sort then compares ranks: a comparison that looked up two keys somewhere in tens of
// megabytes looks up two numbers in an array of four bytes per row. A change of the rows forgets
// the keys of the rows it touched; a change of many rows of a sorted view ranks them again.
#include "format/valueformat.h"

#include <QPointer>
#include <QSortFilterProxyModel>
#include <vector>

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
    // A text's key: its first twelve UTF-16 units, four to a number with the first one highest, so
    // that comparing the numbers compares the texts as far as they go.
    struct TextKey {
        quint64 units[3] = {};
        quint32 length = 0;
        qint32 full = kUnknown; // index of the whole text in m_longTexts, or one of the two below
        static constexpr qint32 kUnknown = -2;
        static constexpr qint32 kShort = -1; // the units are the whole text
    };
    KeyKind kindOf(int i_column) const;
    void useColumn(int i_column) const;
    double numberKey(int i_row) const;
    const TextKey& textKey(int i_row) const;
    bool textLess(const TextKey& left, const TextKey& right) const;
    void rankRows(int i_column);
    void forgetKeys();
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight);

    QPointer<QObject> m_form;
    TableModel* m_table = nullptr;
    Nwt::ValueFormat m_format;
    // The keys of one column, by model row; a number not worked out yet is NaN.
    mutable int m_keyColumn = -1;
    mutable KeyKind m_keyKind = KeyKind::Standard;
    mutable std::vector<double> m_numbers;
    mutable std::vector<TextKey> m_texts;
    mutable std::vector<QString> m_longTexts;
    // Each row's place among the keys of the rank column (equal keys, equal places), or empty.
    int m_rankColumn = -1;
    std::vector<int> m_ranks;
};
