#pragma once
// A progress field; its value is a whole number within the range of the form definition.
#include "forms/fieldidentity.h"
#include <QProgressBar>

class ProgressBar : public QProgressBar, public FieldIdentity {
    Q_OBJECT
public:
    explicit ProgressBar(QWidget* parent = nullptr);
};
