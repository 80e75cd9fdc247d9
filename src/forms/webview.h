#pragma once
// A browser field. Only forms that have one construct it, so forms without a browser never start
// the web engine.
#include <QWebEngineView>

class WebView : public QWebEngineView {
    Q_OBJECT
public:
    explicit WebView(QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    // A URL.
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }

private:
    QString m_name;
    QString m_colName;
    QString m_defaultValue;
};
