#pragma once
// The rows of a screen array, as the texts shown in the cells (already formatted), and the plain
// description of its columns made when the form is built. The model holds no widget.
//
// Each row is one Nwt::TextRow: a big array holds millions of cells, and a QString each would cost
// several times their text. A row the program sent that needs no formatting is kept as it came.
#include "common/textrow.h"
#include "format/valueformat.h"
#include "forms/table/tablecolumn.h"

#include <QAbstractTableModel>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QVector>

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

    // The text of a cell without going through QVariant; empty outside the rows.
    QString text(int i_row, int i_column) const;
    // The texts of a row; an empty row outside the rows.
    const Nwt::TextRow& rowTexts(int i_row) const;
    // Replaces a whole row by texts already formatted for display, kept as given; a row beyond the
    // model's rows is appended with the rows before it. Views learn of the change once per
    // event-loop turn, however many rows a program sends.
    void setRowTexts(int i_row, Nwt::TextRow texts);
    // Replaces a whole row by values of the program, each shown as its column's field shows it
    // with the given snapshot (and trimmed). A row whose values need no change is kept as it came.
    void setRowValues(int i_row, Nwt::TextRow values, const Nwt::ValueFormat& format);
    // Tells the views now of the rows replaced since they last heard (a batch of rows is done), so
    // that a sorted view shows them in its order from its first paint on.
    void announceChangedRows();

    // The description of column i; an empty one beyond the columns.
    const TableColumn& column(int i_column) const;
    void setColumn(int i_column, const TableColumn& column);
    void setColumnHeader(int i_column, const QString& qs_header);
    void setColumnName(int i_column, const QString& qs_name);
    QString columnName(int i_column) const;

    bool isInput() const { return m_input; }
    void setInput(bool b_input) { m_input = b_input; }
    // The cell a drag takes its text from: the view's current cell, in this model's numbering.
    void setCurrentCell(const QModelIndex& index) { m_currentCell = index; }

private:
    Nwt::TextRow shownRow(Nwt::TextRow values, const Nwt::ValueFormat& format);

    QVector<Nwt::TextRow> m_rows;
    int m_columns = 0;
    int m_rowCount = 0;
    TableColumns m_columnInfo;
    bool m_input = false;
    QPersistentModelIndex m_currentCell;
    int m_changedFirst = -1;
    int m_changedLast = -1;
    Nwt::TextRow::Builder m_builder; // keeps its room from row to row
};
