#pragma once
// The table of a screen array. The form parser builds it with its model, sort proxy and one
// delegate per column; the view keeps the column labels and names and shares the array counters
// with the statement that shows it.
#include "common/textrow.h"
#include "forms/statement/fglevent.h"
#include "forms/statement/statement.h"
#include "forms/table/tableheadersettings.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <memory>

namespace Nwt {
class ValueFormat;
}
class QTimer;

class QKeyEvent;
class TableOwner;
class TableStatement;
class QLabel;
class QMenu;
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
    // The array counters, the statement's own while the table takes part in one (see shareCounts).
    int arrCount() const { return m_counts->count; }
    int maxArrSize() const { return m_counts->maxArrSize; }
    const Nwt::ArrayCounts& counts() const { return *m_counts; }
    // Sets the row count, or the maximum size, and gives the model the rows that follow from it.
    void setArrCount(int i_count);
    void setMaxArrSize(int i_size);
    // The table takes part in a statement: from now on it reads and writes that statement's counters
    // and keeps them when the statement ends.
    void shareCounts(const std::shared_ptr<Nwt::ArrayCounts>& counts) { m_counts = counts; }
    // Gives the model the rows the counters ask for.
    void showCounts();

    void setColumnLabel(int i_column, QLabel* p_label);
    QLabel* getColumnLabel(int i_column) const { return m_headerSettings->columnLabel(i_column); }
    void setColumnName(int i_column, const QString& qs_name);
    QString getColumnName(int i_column) const;
    bool isReadOnlyColumn(int i_column) const;

    // Shows a value of the program in a cell, formatted like the column's field. The row is the
    // program's row (the model's), whatever order the user sorted the view in.
    void setText(const QString& qs_text, int i_row, int i_column);
    // Shows a whole row of the program at once, each value formatted like its column's field with
    // the given snapshot. Values that need no change are kept as they came.
    void setRowTexts(int i_row, const QStringList& values, const Nwt::ValueFormat& format);
    void setRowTexts(int i_row, Nwt::TextRow values, const Nwt::ValueFormat& format);
    void setInputEnabled(bool b_enable);
    // The statement the table took part in has ended: its cell editor closes without giving its
    // text to the row (the program has had the values), and an input table shows no current cell.
    void endStatement();

    // The current cell in the model's numbering.
    QModelIndex currentModelIndex() const;
    QWidget* openEditor() const { return m_openEditor; }
    void setOpenEditor(QWidget* p_editor) { m_openEditor = p_editor; }

    QSize sizeHint() const override;

    // What the user changes on the header (order, widths, hidden columns, sort), kept with the form.
    TableHeaderSettings* headerSettings() const { return m_headerSettings; }
    void setNaturalWidth(int i_column, int i_width) { m_headerSettings->setNaturalWidth(i_column, i_width); }
    QMenu* createHeaderMenu(QWidget* parent) { return m_headerSettings->createHeaderMenu(parent); }
    void resetSettings() { m_headerSettings->resetSettings(); }
    void oldSectionOrder() { m_headerSettings->oldSectionOrder(); }
    void restoreSortOrder() { m_headerSettings->restoreSortOrder(); }

    // Makes the cell (row, column), counted from 1, current without selecting it; (0, 0) clears the
    // current cell. Asked for the cell that is current already, the column's before-field event is
    // raised again.
    void setCurrentField(int i_row, int i_column);
    // The current cell as the user last reached it; the reply builder reads it once.
    QModelIndex lastIndex() const { return m_lastIndex; }
    void resetLastIndex() { m_lastIndex = QPersistentModelIndex(); }

    // Row editing of an INPUT ARRAY.
    void insertRow();
    void deleteRow();
    // Delivers a key typed before the cell editor opened to the editor.
    void playkey(QKeyEvent* event);
    bool rowEntered() const { return m_rowEntered; }
    void setSuppressBeforeEvents(bool b_suppress) { m_suppressBeforeEvents = b_suppress; }

    // The current cell moves to another row of the same column (the program's row), or another
    // column of the same row.
    void setArrLine(int i_line);
    void setScrLine(int i_line);

    // Moves of the current cell. In an INPUT ARRAY they go from cell to cell with the field events;
    // in a DISPLAY ARRAY they select a row. False when there was nowhere to go.
    bool nextField(bool b_sendEvents = true);
    bool prevField(bool b_sendEvents = true);
    bool nextRow(bool b_sendEvents = true);
    bool prevRow(bool b_sendEvents = true);
    bool firstRow();
    bool lastRow();
    // The first column, from i_from on, that is neither hidden nor read-only; -1 when there is none.
    int firstEditableColumn(int i_from = 0) const;
    int lastEditableColumn(int i_before) const;
    // Per column: may the cursor stand in it (neither hidden nor read-only).
    QList<bool> editableColumns() const;
    // The column of a field name ("menge" or "sr_pos.menge"); -1 when the table has none.
    int columnOfName(const QString& qs_name) const;
    // NEXT FIELD of the program: the cursor goes to that column of the current row without the
    // events of a move; with b_sendEvents the column's BEFORE FIELD follows, as for a field.
    void moveToColumn(int i_column, bool b_sendEvents);

    // Up and Down held down: presses less than 200 ms apart with the same key report no row
    // change; the row reached is reported once, 500 ms after the last press.
    void noteRowKey(int i_key);
    bool rowChangeDeferred() const { return m_deferRowChange; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);
    // Events of the table that the program registered, to be sent to it.
    void addToQueue(Fgl::Event event);
    void accepted();
    void error(const QString& qs_message);
    // The user moved on from the cell (double click, Return) or back (Backtab); the table moves
    // itself, the form hears of it.
    void nextFieldChosen();
    void previousFieldChosen();
    void dragSuccess();

