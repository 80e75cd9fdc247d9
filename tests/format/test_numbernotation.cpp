// The notation of a number field without a picture of its own: the decimals of its type (or of
// the value), thousands separators when the user chose them, DBMONEY's decimal separator, and a
// shown text that reads back as the value it came from.
#include "format/numbernotation.h"
#include "format/sqltype.h"
#include "format/valueformat.h"

#include <QtTest>

using namespace Nwt;

// Each row of shownAndReadBack() takes the whole path: the type gives a notation, the notation a
// picture, the picture a shown text, and that text goes back to a runtime value.
class TestNumberNotation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownAndReadBack_data()
    {
        QTest::addColumn<QString>("sqlType");
        QTest::addColumn<bool>("grouped");
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("readBack");
        // The scale of the type fills up the decimals, and the added zero stays: 1234.5 is shown
        // as 1234,50 and read back as 1234.50, equal in value but not in digits.
        QTest::newRow("decimal(8,2), comma") << "DECIMAL(8,2)" << false << "," << "1234.5" << "1234,50" << "1234.50";
        QTest::newRow("decimal(8,2), point") << "DECIMAL(8,2)" << false << "." << "59.7" << "59.70" << "59.70";
        QTest::newRow("decimal(8,2), currency text") << "DECIMAL(8,2)" << false << "EUR," << "12.5" << "12,50" << "12.50";
        QTest::newRow("decimal(8,2), negative") << "DECIMAL(8,2)" << false << "," << "-0.5" << "-0,50" << "-0.50";
        QTest::newRow("decimal(8,2), grouped comma")
                << "DECIMAL(8,2)" << true << "," << "-1234567.5" << "-1.234.567,50" << "-1234567.50";
        // Lower case and the blank inside the parentheses are passed to forType() as they stand,
        // so it has to cope with both.
        QTest::newRow("decimal(8,2), grouped point")
                << "decimal(8, 2)" << true << "." << "1234.5" << "1,234.50" << "1234.50";
        QTest::newRow("decimal(8,2), grouped small") << "DECIMAL(8,2)" << true << "," << "12" << "12,00" << "12.00";
        QTest::newRow("decimal(5,0)") << "DECIMAL(5,0)" << false << "," << "42" << "42" << "42";
        QTest::newRow("money(10,2)") << "MONEY(10,2)" << false << "," << "100" << "100,00" << "100.00";
        // MONEY without a scale has two decimals, unlike DECIMAL without one, which takes as many
        // as the value has.
        QTest::newRow("money without scale") << "MONEY" << true << "," << "1234.5" << "1.234,50" << "1234.50";
        QTest::newRow("float, value's digits") << "FLOAT" << false << "," << "12.5" << "12,5" << "12.5";
        QTest::newRow("float, whole") << "FLOAT" << true << "." << "12000" << "12,000" << "12000";
        // The 18 decimals are cut after 16 and not rounded, otherwise the last digits would be 57.
        QTest::newRow("float, at most 16")
                << "FLOAT" << false << "." << "0.123456789012345678" << "0.1234567890123456" << "0.1234567890123456";
        QTest::newRow("smallfloat") << "SMALLFLOAT" << false << "," << "0.25" << "0,25" << "0.25";
        QTest::newRow("decimal without scale") << "DECIMAL(16)" << false << "," << "3.14159" << "3,14159" << "3.14159";
        QTest::newRow("not a number stays") << "DECIMAL(8,2)" << false << "." << "abc" << "abc" << "abc";
    }

    void shownAndReadBack()
    {
        QFETCH(QString, sqlType);
        QFETCH(bool, grouped);
        QFETCH(QString, dbmoney);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, readBack);
        // The shown text follows the DBMONEY of the row, while the last argument stays a point.
        // That is why a row showing 12,5 still reads back 12.5.
        const ValueFormat format(dbmoney, QStringLiteral("DMY4."), QStringLiteral("."));
        const NumberNotation notation = NumberNotation::forType(sqlType, grouped);
        QVERIFY(!notation.isNone());
        // Only the lookup of the type code gets upper case here.
        const int code = sqlTypeCode(sqlType.toUpper());
        // The picture is made for the value, since types without a scale take their decimals from
        // it. It may be wider than the number, so the leading blanks are trimmed.
        const QString text = format.displayFormat(notation.pictureFor(value), value, code).trimmed();
        QCOMPARE(text, shown);
        // Reading needs a picture of its own when the text is grouped, so that the thousands
        // separators are removed: -1.234.567,50 has to become -1234567.50.
        QCOMPARE(format.runtimeValue(notation.readingPicture(), text, code), readBack);
    }

    void typesWithoutDecimalsHaveNone_data()
    {
        QTest::addColumn<QString>("sqlType");
        for (const char* type : { "INTEGER", "SMALLINT", "SERIAL", "CHAR(10)", "DATE", "VARCHAR(5)", "" })
            QTest::newRow(type) << QString::fromLatin1(type);
    }

    void typesWithoutDecimalsHaveNone()
    {
        QFETCH(QString, sqlType);
        // Grouping is asked for, yet these types must still get no notation and hence no picture.
        const NumberNotation notation = NumberNotation::forType(sqlType, true);
        QVERIFY(notation.isNone());
        QVERIFY(notation.pictureFor(QStringLiteral("12.5")).isEmpty());
        QVERIFY(notation.readingPicture().isEmpty());
    }

    void decimalsOfTheType()
    {
        QCOMPARE(NumberNotation::forType(QStringLiteral("DECIMAL(8,2)"), false).decimals(), 2);
        // Ten is the precision here, not the scale, so the two decimals of MONEY apply.
        QCOMPARE(NumberNotation::forType(QStringLiteral("MONEY(10)"), false).decimals(), 2);
        // -1 says that the type fixes no number of decimals and the value decides.
        QCOMPARE(NumberNotation::forType(QStringLiteral("DECIMAL"), false).decimals(), -1);
        QCOMPARE(NumberNotation::forType(QStringLiteral("FLOAT"), false).decimals(), -1);
        // An ungrouped notation reads back as before: no picture, so nothing is removed.
        QVERIFY(NumberNotation::forType(QStringLiteral("DECIMAL(8,2)"), false).readingPicture().isEmpty());
    }
};

QTEST_APPLESS_MAIN(TestNumberNotation)
#include "test_numbernotation.moc"
