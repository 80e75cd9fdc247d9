#include "forms/combobox.h"

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setProperty("touched", 0);
    setEditable(false);
    setEnabled(false);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &ComboBox::isTouched);
}

void ComboBox::isTouched()
{
    setProperty("touched", 1);
}
