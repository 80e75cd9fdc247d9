/*
 * Shows a web page as a form field that starts disabled, and gives the forms the maker that builds
 * it.
 */
#include "forms/browser/webview.h"

#include "forms/formnames.h"

#include <QWebEnginePage>

WebView::WebView(QWidget* parent)
    : QWebEngineView(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setEnabled(false);
}

QString WebView::url() const
{
    // Qualified, since the plain name means this method itself here.
    return QWebEngineView::url().toString();
}

void WebView::showUrl(const QUrl& url, bool freshPage)
{
    if (freshPage)
        setPage(new QWebEnginePage(this));
    load(url);
}

void WebView::registerWithForms()
{
    BrowserField::setMaker([](QWidget* parent) -> QWidget* { return new WebView(parent); });
}
