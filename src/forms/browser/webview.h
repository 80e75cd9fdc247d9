#pragma once
// The browser field of a form, on the web engine. Only forms that have one construct it, so forms
// without a browser never start the engine. Its value and its default value are URLs.
#include "forms/browserfield.h"

#include <QWebEngineView>

class WebView : public QWebEngineView, public BrowserField {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    QString url() const override;
    void showUrl(const QUrl& url, bool freshPage = false) override;

    // Makes the forms build their browser fields with this class.
    static void registerWithForms();
};
