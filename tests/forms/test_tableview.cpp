// The screen-array table on its own: sorting by the column's type, the column settings the user
// changes through the header (kept per form), the clipboard copies and the array counters.
#include "common/settings.h"
#include "format/programenvironment.h"
#include "forms/table/tablesortproxy.h"
#include "forms/context.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableowner.h"
#include "forms/table/tableview.h"
#include "forms/xmlparser.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QAbstractItemModelTester>
#include <QVBoxLayout>
#include <QtTest>

// A form window as far as its tables ask it: registered events matched by type and, for field
// events, by column name; the running statement's context; the error line.
class TableForm : public QWidget, public TableOwner {
public:
    QList<Fgl::Event> registered;
    // Null until a test starts a statement; a test can replace it to start the next one on the
    // same table.
    std::unique_ptr<Context> context;
    // Collected in order, so a test can compare the exact messages.
    QStringList errors;

    // Returns the first registered event that matches, which carries the id the program gave it;
    // without a match the asked event comes back as it was passed in. Row events match by type
    // alone. A field event must also name the same column: with BEFORE FIELD registered for menge,
    // the same event for art finds no match.
    Fgl::Event tableOwnerFormEvent(const Fgl::Event& event, QWidget*) override
    {
        for (const Fgl::Event& r : std::as_const(registered)) {
            const bool fieldEvent = r.type == Fgl::BEFORE_FIELD_EVENT || r.type == Fgl::AFTER_FIELD_EVENT;
            if (r.type == event.type && (!fieldEvent || r.attribute == event.attribute))
                return r;
        }
        return event;
    }
    Context* tableOwnerContext() const override { return context.get(); }
    void tableOwnerError(const QString& text) override { errors << text; }

    // The attribute is the column name and counts for field events only; row events can leave it
    // out.
    void registerEvent(int type, const QString& id, const QString& attribute = QString())
    {
        Fgl::Event e;
        e.type = type;
        e.id = id;
        e.attribute = attribute;
        registered << e;
    }
};

// Works on tables built from small XML definitions in a form window made anew for each test.
// build() gives the table, fill() and column() write and read it, and inputArray() adds the
// context of a running INPUT ARRAY. Rows and columns are counted from 0 in the model and the view,
// but from 1 in setCurrentField(), where 0, 0 stands for no cell.
class TestTableView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sortingFollowsColumnType_data();
    void sortingFollowsColumnType();
    void manyRowsSortByTheirKeys_data();
    void manyRowsSortByTheirKeys();
    void sortOrderIsSavedAndAnnounced();
    void savedSortOrderIsRestored();
    void headerMenuHidesAndShowsColumns();
    void columnWidthsAreRememberedAndReset();
    void resetOrderGoesBackToTheFormsOrder();
    void clipboardCopies();
    void arrayLineMovesTheCurrentCell();
    void cellEditorKeepsTheCursorInTheCell();
    void backgroundColourFillsCellsWithValues();
    void movingOntoTheLastRowOpensAnother_data();
    void movingOntoTheLastRowOpensAnother();
    void rowAndFieldEventsAreQueuedJoined();
    void insertAndDeleteRows();
    void insertBeyondTheMaximumIsRefused();
    void doubleClickAccepts();
    void typedAheadKeysReachTheEditor();
    void buttonFieldTextReachesTheCellAtOnce();
    void sortedDisplayThenInputReachesTheProgramsRows_data();
    void sortedDisplayThenInputReachesTheProgramsRows();
    void headerPressInInputKeepsTheCurrentCell();
    void modelAnswersFromColumnDescriptions();
    void modelsPassTheModelTester();
    void rowTextsAreFormattedAndShared();
    void rowsKeepTheirTexts_data();
    void rowsKeepTheirTexts();
    void returnAcceptsADisplayArray();
    void heldDownKeyReportsTheSettledRowOnce();
    void inputArrayKeysMoveBetweenCells();
    void programMovesRaiseNoRowEvents();

private:
    TableView* build(const QString& columns, int pageSize = 3);
    void fill(TableView* view, const QList<QStringList>& rows);
    // Reads the view's model, so the texts come in the order shown rather than in the program's
    // order.
    QStringList column(TableView* view, int col) const;
    QTemporaryDir m_settings;
    TableView* inputArray(int rows, int maxArrSize);
    std::unique_ptr<TableForm> m_form;
    // The program's environment the form window carries.
    std::shared_ptr<Nwt::ClientEnvironment> m_environment;
};

namespace {
// Both the windowId of the form and the settings group its table writes to, so the tests read back
// under the same name.
const QString group = QStringLiteral("w_tab");

// Gives the XML of one column with an Edit field. The tests call it as ::column, because inside
// the class the member function column() hides it.
QString column(const QString& name, const QString& sqlType, const QString& text = QString())
{
    // All three texts go in with one arg() call, so a place mark inside one of them is not
    // replaced by the next.
    return QStringLiteral("<Column colName=\"%1\" name=\"t.%1\" fieldId=\"0\" sqlType=\"%2\" text=\"%3\"><Edit width=\"8\"/></Column>")
            .arg(name, sqlType, text);
}
} // namespace

void TestTableView::initTestCase()
{
    // Set before any table is built, so the settings land in a directory deleted after the run.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
}

void TestTableView::init()
{
    // Kept widths, hidden columns and sort orders would otherwise carry over into the next test.
    QFile::remove(Nwt::settingsFilePath());
    m_form = std::make_unique<TableForm>();
    m_environment = std::make_shared<Nwt::ClientEnvironment>();
    // The form shares the environment with the test, so a later setEnv() on m_environment also
    // counts for the form that already exists.
    Nwt::setProgramEnvironment(m_form.get(), m_environment);
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    m_form->setProperty("windowId", group);
    // The layout belongs to the form; build() adds the parser to it.
    new QVBoxLayout(m_form.get());
}

void TestTableView::cleanup()
{
    m_form.reset();
}

