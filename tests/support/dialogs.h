// Finding the program's dialogs and their buttons on screen, as a user would: by name and by the
// text on the button.
#pragma once

#include "menus/dialog.h"

#include <QApplication>
#include <QPushButton>

namespace TestSupport {

// The visible Dialog of that object name among the top-level windows, or none.
inline Dialog* findDialog(const QString& objectName)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<Dialog*>(w); d && d->objectName() == objectName && d->isVisible())
            return d;
    }
    return nullptr;
}

// The button showing text (its "&" left out), or none.
inline QPushButton* buttonNamed(QWidget* dialog, const QString& text)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        if (QString(b->text()).remove('&') == text)
            return b;
    }
    return nullptr;
}

} // namespace TestSupport
