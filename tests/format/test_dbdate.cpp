/*
 * Checks DbDate in both directions: the display format and separator that a DBDATE value yields,
 * and the dates that parse() accepts from typed text. The slots ending in _data supply rows, and
 * QtTest runs the slot of the same name once for each row. parse() gets the year that supplies the
 * century as an argument, so the results don't depend on the clock. The last test joins both
 * directions by reading back what was formatted.
 */
#include "format/dbdate.h"

#include <QtTest>

using namespace Nwt;

class TestDbDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void displayFormat_data()
    {
        QTest::addColumn<QString>("dbdate");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("separator");
        QTest::newRow("DMY4/") << "DMY4/" << "dd/MM/yyyy" << "/";
        QTest::newRow("DMY4.") << "DMY4." << "dd.MM.yyyy" << ".";
        QTest::newRow("DMY4-") << "DMY4-" << "dd-MM-yyyy" << "-";
        // A 0 means that the parts run together, yet separator() still returns the 0 itself, so
        // callers have to treat it as a special case.
        QTest::newRow("DMY40") << "DMY40" << "ddMMyyyy" << "0";
        QTest::newRow("MDY4/") << "MDY4/" << "MM/dd/yyyy" << "/";
        QTest::newRow("MDY4-") << "MDY4-" << "MM-dd-yyyy" << "-";
        QTest::newRow("MDY2-") << "MDY2-" << "MM-dd-yy" << "-";
        QTest::newRow("DMY2.") << "DMY2." << "dd.MM.yy" << ".";
        QTest::newRow("DMY2/") << "DMY2/" << "dd/MM/yy" << "/";
        QTest::newRow("YMD4-") << "YMD4-" << "yyyy-MM-dd" << "-";
        QTest::newRow("YMD4.") << "YMD4." << "yyyy.MM.dd" << ".";
        QTest::newRow("YMD40") << "YMD40" << "yyyyMMdd" << "0";
        // Missing parts are filled in one by one: no separator gives the slash, no year width
        // gives four digits, and the order is kept.
        QTest::newRow("no separator character") << "DMY4" << "dd/MM/yyyy" << "/";
        QTest::newRow("no year width") << "DMY/" << "dd/MM/yyyy" << "/";
        QTest::newRow("lower case") << "dmy4." << "dd.MM.yyyy" << ".";
        // Empty and unreadable values both fall back to month first with slashes, not to a
        // day-first order.
        QTest::newRow("empty is the runtime default") << "" << "MM/dd/yyyy" << "/";
        QTest::newRow("garbage is the runtime default") << "XYZ" << "MM/dd/yyyy" << "/";
    }
    void displayFormat()
    {
        QFETCH(QString, dbdate);
        QFETCH(QString, format);
        QFETCH(QString, separator);
        // The static function and a constructed object must agree on the format.
        QCOMPARE(DbDate::displayFormatOf(dbdate), format);
        QCOMPARE(DbDate(dbdate).displayFormat(), format);
        QCOMPARE(DbDate(dbdate).separator(), separator.at(0));
    }

    void parse_data()
    {
        QTest::addColumn<QString>("dbdate");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        const QDate feb1(2026, 2, 1);
        const QDate invalid;
        // The separator typed need not be the one in DBDATE. Only the order counts, so dots,
        // slashes and hyphens are all read as 1 February here.
        QTest::newRow("DMY4/ short with dots") << "DMY4/" << "1.2.26" << feb1;
        // Without separators the digits are cut by position: 01, 02, 26 for six digits and 01, 02,
        // 2026 for eight.
        QTest::newRow("DMY4/ 6 digits") << "DMY4/" << "010226" << feb1;
        QTest::newRow("DMY4/ 8 digits") << "DMY4/" << "01022026" << feb1;
        QTest::newRow("DMY4/ full") << "DMY4/" << "01/02/2026" << feb1;
        QTest::newRow("DMY4/ hyphens") << "DMY4/" << "1-2-2026" << feb1;
        QTest::newRow("DMY4/ padded") << "DMY4/" << "  01/02/2026 " << feb1;
        QTest::newRow("DMY4. 6 digits") << "DMY4." << "010226" << feb1;
        QTest::newRow("DMY4- slashes") << "DMY4-" << "01/02/2026" << feb1;
        QTest::newRow("DMY40 8 digits") << "DMY40" << "01022026" << feb1;
        QTest::newRow("MDY4- 8 digits") << "MDY4-" << "02012026" << feb1;
        QTest::newRow("MDY4- 6 digits") << "MDY4-" << "020126" << feb1;
        QTest::newRow("MDY4/ short") << "MDY4/" << "2/1/26" << feb1;
        QTest::newRow("MDY4. dots") << "MDY4." << "02.01.2026" << feb1;
        QTest::newRow("DMY2. two-digit year") << "DMY2." << "01.02.26" << feb1;
        QTest::newRow("DMY2/ 6 digits") << "DMY2/" << "010226" << feb1;
        // The year width governs the display, not the input: DMY2- takes a four-digit year just as
        // DMY4/ takes a two-digit one.
        QTest::newRow("DMY2- four-digit year") << "DMY2-" << "1-2-2026" << feb1;
        QTest::newRow("YMD4/ full") << "YMD4/" << "2026/02/01" << feb1;
        QTest::newRow("YMD4- 8 digits") << "YMD4-" << "20260201" << feb1;
        QTest::newRow("YMD4. 6 digits") << "YMD4." << "260201" << feb1;
        QTest::newRow("YMD4. short") << "YMD4." << "26.2.1" << feb1;
        QTest::newRow("leap day") << "DMY4." << "29.02.2028" << QDate(2028, 2, 29);
        QTest::newRow("no leap day") << "DMY4." << "29.02.2026" << invalid;
        QTest::newRow("day 32") << "DMY4." << "32.01.2026" << invalid;
        // The 13 stands in the month's place, and the parts are not swapped to rescue the date.
        QTest::newRow("month 13") << "MDY4/" << "13/01/2026" << invalid;
        QTest::newRow("month 0") << "DMY4." << "01.00.2026" << invalid;
        QTest::newRow("letters") << "DMY4." << "ab.cd.efgh" << invalid;
        QTest::newRow("word") << "DMY4." << "tomorrow" << invalid;
        QTest::newRow("empty") << "DMY4." << "" << invalid;
        QTest::newRow("blank") << "DMY4." << "   " << invalid;
        QTest::newRow("two parts") << "DMY4." << "1.2" << invalid;
        QTest::newRow("four parts") << "DMY4." << "1.2.2026.4" << invalid;
        QTest::newRow("empty part") << "DMY4." << "1..2026" << invalid;
        // A year has two or four digits and a day at most two, so 026 and 001 are refused although
        // their numbers would fit.
        QTest::newRow("three-digit year") << "DMY4." << "1.2.026" << invalid;
        QTest::newRow("three-digit day") << "DMY4." << "001.2.2026" << invalid;
        // Only six or eight digits can be cut into parts without guessing.
        QTest::newRow("7 digits") << "DMY4." << "0102202" << invalid;
        QTest::newRow("huge number") << "DMY4." << "99999999999999999999" << invalid;
        QTest::newRow("year first text for DMY") << "DMY4." << "2026-02-01" << invalid;
        // A plain integer conversion would accept -1 and +2, so parts have to consist of digits
        // alone.
        QTest::newRow("signs") << "DMY4." << "-1.+2.2026" << invalid;
    }
    void parse()
    {
        QFETCH(QString, dbdate);
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        QCOMPARE(DbDate(dbdate).parse(text, 2026), expected);
    }

    void invalidDateIsLogged()
    {
        // Has to be announced before parse() runs. QtTest fails the test if the message does not
        // arrive, so this line is the check that an impossible date, here 31 April, is logged.
        QTest::ignoreMessage(QtDebugMsg, "DATE IS INVALID!");
        QVERIFY(!DbDate(QStringLiteral("DMY4.")).parse(QStringLiteral("31.04.2026"), 2026).isValid());
    }

    void twoDigitYearsUseTheCurrentCentury()
    {
        // The century is that of the year passed in, with no sliding window: 99 with 2150 gives
        // 2199, although 2099 would be as near.
        QCOMPARE(DbDate(QStringLiteral("DMY4.")).parse(QStringLiteral("010299"), 2150), QDate(2199, 2, 1));
        QCOMPARE(DbDate(QStringLiteral("DMY4.")).parse(QStringLiteral("1.2.99"), 2150), QDate(2199, 2, 1));
    }

    // A date shown in the DBDATE display format reads back as the same date, for every order and
    // separator.
    void displayedDateReadsBack_data()
    {
        QTest::addColumn<QString>("dbdate");
        for (const char* order : { "DMY4", "MDY4", "DMY2", "YMD4", "MDY2" }) {
            for (const char* sep : { "/", ".", "-", "0" }) {
                const QByteArray d = QByteArray(order) + sep;
                QTest::newRow(d.constData()) << QString::fromLatin1(d);
            }
        }
    }
    void displayedDateReadsBack()
    {
        QFETCH(QString, dbdate);
        const DbDate d(dbdate);
        // With 1 February, swapping day and month gives 2 January, another valid date that only
        // the comparison can expose. The year 2000 shrinks to 00 in the two-digit formats.
        for (const QDate date : { QDate(2026, 2, 1), QDate(2026, 12, 31), QDate(2028, 2, 29), QDate(2000, 1, 9) }) {
            const QString shown = d.format(date);
            QCOMPARE(shown, date.toString(d.displayFormat()));
            // Two-digit formats lose the century, so the date's own year has to supply it:
            // 09.01.00 read with 2000 gives 9 January 2000 again.
            QCOMPARE(d.parse(shown, date.year()), date);
            QCOMPARE(QDate::fromString(date.toString(d.parseFormat()), d.parseFormat()), date);
            QCOMPARE(d.parse(date.toString(d.parseFormat()), date.year()), date);
        }
        // parseFormat() needs a four-digit year even for DMY2 and MDY2, because
        // QDate::fromString() puts a yy year into the 1900s and 2026 would come back as 1926.
        QVERIFY(d.parseFormat().contains(QLatin1String("yyyy")));
    }
};

QTEST_GUILESS_MAIN(TestDbDate)
#include "test_dbdate.moc"
