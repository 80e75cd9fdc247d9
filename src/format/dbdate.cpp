/*
 * Turns a DBDATE notation into a letter order, a separator, a display format and a year width,
 * then writes and reads dates by them. The constructor does this work once, and format() and
 * parse() rely on its result: the order always holds D, M and Y once each, so the index methods
 * never return -1. Reading is more lenient than writing, as it accepts separators other than the
 * configured one.
 */
#include "format/dbdate.h"

#include "common/trace.h"

#include <QDebug>

namespace Nwt {

namespace {

const QString defaultDbdate = QStringLiteral("MDY4/");

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('.') || c == QLatin1Char('-') || c == QLatin1Char('0');
}

// "DMY4/" -> "DMY"; empty unless each of D, M and Y appears exactly once.
QString orderOf(const QString& dbdate)
{
    QString order;
    for (const QChar c : dbdate) {
        const QChar u = c.toUpper();
        if (u == QLatin1Char('D') || u == QLatin1Char('M') || u == QLatin1Char('Y'))
            order += u;
    }
    // With three letters in total, one D and one M, the third can only be Y, so it needs no count
    // of its own.
    if (order.size() != 3 || order.count(QLatin1Char('D')) != 1 || order.count(QLatin1Char('M')) != 1)
        return QString();
    return order;
}

// Accepts ASCII digits only; QChar::isDigit() would also let digits of other scripts through.
bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

} // namespace

DbDate::DbDate(const QString& dbdate)
    : m_dbdate(dbdate.trimmed())
{
    m_order = orderOf(m_dbdate);
    // An unusable notation is replaced as a whole, its separator included: "DM4." becomes "MDY4/",
    // not "MDY4.".
    if (m_order.isEmpty()) {
        m_dbdate = defaultDbdate;
        m_order = orderOf(m_dbdate);
    }
    m_separator = separatorOf(m_dbdate);
    m_displayFormat = displayFormatOf(m_dbdate);
    m_yearWidth = m_displayFormat.count(QLatin1Char('y')) == 2 ? 2 : 4;
    // Asking the clock costs more than the whole parse; the century does not change while we run.
    m_currentYear = QDate::currentDate().year();
}

QString DbDate::parseFormat() const
{
    QString format = m_displayFormat;
    // Only done for the short form, because in "yyyy" each "yy" would be doubled.
    if (m_yearWidth == 2)
        format.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return format;
}

// With "DMY4.", 1 February 2026 is put together as "01", ".", "02", ".", "20", "26". That is ten
// characters, the longest result, so the buffer suffices as long as years have four digits; other
// years and invalid dates go to the toolkit.
QString DbDate::format(const QDate& date) const
{
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return date.toString(m_displayFormat);
    // Written by hand: a display array formats thousands of dates at once.
    char16_t buffer[12];
    int n = 0;
    auto two = [&](int v) {
        buffer[n++] = char16_t(u'0' + v / 10 % 10);
        buffer[n++] = char16_t(u'0' + v % 10);
    };
    for (qsizetype i = 0; i < m_order.size(); ++i) {
        if (i > 0 && m_separator != QLatin1Char('0'))
            buffer[n++] = m_separator.unicode();
        switch (m_order[i].unicode()) {
        case 'D':
            two(date.day());
            break;
        case 'M':
            two(date.month());
            break;
        default:
            if (m_yearWidth == 4)
                two(date.year() / 100);
            two(date.year() % 100);
        }
    }
    return QString(reinterpret_cast<const QChar*>(buffer), n);
}

QChar DbDate::separatorOf(const QString& dbdate)
{
    const QString d = dbdate.trimmed();
    if (!d.isEmpty() && isSeparator(d.back()))
        return d.back();
    return QLatin1Char('/');
}

