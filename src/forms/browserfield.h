#pragma once
// A browser field shows a web page; its value is the page's URL. The web engine behind it is large
// and slow to start, so the widget lives in a library of its own (forms/browser) that only the
// programs showing such fields link; that library installs its maker here. Without it a browser
// field is a plain placeholder that keeps the field's name and place.
#include "forms/fieldidentity.h"

#include <QString>

class QUrl;
class QWidget;

class BrowserField : public FieldIdentity {
public:
    using Maker = QWidget* (*)(QWidget* parent);

    // A new browser field (a widget that is also a BrowserField), or none when no maker is installed.
    static QWidget* create(QWidget* parent);
    // Installed once at start-up, before any form is built.
    static void setMaker(Maker maker);

    virtual QString url() const = 0;
    // freshPage: the page starts without what earlier pages left behind (scripts, storage).
    virtual void showUrl(const QUrl& url, bool freshPage = false) = 0;
};
