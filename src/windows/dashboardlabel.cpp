/*
 * Turns each mouse press, whatever the button, into a clicked() signal.
 */
#include "windows/dashboardlabel.h"

DashboardLabel::DashboardLabel(QWidget* parent)
    : QLabel(parent)
{
    setMinimumSize(60, 40);
}

void DashboardLabel::mousePressEvent(QMouseEvent* event)
{
    Q_UNUSED(event);
    Q_EMIT clicked();
}
