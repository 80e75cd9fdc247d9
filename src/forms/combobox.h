#pragma once
// A choice field: each entry shows a name and stands for a value (its data).
#include "forms/statement/fglevent.h"

#include "forms/fieldidentity.h"
#include <QComboBox>

class ComboBox : public QComboBox, public FieldIdentity {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);

    bool hasOwnValue() const override { return true; }
    // The value (data) of the chosen entry.
    QString fieldValue() const override { return currentData().toString(); }
    // Chooses the entry whose value is exactly the given one; an empty value keeps the choice.
    void setFieldValue(const QString& qs_value) override;
    // Chooses the entry whose shown name is the default; without a default, none.
    void showDefaultValue() override;


Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void isTouched();
};
