#pragma once
// A yes/no field; the middle state of a tri-state box stands for NULL.
#include "forms/fieldidentity.h"
#include <QCheckBox>

class CheckBox : public QCheckBox, public FieldIdentity {
    Q_OBJECT
public:
    explicit CheckBox(const QString& text = QString(), QWidget* parent = nullptr);

    QString valueChecked() const { return m_valueChecked; }
    void setValueChecked(const QString& qs_value) { m_valueChecked = qs_value; }
    QString valueUnchecked() const { return m_valueUnchecked; }
    void setValueUnchecked(const QString& qs_value) { m_valueUnchecked = qs_value; }

    bool hasOwnValue() const override { return true; }
    // valueUnchecked, "" in the middle state, valueChecked.
    QString fieldValue() const override;
    void setFieldValue(const QString& qs_value) override;
    void showDefaultValue() override { setFieldValue(defaultValue()); }

private:
    QString m_valueChecked = QStringLiteral("1");
    QString m_valueUnchecked = QStringLiteral("0");
};
