#pragma once
// The calendar of a date field's popup: choosing a day writes it into the field.
#include <QCalendarWidget>
#include <QPointer>

class LineEdit;

class Calendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit Calendar(LineEdit* p_lineEdit, QWidget* parent = nullptr);

    QDate selected() const { return m_selected; }

Q_SIGNALS:
    void daySet();

public Q_SLOTS:
    void setDay();

private:
    QDate m_selected;
    QPointer<LineEdit> m_lineEdit;
};
