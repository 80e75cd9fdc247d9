// One million values through display formatting and back to the runtime's notation: the work a
// large display array or report screen does per cell. Prints rates; never fails on time.
#include "common/log.h"
#include "format/formatting.h"
#include "format/valueformat.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTextStream>
#include <cstdio>

using namespace Nwt;

namespace {

// Random values are dealt in turn to five columns of differing type and picture, then pass through
// the same ValueFormat calls in several timed loops. The lists are parallel: index i means one
// value in values, columnOf, shown and back. The order of the loops matters, because the way back
// and the validation both start from the texts the first loop left in shown. Generating the values
// and comparing the first round trip happen while no time is being taken.
constexpr int valueCount = 1000000;

struct Column {
    const char* name;
    int type;
    QString picture;
};

// The result is in the runtime's notation: a point for decimals, and dates as day, month and
// four-digit year, as the DBDATE set in main has them. The upper bounds are exclusive, so dates
// run from 1 January 2000 to 19999 days later, in 2054.
QString randomValue(QRandomGenerator& random, int type)
{
    switch (type) {
    case SqlInteger:
        return QString::number(int(random.bounded(-1000000, 1000000)));
    case SqlDate:
        return QDate(2000, 1, 1).addDays(random.bounded(20000)).toString(QStringLiteral("dd.MM.yyyy"));
    default: {
        const qint64 cents = random.bounded(Q_INT64_C(-10000000000), Q_INT64_C(10000000000));
        const qint64 whole = qAbs(cents) / 100;
        // The sign is written apart from the whole part, which would lose it below one unit: -5
        // gives "-0.05". The fraction is padded to two digits, so -12305 gives "-123.05".
        return (cents < 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + QLatin1Char('.')
            + QStringLiteral("%1").arg(qAbs(cents) % 100, 2, 10, QLatin1Char('0'));
    }
    }
}

// Half a second for 1,000,000 values prints as 500.0 ms, 2000000 values/s and 500 ns/value. Both
// nanos and count must be above zero for the rates to mean anything.
void report(QTextStream& out, const char* what, qint64 nanos, int count)
{
    const double seconds = nanos / 1e9;
    out << QStringLiteral("%1: %2 values in %3 ms, %4 values/s, %5 ns/value\n")
               .arg(QLatin1String(what))
               .arg(count)
               .arg(nanos / 1e6, 0, 'f', 1)
               .arg(count / seconds, 0, 'f', 0)
               .arg(double(nanos) / count, 0, 'f', 0);
    out.flush();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();
    QTextStream out(stdout);
    // A program's environment, carried by its window; the field stands one level below.
    const auto environment = std::make_shared<ClientEnvironment>();
    // The environment is filled before any ValueFormat is taken from the field.
    environment->setEnv(QStringLiteral("DBMONEY"), QStringLiteral(","));
    environment->setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
    environment->setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral("."));
    QObject window;
    setProgramEnvironment(&window, environment);
    QObject field(&window);

    const Column columns[] = {
        { "decimal ##,###,###,##&.&&", SqlDecimal, QStringLiteral("##,###,###,##&.&&") },
        { "money ($$$,$$$,$$$,$$&.&&)", SqlMoney, QStringLiteral("($$$,$$$,$$$,$$&.&&)") },
        { "decimal, no picture", SqlDecimal, QString() },
        { "integer ---,---,--&", SqlInteger, QStringLiteral("---,---,--&") },
        { "date, DBDATE", SqlDate, QString() },
    };
    constexpr int columnCount = int(sizeof(columns) / sizeof(columns[0]));

    // A fixed seed gives the same values in each run, so the times of two runs can be compared.
    QRandomGenerator random(20260201);
    QList<QString> values;
    QList<int> columnOf;
    values.reserve(valueCount);
    columnOf.reserve(valueCount);
    for (int i = 0; i < valueCount; ++i) {
        const int c = i % columnCount;
        columnOf.append(c);
        values.append(randomValue(random, columns[c].type));
    }

    // Taken once and used by all loops but the round trip, which calls programFormat twice per
    // value. The gap between their times shows what that lookup costs.
    const ValueFormat format = programFormat(&field);
    // Filled with empty strings beforehand, so the timed loop assigns to existing entries and does
    // not grow the list.
    QList<QString> shown(valueCount);
    QElapsedTimer timer;

    timer.start();
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        shown[i] = format.displayFormat(c.picture, values[i], c.type);
    }
    report(out, "display formatting (one snapshot)", timer.nsecsElapsed(), valueCount);

    timer.start();
    QList<QString> back(valueCount);
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        back[i] = format.runtimeValue(c.picture, shown[i], c.type);
    }
    report(out, "back to the runtime's notation", timer.nsecsElapsed(), valueCount);
    int mismatches = 0;
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        // Compared by meaning, not by text: dates as parsed dates, the rest as numbers, so "12.5"
        // and "12.50" count as equal.
        const bool same = c.type == SqlDate ? format.dateParse(back[i]) == format.dateParse(values[i])
                                            : back[i].trimmed().toDouble() == values[i].toDouble();
        if (!same)
            ++mismatches;
    }

    timer.start();
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        const QString s = programFormat(&field).displayFormat(c.picture, values[i], c.type);
        const QString back = programFormat(&field).runtimeValue(c.picture, s, c.type);
        // This loop checks only that something came back. It adds to the same counter as the
        // comparison above, so one value can be counted twice.
        if (back.isEmpty())
            ++mismatches;
    }
    report(out, "round trip, the field's program looked up per value", timer.nsecsElapsed(), valueCount);

    // The field check validates what the field reads back.
    QList<QString> readBack(valueCount);
    // The same conversion as in the second timed loop, done before the clock restarts so that the
    // next figure holds validation alone.
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        readBack[i] = format.runtimeValue(c.picture, shown[i], c.type);
    }
    timer.start();
    int invalid = 0;
    for (int i = 0; i < valueCount; ++i) {
        const Column& c = columns[columnOf[i]];
        if (!format.validate(c.type, readBack[i], c.picture))
            ++invalid;
    }
    report(out, "validation of the values read back", timer.nsecsElapsed(), valueCount);

    for (int c = 0; c < columnCount; ++c) {
        // The 5 must equal the number of columns: each then has 200,000 values.
        const int n = valueCount / 5;
        timer.start();
        // Starts at the column's number and steps by the column count, so it meets that column's
        // values only: for column 1 the indexes 1, 6, 11 and so on.
        for (int i = c; i < valueCount; i += columnCount)
            shown[i] = format.displayFormat(columns[c].picture, values[i], columns[c].type);
        report(out, columns[c].name, timer.nsecsElapsed(), n);
    }
    out << QStringLiteral("mismatched round trips: %1, values read back rejected: %2\n").arg(mismatches).arg(invalid);
    return 0;
}
