/*
 * Starts a label disabled and untouched, whether or not it is created with a text.
 */
#include "forms/label.h"

#include "forms/formnames.h"

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEnabled(false);
}

Label::Label(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEnabled(false);
}
