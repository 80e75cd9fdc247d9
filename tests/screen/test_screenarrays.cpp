// Screen arrays through the screen handler: a program's rows reach the table of the running
// statement, the statement takes the screen record and shows its folder page, and the program's
// lines move the cursor.
#include "forms/fglform.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "screen/screenhandler.h"

#include <QDomDocument>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The table sits on the second page, so a tab index of 1 later proves that the handler switched
// pages. Each fieldIdRef in a RecordView points to the field with that fieldId: sr_pos consists of
// fields 1 and 2, in this order, which is also the order of the values in a row. DECIMAL(8,2) is
// why amounts are expected with two decimals.
const char* kForm = R"xml(<Form name="kunden">
  <Folder>
    <Page text="Kunde"><Grid>
      <FormField name="kunde.name" colName="name" sqlTabName="kunde" sqlType="CHAR(20)" fieldId="0"><Edit width="20"/></FormField>
    </Grid></Page>
    <Page text="Positionen"><Grid>
      <Table tabName="sr_pos" pageSize="4">
        <TableColumn text="Nr" name="sr_pos.nr" colName="nr" sqlTabName="pos" sqlType="INTEGER" fieldId="1"><Edit width="6"/></TableColumn>
        <TableColumn text="Betrag" name="sr_pos.betrag" colName="betrag" sqlTabName="pos" sqlType="DECIMAL(8,2)" fieldId="2"><Edit width="10"/></TableColumn>
      </Table>
    </Grid></Page>
  </Folder>
  <RecordView tabName="kunde"><Link colName="name" fieldIdRef="0"/></RecordView>
  <RecordView tabName="sr_pos"><Link colName="nr" fieldIdRef="1"/><Link colName="betrag" fieldIdRef="2"/></RecordView>
</Form>)xml";
} // namespace

class TestScreenArrays : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    // Built anew by init() and dropped by cleanup(), so no statement, cursor or row passes from
    // one test to the next.
    std::unique_ptr<ScreenHandler> m_screen;

    // Looks the table up at each call, so it follows the current form. init() checks once that the
    // result is not null, and the tests rely on that.
    TableView* table() const { return m_screen->currForm()->findChild<TableView*>(QStringLiteral("sr_pos")); }
    // Returns the texts as the table shows them, not as the program sent them: "10.50" comes back
    // as "10,50".
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < table()->tableModel()->rowCount(); ++r)
            texts << table()->tableModel()->text(r, c);
        return texts;
    }

