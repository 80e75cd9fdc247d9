#pragma once
// Turns everything typed into a field with shift "up" into capitals, with shift "down" into small
// letters. It replaces the type's pattern, so it accepts any character; only the field's length is
// kept.
#include <QRegularExpressionValidator>

class CaseValidator : public QRegularExpressionValidator {
    Q_OBJECT
public:
    enum class Case { Upper, Lower };

    CaseValidator(Case toCase, int i_maxLength, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    Case m_case;
    int m_maxLength;
};
