#pragma once
// The fields of the current window outside its screen arrays: the values the program writes into
// them (a screen-array cell among the names goes to the screen arrays), the fields it takes into
// the running statement, the tab order, where the cursor goes (NEXT FIELD, a position inside the
// field), and the character-screen text DISPLAY AT writes at a line and column.
//
// GUI thread only.
//
// Example: setFieldBuffer({"art.*"}, {"12", "Schraube"}, 0) writes "12" into the record's first
// field and "Schraube" into its second; setFieldFocus("NEXT") moves the cursor on, raising the
// field events the program registered.
#include "screen/screenparts.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ScreenArrays;

class FieldBuffers : public QObject {
    Q_OBJECT
public:
    FieldBuffers(FormWindows& windows, CurrentStatement& statement, ScreenArrays& arrays, QObject* parent = nullptr);

    // ---- values: with a display attribute, never marking a field touched ----
    // Field number "index" of the running statement's list.
    void setFieldBuffer(int index, const QString& value, int attribute);
    // Named fields: a plain name takes its value, a "record.*" pattern the next values in form order.
    void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute);

    // ---- fields of the statement, order and cursor ----
    // Takes the fields a name stands for into the running statement (disabling is the end of the
    // statement's work, so enabled false changes nothing).
    void setFieldEnabled(const QString& name, bool enabled, int attribute);
    void setFieldOrder(const QStringList& names);
    // The statement begins in its first field that is not hidden.
    void setFieldFocus();
    // NEXT FIELD: "NEXT", "PREVIOUS", "CURRENT" or a field's name.
    void setFieldFocus(const QString& name);
    void setCursorPosition(int position);

    // ---- character-screen text ----
    void displayAt(int y, int x, bool clearLine, const QString& text);

private:
    FglForm* currentForm() const { return m_windows.currentForm(); }
    // A real window is open (the placeholder has no fields the program writes).
    bool realWindowOpen() const { return m_windows.windowCount() > 0; }

    FormWindows& m_windows;
    CurrentStatement& m_statement;
    ScreenArrays& m_arrays;
};
