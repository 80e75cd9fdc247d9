#pragma once
// A progress field; its value is a whole number within the range of the form definition.
#include <QProgressBar>

class ProgressBar : public QProgressBar {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }

private:
    QString m_name;
    QString m_colName;
    QString m_defaultValue;
};
