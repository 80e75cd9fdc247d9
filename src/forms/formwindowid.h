#pragma once
// How field widgets and tables know the form window they stand in without knowing its class: by
// its accessible name "FGLFORM". Its settings group is its "windowId" property.
#include <QString>
#include <QVariant>
#include <QWidget>

inline bool isFormWindow(const QWidget* widget)
{
    return widget && widget->accessibleName() == QLatin1String("FGLFORM");
}

inline QString formWindowId(const QWidget* formWindow)
{
    return formWindow ? formWindow->property("windowId").toString().trimmed() : QString();
}
