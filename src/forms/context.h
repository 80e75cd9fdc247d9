#pragma once
// One running interaction statement (MENU, INPUT, CONSTRUCT, DISPLAY ARRAY, INPUT ARRAY): the
// fields and screen-array tables that take part, the statement's integer options (array line,
// screen line, row count, maximum size, WITHOUT_DEFAULTS, ...) and the row values for the reply.
// The row count and maximum size are the array counters its tables share (Nwt::ArrayCounts).
#include "common/statementkind.h"
#include "forms/formnames.h"
#include "forms/statement/fglevent.h"
#include "forms/statement/statement.h"
#include "forms/table/tablestatement.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QStringList>

#include <memory>

class QModelIndex;
class TableView;

class Context : public QObject, public TableStatement {
    Q_OBJECT
public:
    using Type = Nwt::StatementKind;
    using enum Nwt::StatementKind;

    explicit Context(QObject* parent = nullptr);
    Context(int i_type, QObject* parent = nullptr);

    int type() const override { return m_type; }

    // Takes a field (a field widget or a table column's delegate) into the statement.
    void addField(QObject* field);
    // Takes a screen-array table into the statement, for input or for display.
    void addScreenRecord(QWidget* screenRec, bool b_input);
    QList<QObject*> fieldList() const { return m_fieldList; }

    // ARRCOUNT and MAXARRSIZE are the array counters: setting one gives the tables their rows.
    void setOption(const QString& name, int value) override;
    int option(const QString& name) const override;
    // What the program allows the rows of its INPUT ARRAY: a flag it did not send allows.
    Nwt::ArrayRules arrayRules() const
    {
        return Nwt::ArrayRules { m_options.value(FormNames::allowInsertOption, 1) != 0,
            m_options.value(FormNames::allowDeleteOption, 1) != 0, option(FormNames::maxArrSizeOption) };
    }
    // Makes the tables share the statement's array counters and hold the rows they ask for.
    void checkOptions();
    // The values of one row, field by field; a table gives one value per column.
    QStringList getScreenRecordValues(int row) const;

    bool arrLineChanged() const { return m_arrLineChanged; }
    bool scrLineChanged() const { return m_scrLineChanged; }
    // Set when the row count changes; the reply builder reads and clears it.
    bool rowsChanged() const { return m_rowsChanged; }
    void setRowsChanged(bool b_changed) { m_rowsChanged = b_changed; }
    void resetLineChanges()
    {
        m_arrLineChanged = false;
        m_scrLineChanged = false;
    }

    // The events of the window while this statement is suspended by a nested one.
    QList<Fgl::Event> savedEvents() const { return m_savedEvents; }
    void setSavedEvents(const QList<Fgl::Event>& events) { m_savedEvents = events; }

    QPushButton* currentMenuButton() const { return m_currentMenuButton; }

    // The window's current field while this statement is suspended by a nested one; it is the
    // current field again when the nested statement ends (none for a MENU).
    QWidget* savedField() const { return m_savedField; }
    void setSavedField(QWidget* field) { m_savedField = field; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void screenRecordRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void screenRecordColumnChanged(const QModelIndex& current, const QModelIndex& previous);
    // The same for the cell the first table last reached; used while a reply is built.
    void screenRecordRowChanged();
    void focusChanged();

private:
    bool isArrayStatement() const { return m_type == DisplayArray || m_type == InputArray; }
    void followCurrentRow(TableView* view, int i_viewRow);
    QList<TableView*> tables() const;

    int m_type = NoState;
    QList<QObject*> m_fieldList;
    QMap<QString, int> m_options;
    std::shared_ptr<Nwt::ArrayCounts> m_counts = std::make_shared<Nwt::ArrayCounts>();
    QList<Fgl::Event> m_savedEvents;
    bool m_arrLineChanged = false;
    bool m_scrLineChanged = false;
    bool m_rowsChanged = false;
    QPointer<QPushButton> m_currentMenuButton;
    QPointer<QWidget> m_savedField;
};
