#include "common/settings.h"
#include "format/formatting.h"

#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace Nwt;

class TestClientEnvironment : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        qputenv("NWT_SETTINGS_DIR", m_dir.path().toUtf8());
        removeLocalSetting(QString(), QStringLiteral("setDBMONEY"));
        ClientEnvironment::global().clear();
    }

    void storesVariables()
    {
        ClientEnvironment env;
        env.setEnv(QStringLiteral("DB_LOCALE"), QStringLiteral("de_de.8859-1"));
        env.setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
        env.setEnv(QStringLiteral("DBDATE"), QStringLiteral("MDY4/"));
        QCOMPARE(env.value(QStringLiteral("DB_LOCALE")), QStringLiteral("de_de.8859-1"));
        QCOMPARE(env.value(QStringLiteral("DBDATE")), QStringLiteral("MDY4/"));
        QVERIFY(!env.contains(QStringLiteral("DBMONEY")));
        QCOMPARE(env.values().size(), 2);
        QCOMPARE(env.valueFormat().dbdate().displayFormat(), QStringLiteral("MM/dd/yyyy"));
        env.clear();
        QVERIFY(env.values().isEmpty());
        QCOMPARE(env.valueFormat().decimalSeparator(), QStringLiteral("."));
    }

    void localDbmoneyWins_data()
    {
        QTest::addColumn<QString>("local"); // empty: no local setting
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("no local setting") << "" << "DM," << "DM," << "1234,50";
        QTest::newRow("local comma") << "," << "$." << "," << "1234,50";
        QTest::newRow("local point") << "." << "DM," << "." << "1234.50";
    }
    void localDbmoneyWins()
    {
        QFETCH(QString, local);
        QFETCH(QString, runtime);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        if (!local.isEmpty())
            writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), local);
        ClientEnvironment::global().setEnv(QStringLiteral("DBMONEY"), runtime);
        QCOMPARE(ClientEnvironment::global().value(QStringLiteral("DBMONEY")), stored);
        QCOMPARE(displayFormat(QString(), QStringLiteral("1234.50"), SqlDecimal), shown);
    }

    void localSettingOnlyForDbmoney()
    {
        writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), QStringLiteral(","));
        ClientEnvironment::global().setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral("."));
        QCOMPARE(ClientEnvironment::global().value(QStringLiteral("A4GL_NUMERIC")), QStringLiteral("."));
    }

    void freeFunctionsReadTheGlobalEnvironment()
    {
        ClientEnvironment& env = ClientEnvironment::global();
        env.setEnv(QStringLiteral("DBMONEY"), QStringLiteral(","));
        env.setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
        env.setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral("."));
        QCOMPARE(moneyDecimal(QStringLiteral("1.5")), QStringLiteral("1,5"));
        QCOMPARE(numericPicture(QStringLiteral("#,##&.&&"), QStringLiteral("1234")), QStringLiteral("1.234,00"));
        QCOMPARE(runtimeValue(QStringLiteral("#,##&.&&"), QStringLiteral("1.234,00"), SqlDecimal),
                 QStringLiteral("1234.00"));
        QCOMPARE(dateParse(QStringLiteral("010226")), QDate(2026, 2, 1));
        QCOMPARE(datePicture(QString(), QStringLiteral("1.2.2026")), QStringLiteral("01.02.2026"));
        QVERIFY(validateValue(SqlDate, QStringLiteral("1.2.26"), QString()));
        QVERIFY(!validateValue(SqlSmallInt, QStringLiteral("40000"), QString()));
        QCOMPARE(dbdateDisplayFormat(QStringLiteral("MDY2-")), QStringLiteral("MM-dd-yy"));
        QCOMPARE(dbdateSeparator(QStringLiteral("DMY40")), QLatin1Char('0'));
        QCOMPARE(dbdateSeparator(QStringLiteral("DMY4")), QLatin1Char('/'));
    }

    // The protocol thread stores variables while the GUI thread formats: every value is formatted
    // with one consistent pair of separators, never half of each.
    void formattingWhileTheEnvironmentChanges()
    {
        ClientEnvironment& env = ClientEnvironment::global();
        env.setEnv(QStringLiteral("DBMONEY"), QStringLiteral("."));
        std::atomic<bool> stop { false };
        QThread* writer = QThread::create([&] {
            for (int i = 0; !stop.load(); ++i) {
                env.setEnv(QStringLiteral("DBMONEY"), i % 2 ? QStringLiteral(",") : QStringLiteral("."));
                env.setEnv(QStringLiteral("OTHER"), QString::number(i));
            }
        });
        writer->start();
        const QString point = QStringLiteral(" 1,234.50");
        const QString comma = QStringLiteral(" 1.234,50");
        int seen = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString shown = displayFormat(QStringLiteral("##,###.##"), QStringLiteral("1234.5"), SqlDecimal);
            if (shown != point && shown != comma)
                QFAIL(qPrintable(shown));
            seen |= shown == point ? 1 : 2;
        }
        stop = true;
        writer->wait();
        delete writer;
        QVERIFY(seen != 0);
    }
};

QTEST_GUILESS_MAIN(TestClientEnvironment)
#include "test_clientenvironment.moc"