// Static and usable without an object, so it repeats the fallback to the default. "Y2MD-" gives
// "yy-MM-dd"; without a 2 or 4 after Y the year gets four digits.
QString DbDate::displayFormatOf(const QString& dbdate)
{
    QString d = dbdate.trimmed().toUpper();
    if (orderOf(d).isEmpty())
        d = defaultDbdate;
    const QChar separator = separatorOf(d);
    if (isSeparator(d.back()))
        d.chop(1);
    QStringList parts;
    int yearWidth = 4;
    for (qsizetype i = 0; i < d.size(); ++i) {
        const QChar c = d[i];
        if (c == QLatin1Char('D')) {
            parts << QStringLiteral("dd");
        } else if (c == QLatin1Char('M')) {
            parts << QStringLiteral("MM");
        } else if (c == QLatin1Char('Y')) {
            // The increment also steps over the width digit.
            if (i + 1 < d.size() && (d[i + 1] == QLatin1Char('2') || d[i + 1] == QLatin1Char('4')))
                yearWidth = d[++i].unicode() - '0';
            parts << QString(yearWidth, QLatin1Char('y'));
        }
    }
    return parts.join(separator == QLatin1Char('0') ? QString() : QString(separator));
}

QDate DbDate::parse(const QString& text) const
{
    return parse(text, m_currentYear);
}

QDate DbDate::parse(const QString& text, int currentYear) const
{
    NWT_TRACE(text);
    QString t = text.trimmed();
    if (t.isEmpty())
        return QDate();
    QChar sep;
    // The last candidate found wins: "1/2.2026" is split at the dot, and its part "1/2" then fails
    // the digit check.
    for (const QChar candidate : { QLatin1Char('/'), QLatin1Char('-'), QLatin1Char('.') }) {
        if (t.contains(candidate))
            sep = candidate;
    }
    const int y = yearIndex();
    if (sep.isNull() && allDigits(t)) {
        // For "DMY", "010226" becomes "01/02/26", and the century goes in at 2 * 3 = 6, giving
        // "01/02/2026". Each part before the year takes three characters, slash included.
        if (t.size() == 6) {
            t.insert(2, QLatin1Char('/'));
            t.insert(5, QLatin1Char('/'));
            t.insert(y * 3, QString::number(currentYear / 100));
        } else if (t.size() == 8) {
            // Indexed by the year's position. With the year last, cuts at 2 and 5 turn "01022026"
            // into "01/02/2026"; with the year first, 4 and 7 turn "20260201" into "2026/02/01".
            // The second cut already counts the slash inserted by the first.
            static const int cuts[3][2] = { { 4, 7 }, { 2, 7 }, { 2, 5 } };
            t.insert(cuts[y][0], QLatin1Char('/'));
            t.insert(cuts[y][1], QLatin1Char('/'));
        }
        sep = QLatin1Char('/');
    }
    QStringView parts[3];
    int count = 0;
    bool ok = true;
    qsizetype start = 0;
    // Runs one step past the end so that the last part is closed as well. A fourth part clears ok,
    // and digits of any other length stay a single part and fail the count.
    for (qsizetype i = 0; ok && i <= t.size(); ++i) {
        if (i == t.size() || (!sep.isNull() && t[i] == sep)) {
            ok = count < 3;
            if (ok)
                parts[count++] = QStringView(t).mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    ok = ok && count == 3;
    int numbers[3] = { 0, 0, 0 };
    for (int i = 0; ok && i < 3; ++i) {
        const QStringView part = parts[i];
        ok = allDigits(part);
        if (!ok)
            break;
        // One digit gets a leading zero; the year needs four digits, and two are a year of the
        // current century (also when DBDATE shows two digits).
        if (i == y)
            ok = part.size() <= 2 || part.size() == 4;
        else
            ok = part.size() <= 2;
        numbers[i] = part.toInt();
        // In 2026, "26" becomes 2026 and "5" becomes 2005; a three-digit year has been refused
        // above.
        if (i == y && part.size() <= 2)
            numbers[i] += currentYear / 100 * 100;
    }
    QDate date;
    // QDate rejects days that do not exist, such as 31 February, so such input also ends as an
    // invalid date.
    if (ok)
        date = QDate(numbers[y], numbers[monthIndex()], numbers[dayIndex()]);
    if (!date.isValid())
        nwtDebug() << "DATE IS INVALID!";
    return date;
}

} // namespace Nwt
