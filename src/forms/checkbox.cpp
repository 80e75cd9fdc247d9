#include "forms/checkbox.h"

CheckBox::CheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent)
{
    setProperty("touched", 0);
    setEnabled(false);
    connect(this, &QCheckBox::clicked, this, [this] { setProperty("touched", 1); });
}
