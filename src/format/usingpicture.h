#pragma once
// The 4GL USING operator: formats a number with a picture such as "##,###.&&" or "($$$,$$&.&&)".
#include <QString>
#include <QStringView>

namespace Nwt {

// What a picture prints for its ".", its "," and its "$".
struct NumberSymbols {
    QString decimalSeparator = QStringLiteral(".");
    QString thousandsSeparator = QStringLiteral(",");
    QString currency = QStringLiteral("$");
};

class UsingPicture {
public:
    // A number in the runtime's notation: optional sign, digits with an optional "." and an
    // optional exponent. Digits are kept as text, so nothing is lost to binary floating point.
    struct Number {
        bool negative = false;
        QString integerDigits; // without leading zeros; empty for a zero integer part
        QString fractionDigits; // without trailing zeros
    };
    enum class ReadResult { Number, NotANumber, TooLong };
    static ReadResult readNumber(QStringView text, Number& number);

    // The value formatted with the picture. A value that does not read as a number comes back
    // unchanged; a number that does not fit the picture gives a row of "*" as long as the picture.
    // Fraction digits are cut, not rounded. USING drops the sign of a negative number when the
    // picture has no "-", "+" or "("; with keepSign such a number gets a "-" in front of its digits,
    // which a field needs so that the value it reads back is the value it showed.
    static QString format(
        const QString& picture, const QString& value, const NumberSymbols& symbols = {}, bool keepSign = false);
};

} // namespace Nwt
