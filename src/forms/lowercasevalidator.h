#pragma once
// Turns everything typed into a field with shift "down" into small letters. It replaces the type's pattern,
// so it accepts any character; only the field's length is kept.
#include <QRegularExpressionValidator>

class LowercaseValidator : public QRegularExpressionValidator {
    Q_OBJECT
public:
    explicit LowercaseValidator(int i_maxLength, QObject* parent = nullptr);
    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    int m_maxLength;
};
