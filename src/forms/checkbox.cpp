/*
 * Translates the field's value texts into the box's check states and back, the middle state being
 * the empty value.
 */
#include "forms/checkbox.h"

#include "forms/formnames.h"

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEnabled(false);
    // clicked comes from clicks, not from setCheckState, so a value set by the program does not
    // mark the field touched.
    connect(this, &QCheckBox::clicked, this, [this] { setProperty(FormNames::touchedProperty, 1); });
}

QString CheckBox::fieldValue() const
{
    switch (checkState()) {
    case Qt::Unchecked:
        return m_valueUnchecked;
    case Qt::Checked:
        return m_valueChecked;
    default:
        return QString();
    }
}

void CheckBox::setFieldValue(const QString& qs_value)
{
    if (qs_value == m_valueChecked)
        setCheckState(Qt::Checked);
    else if (qs_value == m_valueUnchecked)
        setCheckState(Qt::Unchecked);
    else if (qs_value.trimmed().isEmpty())
        setCheckState(isTristate() ? Qt::PartiallyChecked : Qt::Unchecked);
}
