#pragma once
// The page of the browser window: follows only links BrowserLocation allows, so a page cannot
// lead the workstation to open other local files or hand a link to an outside program.
#include <QWebEnginePage>

class BrowserPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit BrowserPage(QObject* parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};
