#pragma once
// The screen arrays of the current window: the rows a program writes into its tables (whole rows
// of every table of the running statement, or the cells of a named column or record), the rows it
// clears, the tables a DISPLAY ARRAY or INPUT ARRAY takes into its statement, and the program's
// array and screen lines.
//
// GUI thread only.
//
// Example: setScreenRecordEnabled("sr_pos.*", true, false) takes the table of the screen record
// "sr_pos" into the DISPLAY ARRAY, shows its folder page and puts its cursor on the first row;
// setArrayBuffer(0, {"1", "Schraube", "2"}) fills that row, formatted with the program's DBMONEY.
#include "format/clientenvironment.h"
#include "protocol/arrayrows.h"
#include "screen/screenparts.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

class FieldEditorDelegate;
class TableView;

class ScreenArrays : public QObject {
    Q_OBJECT
public:
    // environment: the notation every row is shown in (one snapshot per ROWS element).
    ScreenArrays(FormWindows& windows, CurrentStatement& statement,
        std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent = nullptr);

    // Row "row" (from 0) of every table of the running statement; a table whose columns the values
    // do not fit is left alone (and logged).
    void setArrayBuffer(int row, const QStringList& values);
    // The cells a name stands for: "record.*" a whole row of the record's columns, "column" or
    // "record[n].column" one column.
    void setArrayBuffer(int row, const QString& fieldName, const QStringList& values);
    // One ROWS element: each row as setArrayBuffer(subscript - 1, ...); the tables hear of them once.
    void setArrayRows(ArrayRows rows, const QString& fieldName);
    // CLEAR: "record[n]..." empties row n of the record's table; a name without a row empties row 1
    // and the ordinary fields it names.
    void clearDisplayArrayRows(const QStringList& names);
    void setScreenRecordEnabled(const QString& name, bool enabled, bool input);
    // ARRLINE and SCRLINE of the running statement, counted from 1 as the program does.
    void setArrLine(int line);
    void setScrLine(int line);

private:
    FglForm* currentForm() const { return m_windows.currentForm(); }
    QList<FieldEditorDelegate*> arrayCells(const QString& name) const;
    QList<TableView*> contextTables() const;
    // Empties the ordinary (not screen array) fields a CLEAR names.
    void clearPlainFields(const QString& name);

    FormWindows& m_windows;
    CurrentStatement& m_statement;
    const std::shared_ptr<const Nwt::ClientEnvironment> m_environment;
};
