#pragma once
// How field widgets and tables know the form window they stand in without knowing its class: by
// its accessible name "FGLFORM". Its settings group is its "windowId" property.
#include "forms/formnames.h"

#include <QString>
#include <QVariant>
#include <QWidget>

inline bool isFormWindow(const QWidget* widget)
{
    return widget && widget->accessibleName() == FormNames::formWindow;
}

inline QString formWindowId(const QWidget* formWindow)
{
    return formWindow ? formWindow->property(FormNames::windowIdProperty).toString().trimmed() : QString();
}
