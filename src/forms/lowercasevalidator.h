#pragma once
// The validator of a field with shift "down".
#include "forms/casevalidator.h"

class LowercaseValidator : public CaseValidator {
    Q_OBJECT
public:
    explicit LowercaseValidator(int i_maxLength, QObject* parent = nullptr)
        : CaseValidator(Case::Lower, i_maxLength, parent)
    {
    }
};
