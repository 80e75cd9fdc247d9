// The one rule of what is a number, over every SQL type code a form can name: the code a type
// name gives, whether its values are numbers and whole numbers, and what that means for the
// checks and the values read back for the program.
#include "format/sqltype.h"
#include "format/valueformat.h"

#include <QtTest>

using namespace Nwt;

class TestSqlType : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyTypeCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("numeric");
        QTest::addColumn<bool>("integer");
        // Letters typed into the field pass its check.
        QTest::addColumn<bool>("takesLetters");
        // "1,5" typed under DBMONEY "," goes back to the program as "1.5".
        QTest::addColumn<QString>("readBack");
        QTest::newRow("CHAR") << "CHAR(10)" << 0 << false << false << true << "1,5";
        QTest::newRow("SMALLINT") << "SMALLINT" << 1 << true << true << false << "1.5";
        QTest::newRow("INTEGER") << "INTEGER" << 2 << true << true << false << "1.5";
        QTest::newRow("FLOAT") << "FLOAT" << 3 << true << false << false << "1.5";
        QTest::newRow("SMALLFLOAT") << "SMALLFLOAT" << 4 << true << false << false << "1.5";
        QTest::newRow("DECIMAL") << "DECIMAL(8,2)" << 5 << true << false << false << "1.5";
        QTest::newRow("SERIAL") << "SERIAL" << 6 << true << true << false << "1.5";
        QTest::newRow("DATE") << "DATE" << 7 << false << false << false << "1,5";
        QTest::newRow("MONEY") << "MONEY(10,2)" << 8 << true << false << false << "1.5";
        QTest::newRow("DATETIME") << "DATETIME YEAR TO SECOND" << 10 << false << false << true << "1,5";
        QTest::newRow("VARCHAR") << "VARCHAR(30)" << 13 << false << false << true << "1,5";
        QTest::newRow("INTERVAL") << "INTERVAL DAY TO SECOND" << 14 << false << false << true << "1,5";
    }
    void everyTypeCode()
    {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(bool, numeric);
        QFETCH(bool, integer);
        QFETCH(bool, takesLetters);
        QFETCH(QString, readBack);
        QCOMPARE(sqlTypeCode(name), code);
        QCOMPARE(isNumericSqlType(code), numeric);
        QCOMPARE(isIntegerSqlType(code), integer);
        const ValueFormat format(QStringLiteral(","), QStringLiteral("DMY4."), QString());
        QCOMPARE(format.validate(code, QStringLiteral("abc"), QString()), takesLetters);
        QCOMPARE(format.runtimeValue(QString(), QStringLiteral("1,5"), code), readBack);
    }

    // Codes no type name gives are no numbers of the rule.
    void otherCodesAreNoNumbers()
    {
        for (const int code : { -1, 9, 11, 12, 15, 16, 17, 18, 100 }) {
            QVERIFY2(!isNumericSqlType(code), qPrintable(QString::number(code)));
            QVERIFY2(!isIntegerSqlType(code), qPrintable(QString::number(code)));
        }
    }

    void declaredLength_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("length");
        QTest::newRow("CHAR(20)") << "CHAR(20)" << 20;
        QTest::newRow("VARCHAR with blanks") << "VARCHAR( 30 )" << 30;
        QTest::newRow("CHAR alone") << "CHAR" << 0;
        QTest::newRow("a number has none") << "DECIMAL(8,2)" << 0;
        QTest::newRow("closed before it opens") << "CHAR)5(" << 0;
    }
    void declaredLength()
    {
        QFETCH(QString, name);
        QFETCH(int, length);
        QCOMPARE(sqlTypeLength(name), length);
    }
};

QTEST_GUILESS_MAIN(TestSqlType)
#include "test_sqltype.moc"
