/*
 * Gives a plain QTabWidget the fixed accessible name that assistive tools read.
 */
#include "forms/tabwidget.h"

TabWidget::TabWidget(QWidget* parent)
    : QTabWidget(parent)
{
    setAccessibleName(QStringLiteral("Folder"));
}
