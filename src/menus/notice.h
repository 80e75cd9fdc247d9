#pragma once
// The program's own notice: a Dialog with the notice skin, a picture, a few buttons with pictures,
// shown without blocking and deleted when closed. Every button closes the notice; onClick (by
// button index) runs first.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Dialog;
class QWidget;

namespace Nwt {

// buttons: {text, picture file under "pics:", optional shortcut} per button.
Dialog* showNotice(QWidget* parent, const QString& title, const QString& text, const QString& image,
    const QList<QStringList>& buttons, const std::function<void(int)>& onClick = {});

// An information with its one "Ok" (F12), named objectName so that it can be found again.
Dialog* showInformation(QWidget* parent, const QString& objectName, const QString& text);

} // namespace Nwt
