/*
 * Turns a click into an action event that carries the button's action; the button starts disabled
 * and marked as untouched.
 */
#include "forms/button.h"

#include "common/trace.h"
#include "forms/formnames.h"

Button::Button(QWidget* parent)
    : QPushButton(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEnabled(false);
    connect(this, &QPushButton::clicked, this, &Button::buttonClicked);
}

void Button::buttonClicked()
{
    NWT_TRACE(m_action);
    Fgl::Event event;
    event.type = Fgl::ACTION_EVENT;
    event.attribute = m_action;
    Q_EMIT fieldEvent(event);
}
