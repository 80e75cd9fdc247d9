/*
 * Wraps a Calendar in a Qt::Popup dialog fixed to the calendar's size, and closes it when a day is
 * set or a mouse press reaches the dialog itself.
 */
#include "forms/popupcalendar.h"

#include "forms/calendar.h"
#include "forms/lineedit.h"

#include <QEvent>
#include <QVBoxLayout>

PopupCalendar::PopupCalendar(LineEdit* p_lineEdit, const QDate& date, QWidget* parent)
    : QDialog(parent ? parent : p_lineEdit, Qt::Popup)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_calendar = new Calendar(p_lineEdit, this);
    // An invalid date, as from an empty field, leaves the calendar with its own initial selection.
    if (date.isValid())
        m_calendar->setSelectedDate(date);
    layout->addWidget(m_calendar);
    setFixedSize(m_calendar->sizeHint());
    installEventFilter(this);
    connect(m_calendar, &Calendar::daySet, this, &QDialog::close);
}

bool PopupCalendar::eventFilter(QObject* watched, QEvent* event)
{
    // A click outside the calendar reaches the popup itself and ends it.
    if (watched == this && event->type() == QEvent::MouseButtonPress) {
        close();
        // True consumes the press, so QDialog does not handle it after the close.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
