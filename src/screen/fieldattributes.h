#pragma once
// How the fields of the current window look: fields and screen-array columns the program (or the
// user, through the window's menu) hides and shows, the named attributes a program sets on a field
// ("picture", "hidden", "noshow", "noentry", "defaultimage", "dashboard", a cell's "setcolor";
// "setwindowicon" and "HIDEOPTION" for the window and its menu), and the titles of folder pages.
//
// GUI thread only.
//
// Example: setAttributes("sr_pos.menge", "noentry", "1") makes the column read-only;
// setAttributes("kunde.plz", "noshow", "1") hides the field unless the user chose to show it.
#include "screen/screenparts.h"

#include <QObject>
#include <QString>

class FglForm;

class FieldAttributes : public QObject {
    Q_OBJECT
public:
    FieldAttributes(FormWindows& windows, CurrentStatement& statement, Dashboard& dashboard, QObject* parent = nullptr);

    // A field, or a screen-array cell's column, the name stands for.
    void setFieldHidden(const QString& name, bool hidden);
    void setNewTabName(const QString& oldName, const QString& newName);
    void setAttributes(const QString& field, const QString& attribute, const QString& value);

private:
    // The current window when it is a real one; otherwise none, and the operation is logged.
    FglForm* realWindow(const char* operation) const;

    FormWindows& m_windows;
    CurrentStatement& m_statement;
    Dashboard& m_dashboard;
};
