#include "forms/combobox.h"

#include "forms/formnames.h"

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEditable(false);
    setEnabled(false);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::isTouched);
}

void ComboBox::setFieldValue(const QString& qs_value)
{
    const QString value = qs_value.trimmed();
    if (!value.isEmpty())
        setCurrentIndex(findData(value, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void ComboBox::showDefaultValue()
{
    // Without a default the field starts empty (NULL): a query must not search for the entry
    // that a value shown before happened to leave chosen.
    if (defaultValue().isEmpty()) {
        setCurrentIndex(-1);
        return;
    }
    const int index = findText(defaultValue(), Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        setCurrentIndex(index);
}

void ComboBox::isTouched()
{
    setProperty(FormNames::touchedProperty, 1);
}
