#pragma once
// The validator of a field with shift "up".
#include "forms/casevalidator.h"

class UppercaseValidator : public CaseValidator {
    Q_OBJECT
public:
    explicit UppercaseValidator(int i_maxLength, QObject* parent = nullptr)
        : CaseValidator(Case::Upper, i_maxLength, parent)
    {
    }
};
