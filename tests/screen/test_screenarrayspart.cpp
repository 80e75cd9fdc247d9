// ScreenArrays on its own, over a real window stack and a stand-in for the running statement:
// whole rows for the statement's tables (and none for a table they do not fit or whose window is
// gone), cells of a named column or record, CLEAR, the screen record a DISPLAY ARRAY takes, and
// the program's array and screen lines.
#include "forms/table/tablemodel.h"
#include "screen/screenarrays.h"
#include "statementprogram.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// The statement's parts with a DISPLAY ARRAY running, unless the test says otherwise.
struct Program : StatementProgram {
    explicit Program(int type = FglForm::DisplayArray)
        : StatementProgram(type)
    {
    }
    QStringList row(int r) const
    {
        QStringList texts;
        TableModel* model = table()->tableModel();
        for (int c = 0; c < model->columnCount(); ++c)
            texts << model->text(r, c);
        return texts;
    }
    // The statement takes the screen record, as the program's DISPLAY ARRAY does, with three rows.
    void takeRecord()
    {
        arrays.setScreenRecordEnabled("sr_pos.*", true, false);
        for (int r = 0; r < 3; ++r)
            arrays.setArrayBuffer(r, { QString::number(r + 1), QStringLiteral("Artikel %1").arg(r + 1), "2" });
    }
};

} // namespace

class TestScreenArraysPart : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // A DISPLAY ARRAY takes the record's table: its cursor on the first row, the window's field.
    void theStatementTakesTheScreenRecord()
    {
        Program program;
        program.takeRecord();
        QCOMPARE(program.context->fieldList(), QList<QObject*> { program.table() });
        QCOMPARE(program.form()->currentField(), static_cast<QWidget*>(program.table()));
        QCOMPARE(program.table()->currentIndex().row(), 0);
        QCOMPARE(program.row(2), (QStringList { "3", "Artikel 3", "2" }));
    }

    // Whole rows go to every table of the statement that they fit; nothing without a statement,
    // and nothing into a table whose window the program closed.
    void wholeRows_data()
    {
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("row1");
        QTest::newRow("a row that fits") << QStringList { "9", "Mutter", "5" } << QString()
                                         << QStringList { "9", "Mutter", "5" };
        QTest::newRow("too few values") << QStringList { "9", "Mutter" } << QString()
                                        << QStringList { "2", "Artikel 2", "2" };
        QTest::newRow("too many values") << QStringList { "9", "Mutter", "5", "x" } << QString()
                                         << QStringList { "2", "Artikel 2", "2" };
        QTest::newRow("no statement") << QStringList { "9", "Mutter", "5" } << QString("no statement")
                                      << QStringList { "2", "Artikel 2", "2" };
        QTest::newRow("its window is gone")
            << QStringList { "9", "Mutter", "5" } << QString("window gone") << QStringList { "2", "Artikel 2", "2" };
    }
    void wholeRows()
    {
        QFETCH(QStringList, values);
        QFETCH(QString, change);
        QFETCH(QStringList, row1);
        Program program;
        program.takeRecord();
        if (change == QLatin1String("no statement"))
            program.statement.context = nullptr;
        if (change == QLatin1String("window gone"))
            program.statement.alive.clear();
        program.arrays.setArrayBuffer(1, values);
        QCOMPARE(program.row(1), row1);
    }

    // The cells a name stands for: a record's whole row, one column by its name or with a row.
    void namedCells_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<QStringList>("row1");
        QTest::newRow("the record") << "sr_pos.*" << QStringList { "7", "Mutter", "4" }
                                    << QStringList { "7", "Mutter", "4" };
        QTest::newRow("a column") << "sr_pos.artikel" << QStringList { "Mutter" } << QStringList { "2", "Mutter", "2" };
        QTest::newRow("a column with a row")
            << "sr_pos[5].menge" << QStringList { "8" } << QStringList { "2", "Artikel 2", "8" };
        QTest::newRow("no such column") << "sr_pos.preis" << QStringList { "8" }
                                        << QStringList { "2", "Artikel 2", "2" };
    }
    void namedCells()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        QFETCH(QStringList, row1);
        Program program;
        program.takeRecord();
        program.arrays.setArrayBuffer(1, name, values);
        QCOMPARE(program.row(1), row1);
        QCOMPARE(program.row(0), (QStringList { "1", "Artikel 1", "2" }));
    }

    // CLEAR of a row of the record empties that row, without a row the first.
    void clearRows_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("cleared");
        QTest::newRow("a row") << "sr_pos[2].*" << 1;
        QTest::newRow("without a row") << "sr_pos.*" << 0;
    }
    void clearRows()
    {
        QFETCH(QString, name);
        QFETCH(int, cleared);
        Program program;
        program.takeRecord();
        program.form()->show();
        QVERIFY(QTest::qWaitForWindowExposed(program.form()));
        program.arrays.clearDisplayArrayRows({ name });
        for (int r = 0; r < 3; ++r) {
            const bool empty = program.row(r) == QStringList { "", "", "" };
            QCOMPARE(empty, r == cleared);
        }
    }

    // The program counts lines from 1, the statement and its tables from 0.
    void arrayAndScreenLines()
    {
        Program program;
        program.takeRecord();
        program.arrays.setArrLine(3);
        program.arrays.setScrLine(2);
        QCOMPARE(program.context->option("ARRLINE"), 2);
        QCOMPARE(program.context->option("SCRLINE"), 1);
        QCOMPARE(program.table()->currentIndex().row(), 2);
    }
};

QTEST_MAIN(TestScreenArraysPart)
#include "test_screenarrayspart.moc"
