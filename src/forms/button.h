#pragma once
// A button field: its text arrives as the field value, a click sends its action.
#include "forms/fglevent.h"

#include <QPushButton>

class Button : public QPushButton {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }
    QString action() const { return m_action; }
    void setAction(const QString& qs_action) { m_action = qs_action; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void buttonClicked();

private:
    QString m_name;
    QString m_colName;
    QString m_defaultValue;
    QString m_action;
};
