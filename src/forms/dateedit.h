#pragma once
// A date field with a calendar button; the button opens a calendar below the field.
#include "forms/lineedit.h"

#include <QPointer>

#include "forms/popupcalendar.h"

class DateEdit : public LineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QPushButton* button() const { return innerButton(); }
    // The calendar opened by the last click, while it is open.
    PopupCalendar* popup() const { return m_popup; }

public Q_SLOTS:
    void buttonClicked();

private:
    QPointer<PopupCalendar> m_popup;
};