// The page size also gives the rows a table has before it is filled:
// arrayLineMovesTheCurrentCell() passes 5 and goes to row 3 without writing anything.
TableView* TestTableView::build(const QString& columns, int pageSize)
{
    QDomDocument doc;
    // The columns go in last, so a place mark inside their XML would not be replaced.
    doc.setContent(QStringLiteral("<Form><VBox><Table tabName=\"t\" pageSize=\"%1\">%2</Table></VBox></Form>")
                           .arg(pageSize)
                           .arg(columns));
    // The parser and the table inside it belong to the form and go with it in cleanup().
    auto* parser = new XmlParser(m_form.get());
    parser->parseForm(doc);
    m_form->layout()->addWidget(parser);
    return parser->findChild<TableView*>(QStringLiteral("t"));
}

void TestTableView::fill(TableView* view, const QList<QStringList>& rows)
{
    // The row count is set first, since the indexes used below must lie inside the model.
    view->setArrCount(int(rows.size()));
    // Goes by the source model, so r stays the program's row even when the view is sorted.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c)
            view->tableModel()->setData(view->tableModel()->index(r, c), rows.at(r).at(c));
}

QStringList TestTableView::column(TableView* view, int col) const
{
    QStringList texts;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        texts << view->model()->index(r, col).data().toString();
    return texts;
}

void TestTableView::sortingFollowsColumnType_data()
{
    QTest::addColumn<QString>("dbmoney");
    QTest::addColumn<QString>("dbdate");
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    // With this value the comma is the decimal sign, so 1.000,00 reads as one thousand and comes
    // after 999,99, which a comparison of texts would reverse.
    const QString de = QStringLiteral("EUR,");
    const QString dmy = QStringLiteral("DMY4.");
    // An empty amount sorts like zero: first here, but after -2.50 in the row with point decimals
    // below.
    QTest::newRow("decimal with thousands") << de << dmy << "DECIMAL(8,2)" << QStringList{"1.000,00", "999,99", ""}
                                            << QStringList{"", "999,99", "1.000,00"};
    // As texts 01.01.2020 would come before 31.12.2019; by date it comes after, and the empty cell
    // before both.
    QTest::newRow("dates, empty first") << de << dmy << "DATE" << QStringList{"01.01.2020", "", "31.12.2019"}
                                        << QStringList{"", "31.12.2019", "01.01.2020"};
    // Text order would give 10, 100, 9.
    QTest::newRow("integers as numbers") << de << dmy << "INTEGER" << QStringList{"10", "9", "100"}
                                         << QStringList{"9", "10", "100"};
    QTest::newRow("text without case") << de << dmy << "CHAR(5)" << QStringList{"b", "A", "c"}
                                       << QStringList{"A", "b", "c"};
    // The same columns where the program shows "." decimals and month-first dates.
    QTest::newRow("decimal, point decimals") << "$." << "MDY4/" << "DECIMAL(8,2)"
                                             << QStringList{"1,000.00", "999.99", "", "-2.50"}
                                             << QStringList{"-2.50", "", "999.99", "1,000.00"};
    QTest::newRow("money, point decimals") << "$." << "MDY4/" << "MONEY(8,2)" << QStringList{"10.5", "9.75"}
                                           << QStringList{"9.75", "10.5"};
    // 02/15/2019 is a date only when the month comes first; it sorts ahead of 12/31/2019, and both
    // ahead of 01/01/2020.
    QTest::newRow("dates month first") << "$." << "MDY4/" << "DATE"
                                       << QStringList{"01/01/2020", "", "12/31/2019", "02/15/2019"}
                                       << QStringList{"", "02/15/2019", "12/31/2019", "01/01/2020"};
}

void TestTableView::sortingFollowsColumnType()
{
    QFETCH(QString, dbmoney);
    QFETCH(QString, dbdate);
    QFETCH(QString, sqlType);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    m_environment->setEnv(QStringLiteral("DBMONEY"), dbmoney);
    m_environment->setEnv(QStringLiteral("DBDATE"), dbdate);
    TableView* view = build(::column(QStringLiteral("c"), sqlType, QStringLiteral("C")));
    QList<QStringList> rows;
    for (const QString& cell : cells)
        rows << QStringList{cell};
    fill(view, rows);
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(column(view, 0), ascending);
    view->sortByColumn(0, Qt::DescendingOrder);
    // The reversed list serves for descending because no two cells of one data row compare equal.
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(column(view, 0), ascending);
}

void TestTableView::manyRowsSortByTheirKeys_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::newRow("text") << "CHAR(30)";
    QTest::newRow("decimal") << "DECIMAL(12,2)";
    QTest::newRow("integer") << "INTEGER";
    QTest::newRow("date") << "DATE";
}

