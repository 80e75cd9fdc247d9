#pragma once
// A browser field. Only forms that have one construct it, so forms without a browser never start
// the web engine. Its value and its default value are URLs.
#include "forms/fieldidentity.h"
#include <QWebEngineView>

class WebView : public QWebEngineView, public FieldIdentity {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);
};
