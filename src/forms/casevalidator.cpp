/*
 * Changes the case of the input in place, then checks its length.
 */
#include "forms/casevalidator.h"

CaseValidator::CaseValidator(Case toCase, int i_maxLength, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral(".*")), parent)
    , m_case(toCase)
    , m_maxLength(i_maxLength)
{
}

QValidator::State CaseValidator::validate(QString& input, int& /*pos*/) const
{
    // Case comes first because it can lengthen the text: with a maximum of 3, "maß" becomes "MASS"
    // and is refused.
    fixup(input);
    if (m_maxLength > 0 && input.size() > m_maxLength)
        return Invalid;
    return Acceptable;
}

void CaseValidator::fixup(QString& input) const
{
    input = m_case == Case::Upper ? input.toUpper() : input.toLower();
}
