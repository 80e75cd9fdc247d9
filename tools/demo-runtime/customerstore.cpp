/*
 * Builds a list of customers by plain arithmetic on a running index, converts their fields to and
 * from the texts that travel to the client, and searches them with 4GL-style criteria. A search
 * turns each customer into its display texts and tests them column by column, so the order of
 * those texts, of the column names in the query and of the form's fields has to agree. Numbers are
 * compared as numbers and dates as ISO texts; the rest is compared as plain text.
 */
#include "customerstore.h"

#include "common/trace.h"

#include <QRegularExpression>

namespace {
struct Place
{
    const char* zip;
    const char* city;
};
// The zip codes are texts because of leading zeros: "01067" as a number would lose its first
// digit. The cities hold umlauts and are therefore read as UTF-8.
const Place kPlaces[] = {{"10115", "Berlin"},     {"20095", "Hamburg"},   {"80331", "München"},
                         {"50667", "Köln"},        {"60311", "Frankfurt"}, {"70173", "Stuttgart"},
                         {"40213", "Düsseldorf"},  {"04109", "Leipzig"},   {"28195", "Bremen"},
                         {"90402", "Nürnberg"},    {"01067", "Dresden"},   {"30159", "Hannover"}};
const char* const kFirst[] = {"Anna", "Bernd", "Clara", "Dieter", "Erika", "Frank", "Gisela", "Hans",
                              "Ines", "Jürgen", "Karin", "Lothar", "Monika", "Norbert", "Olga", "Peter"};
const char* const kLast[] = {"Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner",
                             "Becker", "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter",
                             "Klein", "Wolf", "Schröder", "Neumann", "Schwarz", "Zimmermann"};
const char* const kItems[] = {"Office chair", "Desk lamp", "Printer paper", "Toner", "Monitor", "Keyboard",
                              "Filing cabinet", "Stapler"};
} // namespace

void CustomerStore::generate(int count)
{
    NWT_TRACE(QStringLiteral("int count=%1").arg(count));
    m_customers.clear();
    m_customers.reserve(count);
    const QDate base(2001, 1, 1);
    for (int i = 0; i < count; ++i) {
        Customer c;
        c.number = 1001 + i;
        // The last names repeat after 20 customers; i / 20 then shifts the first name. Index 0
        // gives "Müller, Anna", index 1 "Becker, Dieter" and index 20 "Müller, Norbert".
        c.name = QString::fromUtf8(kLast[(i * 7) % std::size(kLast)]) + QStringLiteral(", ")
                + QString::fromUtf8(kFirst[(i * 3 + i / 20) % std::size(kFirst)]);
        const Place& p = kPlaces[(i * 5) % std::size(kPlaces)];
        c.zip = QString::fromLatin1(p.zip);
        c.city = QString::fromUtf8(p.city);
        c.since = base.addDays((i * 37) % 8000);
        // The test for 7 comes first: index 21 is divisible by 7 and by 3 and gets "A", index 3
        // gets "C" and index 1 gets "B".
        c.category = categories().at(i % 7 == 0 ? 0 : i % 3 == 0 ? 2 : 1);
        c.active = i % 11 != 0;
        c.credit = 500.0 * ((i * 13) % 40 + 1);
        if (i < 200) { // a few customers with orders, enough to show the input array
            for (int k = 0; k < 1 + i % 4; ++k) {
                Order o;
                // A customer has at most four orders, so steps of 4 keep the numbers apart: index
                // 3 has 50013 to 50016 and index 4 starts at 50017.
                o.number = 50001 + i * 4 + k;
                o.date = c.since.addDays(30 * (k + 1));
                o.item = QString::fromLatin1(kItems[(i + k) % std::size(kItems)]);
                o.quantity = 1 + (i + k) % 9;
                o.amount = o.quantity * 19.90;
                c.orders.append(o);
            }
        }
        m_customers.append(c);
    }
}

int CustomerStore::nextNumber() const
{
    // Starting from 1000 makes an empty store give 1001, the number generate() also starts with.
    int n = 1000;
    for (const Customer& c : m_customers)
        n = qMax(n, c.number);
    return n + 1;
}

int CustomerStore::indexOfNumber(int number) const
{
    for (int i = 0; i < m_customers.size(); ++i) {
        if (m_customers.at(i).number == number)
            return i;
    }
    return -1;
}

QString CustomerStore::cityOfZip(const QString& zip)
{
    for (const Place& p : kPlaces) {
        if (zip.trimmed() == QLatin1String(p.zip))
            return QString::fromUtf8(p.city);
    }
    return {};
}

QString CustomerStore::formatDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate CustomerStore::parseDate(const QString& text)
{
    const QString t = text.trimmed();
    // The formats are tried in turn, so "05.03.2020", "2020-03-05" and "05032020" all give 5 March
    // 2020. Text that fits none gives an invalid date, which callers test with isValid().
    for (const char* format : {"dd.MM.yyyy", "d.M.yyyy", "yyyy-MM-dd", "ddMMyyyy"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid())
            return d;
    }
    return {};
}

QString CustomerStore::formatMoney(double value)
{
    return QString::number(value, 'f', 2);
}

QString CustomerStore::moneyText(double value)
{
    return QStringLiteral("EUR") + formatMoney(value).replace(QLatin1Char('.'), QLatin1Char(','));
}

bool CustomerStore::parseNumber(const QString& text, double* value)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // On failure *value keeps what the caller put there, and callers rely on that default.
    if (ok)
        *value = v;
    return ok;
}

