#pragma once
// A button field: its text arrives as the field value, a click sends its action.
#include "forms/statement/fglevent.h"

#include "forms/fieldidentity.h"
#include <QPushButton>

class Button : public QPushButton, public FieldIdentity {
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);

    QString action() const { return m_action; }
    void setAction(const QString& qs_action) { m_action = qs_action; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void buttonClicked();

private:
    QString m_action;
};
