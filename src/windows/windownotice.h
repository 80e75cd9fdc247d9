#pragma once
// The information notice of the auxiliary windows (the program's own dialog look): a text and an
// "Ok" button (F12) that closes it. It does not wait: the window behind it stays usable once the
// notice is closed, and the notice goes with that window.
#include <QString>

class Dialog;
class QWidget;

class WindowNotice {
public:
    static Dialog* show(QWidget* parent, const QString& objectName, const QString& text);
};
