#include "format/valueformat.h"

#include "common/trace.h"
#include "format/sqltype.h"

#include <QLocale>
#include <cmath>

namespace Nwt {

struct ValueFormat::Data {
    QString dbmoney;
    QString numeric;
    DbDate dbdate;
    QChar moneySeparator; // null when DBMONEY names no decimal separator
    NumberSymbols symbols;
};

namespace {

// Shown and read back as a number. Beyond the types a form names, the runtime's code 11 has always
// been formatted like one too.
bool formatsAsNumber(int code)
{
    return isNumericSqlType(code) || code == 11;
}

bool readsAsInteger(const QString& text)
{
    // toInt() fails on empty text and beyond 32 bits, so neither "" nor "3000000000" is an integer
    // here; a range with an empty end therefore fails too.
    bool ok = false;
    text.trimmed().toInt(&ok);
    return ok;
}

// Every part of a range ("1:9") or of alternatives ("1|4|7") must be a number.
bool allPartsIntegers(const QString& text, const QString& separators)
{
    QString normalised = text;
    for (const QChar s : separators)
        normalised.replace(s, QLatin1Char('|'));
    const QStringList parts = normalised.split(QLatin1Char('|'));
    for (const QString& part : parts) {
        if (!readsAsInteger(part))
            return false;
    }
    return true;
}

} // namespace

ValueFormat::ValueFormat()
    : ValueFormat(QString(), QString(), QString())
{
}

ValueFormat::ValueFormat(const QString& dbmoney, const QString& dbdate, const QString& a4glNumeric)
{
    auto data = std::make_shared<Data>();
    data->dbmoney = dbmoney;
    data->numeric = a4glNumeric.trimmed();
    data->dbdate = DbDate(dbdate);
    const QString money = dbmoney.trimmed();
    // The first "." or "," counts, and the text before it is the currency: "DM," gives "DM" and a
    // decimal comma, "." keeps the "$". With neither, moneySeparator stays null and the symbols
    // keep their defaults.
    for (qsizetype i = 0; i < money.size(); ++i) {
        if (money[i] == QLatin1Char('.') || money[i] == QLatin1Char(',')) {
            data->moneySeparator = money[i];
            const QString leading = money.left(i).trimmed();
            if (!leading.isEmpty())
                data->symbols.currency = leading;
            break;
        }
    }
    // The two separators always differ, which lets runtimeValue drop one and still find the other.
    const bool comma = data->moneySeparator == QLatin1Char(',');
    data->symbols.decimalSeparator = comma ? QStringLiteral(",") : QStringLiteral(".");
    data->symbols.thousandsSeparator = comma ? QStringLiteral(".") : QStringLiteral(",");
    d = std::move(data);
}

ValueFormat ValueFormat::fromEnvironment(const QHash<QString, QString>& environment)
{
    return ValueFormat(environment.value(QStringLiteral("DBMONEY")), environment.value(QStringLiteral("DBDATE")),
        environment.value(QStringLiteral("A4GL_NUMERIC")));
}

QString ValueFormat::dbmoney() const
{
    return d->dbmoney;
}
QString ValueFormat::a4glNumeric() const
{
    return d->numeric;
}
const DbDate& ValueFormat::dbdate() const
{
    return d->dbdate;
}
QString ValueFormat::decimalSeparator() const
{
    return d->symbols.decimalSeparator;
}
QString ValueFormat::thousandsSeparator() const
{
    return d->symbols.thousandsSeparator;
}

namespace {
// How a value of a type is shown: as a text (a time keeps its columns), as a number, as a date, or
// as its picture says.
enum class Shown { Text, Number, Date, ByPicture };

Shown shownAs(int typeCode)
{
    if (formatsAsNumber(typeCode))
        return Shown::Number;
    switch (typeCode) {
    case SqlChar:
    case 9:
    case SqlDateTime:
    case 12:
    case SqlVarChar:
    case SqlInterval:
        return Shown::Text;
    case SqlDate:
        return Shown::Date;
    default:
        return Shown::ByPicture;
    }
}

bool isTimePicture(const QString& picture)
{
    return picture.contains(QLatin1String("##:"));
}
} // namespace

QString ValueFormat::displayFormat(const QString& qs_picture, const QString& qs_value, int i_typeCode) const
{
    NWT_TRACE(qs_picture + QLatin1String(", ") + qs_value + QLatin1String(", ") + QString::number(i_typeCode));
    if (qs_value.isEmpty())
        return qs_value;
    switch (shownAs(i_typeCode)) {
    case Shown::Text:
        // A time with a one-digit hour in a "##:##" picture keeps its columns aligned.
        if (isTimePicture(qs_picture)) {
            const QString trimmed = qs_value.trimmed();
            if (trimmed.size() > 1 && trimmed[1] == QLatin1Char(':'))
                return QLatin1Char('0') + trimmed;
        }
        return qs_value;
    case Shown::Number:
        // A field must not show a negative number as positive, whatever its picture.
        return qs_picture.isEmpty() ? moneyDecimal(qs_value)
                                    : UsingPicture::format(qs_picture, qs_value, d->symbols, true);
    case Shown::Date:
        return datePicture(qs_picture, qs_value);
    case Shown::ByPicture:
        break;
    }
    for (const char* token : { "dd", "mm", "yy", "DD", "MM", "YY" }) {
        if (qs_picture.contains(QLatin1String(token)))
            return datePicture(qs_picture, qs_value);
    }
    return qs_picture.isEmpty() ? qs_value : UsingPicture::format(qs_picture, qs_value, d->symbols, true);
}

bool ValueFormat::showsValuesAsSent(const QString& qs_picture, int i_typeCode)
{
    switch (shownAs(i_typeCode)) {
    case Shown::Text:
        return !isTimePicture(qs_picture);
    case Shown::Number:
    case Shown::Date:
        return false;
    case Shown::ByPicture:
        break;
    }
    return qs_picture.isEmpty();
}

QString ValueFormat::moneyDecimal(const QString& qs_value) const
{
    // Only a decimal comma needs the swap: under "DM,", 1234.5 becomes "1234,5". No thousands
    // separators are added.
    if (d->moneySeparator.isNull() || d->moneySeparator == QLatin1Char('.'))
        return qs_value;
    QString value = qs_value;
    return value.replace(QLatin1Char('.'), d->moneySeparator);
}

QString ValueFormat::numericPicture(const QString& qs_picture, const QString& qs_value) const
{
    // keepSign stays off, so -5 in "##&" gives "  5" where displayFormat gives " -5".
    return UsingPicture::format(qs_picture, qs_value, d->symbols);
}

QString ValueFormat::toolkitDatePicture(const QString& qs_picture)
{
    QString picture = qs_picture;
    // Month names and numbers in the toolkit's letters; "DD" and "YYYY" are read like "dd" and "yyyy".
    picture.replace(QLatin1String("mmmm"), QLatin1String("MMMM"));
    // Longest run first: were "mm" replaced before "mmm", the result "MMm" would leave an "m"
    // behind.
    picture.replace(QLatin1String("mmm"), QLatin1String("MMM"));
    picture.replace(QLatin1String("mm"), QLatin1String("MM"));
    picture.replace(QLatin1Char('D'), QLatin1Char('d'));
    picture.replace(QLatin1Char('Y'), QLatin1Char('y'));
    return picture;
}

QDate ValueFormat::readDatePicture(const QString& picture, const QString& text) const
{
    const QString format = toolkitDatePicture(picture);
    // Month names come from the default locale, as in datePicture, so a shown name reads back. For
    // the century below, in 2026 the shift is (20 - 19) * 100 years, and "26" read as 1926 becomes
    // 2026.
    QDate date = QLocale().toDate(text.trimmed(), format);
    // The toolkit puts two-digit years in the 1900s; the user means this century.
    if (date.isValid() && !format.contains(QLatin1String("yyyy")))
        date = date.addYears((QDate::currentDate().year() / 100 - 19) * 100);
    return date;
}

QString ValueFormat::datePicture(const QString& qs_picture, const QString& qs_value) const
{
    NWT_TRACE(qs_picture + QLatin1String(", ") + qs_value);
    const QDate date = dateParse(qs_value);
    // The empty result marks a value that does not read in DBDATE order; validate relies on it.
    if (!date.isValid())
        return QString();
    if (qs_picture.isEmpty())
        return d->dbdate.format(date);
    return QLocale().toString(date, toolkitDatePicture(qs_picture));
}

QDate ValueFormat::dateParse(const QString& qs_text) const
{
    return d->dbdate.parse(qs_text);
}

QString ValueFormat::withoutPictureMarks(const QString& shown, const QString& picture) const
{
    // What a USING picture adds around the digits: fill, currency, and the sign as "(...)" or a
    // trailing "-". The runtime reads a plain signed number; a text that does not become one is
    // left as it was.
    QString plain = shown;
    // The currency goes before the blanks because it may contain one. Removing thousands
    // separators beforehand cannot damage it, as it ends before the first "." or "," of DBMONEY.
    if (picture.contains(QLatin1Char('$')))
        plain.remove(d->symbols.currency);
    if (picture.contains(QLatin1Char('*')))
        plain.remove(QLatin1Char('*'));
    plain.remove(QLatin1Char(' '));
    bool negative = false;
    // "(12.50)" and "12.50-" both become "-12.50". If a second sign is left over, readNumber
    // refuses the text below and it is returned as it came in.
    if (plain.startsWith(QLatin1Char('(')) && plain.endsWith(QLatin1Char(')'))) {
        negative = true;
        plain = plain.mid(1, plain.size() - 2);
    } else if (plain.endsWith(QLatin1Char('-')) || plain.endsWith(QLatin1Char('+'))) {
        negative = plain.endsWith(QLatin1Char('-'));
        plain.chop(1);
    }
    if (plain.startsWith(QLatin1Char('+')))
        plain.remove(0, 1);
    if (negative)
        plain.prepend(QLatin1Char('-'));
    // A zero drawn only with fill ("$*****.") is still zero; a blank field stays blank.
    QString rest = plain;
    rest.remove(QLatin1Char('-'));
    rest.remove(d->symbols.decimalSeparator);
    if (rest.isEmpty())
        return shown.trimmed().isEmpty() ? shown : QStringLiteral("0");
    // The "." is put in only for readNumber; the returned text keeps the shown decimal separator,
    // which runtimeValue converts.
    QString probe = plain;
    probe.replace(d->symbols.decimalSeparator, QLatin1String("."));
    UsingPicture::Number number;
    if (UsingPicture::readNumber(probe, number) != UsingPicture::ReadResult::Number)
        return shown;
    return plain;
}

QString ValueFormat::runtimeValue(const QString& qs_picture, const QString& qs_text, int i_typeCode) const
{
    NWT_TRACE(qs_picture + QLatin1String(", ") + qs_text + QLatin1String(", ") + QString::number(i_typeCode));
    if (qs_text.isEmpty())
        return qs_text;
    if (i_typeCode == SqlDate && !qs_picture.isEmpty()) {
        // The runtime reads dates in DBDATE order only; a date shown or typed in the field's own
        // picture ("01 Feb 2026") goes back in that order.
        QDate date = readDatePicture(qs_picture, qs_text);
        if (!date.isValid())
            date = dateParse(qs_text);
        return date.isValid() ? d->dbdate.format(date) : qs_text;
    }
    if (i_typeCode == SqlChar && !qs_picture.isEmpty())
        i_typeCode = SqlFloat;
    if (!formatsAsNumber(i_typeCode))
        return qs_text;
    QString value = qs_text;
    // The separators are the ones the value was shown with, so "1.234,56" comes back as 1234.56
    // also when DBMONEY carries a currency text ("DM,").
    if (!qs_picture.isEmpty()) {
        value.remove(d->symbols.thousandsSeparator);
        value = withoutPictureMarks(value, qs_picture);
    }
    if (d->moneySeparator == QLatin1Char(','))
        value.replace(QLatin1Char(','), QLatin1Char('.'));
    if (d->numeric == QLatin1String("."))
        value.replace(QLatin1Char(','), QLatin1Char('.'));
    else if (d->numeric == QLatin1String(","))
        value.replace(QLatin1Char('.'), QLatin1Char(','));
    return value;
}

bool ValueFormat::validate(int i_typeCode, const QString& qs_text, const QString& qs_picture) const
{
    NWT_TRACE(QString::number(i_typeCode) + QLatin1String(", ") + qs_text + QLatin1String(", ") + qs_picture);
    if (qs_text.isEmpty())
        return true;
    if (isNumericSqlType(i_typeCode)) {
        if (i_typeCode == SqlSmallInt) {
            bool ok = false;
            qs_text.trimmed().toShort(&ok);
            return ok;
        }
        if (isIntegerSqlType(i_typeCode)) {
            // A query condition: "<5", ">=10", "1:9", "1|4|7".
            QString text = qs_text.trimmed();
            if (text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1Char('>')))
                text.remove(0, 1);
            if (text.contains(QLatin1Char('<')) || text.contains(QLatin1Char('>')))
                return false;
            text.remove(QLatin1Char('='));
            if (text.contains(QLatin1Char(':')) || text.contains(QLatin1Char('|')))
                return allPartsIntegers(text, QStringLiteral(":|"));
            return readsAsInteger(text);
        }
        QString text = qs_text;
        text.remove(d->symbols.thousandsSeparator);
        if (text.trimmed().isEmpty())
            return true;
        text.remove(QLatin1Char(','));
        bool ok = false;
        const double number = text.trimmed().toDouble(&ok);
        return ok && std::isfinite(number);
    }
    switch (i_typeCode) {
    case SqlChar:
    case 9:
    case SqlDateTime:
    case 11:
    case 12:
    case SqlVarChar:
    case SqlInterval:
    case 15:
        return true;
    case SqlDate:
        if (!qs_picture.isEmpty()) {
            if (readDatePicture(qs_picture, qs_text).isValid())
                return true;
            const QString shown = datePicture(qs_picture, qs_text);
            return !shown.isEmpty() && QLocale().toDate(shown, toolkitDatePicture(qs_picture)).isValid();
        }
        return dateParse(qs_text.trimmed()).isValid();
    case 16:
    case 17: {
        QString text = qs_text;
        text.remove(QLatin1Char('<'));
        text.remove(QLatin1Char('>'));
        if (text.contains(QLatin1Char('|')))
            return allPartsIntegers(text, QStringLiteral("|"));
        return readsAsInteger(text);
    }
    default:
        return false;
    }
}

} // namespace Nwt