public Q_SLOTS:
    void fieldChanged(const QModelIndex& current, const QModelIndex& previous);
    // Double click: the next field in an INPUT ARRAY, the end of a DISPLAY ARRAY.
    void accept();

    // The context menu's copies to the clipboard (TableClipboard).
    void copyCell();
    void copyRow();
    void copyColumn();
    void copyTable();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private Q_SLOTS:
    void sendFieldChange();

private:
    TableOwner* owner() const;
    void moveTo(int i_viewRow, int i_column, bool b_sendEvents);
    TableStatement* context() const;
    // Asks the form for the registered event of that kind; true when the program wants it.
    bool collectEvent(int i_type, const QString& qs_attribute, QList<Fgl::Event>& events) const;
    void queueJoined(const QList<Fgl::Event>& events);
    void resizeModel(int i_rows);
    // The row count after an insert or delete: the running statement's when there is one.
    void setProgramCount(TableStatement* context, int i_count);
    // The open cell editor shows a value the program wrote into its cell.
    void markOpenEditor();

    QPointer<QWidget> m_form;
    TableHeaderSettings* m_headerSettings = nullptr;
    bool m_rowEntered = false;
    bool m_suppressBeforeEvents = false;
    QString m_screenRecordName;
    // A move onto a read-only cell goes on to an editable one, from where the move started.
    bool m_redirecting = false;
    QPersistentModelIndex m_redirectedFrom;
    std::shared_ptr<Nwt::ArrayCounts> m_counts = std::make_shared<Nwt::ArrayCounts>();
    bool m_resizing = false; // the model is being resized (resizeModel)
    int m_pageSize = 0;
    QPointer<QWidget> m_openEditor;
    QPersistentModelIndex m_lastIndex;
    QElapsedTimer m_keyClock;
    int m_lastKey = 0;
    bool m_deferRowChange = false;
    // Set while a row operation moves the cursor itself and raises its own events.
    bool m_silentMove = false;
    bool m_rowChangePending = false;
    QTimer* m_rowTimer = nullptr;
};
