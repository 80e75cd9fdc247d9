/*
 * Puts each navigation request to BrowserLocation, with the system's temporary folder as the local
 * one.
 */
#include "windows/browserpage.h"

#include "common/trace.h"

#include "windows/browserlocation.h"

#include <QDebug>
#include <QDir>

BrowserPage::BrowserPage(QObject* parent)
    : QWebEnginePage(parent)
{
}

bool BrowserPage::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame)
{
    Q_UNUSED(type);
    Q_UNUSED(isMainFrame);
    // "data" needs its own exception because isAllowed() refuses it; setHtml() content arrives as
    // such a URL.
    if (url.scheme() == QLatin1String("data") || BrowserLocation::isAllowed(url, QDir::tempPath()))
        return true;
    nwtDebug().noquote() << "WEBBROWSER: refused " + url.toDisplayString();
    return false;
}