QStringList CustomerStore::categories()
{
    return {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
}

QStringList CustomerStore::displayValues(const Customer& c)
{
    // query() picks these values by position and the form's field list is paired with them by
    // position; a new field must be added at the same place in all three.
    return {QString::number(c.number), c.name, c.zip, c.city, formatDate(c.since), c.category,
            c.active ? QStringLiteral("Y") : QStringLiteral("N"), formatMoney(c.credit), c.notes};
}

QStringList CustomerStore::orderValues(const Order& o)
{
    return {QString::number(o.number), formatDate(o.date), o.item, QString::number(o.quantity),
            formatMoney(o.amount)};
}

static int compareValues(const QString& a, const QString& b, bool numeric)
{
    if (numeric) {
        double x = 0, y = 0;
        // Both sides must parse for a numeric comparison, where 9 is below 10; otherwise the texts
        // are compared, where "9" is above "10".
        if (CustomerStore::parseNumber(a, &x) && CustomerStore::parseNumber(b, &y))
            return x < y ? -1 : x > y ? 1 : 0;
    }
    return QString::compare(a, b);
}

bool CustomerStore::matches(const QString& criterion, const QString& value, bool numeric)
{
    const QString c = criterion.trimmed();
    if (c.isEmpty())
        return true;
    if (c.contains(QLatin1Char('|'))) {
        // The parts hold no "|" any more, so the recursion goes one level deep. Blank parts are
        // skipped; otherwise "Koch|" would match everything.
        for (const QString& part : c.split(QLatin1Char('|'))) {
            if (!part.trimmed().isEmpty() && matches(part, value, numeric))
                return true;
        }
        return false;
    }
    const QString v = value.trimmed();
    if (c.contains(QLatin1Char(':'))) {
        const QString from = c.section(QLatin1Char(':'), 0, 0).trimmed();
        const QString to = c.section(QLatin1Char(':'), 1).trimmed();
        return compareValues(v, from, numeric) >= 0 && compareValues(v, to, numeric) <= 0;
    }
    // The two-character operators must come first: ">=5" also starts with ">" and would then be
    // compared with "=5".
    for (const char* op : {">=", "<=", "<>", "!=", ">", "<", "="}) {
        const QLatin1String o(op);
        if (c.startsWith(o)) {
            const QString operand = c.mid(o.size()).trimmed();
            const int cmp = compareValues(v, operand, numeric);
            if (o == QLatin1String(">="))
                return cmp >= 0;
            if (o == QLatin1String("<="))
                return cmp <= 0;
            if (o == QLatin1String("<>") || o == QLatin1String("!="))
                return cmp != 0;
            if (o == QLatin1String(">"))
                return cmp > 0;
            if (o == QLatin1String("<"))
                return cmp < 0;
            return operand.isEmpty() ? v.isEmpty() : cmp == 0;
        }
    }
    if (c.contains(QLatin1Char('*')) || c.contains(QLatin1Char('?'))) {
        // The pattern has to cover the whole value: "Schm*" finds "Schmidt, Bernd" but not a name
        // with "Schm" in the middle.
        const QRegularExpression re(QRegularExpression::anchoredPattern(
                QRegularExpression::wildcardToRegularExpression(c, QRegularExpression::UnanchoredWildcardConversion)));
        return re.match(v).hasMatch();
    }
    return compareValues(v, c, numeric) == 0;
}

QList<int> CustomerStore::query(const QHash<QString, QString>& criteria) const
{
    NWT_TRACE("QHash criteria");
    static const QStringList columns = {QStringLiteral("cust_no"), QStringLiteral("name"), QStringLiteral("zip"),
                                        QStringLiteral("city"), QStringLiteral("since"), QStringLiteral("category"),
                                        QStringLiteral("active"), QStringLiteral("credit"), QStringLiteral("notes")};
    QList<int> found;
    for (int i = 0; i < m_customers.size(); ++i) {
        const QStringList values = displayValues(m_customers.at(i));
        bool ok = true;
        for (auto it = criteria.cbegin(); ok && it != criteria.cend(); ++it) {
            const qsizetype col = columns.indexOf(it.key());
            if (col < 0)
                continue;
            const bool numeric = col == 0 || col == 7;
            if (col == 4) { // dates compare as dates, whatever the criterion's operator
                const QString crit = it.value().trimmed();
                if (crit.isEmpty())
                    continue;
                const QDate d = m_customers.at(i).since;
                // ISO dates sort as text in calendar order, which day-first dates do not. The
                // dates inside the criterion are rewritten likewise, so ">01.03.2005" becomes
                // ">2005-03-01" and its operator still works.
                const QString iso = d.toString(Qt::ISODate);
                QString isoCriterion = crit;
                static const QRegularExpression date(QStringLiteral("\\d{1,2}\\.\\d{1,2}\\.\\d{4}"));
                auto m = date.globalMatch(crit);
                QList<QPair<QString, QString>> swaps;
                while (m.hasNext()) {
                    const auto hit = m.next();
                    swaps.append({hit.captured(0), parseDate(hit.captured(0)).toString(Qt::ISODate)});
                }
                for (const auto& s : swaps)
                    isoCriterion.replace(s.first, s.second);
                ok = matches(isoCriterion, iso, false);
            } else {
                ok = matches(it.value(), values.at(col), numeric);
            }
        }
        if (ok)
            found.append(i);
    }
    return found;
}
