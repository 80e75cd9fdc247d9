/*
 * Writes the activated day into the line edit in the program's DBDATE format, marks the field
 * touched, emits daySet() and then returns the focus.
 */
#include "forms/calendar.h"

#include "common/trace.h"
#include "format/programenvironment.h"
#include "forms/lineedit.h"

Calendar::Calendar(LineEdit* p_lineEdit, QWidget* parent)
    : QCalendarWidget(parent)
    , m_lineEdit(p_lineEdit)
{
    setGridVisible(true);
    connect(this, &QCalendarWidget::activated, this, &Calendar::setDay);
}

void Calendar::setDay()
{
    NWT_TRACE("");
    m_selected = selectedDate();
    // The QPointer is null once the field is destroyed; the day is then only kept and signalled.
    if (m_lineEdit) {
        const Nwt::DbDate dbdate = Nwt::programFormat(m_lineEdit.data()).dbdate();
        m_lineEdit->setText(dbdate.format(m_selected));
        m_lineEdit->isTouched();
    }
    Q_EMIT daySet();
    // The keyboard goes back to the date field once the popup is gone.
    if (m_lineEdit) {
        m_lineEdit->activateWindow();
        m_lineEdit->setFocus(Qt::PopupFocusReason);
    }
}
