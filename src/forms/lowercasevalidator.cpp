/*
 * Turns input to lower case in place, so typed capitals are converted rather than refused. Text
 * longer than m_maxLength is Invalid; a limit of 0 or less means no limit.
 */
#include "forms/lowercasevalidator.h"

LowercaseValidator::LowercaseValidator(int i_maxLength, QObject* parent)
    : QRegularExpressionValidator(QRegularExpression(QStringLiteral(".*")), parent)
    , m_maxLength(i_maxLength)
{
}

QValidator::State LowercaseValidator::validate(QString& input, int& /*pos*/) const
{
    input = input.toLower();
    if (m_maxLength > 0 && input.size() > m_maxLength)
        return Invalid;
    return Acceptable;
}

void LowercaseValidator::fixup(QString& input) const
{
    input = input.toLower();
}
