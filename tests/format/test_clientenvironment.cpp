/*
 * Checks how ClientEnvironment stores the variables given to setEnv(), how a local setting
 * overrides DBMONEY, and how an object finds the environment of its program. Stored values turn
 * into text through a ValueFormat, taken from the environment itself or, by programFormat(), from
 * the nearest holder above an object that setProgramEnvironment() marked. The tests share one
 * settings directory, so init() has to remove the local setting before each run. The last test
 * formats on one thread while another keeps storing.
 */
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
        // The directory lives as long as the test object, so a setDBMONEY written by one test
        // would still be there for the next. QtTest calls init() before each data row too, which
        // keeps the rows independent.
        removeLocalSetting(QString(), QStringLiteral("setDBMONEY"));
    }

    void storesVariables()
    {
        ClientEnvironment env;
        env.setEnv(QStringLiteral("DB_LOCALE"), QStringLiteral("de_de.8859-1"));
        env.setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
        // Replaces the first DBDATE instead of adding an entry, hence two values below and not
        // three.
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
        // The runtime value is stored whole, but the number shows only its comma: 1234.50 becomes
        // 1234,50 without the DM.
        QTest::newRow("no local setting") << "" << "DM," << "DM," << "1234,50";
        // The local comma replaces the entire runtime value, the currency sign included, so what
        // is stored is the bare comma.
        QTest::newRow("local comma") << "," << "$." << "," << "1234,50";
        QTest::newRow("local point") << "." << "DM," << "." << "1234.50";
    }
    void localDbmoneyWins()
    {
        QFETCH(QString, local);
        QFETCH(QString, runtime);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // An empty column leaves the setting absent, as init() left it, instead of storing an
        // empty one.
        if (!local.isEmpty())
            writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), local);
        ClientEnvironment env;
        env.setEnv(QStringLiteral("DBMONEY"), runtime);
        QCOMPARE(env.value(QStringLiteral("DBMONEY")), stored);
        QCOMPARE(env.valueFormat().displayFormat(QString(), QStringLiteral("1234.50"), SqlDecimal), shown);
    }

    void localSettingOnlyForDbmoney()
    {
        writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), QStringLiteral(","));
        ClientEnvironment env;
        // The local comma is in force here, yet this variable keeps the point it was given: the
        // override applies to DBMONEY alone.
        env.setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral("."));
        QCOMPARE(env.value(QStringLiteral("A4GL_NUMERIC")), QStringLiteral("."));
    }

    // Two programs side by side: whatever stands below a program's holder formats with that
    // program's values, however the other program's start-up came in between.
    void eachProgramFormatsWithItsOwnEnvironment()
    {
        const auto dmy = std::make_shared<ClientEnvironment>();
        const auto mdy = std::make_shared<ClientEnvironment>();
        QObject first;
        QObject second;
        // The environments are attached while still empty. The values set further down reach the
        // fields all the same, because the holder shares the object rather than a snapshot of it.
        setProgramEnvironment(&first, dmy);
        setProgramEnvironment(&second, mdy);
        QObject firstField(&first);
        QObject secondField(&second);
        QObject cell(&secondField); // a table cell's editor, two levels down
        dmy->setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
        dmy->setEnv(QStringLiteral("DBMONEY"), QStringLiteral(","));
        dmy->setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral(","));
        dmy->setEnv(QStringLiteral("DBFORMAT"), QStringLiteral("*:.:,:DM"));
        mdy->setEnv(QStringLiteral("DBDATE"), QStringLiteral("MDY4/"));
        mdy->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("."));
        mdy->setEnv(QStringLiteral("A4GL_NUMERIC"), QStringLiteral("."));

        // Both formats are taken after the second program's values were stored. With one
        // environment for the whole process, the first field would now format with slashes and
        // points.
        const ValueFormat a = programFormat(&firstField);
        const ValueFormat b = programFormat(&cell);
        QCOMPARE(a.datePicture(QString(), QStringLiteral("24.12.2026")), QStringLiteral("24.12.2026"));
        QCOMPARE(b.datePicture(QString(), QStringLiteral("12/24/2026")), QStringLiteral("12/24/2026"));
        // The same six digits split by each program's order: 01 is the day under DMY4. and gives 1
        // February, but the month under MDY4/ and gives 2 January.
        QCOMPARE(a.dateParse(QStringLiteral("010226")), QDate(2026, 2, 1));
        QCOMPARE(b.dateParse(QStringLiteral("010226")), QDate(2026, 1, 2));
        QCOMPARE(a.displayFormat(QString(), QStringLiteral("1234.50"), SqlDecimal), QStringLiteral("1234,50"));
        QCOMPARE(b.displayFormat(QString(), QStringLiteral("1234.50"), SqlDecimal), QStringLiteral("1234.50"));
        // Each text already has the separator that its program uses for both DBMONEY and
        // A4GL_NUMERIC, so it must come back unchanged.
        QCOMPARE(a.runtimeValue(QString(), QStringLiteral("1234,50"), SqlDecimal), QStringLiteral("1234,50"));
        QCOMPARE(b.runtimeValue(QString(), QStringLiteral("1234.50"), SqlDecimal), QStringLiteral("1234.50"));
        QVERIFY(a.validate(SqlDate, QStringLiteral("24.12.26"), QString()));
        // Under MDY4/ the 24 stands in the month's place, so a date that is valid in the first
        // program is refused in the second.
        QVERIFY(!b.validate(SqlDate, QStringLiteral("24.12.26"), QString()));
        // Every variable stays with its program, those that do not format too.
        QCOMPARE(programEnvironment(&firstField)->value(QStringLiteral("DBFORMAT")), QStringLiteral("*:.:,:DM"));
        QVERIFY(!programEnvironment(&cell)->contains(QStringLiteral("DBFORMAT")));
        // Compares the pointers: the cell gets the very object attached to second, found through
        // secondField, and not an equal copy.
        QCOMPARE(programEnvironment(&cell).get(), mdy.get());
    }

    // Outside every program: the empty environment, not the last program's values.
    void objectWithoutProgramFormatsWithEmptyEnvironment()
    {
        const auto program = std::make_shared<ClientEnvironment>();
        program->setEnv(QStringLiteral("DBMONEY"), QStringLiteral(","));
        program->setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
        QObject window;
        setProgramEnvironment(&window, program);
        QObject orphan;
        QVERIFY(programEnvironment(&orphan)->values().isEmpty());
        // Even without an object there is an environment to dereference, so callers need no null
        // check.
        QVERIFY(programEnvironment(nullptr)->values().isEmpty());
        QCOMPARE(programFormat(&orphan).displayFormat(QString(), QStringLiteral("1.5"), SqlDecimal), QStringLiteral("1.5"));
        // A field moved into the program's window takes the program's values from then on.
        orphan.setParent(&window);
        QCOMPARE(programFormat(&orphan).displayFormat(QString(), QStringLiteral("1.5"), SqlDecimal), QStringLiteral("1,5"));
        // A stack object must not be left to its parent for deletion.
        orphan.setParent(nullptr);
    }

    void dbdateHelpers()
    {
        QCOMPARE(dbdateDisplayFormat(QStringLiteral("MDY2-")), QStringLiteral("MM-dd-yy"));
        // A 0 in the separator's place is returned as it stands, while a missing character gives
        // the slash.
        QCOMPARE(dbdateSeparator(QStringLiteral("DMY40")), QLatin1Char('0'));
        QCOMPARE(dbdateSeparator(QStringLiteral("DMY4")), QLatin1Char('/'));
    }

    // The protocol thread stores variables while the GUI thread formats: every value is formatted
    // with one consistent pair of separators, never half of each.
    void formattingWhileTheEnvironmentChanges()
    {
        const auto environment = std::make_shared<ClientEnvironment>();
        ClientEnvironment& env = *environment;
        QObject window;
        setProgramEnvironment(&window, environment);
        QObject field(&window);
        env.setEnv(QStringLiteral("DBMONEY"), QStringLiteral("."));
        std::atomic<bool> stop { false };
        QThread* writer = QThread::create([&] {
            for (int i = 0; !stop.load(); ++i) {
                // Even rounds store a point and odd ones a comma, so the separators keep swapping
                // under the reader.
                env.setEnv(QStringLiteral("DBMONEY"), i % 2 ? QStringLiteral(",") : QStringLiteral("."));
                env.setEnv(QStringLiteral("OTHER"), QString::number(i));
            }
        });
        writer->start();
        // The picture is nine characters wide and the number needs eight, hence the leading blank.
        // A text such as 1,234,50 would mix the two pairs.
        const QString point = QStringLiteral(" 1,234.50");
        const QString comma = QStringLiteral(" 1.234,50");
        int seen = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString shown
                = programFormat(&field).displayFormat(QStringLiteral("##,###.##"), QStringLiteral("1234.5"), SqlDecimal);
            if (shown != point && shown != comma)
                QFAIL(qPrintable(shown));
            // Bit 1 stands for the point and bit 2 for the comma. Which of them turns up depends
            // on thread timing, so the check at the end asks for at least one, not for both.
            seen |= shown == point ? 1 : 2;
        }
        stop = true;
        // A running QThread must not be deleted, so the writer is told to stop and waited for
        // first.
        writer->wait();
        delete writer;
        QVERIFY(seen != 0);
    }
};

QTEST_GUILESS_MAIN(TestClientEnvironment)
#include "test_clientenvironment.moc"