// Hundreds of rows with many equal keys sort as their keys say, equal keys in the program's order,
// after the user's sort, after a change of one row and after the program replaced every row.
void TestTableView::manyRowsSortByTheirKeys()
{
    QFETCH(QString, sqlType);
    m_environment->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("EUR,"));
    m_environment->setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
    TableView* view = build(::column(QStringLiteral("c"), sqlType, QStringLiteral("C")));
    const Nwt::ValueFormat format = m_environment->valueFormat();
    // A fixed seed gives the same rows in every run, so a failure can be repeated.
    QRandomGenerator random(11);
    // Texts that agree in their first twelve characters or differ in case only, and some beyond
    // Latin-1; the key of a text is its lower case.
    const QStringList words { "Musterfirma GmbH Berlin", "Musterfirma GmbH Bremen", "musterfirma gmbh", "Müller",
        "MÜLLER", QString::fromUtf8("Łódź"), "abcdefghijkl", "abcdefghijklm", "abcdefghijk", "zebra", "a", "A", "" };
    const auto value = [&]() -> QString {
        if (sqlType.startsWith(QLatin1String("CHAR")))
            return words.at(random.bounded(int(words.size())));
        if (sqlType == QLatin1String("DATE")) {
            const int pick = random.bounded(40);
            // Pick 0 is the empty date. The other 39 picks give year, month and day from one
            // number, with the day never above 28, so each date is valid; with 600 rows to fill
            // from so few values, equal keys are bound to occur.
            return pick == 0 ? QString() : QDate(2019 + pick % 3, 1 + pick % 12, 1 + pick % 28).toString("dd.MM.yyyy");
        }
        // The upper bound is left out, so there are a hundred numbers from -50 to 49 for 600 rows.
        // As a decimal, -50 becomes -1275.00.
        const int number = random.bounded(-50, 50);
        return sqlType == QLatin1String("INTEGER") ? QString::number(number * 100)
                                                   : QString::number(number * 25.5, 'f', 2);
    };
    // The sort key, worked out here without the table's help. Each type uses one half of the pair
    // and leaves the other the same for all rows. An empty date gets -1e9, below the day number of
    // every date made above, so it sorts first.
    const auto key = [&](const QString& sent) -> std::pair<double, QString> {
        if (sqlType.startsWith(QLatin1String("CHAR")))
            return { 0, sent.toLower() };
        if (sqlType == QLatin1String("DATE"))
            return { sent.isEmpty() ? -1e9 : double(QDate::fromString(sent, "dd.MM.yyyy").toJulianDay()), QString() };
        return { sent.toDouble(), QString() };
    };
    const int rows = 600;
    QStringList sent;
    for (int r = 0; r < rows; ++r)
        sent << value();
    view->setArrCount(rows);
    for (int r = 0; r < rows; ++r)
        view->setRowTexts(r, QStringList { sent.at(r) }, format);
    // Row changes are announced from the event loop, so the queue has to run before the view is
    // read.
    QCoreApplication::processEvents();
    // The program's rows in the order their keys give, equal keys as the program sent them.
    const auto expected = [&](Qt::SortOrder order) {
        QList<int> byKey;
        for (int r = 0; r < rows; ++r)
            byKey << r;
        std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) {
            // Swapping the operands for descending, instead of reversing an ascending result,
            // keeps equal keys in the program's order there too.
            return order == Qt::AscendingOrder ? key(sent.at(a)) < key(sent.at(b)) : key(sent.at(b)) < key(sent.at(a));
        });
        QStringList shown;
        // Read from the source model, since byKey holds program rows and the view shows formatted
        // texts.
        for (int r : std::as_const(byKey))
            shown << view->tableModel()->text(r, 0);
        return shown;
    };
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(column(view, 0), expected(Qt::AscendingOrder));
    view->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(column(view, 0), expected(Qt::DescendingOrder));

    // One row changes while the sort is on: the view has to put it in its new place without being
    // sorted again.
    sent[7] = value();
    view->setRowTexts(7, QStringList { sent.at(7) }, format);
    QCoreApplication::processEvents();
    QCOMPARE(column(view, 0), expected(Qt::DescendingOrder));

    // All rows are replaced before the event loop runs, so the changes reach the view together.
    for (int r = 0; r < rows; ++r) {
        sent[r] = value();
        view->setRowTexts(r, QStringList { sent.at(r) }, format);
    }
    QCoreApplication::processEvents();
    QCOMPARE(column(view, 0), expected(Qt::DescendingOrder));
}

void TestTableView::sortOrderIsSavedAndAnnounced()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("b"), QStringLiteral("INTEGER"), QStringLiteral("B")));
    fill(view, {{"x", "2"}, {"y", "1"}});
    QSignalSpy events(view, &TableView::fieldEvent);
    // Not yet part of an interaction: nothing is stored, the program is not told.
    view->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(events.count(), 0);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortIndicator")), QString());

    // From here the table is on screen and enabled, and a sort counts as the user's.
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    view->setEnabled(true);
    view->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortIndicator")), QStringLiteral("DESC"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortLogicalIndex")), QStringLiteral("1"));
    QCOMPARE(events.count(), 1);
    const auto event = events.first().first().value<Fgl::Event>();
    QCOMPARE(event.type, int(Fgl::KEY_EVENT));
    QCOMPARE(event.attribute, QStringLiteral("3028"));
    QCOMPARE(column(view, 1), (QStringList{"2", "1"}));

    // A click on the other header sorts ascending by that column.
    QTest::mouseClick(view->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      QPoint(view->horizontalHeader()->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortIndicator")), QStringLiteral("ASC"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortLogicalIndex")), QStringLiteral("0"));
    QCOMPARE(events.count(), 2);
}

void TestTableView::savedSortOrderIsRestored()
{
    // Written before the table is built, because build() is what puts the saved indicator on the
    // header.
    Nwt::writeSetting(group, QStringLiteral("sortIndicator"), QStringLiteral("DESC"));
    Nwt::writeSetting(group, QStringLiteral("sortLogicalIndex"), QStringLiteral("0"));
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("INTEGER"), QStringLiteral("A")));
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    fill(view, {{"1"}, {"3"}, {"2"}});
    m_form->show();
    // Shown and enabled, the state in which a sort by the user would be announced; that gives the
    // count of 0 below its meaning.
    view->setEnabled(true);
    QSignalSpy events(view, &TableView::fieldEvent);
    view->restoreSortOrder();
    QCOMPARE(column(view, 0), (QStringList{"3", "2", "1"}));
    // Restoring is no change of the user's: the program is not told.
    QCOMPARE(events.count(), 0);
}

void TestTableView::headerMenuHidesAndShowsColumns()
{
    TableView* view = build(::column(QStringLiteral("art"), QStringLiteral("CHAR(5)"), QStringLiteral("Artikel"))
                            + ::column(QStringLiteral("preis"), QStringLiteral("DECIMAL(8,2)"), QStringLiteral("Preis")));
    // The caller owns the menu, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(view->createHeaderMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"Artikel", "Preis", "", "Reset the width of all columns", "", "Reset order"}));
    // The entries come in column order, so index 1 is Preis.
    QAction* preis = menu->actions().at(1);
    QVERIFY(preis->isChecked());

    preis->trigger();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/preis/hideColumn")), QStringLiteral("1"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/preis/columnId")), QStringLiteral("1"));
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(!Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
    // Built anew instead of reusing the first menu, so the check mark has to come from the table's
    // state.
    std::unique_ptr<QMenu> again(view->createHeaderMenu(nullptr));
    QVERIFY(!again->actions().at(1)->isChecked());

    again->actions().at(1)->trigger();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/preis/hideColumn")), QStringLiteral("0"));
    QVERIFY(!view->isColumnHidden(1));
}

