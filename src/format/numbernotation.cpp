#include "format/numbernotation.h"

#include "format/sqltype.h"
#include "format/usingpicture.h"

namespace Nwt {

namespace {

// Integer positions of every notation: more than DECIMAL(32) can hold, so no value of a number
// type is shown as not fitting. The shown text is trimmed, so unused positions cost nothing.
constexpr int kIntegerPositions = 32;
// The largest scale a DECIMAL can have.
constexpr int kMaxScale = 32;

// "-----...--&" with a floating sign, grouped in threes when asked, then the decimals.
QString pictureOf(int decimals, bool grouped)
{
    QString integer;
    for (int position = 1; position <= kIntegerPositions; ++position) {
        if (grouped && position > 1 && position % 3 == 1)
            integer.prepend(QLatin1Char(','));
        integer.prepend(position == 1 ? QLatin1Char('&') : QLatin1Char('-'));
    }
    integer.prepend(QLatin1Char('-'));
    if (decimals <= 0)
        return integer;
    return integer + QLatin1Char('.') + QString(decimals, QLatin1Char('&'));
}

// The scale of "DECIMAL(8,2)" or "MONEY(10,2)"; fallback when the name gives none.
int scaleOf(const QString& typeName, int fallback)
{
    const qsizetype open = typeName.indexOf(QLatin1Char('('));
    const qsizetype close = typeName.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return fallback;
    const QStringList parts = typeName.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    if (parts.size() < 2)
        return fallback;
    bool ok = false;
    const int scale = parts.at(1).trimmed().toInt(&ok);
    return ok && scale >= 0 ? qMin(scale, kMaxScale) : fallback;
}

} // namespace

NumberNotation NumberNotation::forType(const QString& qs_sqlType, bool b_grouped)
{
    const QString name = qs_sqlType.trimmed().toUpper();
    NumberNotation notation;
    switch (sqlTypeCode(name)) {
    case SqlFloat:
    case SqlSmallFloat:
        notation.m_decimals = -1;
        break;
    case SqlDecimal:
        // A DECIMAL without a scale is a floating decimal: its values decide.
        notation.m_decimals = scaleOf(name, -1);
        break;
    case SqlMoney:
        // MONEY(p) and MONEY have two decimals.
        notation.m_decimals = scaleOf(name, 2);
        break;
    default:
        return notation;
    }
    notation.m_grouped = b_grouped;
    if (notation.m_decimals >= 0) {
        notation.m_pictures << pictureOf(notation.m_decimals, b_grouped);
    } else {
        for (int decimals = 0; decimals <= kMaxDecimals; ++decimals)
            notation.m_pictures << pictureOf(decimals, b_grouped);
    }
    return notation;
}

QString NumberNotation::pictureFor(const QString& qs_value) const
{
    if (m_pictures.size() <= 1)
        return m_pictures.value(0);
    UsingPicture::Number number;
    if (UsingPicture::readNumber(qs_value.trimmed(), number) != UsingPicture::ReadResult::Number)
        return m_pictures.constLast();
    return m_pictures.at(qMin<qsizetype>(number.fractionDigits.size(), kMaxDecimals));
}

QString NumberNotation::readingPicture() const
{
    return m_grouped ? m_pictures.constLast() : QString();
}

} // namespace Nwt
