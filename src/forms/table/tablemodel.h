#pragma once
// The rows of a screen array, as the texts shown in the cells (already formatted).
#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QLabel;
class TableView;

class TableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModel(QObject* parent = nullptr);
    TableModel(int i_rows, int i_columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool insertRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int position, int rows, const QModelIndex& parent = QModelIndex()) override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    QStringList mimeTypes() const override;

    void setColumnLabel(int i_column, QLabel* p_label);
    QLabel* columnLabel(int i_column) const;
    void setColumnName(int i_column, const QString& qs_name);
    QString columnName(int i_column) const;
    bool isInput() const { return m_input; }
    void setInput(bool b_input) { m_input = b_input; }
    void setView(TableView* p_view) { m_view = p_view; }
    TableView* view() const { return m_view; }

private:
    QVector<QStringList> m_rows;
    int m_columns = 0;
    int m_rowCount = 0;
    QMap<int, QPointer<QLabel>> m_columnLabels;
    QStringList m_columnNames;
    bool m_input = false;
    QPointer<TableView> m_view;
};