void TestTableView::columnWidthsAreRememberedAndReset()
{
    TableView* view = build(::column(QStringLiteral("art"), QStringLiteral("CHAR(5)"), QStringLiteral("Artikel")));
    const int natural = view->horizontalHeader()->sectionSize(0);
    // While the form is being built nothing the user did is stored.
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString());
    view->setEnabled(true);
    view->horizontalHeader()->resizeSection(0, natural + 40);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString::number(natural + 40));

    // The reset removes the kept width and also resizes the section; that resize must not be kept
    // as a new width.
    view->resetSettings();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString());
    QCOMPARE(view->horizontalHeader()->sectionSize(0), natural);
}

void TestTableView::resetOrderGoesBackToTheFormsOrder()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("b"), QStringLiteral("CHAR(5)"), QStringLiteral("B")));
    // Moving a column stores the header state, although this test neither shows nor enables the
    // table.
    view->horizontalHeader()->moveSection(0, 1);
    QVERIFY(!Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
    QCOMPARE(view->horizontalHeader()->visualIndex(0), 1);
    view->oldSectionOrder();
    QCOMPARE(view->horizontalHeader()->visualIndex(0), 0);
    QVERIFY(Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
}

void TestTableView::clipboardCopies()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(9)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("b"), QStringLiteral("CHAR(9)"), QStringLiteral("B")));
    fill(view, {{"x1", "say \"hi\""}, {"x2", "y2"}});
    view->tableModel()->setData(view->tableModel()->index(1, 1), QStringLiteral("zwei\nZeilen"));
    // The current cell is x2: copyColumn() and copyCell() go by it, while copyRow() goes by the
    // selection made further down.
    view->setCurrentIndex(view->model()->index(1, 0));
    QClipboard* clipboard = QGuiApplication::clipboard();

    view->copyTable();
    // Copying the whole table drops quotes and line breaks inside a cell, so that each row stays
    // on one line; copyRow() below keeps the quotes. Each cell ends in a tab, the last one too.
    QCOMPARE(clipboard->text(), QStringLiteral("A\tB\t\nx1\tsay hi\t\nx2\tzweiZeilen\t\n"));
    view->copyColumn();
    QCOMPARE(clipboard->text(), QStringLiteral("x1\nx2\n"));
    view->copyCell();
    QCOMPARE(clipboard->text(), QStringLiteral("x2"));
    view->selectRow(0);
    view->copyRow();
    QCOMPARE(clipboard->text(), QStringLiteral("x1\tsay \"hi\"\t"));
}

void TestTableView::arrayLineMovesTheCurrentCell()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                                    + ::column(QStringLiteral("b"), QStringLiteral("CHAR(5)"), QStringLiteral("B")),
                            5);
    // Starts in column 1 to tell the two calls apart: setArrLine() keeps the column, setScrLine()
    // goes back to column 0.
    view->setCurrentIndex(view->model()->index(0, 1));
    view->setArrLine(3);
    QCOMPARE(view->currentIndex().row(), 3);
    QCOMPARE(view->currentIndex().column(), 1);
    view->setScrLine(0);
    QCOMPARE(view->currentIndex().row(), 3);
    QCOMPARE(view->currentIndex().column(), 0);
    // Lines that do not exist leave the cell where it is.
    view->setArrLine(9);
    view->setScrLine(7);
    QCOMPARE(view->currentIndex(), view->model()->index(3, 0));
}

void TestTableView::cellEditorKeepsTheCursorInTheCell()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(9)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("b"), QStringLiteral("CHAR(9)"), QStringLiteral("B")));
    fill(view, {{"abc", "x"}});
    view->setInputEnabled(true);
    view->setEnabled(true);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QModelIndex cell = view->model()->index(0, 0);
    view->setCurrentIndex(cell);
    view->edit(cell);
    auto* editor = qobject_cast<LineEdit*>(view->openEditor());
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("abc"));
    QSignalSpy previous(view, &TableView::previousFieldChosen);

    // In an item view an arrow key can go to the neighbouring cell; here it only moves the text
    // cursor, from 2 to 1 to 0, where a further Left changes nothing.
    editor->setCursorPosition(2);
    QTest::keyClick(editor, Qt::Key_Left);
    QCOMPARE(editor->cursorPosition(), 1);
    QTest::keyClick(editor, Qt::Key_Left);
    QTest::keyClick(editor, Qt::Key_Left); // at the start: stays in the cell
    QCOMPARE(editor->cursorPosition(), 0);
    QTest::keyClick(editor, Qt::Key_Right);
    QCOMPARE(editor->cursorPosition(), 1);
    QCOMPARE(view->currentIndex(), cell);

    // Losing the focus to a click elsewhere keeps the editor open; Backtab asks for the field before.
    QFocusEvent clickedAway(QEvent::FocusOut, Qt::MouseFocusReason);
    // Sent directly, so the editor sees a loss of focus by mouse without any other widget taking
    // it.
    QApplication::sendEvent(editor, &clickedAway);
    QCOMPARE(view->openEditor(), editor);
    QVERIFY(editor->isVisible());
    // The view still counts the same widget as the cell's editor.
    QCOMPARE(view->indexWidget(cell), editor);
    QTest::keyClick(editor, Qt::Key_Backtab);
    QCOMPARE(previous.count(), 1);
}

void TestTableView::backgroundColourFillsCellsWithValues()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(9)"), QStringLiteral("A")));
    fill(view, {{"voll"}, {""}});
    auto* delegate = qobject_cast<FieldEditorDelegate*>(view->itemDelegateForColumn(0));
    QVERIFY(delegate);
    // The name stands for the softer tone checked below, not for Qt's own yellow of 255, 255, 0.
    delegate->setBackgroundColour(QStringLiteral("yellow"));
    // The highlight of a selected cell could otherwise cover the colour that is measured.
    view->setSelectionMode(QAbstractItemView::NoSelection);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QImage picture = view->viewport()->grab().toImage();
    const QRect filled = view->visualRect(view->model()->index(0, 0));
    const QRect empty = view->visualRect(view->model()->index(1, 0));
    const QColor yellow(255, 236, 139);
    // Two pixels in from the right edge at half height, clear of the short text on the left.
    QCOMPARE(picture.pixelColor(filled.right() - 2, filled.center().y()), yellow);
    QVERIFY(picture.pixelColor(empty.right() - 2, empty.center().y()) != yellow);
}

