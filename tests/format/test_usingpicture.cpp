/*
 * Checks how UsingPicture lays a number, given as text, into a picture of fill characters, signs
 * and separators. format() returns a text as wide as the picture, except where < closes up unused
 * positions or a currency text is longer than one character. Numbers that do not fit become
 * asterisks, and text that is no number comes back untouched. The tables cover these results, and
 * the last tests cover other separators and the digits that readNumber() extracts before any
 * layout.
 */
#include "format/usingpicture.h"

#include <QtTest>

using namespace Nwt;

// The USING operator as the 4GL manuals document it: value, picture, result (the "|" only marks
// where the result begins and ends).
class TestUsingPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A zero in five positions shows how the fill characters differ: # leaves blanks, & writes
    // zeros, * writes asterisks, < closes up to nothing, and a run of $ leaves one currency sign
    // at the right end. A thousands separator before the first digit is replaced by the fill, so
    // 123 in ##,### has three blanks in front, but & keeps the comma in 00,123 because its zeros
    // count as digits.
    void publishedExamples_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("value");
        // Without a sign character in the picture a negative value loses its sign, so -1 in ##,###
        // looks like 1. A single - or ( stays in the first column, while a run of them floats to
        // the number: -12.34 has its minus far left in -##,###.## but right before the 12 in
        // ---,###.##. For positive values the places of the sign and of the closing parenthesis
        // turn blank, which keeps columns aligned.
        QTest::addColumn<QString>("expected");
        // A floating $ takes up one position itself. In $$,$$$ the value 1234 just fits as $1,234,
        // but 12345 would need seven characters in a picture of six, so the whole width is filled
        // with asterisks, the place of the comma included. The same digits fit into ##,### because
        // nothing is set aside there.
        const struct {
            const char* picture;
            const char* value;
            const char* expected;
        } rows[] = {
            { "#####", "0", "|     |" },
            { "&&&&&", "0", "|00000|" },
            { "$$$$$", "0", "|    $|" },
            { "*****", "0", "|*****|" },
            { "<<<<<", "0", "||" },
            { "##,###", "12345", "|12,345|" },
            { "##,###", "1234", "| 1,234|" },
            { "##,###", "123", "|   123|" },
            { "##,###", "12", "|    12|" },
            { "##,###", "1", "|     1|" },
            { "##,###", "-1", "|     1|" },
            { "##,###", "0", "|      |" },
            { "&&,&&&", "12345", "|12,345|" },
            { "&&,&&&", "1234", "|01,234|" },
            { "&&,&&&", "123", "|00,123|" },
            { "&&,&&&", "12", "|00,012|" },
            { "&&,&&&", "1", "|00,001|" },
            { "&&,&&&", "-1", "|00,001|" },
            { "&&,&&&", "0", "|00,000|" },
            { "$$,$$$", "12345", "|******|" },
            { "$$,$$$", "1234", "|$1,234|" },
            { "$$,$$$", "123", "|  $123|" },
            { "$$,$$$", "12", "|   $12|" },
            { "$$,$$$", "1", "|    $1|" },
            { "$$,$$$", "-1", "|    $1|" },
            { "$$,$$$", "0", "|     $|" },
            { "**,***", "12345", "|12,345|" },
            { "**,***", "1234", "|*1,234|" },
            { "**,***", "123", "|***123|" },
            { "**,***", "12", "|****12|" },
            { "**,***", "1", "|*****1|" },
            { "**,***", "0", "|******|" },
            { "<<<,<<<", "12345", "|12,345|" },
            { "<<<,<<<", "1234", "|1,234|" },
            { "<<<,<<<", "123", "|123|" },
            { "<<<,<<<", "12", "|12|" },
            { "##,###.##", "12345.67", "|12,345.67|" },
            { "##,###.##", "1234.56", "| 1,234.56|" },
            { "##,###.##", "123.45", "|   123.45|" },
            { "##,###.##", "12.34", "|    12.34|" },
            { "##,###.##", "1.23", "|     1.23|" },
            { "##,###.##", "0.12", "|      .12|" },
            { "##,###.##", "0.01", "|      .01|" },
            { "##,###.##", "-0.01", "|      .01|" },
            { "##,###.##", "-1", "|     1.00|" },
            { "&&,&&&.&&", ".12", "|00,000.12|" },
            { "$$,$$$.##", "12345.67", "|*********|" },
            { "$$,$$$.##", "1234.56", "|$1,234.56|" },
            { "-##,###.##", "-12345.67", "|-12,345.67|" },
            { "-##,###.##", "-123.45", "|-   123.45|" },
            { "-##,###.##", "-12.34", "|-    12.34|" },
            { "-##,###.##", "-1", "|-     1.00|" },
            { "-##,###.##", "-.01", "|-      .01|" },
            { "-##,###.##", "12345.67", "| 12,345.67|" },
            { "-##,###.##", "1234.56", "|  1,234.56|" },
            { "--#,###.##", "-12.34", "|    -12.34|" },
            { "---,###.##", "-12.34", "|    -12.34|" },
            { "---,-##.##", "-12.34", "|    -12.34|" },
            { "---,--#.##", "-1", "|     -1.00|" },
            { "---,---.&&", "-.01", "|      -.01|" },
            { "--#,###.##", "12.34", "|     12.34|" },
            { "---,---.##", "1", "|      1.00|" },
            { "-$$$,$$$.&&", "-12345.67", "|-$12,345.67|" },
            { "-$$$,$$$.&&", "-1234.56", "|- $1,234.56|" },
            { "-$$$,$$$.&&", "-123.45", "|-   $123.45|" },
            { "--$$,$$$.&&", "-12345.67", "|-$12,345.67|" },
            { "--$$,$$$.&&", "-1234.56", "| -$1,234.56|" },
            { "--$$,$$$.&&", "-123.45", "|   -$123.45|" },
            { "--$$,$$$.&&", "-12.34", "|    -$12.34|" },
            { "--$$,$$$.&&", "-1.23", "|     -$1.23|" },
            { "----,--$.&&", "-12345.67", "|-$12,345.67|" },
            { "----,--$.&&", "-1234.56", "| -$1,234.56|" },
            { "----,--$.&&", "-123.45", "|   -$123.45|" },
            { "----,--$.&&", "-12.34", "|    -$12.34|" },
            { "----,--$.&&", "-1.23", "|     -$1.23|" },
            { "----,--$.&&", "-.12", "|      -$.12|" },
            { "$***,***.&&", "12345.67", "|$*12,345.67|" },
            { "$***,***.&&", "1234.56", "|$**1,234.56|" },
            { "$***,***.&&", "123.45", "|$****123.45|" },
            { "$***,***.&&", "12.34", "|$*****12.34|" },
            { "$***,***.&&", "1.23", "|$******1.23|" },
            { "$***,***.&&", ".12", "|$*******.12|" },
            { "($$$,$$$.&&)", "-12345.67", "|($12,345.67)|" },
            { "($$$,$$$.&&)", "-1234.56", "|( $1,234.56)|" },
            { "($$$,$$$.&&)", "-123.45", "|(   $123.45)|" },
            { "(($$,$$$.&&)", "-12345.67", "|($12,345.67)|" },
            { "(($$,$$$.&&)", "-1234.56", "| ($1,234.56)|" },
            { "(($$,$$$.&&)", "-123.45", "|   ($123.45)|" },
            { "(($$,$$$.&&)", "-12.34", "|    ($12.34)|" },
            { "(($$,$$$.&&)", "-1.23", "|     ($1.23)|" },
            { "((((,(($.&&)", "-12345.67", "|($12,345.67)|" },
            { "((((,(($.&&)", "-1234.56", "| ($1,234.56)|" },
            { "((((,(($.&&)", "-123.45", "|   ($123.45)|" },
            { "((((,(($.&&)", "-12.34", "|    ($12.34)|" },
            { "((((,(($.&&)", "-1.23", "|     ($1.23)|" },
            { "((((,(($.&&)", "-.12", "|      ($.12)|" },
            { "($$$,$$$.&&)", "12345.67", "| $12,345.67 |" },
            { "($$$,$$$.&&)", "1234.56", "|  $1,234.56 |" },
            { "($$$,$$$.&&)", "123.45", "|    $123.45 |" },
            { "(($$,$$$.&&)", "12345.67", "| $12,345.67 |" },
            { "(($$,$$$.&&)", "1234.56", "|  $1,234.56 |" },
            { "(($$,$$$.&&)", "123.45", "|    $123.45 |" },
            { "(($$,$$$.&&)", "12.34", "|     $12.34 |" },
            { "(($$,$$$.&&)", "1.23", "|      $1.23 |" },
            { "((((,(($.&&)", "12345.67", "| $12,345.67 |" },
            { "((((,(($.&&)", "1234.56", "|  $1,234.56 |" },
            { "((((,(($.&&)", "123.45", "|    $123.45 |" },
            { "((((,(($.&&)", "12.34", "|     $12.34 |" },
            { "((((,(($.&&)", "1.23", "|      $1.23 |" },
            { "((((,(($.&&)", ".12", "|       $.12 |" },
        };
        for (const auto& r : rows) {
            // Many rows share a picture, so the value is part of the name and a failure points to
            // a single row.
            const QByteArray tag = QByteArray(r.picture) + " " + r.value;
            QTest::newRow(tag.constData()) << QString::fromLatin1(r.picture) << QString::fromLatin1(r.value)
                                           << QString::fromLatin1(r.expected);
        }
    }
    void publishedExamples()
    {
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // The bars make blanks at either end visible in a failure message, such as the one left
        // after a positive number where the closing parenthesis would stand.
        QCOMPARE(QLatin1Char('|') + UsingPicture::format(picture, value) + QLatin1Char('|'), expected);
    }

    // Signs, fills and rules beyond the published tables.
    void rules_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        // A plus is shown for positive numbers and for zero, and turns into a minus for negative
        // ones.
        QTest::newRow("plus positive") << "+###" << "12" << "|+ 12|";
        QTest::newRow("plus zero") << "+###" << "0" << "|+   |";
        QTest::newRow("plus negative") << "+###" << "-12" << "|- 12|";
        // A run of plus signs keeps one for the sign, directly before the digits. The others act
        // as digit positions or turn blank.
        QTest::newRow("floating plus") << "++++" << "12" << "| +12|";
        QTest::newRow("floating plus negative") << "++++" << "-12" << "| -12|";
        QTest::newRow("trailing minus") << "###.##-" << "-1.5" << "|  1.50-|";
        QTest::newRow("trailing minus positive") << "###.##-" << "1.5" << "|  1.50 |";
        QTest::newRow("parentheses positive") << "(###.##)" << "12.5" << "|  12.50 |";
        QTest::newRow("parentheses negative") << "(###.##)" << "-12.5" << "|( 12.50)|";
        // Rounding would give 2.00. Surplus decimals are cut, and a picture without a decimal
        // point drops them all, so 12.7 becomes 12 in the next row.
        QTest::newRow("fraction cut, not rounded") << "#.##" << "1.999" << "|1.99|";
        QTest::newRow("fraction dropped") << "#####" << "12.7" << "|   12|";
        QTest::newRow("fraction padded") << "##.####" << "1.5" << "| 1.5000|";
        QTest::newRow("exact fit") << "###" << "999" << "|999|";
        QTest::newRow("one digit too many") << "###" << "1000" << "|***|";
        // With its separator and two decimals the number needs nine characters, one more than the
        // picture has, so all eight become asterisks.
        QTest::newRow("too many with separators") << "#,###.##" << "12345" << "|********|";
        // The three < positions vanish, while & keeps its digit even where the value has none,
        // hence the two zeros after the point.
        QTest::newRow("left justify with zeros") << "<<<&.&&" << "5" << "|5.00|";
        QTest::newRow("left justify negative") << "-<<<<" << "-42" << "|-42|";
        // The & forces a zero before the point, and the currency sign moves up to it, which leaves
        // two blanks in front.
        QTest::newRow("floating currency zero fill") << "$$$&.&&" << "0" << "|  $0.00|";
        QTest::newRow("exponent") << "####.##" << "1.5e2" << "| 150.00|";
        // The exponent is applied before the layout, and its letter may have either case: 15E-4 is
        // 0.0015. A # does not show the zero before the point.
        QTest::newRow("negative exponent") << "#.####" << "15E-4" << "| .0015|";
        QTest::newRow("leading plus sign of value") << "###" << "+7" << "|  7|";
        QTest::newRow("padded value") << "###" << "  7  " << "|  7|";
        QTest::newRow("leading zeros of value") << "&&&&" << "0042" << "|0042|";
        // No digit other than zero is left, so the number counts as not negative and the sign
        // position stays blank.
        QTest::newRow("negative zero has no sign") << "-#.##" << "-0.00" << "|  .00|";
        QTest::newRow("literal text") << "### kg" << "12" << "| 12 kg|";
        // Letters are literal text, as in the row above. A picture made of nothing else has no
        // room for a digit, so it overflows at its full width.
        QTest::newRow("no digit positions") << "abc" << "5" << "|***|";
        QTest::newRow("no decimal point in value") << "##.##" << "7" << "| 7.00|";
        // The number is still read at 63 integer digits and merely overflows the five positions.
        QTest::newRow("63 integer digits overflow the picture") << "#####" << QString(63, QLatin1Char('9'))
                                                                << "|*****|";
        // A number beyond the digit limit also ends as asterisks in the width of the picture. It
        // does not come back unchanged like text that is no number.
        QTest::newRow("64 integer digits are too long") << "#" << QStringLiteral("1") + QString(63, QLatin1Char('0'))
                                                        << "|*|";
        // Two decimals would be enough for this picture, but the digits are counted before the
        // fraction is cut, so a 65th one turns the result into asterisks. The next row has the
        // longest fraction that passes and shows .11.
        QTest::newRow("65 fraction digits are too long")
                << "#.##" << QStringLiteral("0.") + QString(65, QLatin1Char('1')) << "|****|";
        QTest::newRow("64 fraction digits are fine")
                << "#.##" << QStringLiteral("0.") + QString(64, QLatin1Char('1')) << "| .11|";
    }
    void rules()
    {
        QFETCH(QString, picture);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(QLatin1Char('|') + UsingPicture::format(picture, value) + QLatin1Char('|'), expected);
    }

    // Whatever the runtime or the user sends, the text comes back unchanged rather than half read.
    void notANumber_data()
    {
        QTest::addColumn<QString>("value");
        // Several of these would pass a general conversion to double, such as inf and nan. Others
        // are broken off, like 1e without exponent digits, or have a comma where only a point is
        // read. The last one consists of digits outside ASCII, which a Unicode digit test would
        // accept, so the rows are converted from UTF-8 and not from Latin-1.
        for (const char* v : { "abc", "", " ", "-", ".", "1.2.3", "12a", "1e", "1e+", "--1", "1,5", "0x10", "inf",
                               "nan", "1e99999", "١٢" })
            QTest::newRow(v) << QString::fromUtf8(v);
    }
    void notANumber()
    {
        QFETCH(QString, value);
        // The text is not padded to the ten characters of the picture either, so even the empty
        // string stays empty.
        QCOMPARE(UsingPicture::format(QStringLiteral("###,###.##"), value), value);
    }

    void symbols()
    {
        // In a picture the comma and the point only mark places: thousands and decimals. These
        // symbols decide what is printed there, so pictures stay the same for every notation.
        NumberSymbols german;
        german.decimalSeparator = QStringLiteral(",");
        german.thousandsSeparator = QStringLiteral(".");
        german.currency = QStringLiteral("DM");
        // The picture has 13 characters and the number takes 12, which leaves one blank in front.
        QCOMPARE(UsingPicture::format(QStringLiteral("##,###,##&.&&"), QStringLiteral("1234567.5"), german),
                 QStringLiteral(" 1.234.567,50"));
        // The two letters of the currency stand where the picture has one sign, so the result is
        // eleven characters wide for a picture of ten. Code that lays out columns cannot rely on
        // the picture's length here.
        QCOMPARE(UsingPicture::format(QStringLiteral("$$$,$$&.&&"), QStringLiteral("1234.5"), german),
                 QStringLiteral(" DM1.234,50"));
        QCOMPARE(UsingPicture::format(QStringLiteral("$$$,$$&.&&"), QStringLiteral("1.5"), german),
                 QStringLiteral("     DM1,50"));
    }

    void readNumber()
    {
        // One variable serves all three calls, so the checks also show that readNumber() replaces
        // what an earlier call left: negative is true after the first call and has to be false
        // after the second.
        UsingPicture::Number n;
        // Zeros that do not change the value are dropped on both sides: 000123 becomes 123 and
        // 4500 becomes 45.
        QCOMPARE(UsingPicture::readNumber(u"-000123.4500", n), UsingPicture::ReadResult::Number);
        QVERIFY(n.negative);
        QCOMPARE(n.integerDigits, QStringLiteral("123"));
        QCOMPARE(n.fractionDigits, QStringLiteral("45"));
        QCOMPARE(UsingPicture::readNumber(u"-0.000", n), UsingPicture::ReadResult::Number);
        // Zero is never negative, whatever sign was written. This keeps the minus out of the
        // formatted -0.00 above.
        QVERIFY(!n.negative);
        QCOMPARE(UsingPicture::readNumber(u"1.25e-3", n), UsingPicture::ReadResult::Number);
        // The exponent moves the decimal point three places to the left, so the 1 leaves the
        // integer part and 1.25e-3 is held as the fraction 00125 with no integer digits.
        QCOMPARE(n.integerDigits, QString());
        QCOMPARE(n.fractionDigits, QStringLiteral("00125"));
    }
};

QTEST_GUILESS_MAIN(TestUsingPicture)
#include "test_usingpicture.moc"
