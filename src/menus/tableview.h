#pragma once
// The table of a screen array. The form parser builds it with its model, sort proxy and one
// delegate per column; the view keeps the column labels and names and the array counters.
#include "forms/fglevent.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

class QLabel;
class TableModel;

class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget* p_form = nullptr);

    QWidget* form() const { return m_form; }
    TableModel* tableModel() const;

    QString screenRecordName() const { return m_screenRecordName; }
    void setScreenRecordName(const QString& qs_name) { m_screenRecordName = qs_name; }
    int pageSize() const { return m_pageSize; }
    void setPageSize(int i_pageSize) { m_pageSize = i_pageSize; }
    int arrCount() const { return m_arrCount; }
    int maxArrSize() const { return m_maxArrSize; }
    void setArrCount(int i_count);
    void setMaxArrSize(int i_size);

    void setColumnLabel(int i_column, QLabel* p_label);
    QLabel* getColumnLabel(int i_column) const;
    void setColumnName(int i_column, const QString& qs_name);
    QString getColumnName(int i_column) const;
    bool isReadOnlyColumn(int i_column) const;

    // Shows a value of the program in a cell, formatted like the column's field.
    void setText(const QString& qs_text, int i_row, int i_column);
    void setInputEnabled(bool b_enable);

    // The current cell in the model's numbering.
    QModelIndex currentModelIndex() const;
    QWidget* openEditor() const { return m_openEditor; }
    void setOpenEditor(QWidget* p_editor) { m_openEditor = p_editor; }

    QSize sizeHint() const override;

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);
    void accepted();
    void error(const QString& qs_message);
    void nextfield();
    void prevfield();
    void dragSuccess();

public Q_SLOTS:
    void fieldChanged(const QModelIndex& current, const QModelIndex& previous);

private:
    QPointer<QWidget> m_form;
    QString m_screenRecordName;
    int m_arrCount = 0;
    int m_maxArrSize = 1;
    int m_pageSize = 0;
    QList<QPointer<QLabel>> m_columnLabels;
    QPointer<QWidget> m_openEditor;
    QPersistentModelIndex m_lastIndex;
};