// An INPUT ARRAY of two columns "art" and "menge" with the program's rows and maximum size.
TableView* TestTableView::inputArray(int rows, int maxArrSize)
{
    TableView* view = build(::column(QStringLiteral("art"), QStringLiteral("CHAR(9)"), QStringLiteral("Art"))
                                    + ::column(QStringLiteral("menge"), QStringLiteral("INTEGER"), QStringLiteral("Menge")),
                            1);
    // The record is added before the options, so that ARRCOUNT finds the table: with rows at 3 the
    // model has three rows, though the definition asks for a page of 1.
    m_form->context = std::make_unique<Context>(Context::InputArray);
    m_form->context->addScreenRecord(view, true);
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), rows);
    // The upper limit for new rows, both for insertRow() and for moving onto the last row.
    m_form->context->setOption(QStringLiteral("MAXARRSIZE"), maxArrSize);
    return view;
}

void TestTableView::movingOntoTheLastRowOpensAnother_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maxArrSize");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("rowsAfter");
    // Row 2 is the last of three, so arriving there opens a fourth.
    QTest::newRow("last of three rows") << 3 << 10 << 2 << 4;
    QTest::newRow("a middle row") << 3 << 10 << 1 << 3;
    // Row 0 is the last row as well here, yet nothing opens and the array keeps its one row.
    QTest::newRow("the first row of a one-row array") << 1 << 10 << 0 << 1;
    // The last row again, but the array is full with 3 of 3.
    QTest::newRow("at the maximum size") << 3 << 3 << 2 << 3;
}

void TestTableView::movingOntoTheLastRowOpensAnother()
{
    QFETCH(int, rows);
    QFETCH(int, maxArrSize);
    QFETCH(int, moveTo);
    QFETCH(int, rowsAfter);
    TableView* view = inputArray(rows, maxArrSize);
    QCOMPARE(view->model()->rowCount(), rows);
    view->setCurrentIndex(view->model()->index(moveTo, 0));
    QCOMPARE(view->model()->rowCount(), rowsAfter);
}

void TestTableView::rowAndFieldEventsAreQueuedJoined()
{
    TableView* view = inputArray(3, 10);
    // Registered only now, with the statement already begun, so its start raises none of them.
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("11"));
    m_form->registerEvent(Fgl::AFTER_ROW_EVENT, QStringLiteral("12"));
    m_form->registerEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("13"), QStringLiteral("menge"));
    m_form->registerEvent(Fgl::AFTER_FIELD_EVENT, QStringLiteral("14"), QStringLiteral("menge"));
    QSignalSpy queued(view, &TableView::addToQueue);
    // Gives the ids queued since the last call and clears the spy, so each check sees the events
    // of one move.
    auto ids = [&queued] {
        QStringList result;
        for (const QList<QVariant>& args : std::as_const(queued))
            result << args.first().value<Fgl::Event>().id;
        queued.clear();
        return result;
    };

    // The statement began in the first row's first column ("art").
    view->setCurrentField(1, 2); // along the row into "menge"
    // setCurrentField() counts from 1, so column 2 is menge and the move into it raises its BEFORE
    // FIELD.
    QCOMPARE(ids(), QStringList{"13"});
    view->setCurrentField(1, 1); // back to "art": the program asked for nothing there
    QCOMPARE(ids(), QStringList{"14"});
    view->setCurrentField(2, 2); // down a row, into "menge"
    // AFTER ROW goes alone, while BEFORE ROW and the BEFORE FIELD that follows it are joined with
    // a comma into one entry: two entries for three events. Leaving art adds nothing, as no event
    // is registered for it.
    QCOMPARE(ids(), (QStringList{"12", "11,13"}));
    // Without after-events the context follows the row at once.
    view->setCurrentField(2, 1);
    QCOMPARE(ids(), QStringList{"14"});
    m_form->registered.clear();
    view->setCurrentField(3, 1);
    QCOMPARE(ids(), QStringList());
    // The options count from 0, so the third row gives 2.
    QCOMPARE(m_form->context->option(QStringLiteral("ARRLINE")), 2);
    QCOMPARE(m_form->context->option(QStringLiteral("SCRLINE")), 2);
}

void TestTableView::insertAndDeleteRows()
{
    TableView* view = inputArray(3, 10);
    fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("21"));
    m_form->registerEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("22"), QStringLiteral("art"));
    // The cursor goes to b before the spy is made, so the events of this move are not counted.
    view->setCurrentField(2, 1);
    QSignalSpy queued(view, &TableView::addToQueue);

    view->insertRow();
    // The new row comes before the current one, not after it. Only the first four rows are
    // compared, which leaves open whether the table holds more.
    QCOMPARE(column(view, 0).mid(0, 4), (QStringList{"a", "", "b", "c"}));
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 4);
    QCOMPARE(queued.count(), 1);
    // The cursor now stands in a row that is new to the program, so BEFORE ROW and BEFORE FIELD
    // are both due and go as one entry.
    QCOMPARE(queued.first().first().value<Fgl::Event>().id, QStringLiteral("21,22"));

    queued.clear();
    view->setCurrentField(3, 1); // on "b"
    // Drops the events of the move onto b, so the count below belongs to the deletion alone.
    queued.clear();
    view->deleteRow();
    QCOMPARE(column(view, 0).mid(0, 3), (QStringList{"a", "", "c"}));
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 3);
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.first().first().value<Fgl::Event>().id, QStringLiteral("21"));
    // The cursor goes up from row 2 to row 1, although c has moved up into row 2.
    QCOMPARE(view->currentIndex().row(), 1);

    // Without a current cell neither does anything.
    view->setCurrentField(0, 0);
    view->deleteRow();
    view->insertRow();
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 3);
}

void TestTableView::insertBeyondTheMaximumIsRefused()
{
    TableView* view = inputArray(3, 3);
    view->setCurrentField(1, 1);
    const int rows = view->model()->rowCount();
    // ARRCOUNT already equals MAXARRSIZE, so the insert changes neither the table nor the context
    // and hands one message to the form.
    view->insertRow();
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 3);
    QCOMPARE(m_form->errors, QStringList{"Max rows reached. Insert row failed."});
}

