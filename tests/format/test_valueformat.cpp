/*
 * Checks ValueFormat in both directions: how a value from the program is shown in a field, and how
 * the field's text goes back to the program. Tables of single cases fix the exact strings for
 * money, number, time and date pictures and for the check of typed text. Two further tests chain
 * displayFormat and runtimeValue and compare the number that comes out with the one that went in,
 * first over a fixed grid, then over random pictures. The type codes in the tables are the ones
 * sqlTypeCode gives for SQL type names, plus some that no name in its table gives, such as 99.
 */
#include "format/sqltype.h"
#include "format/valueformat.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace Nwt;

// QtTest pairs each test slot with the slot of the same name plus "_data" and runs the test once
// for each row. The pairing is by name alone, so a slot and its data slot must be renamed
// together.
class TestValueFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this once before the first test. The default locale belongs to the whole
    // process, so rows that expect "Feb" or "February" do not depend on the machine's language.
    void initTestCase()
    {
        // Month names are the locale's; the tests read them in English.
        QLocale::setDefault(QLocale::c());
    }

    // valuesShownAsSent runs over these rows too, so a row added here must also hold there: if its
    // type and picture count as shown as sent, its expected text has to equal its value.
    void displayFormat_data()
    {
        // The values streamed into a row must follow the order and the types of these columns.
        // QtTest stops the program on a mismatch, and QFETCH finds a column by its name.
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("dbdate");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        // DBMONEY gives the decimal separator here; its currency text does not appear, because
        // only a "$" in the picture asks for it.
        QTest::newRow("currency text and comma, no picture") << "DM," << "" << "" << "1234.50" << 5 << "1234,50";
        QTest::newRow("comma, money") << "," << "" << "" << "1234.50" << 8 << "1234,50";
        QTest::newRow("point, no picture") << "." << "" << "" << "1234.50" << 5 << "1234.50";
        QTest::newRow("no DBMONEY") << "" << "" << "" << "1234.50" << 3 << "1234.50";
        QTest::newRow("currency text without separator") << "DM" << "" << "" << "1234.50" << 5 << "1234.50";
        QTest::newRow("integer with comma") << "," << "" << "" << "42" << 2 << "42";
        // The picture is written with a comma for groups and a point for decimals whatever DBMONEY
        // says. Under "," the two change places in the result, and the unused first "#" becomes a
        // blank: 1234.5 gives " 1.234,50", nine characters like the picture.
        QTest::newRow("comma picture") << "," << "" << "##,###.##" << "1234.5" << 5 << " 1.234,50";
        QTest::newRow("point picture") << "." << "" << "##,###.##" << "1234.5" << 5 << " 1,234.50";
        // The picture has no sign place, so the minus takes the "#" place just before the first
        // digit. The integer part stays 18 characters wide: twelve blanks and "-1.234".
        QTest::newRow("options menu format, comma")
                << "," << "" << "##,###,###,###,##&.&&&&&&&&&&&&&&&&" << "-1234.5" << 5
                << "            -1.234,5000000000000000";
        QTest::newRow("options menu format, short") << "." << "" << "######&.&&" << "0.5" << 3 << "      0.50";
        // The currency text fills a single "$" place however long it is, so "DM" makes the result
        // eleven characters for a picture of ten.
        QTest::newRow("currency text in picture") << "DM," << "" << "$$$,$$&.&&" << "1234.5" << 8 << " DM1.234,50";
        // A number with more integer digits than the picture has places is not cut. The whole
        // field fills with "*", as many as the picture has characters.
        QTest::newRow("does not fit") << "" << "" << "###.##" << "12345" << 5 << "******";
        QTest::newRow("does not fit, money") << "," << "" << "-$$,$$&.&&" << "-123456" << 8 << "**********";
        QTest::newRow("serial with picture") << "" << "" << "&&&&&&" << "42" << 6 << "000042";
        QTest::newRow("not a number stays") << "," << "" << "###.##" << "n/a" << 5 << "n/a";
        QTest::newRow("empty value") << "," << "" << "###.##" << "" << 5 << "";
        // A picture with colons formats a time even in a CHAR field. A one-digit hour gets a
        // leading zero, with or without a blank before it, and without a picture the text stays as
        // it is.
        QTest::newRow("one-digit hour") << "" << "" << "##:##" << "9:05" << 0 << "09:05";
        QTest::newRow("one-digit hour, padded") << "" << "" << "##:##:##" << " 9:05:00" << 10 << "09:05:00";
        QTest::newRow("two-digit hour") << "" << "" << "##:##" << "19:05" << 13 << "19:05";
        QTest::newRow("hour without picture") << "" << "" << "" << "9:05" << 0 << "9:05";
        // Under DBMONEY "," a number would get its point replaced. Text of type CHAR keeps its
        // point and its blanks.
        QTest::newRow("char keeps spaces") << "," << "" << "" << " a.b " << 0 << " a.b ";
        QTest::newRow("date, DBDATE") << "" << "DMY4." << "" << "1.2.2026" << 7 << "01.02.2026";
        QTest::newRow("date, MDY4/") << "" << "MDY4/" << "" << "2/1/2026" << 7 << "02/01/2026";
        QTest::newRow("date picture") << "" << "DMY4." << "dd/mm/yyyy" << "01.02.2026" << 7 << "01/02/2026";
        QTest::newRow("date picture upper case") << "" << "DMY4." << "DD.MM.YYYY" << "01.02.2026" << 7 << "01.02.2026";
        QTest::newRow("date picture month name") << "" << "DMY4." << "dd mmm yyyy" << "01.02.2026" << 7 << "01 Feb 2026";
        QTest::newRow("date picture long month") << "" << "DMY4." << "mmmm yy" << "01.02.2026" << 7 << "February 26";
        // Text that is no date shows as nothing, unlike text that is no number, which stays as it
        // came ("n/a" above).
        QTest::newRow("not a date") << "" << "DMY4." << "" << "yesterday" << 7 << "";
        // For a type code with no format of its own the picture decides: date letters format a
        // date, "#" and "&" a number, and without a picture the value stays unchanged.
        QTest::newRow("other type, date picture") << "" << "DMY4." << "yyyy-mm-dd" << "01.02.2026" << 99 << "2026-02-01";
        QTest::newRow("other type, no picture") << "," << "" << "" << "1.5" << 99 << "1.5";
        QTest::newRow("other type, numeric picture") << "," << "" << "##&.&&" << "1.5" << 99 << "  1,50";
    }
    void displayFormat()
    {
        QFETCH(QString, dbmoney);
        QFETCH(QString, dbdate);
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(ValueFormat(dbmoney, dbdate, QString()).displayFormat(picture, value, type), expected);
    }

    // A column said to show its values as sent shows each of them unchanged, whatever the formats.
    void valuesShownAsSent_data() { displayFormat_data(); }
    // Each row of displayFormat is reused, but only rows whose type and picture count as shown as
    // sent are compared. " a.b " in a CHAR column is compared; "9:05" with the picture "##:##" is
    // not, since it shows as "09:05". DBMONEY and DBDATE are not fetched because the answer does
    // not depend on them.
    void valuesShownAsSent()
    {
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(int, type);
        QFETCH(QString, expected);
        if (ValueFormat::showsValuesAsSent(picture, type))
            QCOMPARE(expected, value);
    }

    // Type and picture decide together. A VARCHAR with the picture "XXX" still shows its values as
    // sent, while "##:##" on a CHAR does not. The number types and DATE never do in these rows,
    // even without a picture.
    void whichColumnsShowValuesAsSent_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("asSent");
        QTest::newRow("CHAR") << "" << 0 << true;
        QTest::newRow("VARCHAR with a picture") << "XXX" << 13 << true;
        QTest::newRow("DATETIME") << "" << 10 << true;
        QTest::newRow("time picture") << "##:##" << 0 << false;
        QTest::newRow("INTEGER") << "" << 2 << false;
        QTest::newRow("DECIMAL") << "" << 5 << false;
        QTest::newRow("MONEY") << "" << 8 << false;
        QTest::newRow("DATE") << "" << 7 << false;
        QTest::newRow("other type") << "" << 99 << true;
        QTest::newRow("other type, picture") << "##&.&&" << 99 << false;
    }
    void whichColumnsShowValuesAsSent()
    {
        QFETCH(QString, picture);
        QFETCH(int, type);
        QFETCH(bool, asSent);
        QCOMPARE(ValueFormat::showsValuesAsSent(picture, type), asSent);
    }

    // The way back from field to program. dbmoney says how the field's text is written, and
    // numeric, the third constructor argument, which decimal separator the runtime wants; when it
    // is empty the number goes back with a point.
    void runtimeValue_data()
    {
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("numeric");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma with picture") << "," << "" << "##,###.##" << " 1.234,50" << 5 << "1234.50";
        QTest::newRow("comma, runtime wants comma") << "," << "," << "##,###.##" << " 1.234,50" << 5 << "1234,50";
        QTest::newRow("point with picture") << "." << "" << "##,###.##" << " 1,234.50" << 5 << "1234.50";
        QTest::newRow("point, runtime wants point") << "." << "." << "" << "1234,5" << 3 << "1234.5";
        // Blanks around the runtime's separator are ignored: " , " works like ",".
        QTest::newRow("no DBMONEY, runtime wants comma") << "" << " , " << "" << "1234.5" << 8 << "1234,5";
        QTest::newRow("comma without picture") << "," << "" << "" << "1234,5" << 5 << "1234.5";
        QTest::newRow("currency text and comma") << "DM," << "" << "##,###.##" << " 1.234,50" << 5 << "1234.50";
        QTest::newRow("integer") << "," << "" << "" << "42" << 2 << "42";
        // Blanks between a fixed sign and the digits are dropped, so "-  1.50" goes back as
        // "-1.50". Parentheses around the number and a trailing minus become a leading minus in
        // the same way.
        QTest::newRow("fixed minus") << "." << "" << "-##&.&&" << "-  1.50" << 5 << "-1.50";
        QTest::newRow("parentheses") << "," << "" << "(##&.&&)" << "(  1,50)" << 5 << "-1.50";
        QTest::newRow("parentheses, positive") << "," << "" << "(##&.&&)" << "   1,50 " << 5 << "1.50";
        QTest::newRow("trailing minus") << "," << "" << "##&.&&-" << "  1,50-" << 8 << "-1.50";
        QTest::newRow("currency") << "DM," << "" << "$$,$$&.&&" << " DM1.234,50" << 8 << "1234.50";
        // A numeric picture makes a CHAR field a number on the way back. A VARCHAR with the same
        // picture keeps its text, comma included.
        QTest::newRow("char with picture counts as float") << "," << "" << "###.##" << "1,5" << 0 << "1.5";
        QTest::newRow("char without picture") << "," << "" << "" << "1,5" << 0 << "1,5";
        QTest::newRow("varchar") << "," << "" << "###.##" << "1,5" << 13 << "1,5";
        // DBDATE is empty in this test, and the date then goes back month first with a four-digit
        // year: 1 February, typed as 01.02.2026, becomes 02/01/2026.
        QTest::newRow("date goes back in DBDATE order") << "," << "" << "dd.mm.yyyy" << "01.02.2026" << 7 << "02/01/2026";
        QTest::newRow("empty") << "," << "," << "###.##" << "" << 5 << "";
        // A picture of "#" alone can show zero as blanks. The blanks go back as they are and are
        // not turned into "0", which randomPicturesReadBack has to allow for.
        QTest::newRow("blank zero stays blank") << "." << "" << "#####" << "     " << 2 << "     ";
        QTest::newRow("not a number stays") << "." << "" << "#####" << "n/a 5" << 2 << "n/a 5";
        QTest::newRow("star fill") << "." << "" << "$**,**&.&&" << "$***12.50" << 8 << "12.50";
        // Fill stars are no digits. "$****,00" leaves no integer digit and goes back as ".00";
        // with no fraction digits either, as in the next row, a "0" stands in so that the number
        // is not empty.
        QTest::newRow("zero in fill") << "," << "" << "$****.##" << "$****,00" << 8 << ".00";
        QTest::newRow("zero only fill") << "," << "" << "$****." << "$****," << 8 << "0";
    }
    void runtimeValue()
    {
        QFETCH(QString, dbmoney);
        QFETCH(QString, numeric);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(int, type);
        QFETCH(QString, expected);
        QCOMPARE(ValueFormat(dbmoney, QString(), numeric).runtimeValue(picture, text, type), expected);
    }

    // Each row follows a date from the field's text to the runtime and back to the field. An empty
    // shownAgain means that the text is no date: the check must refuse it and the field must show
    // nothing.
    void dateRuntimeValue_data()
    {
        QTest::addColumn<QString>("dbdate");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("shownAgain");
        QTest::newRow("no picture stays") << "DMY4." << "" << "1.2.26" << "1.2.26" << "01.02.2026";
        QTest::newRow("same order") << "DMY4." << "dd.mm.yyyy" << "01.02.2026" << "01.02.2026" << "01.02.2026";
        QTest::newRow("month name") << "DMY4." << "dd mmm yyyy" << "01 Feb 2026" << "01.02.2026" << "01 Feb 2026";
        QTest::newRow("other order") << "MDY4/" << "dd.mm.yyyy" << "25.12.2026" << "12/25/2026" << "25.12.2026";
        QTest::newRow("two-digit year picture") << "DMY4." << "dd.mm.yy" << "25.12.26" << "25.12.2026" << "25.12.26";
        // A two-digit year loses its century on the way to the runtime, and the picture brings it
        // back: 2026/12/25 goes out as 25-12-26 and shows as 2026/12/25 again.
        QTest::newRow("two-digit DBDATE") << "DMY2-" << "yyyy/mm/dd" << "2026/12/25" << "25-12-26" << "2026/12/25";
        // The user need not type in the picture's form. "1.2.26" does not match "dd mmm yyyy" but
        // is read in DBDATE order and goes back with a four-digit year.
        QTest::newRow("typed in DBDATE order") << "DMY4." << "dd mmm yyyy" << "1.2.26" << "01.02.2026" << "01 Feb 2026";
        QTest::newRow("not a date stays") << "DMY4." << "dd.mm.yyyy" << "soon" << "soon" << "";
    }
    void dateRuntimeValue()
    {
        QFETCH(QString, dbdate);
        QFETCH(QString, picture);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QFETCH(QString, shownAgain);
        const ValueFormat f(QString(), dbdate, QString());
        QCOMPARE(f.runtimeValue(picture, text, SqlDate), expected);
        // What goes to the runtime passes the field check and shows as the field showed it.
        QCOMPARE(f.validate(SqlDate, expected, picture), !shownAgain.isEmpty());
        QCOMPARE(f.displayFormat(picture, expected, SqlDate), shownAgain);
    }

    // Whatever a number field shows, reading it back gives the runtime the same number.
    void shownNumberReadsBack_data()
    {
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("picture");
        for (const char* money : { "", ".", ",", "DM,", "$." }) {
            for (const char* picture : { "", "##,###,##&.&&", "-#########&.&&&&", "---,---,--&.&&", "&&&&&&&&&&.&&",
                                         "##,###,###,###,##&.&&&&&&&&&&&&&&&&", "######&.&&", "<<<,<<<,<<&.&&",
                                         "(##,###,##&.&&)", "$$$,$$$,$$&.&&-" }) {
                // The brackets keep an empty DBMONEY visible in the name of the row.
                const QByteArray tag = QByteArray("[") + money + "] " + picture;
                QTest::newRow(tag.constData()) << QString::fromLatin1(money) << QString::fromLatin1(picture);
            }
        }
    }
    void shownNumberReadsBack()
    {
        QFETCH(QString, dbmoney);
        QFETCH(QString, picture);
        const ValueFormat f(dbmoney, QString(), QString());
        // None of these values has more than two fraction digits, and each picture that is not
        // empty has at least two places for them. No digit is cut, so the number read back must be
        // equal.
        for (const char* v : { "0", "1.5", "-1.5", "1234.56", "-1234567.89", "1234567.01", "0.07" }) {
            const QString value = QString::fromLatin1(v);
            const QString shown = f.displayFormat(picture, value, SqlDecimal);
            const QString back = f.runtimeValue(picture, shown, SqlDecimal).trimmed();
            bool ok = false;
            QCOMPARE(back.toDouble(&ok), value.toDouble());
            QVERIFY2(ok, qPrintable(shown + QLatin1String(" -> ") + back));
        }
    }

    // Pictures of every kind, built at random, with numbers of every size: each result is as long
    // as its picture (or a row of "*"), and what a field shows reads back as the number it was
    // given, cut to the picture's fraction digits.
    void randomPicturesReadBack_data()
    {
        QTest::addColumn<QString>("dbmoney");
        QTest::newRow("point") << ".";
        QTest::newRow("comma") << ",";
    }
    void randomPicturesReadBack()
    {
        QFETCH(QString, dbmoney);
        const ValueFormat f(dbmoney, QString(), QString());
        // A fixed seed gives the same random numbers on each run, so a failure can be repeated.
        // Both rows start from it and test the same pictures and values under "." and ",". Adding
        // or removing a draw changes all cases after it.
        QRandomGenerator random(4711);
        const char* leads[] = { "", "-", "+", "$", "(", "--", "$$", "((", "-$", "(($$", "++", "---", "$$$" };
        const char digitKinds[] = { '#', '&', '*', '<' };
        for (int round = 0; round < 20000; ++round) {
            const QChar kind = QLatin1Char(digitKinds[random.bounded(4)]);
            QString lead = QString::fromLatin1(leads[random.bounded(int(std::size(leads)))]);
            // Pictures of "*" or "<" get at most one leading character and no parenthesis: "--"
            // becomes "-", and "(($$" becomes nothing.
            if (kind == QLatin1Char('*') || kind == QLatin1Char('<'))
                lead = lead.left(1) == QLatin1String("(") ? QString() : lead.left(1);
            QString body;
            const int digits = 1 + random.bounded(9);
            // The integer part grows from the point to the left, so i counts places from the right
            // and a comma can only stand after a multiple of three digits. With kind "#", four
            // digits, "&" drawn for the first place and the comma drawn, the body becomes "&",
            // "#&", "##&" and then "#,##&".
            for (int i = 0; i < digits; ++i) {
                if (i > 0 && i % 3 == 0 && random.bounded(2))
                    body.prepend(QLatin1Char(','));
                body.prepend(i == 0 && random.bounded(2) ? QLatin1Char('&') : kind);
            }
            QString picture = lead + body;
            const int fraction = random.bounded(5);
            // With no fraction digits the picture still ends in a bare point half of the time.
            if (fraction > 0 || random.bounded(2))
                picture += QLatin1Char('.') + QString(fraction, random.bounded(2) ? QLatin1Char('#') : QLatin1Char('&'));
            // One closing parenthesis is enough, even for a lead of "((". A trailing minus is
            // added only where nothing leads the picture, so no picture has a sign at both ends.
            if (lead.contains(QLatin1Char('(')))
                picture += QLatin1Char(')');
            else if (lead.isEmpty() && random.bounded(4) == 0)
                picture += QLatin1Char('-');

            // A plain draw below ten thousand million would nearly always have nine or ten digits.
            // Dividing by a random power of ten spreads the lengths: 4200000000 gives 4200000 with
            // 10^3 and 4 with 10^9. The division can also give 0.
            QString value = QString::number(random.bounded(Q_INT64_C(1), Q_INT64_C(10000000000)) / qint64(std::pow(10, random.bounded(10))));
            // Padding to five digits before the cut lets fractions begin with zeros: 42 becomes
            // "00042", and its first four digits are "0004".
            if (random.bounded(2))
                value += QLatin1Char('.') + QString::number(random.bounded(100000)).rightJustified(5, QLatin1Char('0')).left(1 + random.bounded(5));
            if (random.bounded(2))
                value.prepend(QLatin1Char('-'));

            const QString shown = f.displayFormat(picture, value, SqlDecimal);
            const QString context = picture + QLatin1String(" ") + value + QLatin1String(" -> [") + shown + QLatin1Char(']');
            // A number that does not fit leaves only stars, and there is nothing to read back from
            // them.
            if (shown == QString(picture.size(), QLatin1Char('*')))
                continue;
            // The length is compared only for values without a minus and pictures without "<". A
            // "$" does not stretch the result here, because neither DBMONEY has a currency text.
            if (!picture.contains(QLatin1Char('<')) && !value.startsWith(QLatin1Char('-')))
                QVERIFY2(shown.size() == picture.size(), qPrintable(context));

            UsingPicture::Number expected;
            QCOMPARE(UsingPicture::readNumber(value, expected), UsingPicture::ReadResult::Number);
            // The picture cuts digits and does not round: 0.105 with two fraction places is
            // expected as "10". The cut can leave a zero at the end, which the loop removes to
            // give "1", so that the digits compare with those of the text read back.
            expected.fractionDigits.truncate(fraction);
            while (expected.fractionDigits.endsWith(QLatin1Char('0')))
                expected.fractionDigits.chop(1);
            // A number of which no digit is left has no sign: -0.004 with two fraction places is
            // expected as plain zero. This relies on readNumber giving no integer digits for a
            // zero.
            expected.negative = expected.negative && !(expected.integerDigits + expected.fractionDigits).isEmpty();

            const QString back = f.runtimeValue(picture, shown, SqlDecimal);
            // Blanks are a right answer only for zero, so a blank result passes only when no digit
            // of the expected number is left.
            if (back.trimmed().isEmpty()) {
                QVERIFY2(expected.integerDigits.isEmpty() && expected.fractionDigits.isEmpty(), qPrintable(context));
                continue;
            }
            UsingPicture::Number read;
            QVERIFY2(UsingPicture::readNumber(back, read) == UsingPicture::ReadResult::Number,
                     qPrintable(context + QLatin1String(" read back as ") + back));
            // Sign and digits are compared as text, not as doubles, so a wrong last digit cannot
            // be lost in rounding.
            QVERIFY2(read.negative == expected.negative && read.integerDigits == expected.integerDigits
                             && read.fractionDigits == expected.fractionDigits,
                     qPrintable(context + QLatin1String(" read back as ") + back));
        }
    }

    // The first point or comma in DBMONEY is the decimal separator, and text before or after it
    // does not matter: "x.y," means a point. Only the separator of the value changes, its sign and
    // digits stay.
    void moneyDecimal_data()
    {
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma") << "," << "1234.50" << "1234,50";
        QTest::newRow("text before comma") << "DM," << "1234.50" << "1234,50";
        QTest::newRow("text after comma") << ",EUR" << "-0.5" << "-0,5";
        QTest::newRow("point") << "$." << "1234.50" << "1234.50";
        QTest::newRow("first separator counts") << "x.y," << "1.5" << "1.5";
        QTest::newRow("no separator") << "EUR" << "1234.50" << "1234.50";
        QTest::newRow("empty") << "" << "1234.50" << "1234.50";
    }
    void moneyDecimal()
    {
        QFETCH(QString, dbmoney);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(ValueFormat(dbmoney, QString(), QString()).moneyDecimal(value), expected);
    }

    // Whether the text typed into a field is accepted for its type. DBDATE is "DMY4." for all
    // rows, so dates without a picture are read day first.
    void validate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<bool>("acceptable");
        QTest::newRow("empty is always fine") << 99 << "" << "" << "" << true;
        QTest::newRow("char") << 0 << "anything 123" << "" << "" << true;
        QTest::newRow("datetime") << 10 << "garbage" << "" << "" << true;
        QTest::newRow("type 15") << 15 << "x" << "" << "" << true;
        QTest::newRow("smallint") << 1 << "32767" << "" << "" << true;
        QTest::newRow("smallint min") << 1 << "-32768" << "" << "" << true;
        // The whole numbers are checked against the range of their type: 32767 is the last
        // SMALLINT and 2147483647 the last INTEGER. A number far too long for any integer is
        // refused as well.
        QTest::newRow("smallint too big") << 1 << "32768" << "" << "" << false;
        QTest::newRow("smallint letters") << 1 << "12a" << "" << "" << false;
        QTest::newRow("smallint fraction") << 1 << "1.5" << "" << "" << false;
        QTest::newRow("smallint padded") << 1 << " 12 " << "" << "" << true;
        QTest::newRow("integer") << 2 << "-2147483648" << "" << "" << true;
        QTest::newRow("integer too big") << 2 << "2147483648" << "" << "" << false;
        QTest::newRow("integer huge") << 2 << "99999999999999999999999999" << "" << "" << false;
        // Integer fields also take search conditions: one comparison before the number, a range
        // with both ends, or alternatives separated by "|". Each alternative must itself be valid,
        // and "<>" is refused.
        QTest::newRow("integer less than") << 2 << "<5" << "" << "" << true;
        QTest::newRow("integer at least") << 2 << ">=10" << "" << "" << true;
        QTest::newRow("integer equals") << 2 << "=7" << "" << "" << true;
        QTest::newRow("integer sign after number") << 2 << "5<" << "" << "" << false;
        QTest::newRow("integer two comparisons") << 2 << "<>5" << "" << "" << false;
        QTest::newRow("integer range") << 2 << "1:9" << "" << "" << true;
        QTest::newRow("integer range from zero") << 2 << "0:9" << "" << "" << true;
        QTest::newRow("integer open range") << 2 << "5:" << "" << "" << false;
        QTest::newRow("integer alternatives") << 2 << "1|4|7" << "" << "" << true;
        QTest::newRow("integer bad alternative") << 2 << "1|x" << "" << "" << false;
        QTest::newRow("integer letters") << 2 << "abc" << "" << "" << false;
        QTest::newRow("serial") << 6 << "17" << "" << "" << true;
        QTest::newRow("serial range") << 6 << "10:20" << "" << "" << true;
        QTest::newRow("serial fraction") << 6 << "1.5" << "" << "" << false;
        QTest::newRow("float") << 3 << "1,234.5" << "" << "." << true;
        QTest::newRow("smallfloat exponent") << 4 << "1.5e3" << "" << "" << true;
        QTest::newRow("decimal comma") << 5 << "1.234,5" << "" << "," << true;
        QTest::newRow("decimal blank") << 5 << "   " << "" << "" << true;
        QTest::newRow("decimal letters") << 5 << "12x" << "" << "" << false;
        QTest::newRow("decimal two points") << 5 << "1.2.3" << "" << "." << false;
        // An exponent is allowed, but the number must be finite: "1.5e3" passes, "1e999" and "inf"
        // do not.
        QTest::newRow("decimal overflow") << 5 << "1e999" << "" << "" << false;
        QTest::newRow("decimal infinity") << 5 << "inf" << "" << "" << false;
        QTest::newRow("money") << 8 << "-12.50" << "" << "" << true;
        // MONEY takes no search conditions, unlike the integer types above.
        QTest::newRow("money query") << 8 << ">12" << "" << "" << false;
        QTest::newRow("date") << 7 << " 1.2.26 " << "" << "" << true;
        QTest::newRow("date impossible") << 7 << "31.02.2026" << "" << "" << false;
        QTest::newRow("date letters") << 7 << "heute" << "" << "" << false;
        QTest::newRow("date with picture") << 7 << "01.02.2026" << "dd.mm.yyyy" << "" << true;
        // With a picture, a date may be typed in the picture's own form, month name included. It
        // must still exist in the calendar, as the next row shows.
        QTest::newRow("date in its picture") << 7 << "01 Feb 2026" << "dd mmm yyyy" << "" << true;
        QTest::newRow("date with picture, impossible") << 7 << "30.02.2026" << "dd.mm.yyyy" << "" << false;
        QTest::newRow("type 16") << 16 << "<5" << "" << "" << true;
        QTest::newRow("type 16 alternatives") << 16 << "0|5|7" << "" << "" << true;
        QTest::newRow("type 17 range is not allowed") << 17 << "5:7" << "" << "" << false;
        // A type code outside the known ones refuses even a plain number, though empty text passes
        // for type 99 in the first row.
        QTest::newRow("type 18") << 18 << "1" << "" << "" << false;
        QTest::newRow("negative type") << -1 << "1" << "" << "" << false;
    }
    void validate()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(QString, picture);
        QFETCH(QString, dbmoney);
        QFETCH(bool, acceptable);
        QCOMPARE(ValueFormat(dbmoney, QStringLiteral("DMY4."), QString()).validate(type, text, picture), acceptable);
    }

    // Blanks around the name do not matter. A length or precision in parentheses is allowed for
    // CHAR, VARCHAR, DECIMAL and MONEY, but INTEGER must stand alone. Whatever is not recognised
    // gives 0, the code of CHAR, and so counts as text.
    void sqlTypeCodes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::newRow("decimal") << "DECIMAL(10,2)" << 5;
        QTest::newRow("char") << "CHAR(20)" << 0;
        QTest::newRow("varchar") << "VARCHAR(40)" << 13;
        QTest::newRow("datetime") << "DATETIME HOUR TO MINUTE" << 10;
        QTest::newRow("date") << "DATE" << 7;
        QTest::newRow("interval") << "INTERVAL DAY TO SECOND" << 14;
        QTest::newRow("serial") << "SERIAL" << 6;
        QTest::newRow("smallint") << "SMALLINT" << 1;
        QTest::newRow("integer") << " INTEGER " << 2;
        QTest::newRow("float") << "FLOAT" << 3;
        QTest::newRow("smallfloat") << "SMALLFLOAT" << 4;
        QTest::newRow("money") << "MONEY" << 8;
        QTest::newRow("money with precision") << "MONEY(16,2)" << 8;
        QTest::newRow("integer is exact") << "INTEGER(4)" << 0;
        QTest::newRow("unknown") << "BLOB" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void sqlTypeCodes()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QCOMPARE(sqlTypeCode(name), code);
    }
};

// The tests need no window, so the program runs without a GUI application object. The class with
// Q_OBJECT is declared in a .cpp file, so the moc output has to be included after it.
QTEST_GUILESS_MAIN(TestValueFormat)
#include "test_valueformat.moc"
