/*
 * Starts the browser view disabled, with its touched property at 0.
 */
#include "forms/webview.h"

WebView::WebView(QWidget* parent)
    : QWebEngineView(parent)
{
    setProperty("touched", 0);
    setEnabled(false);
}