void TestTableView::doubleClickAccepts()
{
    TableView* view = inputArray(2, 10);
    QSignalSpy next(view, &TableView::nextFieldChosen);
    QSignalSpy events(view, &TableView::fieldEvent);
    // accept() goes by the mode: during input it chooses the next field and marks the row as
    // entered; without input, further down, it sends a field event with the attribute accept
    // instead.
    view->accept();
    QCOMPARE(next.count(), 1);
    QVERIFY(view->rowEntered());
    view->setInputEnabled(false);
    view->accept();
    QCOMPARE(events.count(), 1);
    QCOMPARE(events.first().first().value<Fgl::Event>().attribute, QStringLiteral("accept"));
}

void TestTableView::typedAheadKeysReachTheEditor()
{
    TableView* view = inputArray(2, 10);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    view->setCurrentField(1, 1);
    view->edit(view->model()->index(0, 0));
    auto* editor = qobject_cast<LineEdit*>(view->openEditor());
    QVERIFY(editor);
    // Emptied, so the text found after playkey() is the played key alone.
    editor->clear();
    // Made by hand and sent to no widget: playkey() itself has to bring it to the open editor.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    view->playkey(&typed);
    QCOMPARE(editor->text(), QStringLiteral("x"));
}

void TestTableView::buttonFieldTextReachesTheCellAtOnce()
{
    TableView* view = build(QStringLiteral("<Column colName=\"kd\" name=\"t.kd\" fieldId=\"0\" sqlType=\"CHAR(9)\" text=\"Kunde\">"
                                           "<ButtonEdit width=\"8\" image=\"vor\"/></Column>"),
                            2);
    m_form->context = std::make_unique<Context>(Context::InputArray);
    m_form->context->addScreenRecord(view, true);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    view->edit(view->model()->index(0, 0));
    auto* editor = qobject_cast<LineEdit*>(view->openEditor());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("47"));
    // Read while the editor is still open: the typed text is in the model without the cell being
    // left. The cursor after the second character shows that writing it there did not reset the
    // editor.
    QCOMPARE(view->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("47"));
    QCOMPARE(editor->cursorPosition(), 2);
}

// A program's rows in a table the user sorted during a DISPLAY ARRAY: the INPUT ARRAY that follows
// on the same table inserts, deletes and writes the program's rows, not the rows that happen to
// stand at the same place in the sorted view.
void TestTableView::sortedDisplayThenInputReachesTheProgramsRows_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("programRowsAfter");
    // Program rows: c, a, b; sorted ascending the view shows a, b, c; the cursor is on "b"
    // (program row 3, view row 2).
    QTest::newRow("delete") << "delete" << QStringList{"c", "a"};
    // The empty row goes in before program row 3; taking the view's row number instead would give
    // c, empty, a, b.
    QTest::newRow("insert") << "insert" << QStringList{"c", "a", "", "b"};
    // setText() counts the program's rows, so row 0 is c, although the view shows a there.
    QTest::newRow("set text of program row 1") << "settext" << QStringList{"x", "a", "b"};
}

void TestTableView::sortedDisplayThenInputReachesTheProgramsRows()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, programRowsAfter);
    TableView* view = build(::column(QStringLiteral("art"), QStringLiteral("CHAR(9)"), QStringLiteral("Art")), 1);
    m_form->context = std::make_unique<Context>(Context::DisplayArray);
    m_form->context->addScreenRecord(view, false);
    fill(view, {{"c"}, {"a"}, {"b"}});
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), 3);
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(column(view, 0), (QStringList{"a", "b", "c"}));

    // The new context takes over the same table, which still has its rows and the order the user
    // sorted them in.
    m_form->context = std::make_unique<Context>(Context::InputArray);
    m_form->context->addScreenRecord(view, true);
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), 3);
    // Room for exactly one more row, so that the insert is not refused.
    m_form->context->setOption(QStringLiteral("MAXARRSIZE"), 3 + 1);
    view->setCurrentIndex(view->model()->index(1, 0)); // "b" in the view
    // The sort outlives the change of statement: view row 1 is program row 2, both counted from 0.
    // The operations below must use the second number.
    QCOMPARE(view->currentModelIndex().row(), 2);
    if (operation == QLatin1String("delete"))
        view->deleteRow();
    else if (operation == QLatin1String("insert"))
        view->insertRow();
    else
        view->setText(QStringLiteral("x"), 0, 0);
    QStringList programRows;
    for (int r = 0; r < view->tableModel()->rowCount(); ++r)
        programRows << view->tableModel()->text(r, 0);
    // Rows after the expected ones are left out of the comparison.
    QCOMPARE(programRows.mid(0, programRowsAfter.size()), programRowsAfter);
    // The reply's rows are the program's rows too.
    QCOMPARE(m_form->context->getScreenRecordValues(0).value(0), programRowsAfter.value(0));
}

void TestTableView::headerPressInInputKeepsTheCurrentCell()
{
    TableView* view = inputArray(3, 10);
    m_form->registerEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("13"), QStringLiteral("art"));
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("11"));
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    // Far from the header pressed below: a move into art would show both in the current cell and
    // in the queue.
    view->setCurrentField(3, 2);
    QSignalSpy queued(view, &TableView::addToQueue);
    QHeaderView* header = view->horizontalHeader();
    const QPoint onArt(header->sectionViewportPosition(0) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, onArt);
    // Row 3, column 2 of setCurrentField(), counted from 0: the cell has not moved.
    QCOMPARE(view->currentIndex(), view->model()->index(2, 1));
    QCOMPARE(queued.count(), 0);
}

