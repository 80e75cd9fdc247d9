#pragma once
// The sort proxy between a screen array's model and its view. Rows sort by the column's SQL type,
// and only while the owning form allows the client to sort.
#include <QPointer>
#include <QSortFilterProxyModel>

class TableView;

class TableSortProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit TableSortProxy(QObject* parent = nullptr);

    void setView(TableView* p_view) { m_view = p_view; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QPointer<TableView> m_view;
};
