#pragma once
// The popup window that holds the calendar of a date field. Any click that reaches it closes it.
#include <QDate>
#include <QDialog>

class Calendar;
class LineEdit;

class PopupCalendar : public QDialog {
    Q_OBJECT
public:
    PopupCalendar(LineEdit* p_lineEdit, const QDate& date, QWidget* parent = nullptr);

    Calendar* calendar() const { return m_calendar; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Calendar* m_calendar;
};
