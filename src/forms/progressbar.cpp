/*
 * Starts a progress field disabled, untouched and without its percentage text.
 */
#include "forms/progressbar.h"

#include "forms/formnames.h"

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setTextVisible(false);
    setEnabled(false);
}