void TestTableView::modelAnswersFromColumnDescriptions()
{
    // A model on its own, without a view, a delegate or a field widget anywhere.
    TableModel model(2, 3);
    TableColumn amount;
    amount.lineEdit = true;
    // Code 5 is what a DECIMAL column gets, as the check on the built table below shows; it sets
    // the cell to the right, while code 0 leaves it on the left.
    amount.sqlTypeCode = 5;
    amount.header = QStringLiteral("Betrag");
    amount.colName = QStringLiteral("betrag");
    TableColumn name;
    name.lineEdit = true;
    name.sqlTypeCode = 0;
    name.header = QStringLiteral("Name");
    TableColumn picture; // a column whose field is not a line edit keeps the default alignment
    model.setColumn(0, amount);
    model.setColumn(1, name);
    model.setColumn(2, picture);
    // Written with a blank at each end; data() gives the text back without them.
    model.setData(model.index(0, 0), QStringLiteral(" 12,50 "));
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Betrag"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QVERIFY(!model.headerData(2, Qt::Horizontal).isValid());
    QCOMPARE(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignLeft | Qt::AlignVCenter);
    QVERIFY(!model.data(model.index(0, 2), Qt::TextAlignmentRole).isValid());
    QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("12,50"));
    QCOMPARE(model.columnName(0), QStringLiteral("betrag"));

    // The form builds the same descriptions from its definition.
    TableView* view = build(::column(QStringLiteral("n"), QStringLiteral("DECIMAL(8,2)"), QStringLiteral("Summe")));
    QCOMPARE(view->tableModel()->column(0).sqlTypeCode, 5);
    QCOMPARE(view->tableModel()->column(0).fieldName, QStringLiteral("t.n"));
    QCOMPARE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Summe"));
}

void TestTableView::modelsPassTheModelTester()
{
    m_environment->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("EUR,"));
    m_environment->setEnv(QStringLiteral("DBDATE"), QStringLiteral("DMY4."));
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("d"), QStringLiteral("DATE"), QStringLiteral("D")));
    // The testers follow the models' signals and check their consistency at each change from here
    // on. Both are watched, because the view's model has to translate the source model's changes
    // into its own order. In this mode a violation fails the test.
    QAbstractItemModelTester sourceTester(view->tableModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    QAbstractItemModelTester proxyTester(view->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const Nwt::ValueFormat format = m_environment->valueFormat();
    view->setArrCount(4);
    view->setRowTexts(0, {"b", "2020-01-01"}, format);
    view->setRowTexts(1, {"a", ""}, format);
    view->setRowTexts(5, {"c", "2019-12-31"}, format); // beyond the rows: appended
    QCoreApplication::processEvents();
    view->sortByColumn(1, Qt::AscendingOrder);
    // Rows come and go while the sort is on, which makes the view's model map its rows anew.
    view->tableModel()->insertRows(1, 2);
    view->tableModel()->removeRows(0, 3);
    view->tableModel()->setData(view->tableModel()->index(0, 0), QStringLiteral("z"));
    view->setArrCount(2);
    // Lets the gathered change notices go out while the testers are still there.
    QCoreApplication::processEvents();
    QCOMPARE(view->tableModel()->rowCount(), 2);
}

void TestTableView::rowTextsAreFormattedAndShared()
{
    m_environment->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("EUR,"));
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(9)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("n"), QStringLiteral("DECIMAL(8,2)"), QStringLiteral("N")));
    QSignalSpy changed(view->tableModel(), &QAbstractItemModel::dataChanged);
    const QStringList values{QStringLiteral("Bürostuhl"), QStringLiteral("199.90")};
    const Nwt::ValueFormat format = m_environment->valueFormat();
    // No setArrCount() comes first: writing to a row beyond the last one adds it.
    for (int r = 0; r < 50; ++r)
        view->setRowTexts(r, values, format);
    QCOMPARE(view->tableModel()->rowCount(), 50);
    // The program sends 199.90 with a point; the model holds it as it is shown, with the comma of
    // DBMONEY.
    QCOMPARE(view->tableModel()->text(49, 1), QStringLiteral("199,90"));
    QCOMPARE(view->tableModel()->text(49, 0), values.at(0));
    // A row that needs no formatting is the program's own row, not a copy of it.
    const Nwt::TextRow asSent(QStringList { QStringLiteral("Stuhl"), QString() });
    view->setRowTexts(50, asSent, format);
    QVERIFY(view->tableModel()->rowTexts(50).sharesDataWith(asSent));
    // Fifty rows written in one go are announced to the views once.
    QCOMPARE(changed.count(), 0);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 1);
}

// Rows held compactly give back the texts they were sent with, whatever their characters, and a
// cell written later changes that cell alone; the reply reads the program's values back.
void TestTableView::rowsKeepTheirTexts_data()
{
    // values is what the program sends, shown what the cells hold and reply what the context gives
    // back to the program: 1.5 is shown as 1,50 and goes back as 1.50.
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("reply");
    QTest::newRow("ascii") << QStringList { "a", "b", "1.5" } << QStringList { "a", "b", "1,50" }
                           << QStringList { "a", "b", "1.50" };
    QTest::newRow("latin-1") << QStringList { QString::fromUtf8("Müller"), QString::fromUtf8("Straße"), "2" }
                             << QStringList { QString::fromUtf8("Müller"), QString::fromUtf8("Straße"), "2,00" }
                             << QStringList { QString::fromUtf8("Müller"), QString::fromUtf8("Straße"), "2.00" };
    QTest::newRow("beyond latin-1") << QStringList { QString::fromUtf8("Łódź"), QString::fromUtf8("5 €"), "" }
                                    << QStringList { QString::fromUtf8("Łódź"), QString::fromUtf8("5 €"), "" }
                                    << QStringList { QString::fromUtf8("Łódź"), QString::fromUtf8("5 €"), "" };
    QTest::newRow("empty cells") << QStringList { "", "x", "" } << QStringList { "", "x", "" }
                                 << QStringList { "", "x", "" };
    // Blanks around a text are not shown, a no-break space neither.
    QTest::newRow("blanks at the edges") << QStringList { "  a ", QString::fromUtf8("\u00a0b\u00a0"), " 3 " }
                                         << QStringList { "a", "b", "3,00" } << QStringList { "a", "b", "3.00" };
    // A row with fewer texts than columns is filled up: the missing cells read as empty and are
    // part of the reply.
    QTest::newRow("a short row") << QStringList { "k" } << QStringList { "k", "", "" } << QStringList { "k", "", "" };
}

