/*
 * Both constructors start the label disabled and with "touched" at 0.
 */
#include "forms/label.h"

Label::Label(QWidget* parent)
    : QLabel(parent)
{
    setProperty("touched", 0);
    setEnabled(false);
}

Label::Label(const QString& text, QWidget* parent)
    : QLabel(text, parent)
{
    setProperty("touched", 0);
    setEnabled(false);
}
