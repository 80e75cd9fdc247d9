#include "windows/webpage.h"

#include <QWebEngineProfile>

namespace {

QWebEngineProfile* chromeProfile()
{
    // One profile for every such page; off the record, so nothing of it is stored on disk.
    static QWebEngineProfile* profile = [] {
        auto* p = new QWebEngineProfile;
        p->setHttpUserAgent(WebPage::userAgent());
        return p;
    }();
    return profile;
}

} // namespace

WebPage::WebPage(QObject* parent)
    : QWebEnginePage(chromeProfile(), parent)
{
}