void TestTableView::rowsKeepTheirTexts()
{
    QFETCH(QStringList, values);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, reply);
    m_environment->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("EUR,"));
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(10)"), QStringLiteral("A"))
        + ::column(QStringLiteral("b"), QStringLiteral("CHAR(10)"), QStringLiteral("B"))
        + ::column(QStringLiteral("n"), QStringLiteral("DECIMAL(8,2)"), QStringLiteral("N")));
    m_form->context = std::make_unique<Context>(Context::DisplayArray);
    // The context is given the environment too; its getScreenRecordValues() has to turn the shown
    // 1,50 back into 1.50.
    Nwt::setProgramEnvironment(m_form->context.get(), m_environment);
    m_form->context->addScreenRecord(view, false);
    const Nwt::ValueFormat format = m_environment->valueFormat();
    // Rows on both sides of the tested one, so that a text written to the wrong row would be
    // noticed below.
    view->setRowTexts(0, QStringList { "first", "row", "1" }, format);
    view->setRowTexts(1, values, format);
    view->setRowTexts(2, QStringList { "last", "row", "3" }, format);
    TableModel* model = view->tableModel();
    QCOMPARE(model->rowCount(), 3);
    for (int c = 0; c < 3; ++c) {
        QCOMPARE(model->text(1, c), shown.at(c));
        QCOMPARE(model->index(1, c).data().toString(), shown.at(c));
    }
    QCOMPARE(m_form->context->getScreenRecordValues(1), reply);

    // A cell written afterwards, by the program and by an editor: the rest of the row stays.
    view->setText(QStringLiteral("12.5"), 1, 2);
    QCOMPARE(model->text(1, 2), QStringLiteral("12,50"));
    // An editor writes through setData(), the program through setText(); here too the blanks
    // around the text are gone when it is read.
    model->setData(model->index(1, 0), QString::fromUtf8(" Jürgen "));
    QCOMPARE(model->text(1, 0), QString::fromUtf8("Jürgen"));
    QCOMPARE(model->text(1, 1), shown.at(1));
    QCOMPARE(model->text(0, 0), QStringLiteral("first"));
    QCOMPARE(model->text(2, 2), QStringLiteral("3,00"));
    QCOMPARE(m_form->context->getScreenRecordValues(1), (QStringList { QString::fromUtf8("Jürgen"), reply.at(1), "12.50" }));
}

void TestTableView::returnAcceptsADisplayArray()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A")));
    fill(view, {{"x"}, {"y"}});
    view->setEnabled(true);
    QSignalSpy accepted(view, &TableView::accepted);
    // Without input, Return on the table accepts. Once input is enabled the same key no longer
    // raises the signal, so the count stays at 1.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
    view->setInputEnabled(true);
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(accepted.count(), 1);
}

void TestTableView::heldDownKeyReportsTheSettledRowOnce()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A")), 5);
    m_form->context = std::make_unique<Context>(Context::DisplayArray);
    m_form->context->addScreenRecord(view, false);
    // Makes a hundred rows out of the page of 5, enough for the 21 steps down.
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), 100);
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("21"));
    view->setEnabled(true);
    // The start row is set before the spy is made, so its own report is not counted.
    view->setCurrentIndex(view->model()->index(0, 0));
    QSignalSpy queued(view, &TableView::addToQueue);
    // A first press after a pause reports its row at once.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(queued.count(), 1);
    // Then the key is held: twenty presses 30 ms apart report nothing while they come.
    for (int i = 0; i < 20; ++i) {
        // Well below the half second of quiet after which a row is reported, so each press comes
        // before the wait has run out.
        QTest::qWait(30);
        QTest::keyClick(view, Qt::Key_Down);
    }
    QCOMPARE(queued.count(), 1);
    QCOMPARE(view->currentIndex().row(), 21);
    // The context follows the rows all the same, so a reply carries the right lines.
    QCOMPARE(m_form->context->option(QStringLiteral("ARRLINE")), 21);
    // Half a second after the last press the settled row is reported, once.
    QTRY_COMPARE_WITH_TIMEOUT(queued.count(), 2, 2000);
    // Waits longer than that half second once more, to show that no further report follows.
    QTest::qWait(700);
    QCOMPARE(queued.count(), 2);
}

void TestTableView::inputArrayKeysMoveBetweenCells()
{
    TableView* view = inputArray(2, 10);
    fill(view, {{"a", "1"}, {"b", "2"}});
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    view->setCurrentField(1, 1);
    view->edit(view->currentIndex());
    struct Step {
        Qt::Key key;
        int row;
        int column;
    };
    // Each step goes on from the cell the one before reached, starting at row 0, column 0. The
    // second Tab leaves the last column for the first one of the next row, Return goes one cell to
    // the right, and Up and Down keep the column.
    const QList<Step> steps{{Qt::Key_Tab, 0, 1}, {Qt::Key_Tab, 1, 0}, {Qt::Key_Return, 1, 1},
                            {Qt::Key_Up, 0, 1},  {Qt::Key_Down, 1, 1}, {Qt::Key_Backtab, 1, 1}};
    for (const Step& step : steps) {
        // Fetched anew at each step, since a move can put another editor in place; a null here
        // means the move left no cell open.
        QWidget* editor = view->openEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, step.key);
        // The row and column given for this step are not compared; it stands last, so no later
        // step depends on it.
        if (step.key == Qt::Key_Backtab)
            continue; // asks the form for the field before; the table stays
        QCOMPARE(view->currentIndex(), view->model()->index(step.row, step.column));
    }
}

// SETARRLINE and SETSCRLINE come from the program: its own move raises no AFTER ROW or BEFORE ROW
// back to it, while the context follows the line.
void TestTableView::programMovesRaiseNoRowEvents()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                                + ::column(QStringLiteral("b"), QStringLiteral("CHAR(5)"), QStringLiteral("B")),
        5);
    m_form->context = std::make_unique<Context>(Context::DisplayArray);
    m_form->context->addScreenRecord(view, false);
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), 5);
    m_form->registerEvent(Fgl::AFTER_ROW_EVENT, QStringLiteral("61"));
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("62"));
    QSignalSpy queued(view, &TableView::addToQueue);
    view->setArrLine(2);
    view->setScrLine(1);
    QCOMPARE(queued.count(), 0);
    QCOMPARE(view->currentIndex().row(), 2);
    QCOMPARE(m_form->context->option(QStringLiteral("ARRLINE")), 2);
    // The user's move afterwards is reported as before.
    QTest::keyClick(view, Qt::Key_Down);
    // AFTER ROW for the row left and BEFORE ROW for the one reached, queued as two entries.
    QCOMPARE(queued.count(), 2);
}

QTEST_MAIN(TestTableView)
#include "test_tableview.moc"
