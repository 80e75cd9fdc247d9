#pragma once
// A choice field: each entry shows a name and stands for a value (its data).
#include "forms/fglevent.h"

#include "forms/fieldidentity.h"
#include <QComboBox>

class ComboBox : public QComboBox, public FieldIdentity {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr);


Q_SIGNALS:
    void fieldEvent(Fgl::Event event);

public Q_SLOTS:
    void isTouched();
};
