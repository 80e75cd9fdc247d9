#pragma once
// A choice field: each entry shows a name and stands for a value (its data).
#include "forms/fglevent.h"

#include <QComboBox>

class ComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    QString colName() const { return m_colName; }
    void setColName(const QString& qs_colName) { m_colName = qs_colName; }
    QString name() const { return m_name; }
    void setName(const QString& qs_name) { m_name = qs_name; }
    QString defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& qs_defaultValue) { m_defaultValue = qs_defaultValue; }

Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void isTouched();

private:
    QString m_colName;
    QString m_name;
    QString m_defaultValue;
};
