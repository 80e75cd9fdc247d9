#pragma once
// The page a browser field gets when its URL asks for the map service ("nwt_google_api"): the
// service answers only browsers it knows, so the page introduces itself as "Chrome/1.0".
#include <QWebEnginePage>

class WebPage : public QWebEnginePage {
    Q_OBJECT
public:
    explicit WebPage(QObject* parent = nullptr);
    static QString userAgent() { return QStringLiteral("Chrome/1.0"); }
};
