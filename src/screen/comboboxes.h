#pragma once
// The front calls about the combo boxes of the current window ("ui.combobox.*"): a field's id by
// its name, items added, removed and cleared, and what the program asks about them, answered as
// front-call results through the reply path ("-1" or an empty text for a field that is no combo
// box, and the reason logged).
//
// GUI thread only.
//
// Example: comboBoxAddItem(7, "W", "Waren") adds the item "Waren" with the value "W" to field 7;
// comboBoxGetItemName(7, 1) answers "W".
#include "screen/screenparts.h"

#include <QObject>
#include <QString>

class QComboBox;
class ReplyPath;

class ComboBoxes : public QObject {
    Q_OBJECT
public:
    ComboBoxes(FormWindows& windows, ReplyPath& replies, QObject* parent = nullptr);

    // The field by its name, "table.column" or its column; -1 when there is none.
    int fieldIdByName(const QString& name) const;
    void comboBoxAddItem(int fieldId, const QString& value, const QString& text);
    void comboBoxRemoveItem(int fieldId, const QString& text);
    void comboBoxClear(int fieldId);
    // Items count from 1, as the program counts them.
    void comboBoxGetItemCount(int fieldId);
    void comboBoxGetItemName(int fieldId, int index);
    void comboBoxGetItemText(int fieldId, int index);
    void comboBoxGetIndexOf(int fieldId, const QString& text);
    void comboBoxGetColumnName(int fieldId);
    void comboBoxGetTableName(int fieldId);

private:
    FglForm* currentForm() const { return m_windows.currentForm(); }
    // The combo box with that field id in the current window, or none (the reason is logged).
    QComboBox* comboBoxById(int fieldId, const char* call) const;

    FormWindows& m_windows;
    ReplyPath& m_replies;
};