private Q_SLOTS:
    // Runs before the first ScreenHandler is made, so that settings looked up through this
    // variable belong to the temporary folder.
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void init()
    {
        m_screen = std::make_unique<ScreenHandler>();
        // The comma in DBMONEY becomes the decimal sign of the table. The program still sends a
        // point: "1234.5" is shown as "1234,50". It is set before the form arrives, so the fields
        // are built with it in place.
        m_screen->storeEnv(QStringLiteral("DBMONEY"), QStringLiteral("EUR,"));
        m_screen->createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7");
        // The form name "kunden" ties the next steps together: the window names it as its source,
        // handleXMLForm() delivers its definition under it, and displayForm() shows it.
        m_screen->createWindow(QStringLiteral("w_kunden"), QString(), 1, 1, 24, 80, QStringLiteral("kunden"), "7");
        m_screen->handleXMLForm(QStringLiteral("kunden"), QString::fromUtf8(kForm), false);
        m_screen->displayForm(QStringLiteral("kunden"));
        QVERIFY(table());
    }
    void cleanup() { m_screen.reset(); }

    void displayArrayTakesTheRowsOfTheProgram()
    {
        m_screen->startOrEndStatement(QStringLiteral("DISPLAYARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("ARRCOUNT"), 3);
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, false);
        m_screen->setArrayBuffer(0, { QStringLiteral("1"), QStringLiteral("10.50") });
        m_screen->setArrayBuffer(1, { QStringLiteral("2"), QStringLiteral("1234.5") });
        m_screen->setArrayBuffer(2, QStringLiteral("sr_pos.*"), { QStringLiteral("3"), QStringLiteral("7") });
        // A row of the wrong width is refused, the others stay.
        m_screen->setArrayBuffer(1, { QStringLiteral("9") });
        QCOMPARE(column(0), (QStringList { "1", "2", "3" }));
        QCOMPARE(column(1), (QStringList { "10,50", "1234,50", "7,00" }));
        // The array's folder page is shown and its first row is current.
        auto* tabs = m_screen->currForm()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        QCOMPARE(tabs->currentIndex(), 1);
        QCOMPARE(table()->currentIndex().row(), 0);

        m_screen->setArrLine(3);
        QCOMPARE(table()->currentIndex().row(), 2);
        QCOMPARE(m_screen->currForm()->currentContext()->option(QStringLiteral("ARRLINE")), 2);

        // A single cell by name with its subscript, and clearing rows.
        m_screen->setArrayBuffer(1, QStringLiteral("sr_pos[2].betrag"), { QStringLiteral("5") });
        QCOMPARE(table()->tableModel()->text(1, 1), QStringLiteral("5,00"));
        m_screen->clearDisplayArrayRows({ QStringLiteral("sr_pos[2]") });
        QCOMPARE(column(0), (QStringList { "1", "", "3" }));
    }

    // The rows of one ROWS element land on the rows their subscripts name, in whatever order they
    // come; a subscript below 1 names no row.
    void rowsOfOneElementByTheirSubscripts_data()
    {
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("amounts");
        // Without a name the tables of the statement take whole rows; a row of the wrong width is
        // refused.
        QTest::newRow("no field name") << QString() << QStringList { "1", "", "3", "" }
                                       << QStringList { "10,50", "", "7,00", "" };
        // The record's columns take the values in order, as many as there are.
        QTest::newRow("screen record") << "sr_pos.*" << QStringList { "1", "2", "3", "" }
                                       << QStringList { "10,50", "", "7,00", "" };
        // One column takes every value of a row; the last one stays.
        QTest::newRow("one column") << "sr_pos.betrag" << QStringList { "", "", "", "" }
                                    << QStringList { "10,50", "2,00", "7,00", "" };
    }
    void rowsOfOneElementByTheirSubscripts()
    {
        QFETCH(QString, fieldName);
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, amounts);
        m_screen->startOrEndStatement(QStringLiteral("DISPLAYARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("ARRCOUNT"), 4);
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, false);
        const auto row = [](int subscript, const QStringList& values) {
            return ArrayRow { subscript, Nwt::TextRow(values) };
        };
        m_screen->setArrayRows(
            { row(3, { "3", "7" }), row(1, { "1", "10.50" }), row(0, { "9", "9" }), row(2, { "2" }) }, fieldName);
        QCOMPARE(column(0), numbers);
        QCOMPARE(column(1), amounts);
    }

    // Rows sent into a table the user sorted stand in its order as soon as they are in, not only
    // after a turn of the event loop in which they would show unsorted.
    void rowsIntoASortedTableStandInItsOrder()
    {
        m_screen->startOrEndStatement(QStringLiteral("DISPLAYARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("ARRCOUNT"), 3);
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, false);
        // Sorted through the proxy alone: the header would store the order for the next tests.
        table()->model()->sort(0, Qt::DescendingOrder);
        const auto row = [](int subscript, const QStringList& values) {
            return ArrayRow { subscript, Nwt::TextRow(values) };
        };
        m_screen->setArrayRows({ row(1, { "2", "1" }), row(2, { "30", "2" }), row(3, { "4", "3" }) }, QString());
        const auto shown = [this] {
            QStringList texts;
            for (int r = 0; r < table()->model()->rowCount(); ++r)
                texts << table()->model()->index(r, 0).data().toString();
            return texts;
        };
        QCOMPARE(shown(), (QStringList { "30", "4", "2" }));
        m_screen->setArrayRows({ row(1, { "50", "1" }) }, QStringLiteral("sr_pos.*"));
        QCOMPARE(shown(), (QStringList { "50", "30", "4" }));
    }

    // A statement over a screen array starts with its own BEFORE event, then the first row's.
    void arrayStatementStartsBeforeItsFirstRow_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("statementEvent");
        QTest::addColumn<QStringList>("expected"); // reply ids in the order sent
        QTest::newRow("display array") << "DISPLAYARRAY"
                                       << "BEFORE_DISPLAY_EVENT" << QStringList { "21", "22" };
        QTest::newRow("input array") << "INPUTARRAY"
                                     << "BEFORE_INPUT_EVENT" << QStringList { "21", "22" };
    }
    void arrayStatementStartsBeforeItsFirstRow()
    {
        QFETCH(QString, type);
        QFETCH(QString, statementEvent);
        QFETCH(QStringList, expected);
        QSignalSpy replies(m_screen.get(), &ScreenOperations::fglFormResponse);
        const bool input = type == QLatin1String("INPUTARRAY");
        m_screen->startOrEndStatement(type, true, 1);
        m_screen->setStatementOption(type, QStringLiteral("ARRCOUNT"), 2);
        m_screen->setStatementOption(type, QStringLiteral("MAXARRSIZE"), 10);
        m_screen->setEvent(statementEvent, QString(), QStringLiteral("21"));
        m_screen->setEvent(QStringLiteral("BEFORE_ROW_EVENT"), QString(), QStringLiteral("22"));
        m_screen->setEvent(QStringLiteral("AFTER_ROW_EVENT"), QString(), QStringLiteral("23"));
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, input);
        m_screen->setArrayBuffer(0, { QStringLiteral("1"), QStringLiteral("10.50") });
        m_screen->setArrayBuffer(1, { QStringLiteral("2"), QStringLiteral("7") });
        QStringList ids;
        for (int i = 0; i < 3; ++i) {
            m_screen->waitForEvent();
            QCoreApplication::processEvents();
            while (!replies.isEmpty()) {
                const QStringList parts = replies.takeFirst().first().toString().split(QLatin1Char('\n'));
                for (const QString& part : parts) {
                    QDomDocument reply;
                    reply.setContent(part);
                    ids << reply.documentElement().attribute(QStringLiteral("ID"));
                }
            }
        }
        QCOMPARE(ids, expected);
    }

    // A second DISPLAY ARRAY over the same table with fewer rows, sent while the program still
    // waits with the cursor on the last row of the first: cutting the rows moves the cursor, the
    // move answers the waiting program at once, and building that answer looks at the counters
    // again, inside the cut. The table must come out with the new count, the client alive.
    void aSmallerArrayCutsTheRowsOnce()
    {
        QSignalSpy replies(m_screen.get(), &ScreenOperations::fglFormResponse);
        m_screen->startOrEndStatement(QStringLiteral("DISPLAYARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("ARRCOUNT"), 40);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("MAXARRSIZE"), 40);
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, false);
        for (int r = 0; r < 40; ++r)
            m_screen->setArrayBuffer(r, { QString::number(r + 1), QStringLiteral("1") });
        m_screen->waitForEvent();
        QCoreApplication::processEvents();
        m_screen->setArrLine(40);
        QCOMPARE(table()->currentIndex().row(), 39);

        m_screen->clearPendingResponses();
        m_screen->startOrEndStatement(QStringLiteral("DISPLAY"), false, 1);
        m_screen->startOrEndStatement(QStringLiteral("DISPLAYARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("ARRCOUNT"), 10);
        m_screen->setStatementOption(QStringLiteral("DISPLAYARRAY"), QStringLiteral("MAXARRSIZE"), 10);
        m_screen->setEvent(QStringLiteral("BEFORE_ROW_EVENT"), QString(), QStringLiteral("21"));
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, false);
        for (int r = 0; r < 10; ++r)
            m_screen->setArrayBuffer(r, { QString::number(r + 101), QStringLiteral("2") });
        QCOMPARE(table()->tableModel()->rowCount(), 10);
        QCOMPARE(column(0).first(), QStringLiteral("101"));
        QCOMPARE(column(0).last(), QStringLiteral("110"));
        QVERIFY(table()->currentIndex().row() < 10);
    }

    void inputArrayOpensTheFirstCell()
    {
        m_screen->startOrEndStatement(QStringLiteral("INPUTARRAY"), true, 1);
        m_screen->setStatementOption(QStringLiteral("INPUTARRAY"), QStringLiteral("ARRCOUNT"), 2);
        m_screen->setStatementOption(QStringLiteral("INPUTARRAY"), QStringLiteral("MAXARRSIZE"), 10);
        m_screen->setScreenRecordEnabled(QStringLiteral("sr_pos.*"), true, true);
        m_screen->setArrayBuffer(0, { QStringLiteral("1"), QStringLiteral("10.50") });
        QVERIFY(table()->tableModel()->isInput());
        QVERIFY(table()->isEnabled());
        QCOMPARE(table()->currentIndex(), table()->model()->index(0, 0));
        QCOMPARE(m_screen->currForm()->findChild<QTabWidget*>()->currentIndex(), 1);
        QCOMPARE(m_screen->currForm()->currentContext()->getScreenRecordValues(0), (QStringList { "1", "10.50" }));
    }
};

QTEST_MAIN(TestScreenArrays)
#include "test_screenarrays.moc"
