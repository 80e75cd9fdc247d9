/*
 * Turns the input into upper case while validating it and rejects text longer than the limit; a
 * limit of 0 or less means none.
 */
#include "forms/uppercasevalidator.h"

UppercaseValidator::UppercaseValidator(int i_maxLength, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral(".*")), parent)
    , m_maxLength(i_maxLength)
{
}

QValidator::State UppercaseValidator::validate(QString& input, int& /*pos*/) const
{
    input = input.toUpper();
    if (m_maxLength > 0 && input.size() > m_maxLength)
        return Invalid;
    return Acceptable;
}

void UppercaseValidator::fixup(QString& input) const
{
    input = input.toUpper();
}
