/*
 * Lays out a decimal number, held as digit text, in the cells of a picture. readNumber splits the
 * value into sign, integer digits and fraction digits; format then finds the floating signs,
 * checks that the digits fit, fills the cells from the right, settles the commas and places the
 * signs. The order matters: a sign stands against the first shown cell, which is known only once
 * digits and commas are settled. Cells keep markers for currency and separators until the text is
 * joined, and the fraction is written last, from left to right. Nothing is kept between calls.
 */
#include "format/usingpicture.h"

#include "common/trace.h"

#include <QVarLengthArray>

namespace Nwt {

namespace {

// Limits of the runtime's decimal arithmetic: a longer number cannot come from it and is shown as
// not fitting rather than formatted half.
constexpr int maxIntegerDigits = 63;
constexpr int maxFractionDigits = 64;
constexpr int maxExponent = 1000;

// Output cells hold a character or one of these markers, resolved when the text is assembled.
constexpr char16_t slotRemoved = 0; // left-justified away
// The currency may be several characters, such as "DM", so it stays one cell until the end, and
// the text can come out longer than the picture.
constexpr char16_t slotCurrency = 1;
constexpr char16_t slotDecimal = 2;
constexpr char16_t slotThousands = 3;

bool isDigitPosition(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('&') || c == QLatin1Char('*') || c == QLatin1Char('<');
}

bool isSignCharacter(QChar c)
{
    return c == QLatin1Char('-') || c == QLatin1Char('+') || c == QLatin1Char('(') || c == QLatin1Char('$');
}

// What a digit position shows where the number has no digit left.
char16_t leadingFill(QChar c)
{
    // The number 7 comes out as "  7" in "###", "007" in "&&&", "**7" in "***" and "7" in "<<<".
    switch (c.unicode()) {
    case '&':
        return u'0';
    case '*':
        return u'*';
    case '<':
        return slotRemoved;
    default:
        return u' ';
    }
}

// A sign that does not apply leaves a blank, which keeps positive and negative numbers aligned;
// characters that are no sign pass through as they are.
char16_t signSlot(QChar c, bool negative)
{
    switch (c.unicode()) {
    case '-':
        return negative ? u'-' : u' ';
    case '+':
        return negative ? u'-' : u'+';
    case '(':
        return negative ? u'(' : u' ';
    case ')':
        return negative ? u')' : u' ';
    case '$':
        return slotCurrency;
    default:
        return c.unicode();
    }
}

} // namespace

// The number is written only once the whole text has been accepted, so NotANumber leaves it
// untouched; TooLong still fills it.
UsingPicture::ReadResult UsingPicture::readNumber(QStringView text, Number& number)
{
    text = text.trimmed();
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qsizetype intStart = i;
    // isDigit() also accepts the digits of other scripts; the limit keeps to ASCII, which the
    // exponent arithmetic and the tests for "0" rely on.
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        ++i;
    const QStringView intPart = text.mid(intStart, i - intStart);
    QStringView fracPart;
    if (i < n && text[i] == QLatin1Char('.')) {
        const qsizetype fracStart = ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        fracPart = text.mid(fracStart, i - fracStart);
    }
    // "5." and ".5" pass; a lone sign or point does not.
    if (intPart.isEmpty() && fracPart.isEmpty())
        return ReadResult::NotANumber;
    int exponent = 0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        bool expNegative = false;
        if (i < n && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
            expNegative = text[i] == QLatin1Char('-');
            ++i;
        }
        const qsizetype expStart = i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128) {
            exponent = exponent * 10 + (text[i].unicode() - '0');
            // Tested inside the loop, so the int cannot overflow however many digits follow, and
            // the zero padding below stays bounded.
            if (exponent > maxExponent)
                return ReadResult::NotANumber;
            ++i;
        }
        if (i == expStart)
            return ReadResult::NotANumber;
        if (expNegative)
            exponent = -exponent;
    }
    if (i != n)
        return ReadResult::NotANumber;

    QString integerDigits;
    QString fractionDigits;
    if (exponent == 0) {
        integerDigits = intPart.toString();
        fractionDigits = fracPart.toString();
    } else {
        // The exponent moves the point through the joined digits: "1.5e3" has digits "15" and
        // point 4, giving "1500"; "1.5e-3" has point -2, giving the fraction "0015".
        const QString digits = intPart.toString() + fracPart.toString();
        qsizetype point = intPart.size() + exponent;
        if (point < 0) {
            integerDigits.clear();
            fractionDigits = QString(-point, QLatin1Char('0')) + digits;
        } else if (point > digits.size()) {
            integerDigits = digits + QString(point - digits.size(), QLatin1Char('0'));
        } else {
            integerDigits = digits.left(point);
            fractionDigits = digits.mid(point);
        }
    }
    qsizetype lead = 0;
    while (lead < integerDigits.size() && integerDigits[lead] == QLatin1Char('0'))
        ++lead;
    integerDigits.remove(0, lead);
    qsizetype fracLen = fractionDigits.size();
    while (fracLen > 0 && fractionDigits[fracLen - 1] == QLatin1Char('0'))
        --fracLen;
    fractionDigits.truncate(fracLen);

    // The outer zeros are gone by now, so "-0.00" has no digits left and does not count as
    // negative.
    number.negative = negative && (!integerDigits.isEmpty() || !fractionDigits.isEmpty());
    number.integerDigits = integerDigits;
    number.fractionDigits = fractionDigits;
    // Leading and trailing zeros of the written text do not count against the limits, but zeros
    // added by an exponent do: "1e63" makes 64 integer digits and is too long.
    if (integerDigits.size() > maxIntegerDigits || fractionDigits.size() > maxFractionDigits)
        return ReadResult::TooLong;
    return ReadResult::Number;
}

