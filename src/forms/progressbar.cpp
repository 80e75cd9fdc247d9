/*
 * Starts the bar disabled, without text and with "touched" at 0, the property Response reads for
 * T.
 */
#include "forms/progressbar.h"

ProgressBar::ProgressBar(QWidget* parent)
    : QProgressBar(parent)
{
    setProperty("touched", 0);
    setTextVisible(false);
    setEnabled(false);
}