QString UsingPicture::format(const QString& picture, const QString& value, const NumberSymbols& symbols, bool keepSign)
{
    NWT_TRACE(picture + QLatin1String(", ") + value);
    if (picture.isEmpty())
        return value;
    Number number;
    const ReadResult read = readNumber(value, number);
    if (read == ReadResult::NotANumber)
        return value;
    const QString overflow(picture.size(), QLatin1Char('*'));
    if (read == ReadResult::TooLong)
        return overflow;

    const qsizetype dot = picture.indexOf(QLatin1Char('.'));
    const QStringView intPic = dot < 0 ? QStringView(picture) : QStringView(picture).left(dot);
    const QStringView fracPic = dot < 0 ? QStringView() : QStringView(picture).mid(dot + 1);
    const qsizetype n = intPic.size();
    const bool negative = number.negative;

    // Floating signs: a run of two or more of the same sign character (commas may stand inside the
    // run) floats; a single sign character right after a floating run floats with it, as the "$"
    // in "((((,(($.&&)". Floating positions hold digits; each floating sign takes one of them.
    QVarLengthArray<bool, 64> floating(n);
    std::fill(floating.begin(), floating.end(), false);
    QVarLengthArray<QChar, 4> floatingSigns;
    qsizetype lastFloatingEnd = -1;
    for (qsizetype i = 0; i < n;) {
        const QChar c = intPic[i];
        if (!isSignCharacter(c)) {
            ++i;
            continue;
        }
        int count = 0;
        qsizetype last = i;
        for (qsizetype j = i; j < n && (intPic[j] == c || intPic[j] == QLatin1Char(',')); ++j) {
            if (intPic[j] == c) {
                ++count;
                last = j;
            }
        }
        bool floats = count >= 2;
        // A single sign that does not follow a floating run stays fixed where it stands, as the
        // "-" in "-##&".
        if (!floats && lastFloatingEnd >= 0) {
            floats = true;
            for (qsizetype j = lastFloatingEnd + 1; j < i; ++j) {
                if (intPic[j] != QLatin1Char(','))
                    floats = false;
            }
        }
        if (floats) {
            for (qsizetype j = i; j <= last; ++j) {
                if (intPic[j] == c)
                    floating[j] = true;
            }
            lastFloatingEnd = last;
            if (!floatingSigns.contains(c))
                floatingSigns.append(c);
        }
        // Goes on after the run's last sign, so a comma trailing the run is looked at again; last
        // is at least i, so the loop always advances.
        i = last + 1;
    }

    // Each floating sign needs a position for itself: "---,--&" has six positions and holds 6 - 1
    // = 5 digits, so 123456 overflows.
    qsizetype capacity = -floatingSigns.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (floating[i] || isDigitPosition(intPic[i]))
            ++capacity;
    }
    const QString& digits = number.integerDigits;
    if (digits.size() > capacity)
        return overflow;

    // Integer digits fill the digit positions from the right.
    QVarLengthArray<char16_t, 64> cells(n);
    QVarLengthArray<bool, 64> shown(n); // a digit, a zero of "&" or a printed thousands separator
    std::fill(shown.begin(), shown.end(), false);
    QVarLengthArray<qsizetype, 16> pendingCommas;
    qsizetype k = digits.size() - 1;
    // For -1234.5 in "---,--&.&&" the cells take 4, 3, 2 from the right, then the comma prints
    // because a digit is still left, then 1. The two positions left over are blank, and the sign
    // later takes the one beside the 1: " -1,234.50". Each cell is set here, except commas met
    // after the digits ran out, which wait for the next loop.
    for (qsizetype i = n - 1; i >= 0; --i) {
        const QChar c = intPic[i];
        if (floating[i] || isDigitPosition(c)) {
            if (k >= 0) {
                cells[i] = digits[k--].unicode();
                shown[i] = true;
            } else if (floating[i]) {
                cells[i] = u' ';
            } else {
                cells[i] = leadingFill(c);
                shown[i] = c == QLatin1Char('&');
            }
        } else if (c == QLatin1Char(',')) {
            if (k >= 0) {
                cells[i] = slotThousands;
                shown[i] = true;
            } else {
                pendingCommas.append(i);
            }
        } else if (isSignCharacter(c) || c == QLatin1Char(')')) {
            cells[i] = signSlot(c, negative);
        } else {
            cells[i] = c.unicode();
        }
    }
    // A separator without a digit to its left looks like the positions around it; after the
    // zeros of "&" it is still a separator ("00,012").
    for (const qsizetype i : pendingCommas) {
        // The nearest position to the left decides: 12 in "**,***" turns the comma into a "*" and
        // gives "****12".
        qsizetype p = i - 1;
        while (p >= 0 && !floating[p] && !isDigitPosition(intPic[p]))
            --p;
        if (p >= 0) {
            if (!floating[p] && intPic[p] == QLatin1Char('&')) {
                cells[i] = slotThousands;
                shown[i] = true;
            } else {
                cells[i] = floating[p] ? u' ' : leadingFill(intPic[p]);
            }
            continue;
        }
        // With no position on the left, the look comes from the right, but a "&" gives a blank
        // there, not a zero.
        qsizetype q = i + 1;
        while (q < n && !floating[q] && !isDigitPosition(intPic[q]))
            ++q;
        cells[i] = (q < n && !floating[q] && intPic[q] != QLatin1Char('&')) ? leadingFill(intPic[q]) : u' ';
    }

    // Floating signs go right before the number, in the order the picture names them.
    if (!floatingSigns.isEmpty()) {
        // With no digit shown, as for -0.5 in "---.&&", the sign takes the last cell, right before
        // the point: "  -.50".
        qsizetype anchor = n;
        for (qsizetype i = 0; i < n; ++i) {
            if (shown[i]) {
                anchor = i;
                break;
            }
        }
        qsizetype p = anchor - 1;
        // Walks leftwards from the number, so -1234 in "((((,(($.&&)" gets its "$" first, then its
        // "(": " ($1,234.00)". The cell of a comma that was not printed may hold a sign too.
        for (qsizetype s = floatingSigns.size() - 1; s >= 0; --s, --p) {
            if (p < 0 || !(floating[p] || isDigitPosition(intPic[p]) || intPic[p] == QLatin1Char(',')))
                return overflow;
            cells[p] = signSlot(floatingSigns[s], negative);
        }
    }

    bool signInFront = false;
    if (keepSign && negative && !picture.contains(QLatin1Char('-')) && !picture.contains(QLatin1Char('+'))
        && !picture.contains(QLatin1Char('('))) {
        qsizetype first = 0;
        while (first < n && (cells[first] == u' ' || cells[first] == slotRemoved))
            ++first;
        // "####" with -42 has two blanks and the "-" takes the second: " -42". "##" has none, so
        // the text grows by one to "-42".
        if (first > 0)
            cells[first - 1] = u'-';
        else
            signInFront = true;
    }

    QString out;
    out.reserve(picture.size() + symbols.currency.size() + 1);
    if (signInFront)
        out += QLatin1Char('-');
    auto append = [&](char16_t slot) {
        switch (slot) {
        case slotRemoved:
            break;
        case slotCurrency:
            out += symbols.currency;
            break;
        case slotDecimal:
            out += symbols.decimalSeparator;
            break;
        case slotThousands:
            out += symbols.thousandsSeparator;
            break;
        default:
            out += QChar(slot);
        }
    };
    for (const char16_t slot : cells)
        append(slot);
    // A picture ending in "." still prints the separator. Here "#" gives a zero, not a blank: 0.5
    // in "#.##" is " .50", while 1.239 becomes "1.23".
    if (dot >= 0) {
        append(slotDecimal);
        const QString& fraction = number.fractionDigits;
        qsizetype f = 0;
        for (const QChar c : fracPic) {
            if (isDigitPosition(c))
                out += f < fraction.size() ? fraction[f++] : QLatin1Char('0');
            else if (c == QLatin1Char(','))
                append(slotThousands);
            else
                append(signSlot(c, negative));
        }
    }
    return out;
}

} // namespace Nwt
