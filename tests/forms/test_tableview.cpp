// The screen-array table on its own: sorting by the column's type, the column settings the user
// changes through the header (kept per form), the clipboard copies and the array counters.
#include "common/settings.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// A form window as far as its tables ask it: registered events matched by type and, for field
// events, by column name; the running statement's context; the error line.
class TableForm : public QWidget, public TableOwner {
public:
    QList<Fgl::Event> registered;
    std::unique_ptr<Context> context;
    QStringList errors;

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

    void registerEvent(int type, const QString& id, const QString& attribute = QString())
    {
        Fgl::Event e;
        e.type = type;
        e.id = id;
        e.attribute = attribute;
        registered << e;
    }
};

class TestTableView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void sortingFollowsColumnType_data();
    void sortingFollowsColumnType();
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

private:
    TableView* build(const QString& columns, int pageSize = 3);
    void fill(TableView* view, const QList<QStringList>& rows);
    QStringList column(TableView* view, int col) const;
    QTemporaryDir m_settings;
    TableView* inputArray(int rows, int maxArrSize);
    std::unique_ptr<TableForm> m_form;
};

namespace {
const QString group = QStringLiteral("w_tab");

QString column(const QString& name, const QString& sqlType, const QString& text = QString())
{
    return QStringLiteral("<Column colName=\"%1\" name=\"t.%1\" fieldId=\"0\" sqlType=\"%2\" text=\"%3\"><Edit width=\"8\"/></Column>")
            .arg(name, sqlType, text);
}
} // namespace

void TestTableView::initTestCase()
{
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
}

void TestTableView::init()
{
    QFile::remove(Nwt::settingsFilePath());
    m_form = std::make_unique<TableForm>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    m_form->setProperty("windowId", group);
    new QVBoxLayout(m_form.get());
}

void TestTableView::cleanup()
{
    m_form.reset();
}

TableView* TestTableView::build(const QString& columns, int pageSize)
{
    QDomDocument doc;
    doc.setContent(QStringLiteral("<Form><VBox><Table tabName=\"t\" pageSize=\"%1\">%2</Table></VBox></Form>")
                           .arg(pageSize)
                           .arg(columns));
    auto* parser = new XmlParser(m_form.get());
    parser->parseForm(doc);
    m_form->layout()->addWidget(parser);
    return parser->findChild<TableView*>(QStringLiteral("t"));
}

void TestTableView::fill(TableView* view, const QList<QStringList>& rows)
{
    view->setArrCount(int(rows.size()));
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
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::newRow("decimal with thousands") << "DECIMAL(8,2)" << QStringList{"1.000,00", "999,99", ""}
                                            << QStringList{"", "999,99", "1.000,00"};
    QTest::newRow("dates, empty first") << "DATE" << QStringList{"01.01.2020", "", "31.12.2019"}
                                        << QStringList{"", "31.12.2019", "01.01.2020"};
    QTest::newRow("integers as numbers") << "INTEGER" << QStringList{"10", "9", "100"} << QStringList{"9", "10", "100"};
    QTest::newRow("text without case") << "CHAR(5)" << QStringList{"b", "A", "c"} << QStringList{"A", "b", "c"};
}

void TestTableView::sortingFollowsColumnType()
{
    QFETCH(QString, sqlType);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    TableView* view = build(::column(QStringLiteral("c"), sqlType, QStringLiteral("C")));
    QList<QStringList> rows;
    for (const QString& cell : cells)
        rows << QStringList{cell};
    fill(view, rows);
    view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(column(view, 0), ascending);
    view->sortByColumn(0, Qt::DescendingOrder);
    std::reverse(ascending.begin(), ascending.end());
    QCOMPARE(column(view, 0), ascending);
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
    Nwt::writeSetting(group, QStringLiteral("sortIndicator"), QStringLiteral("DESC"));
    Nwt::writeSetting(group, QStringLiteral("sortLogicalIndex"), QStringLiteral("0"));
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("INTEGER"), QStringLiteral("A")));
    QCOMPARE(view->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    fill(view, {{"1"}, {"3"}, {"2"}});
    m_form->show();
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
    std::unique_ptr<QMenu> menu(view->createHeaderMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    QCOMPARE(titles, (QStringList{"Artikel", "Preis", "", "Reset the width of all columns", "", "Reset order"}));
    QAction* preis = menu->actions().at(1);
    QVERIFY(preis->isChecked());

    preis->trigger();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/preis/hideColumn")), QStringLiteral("1"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/preis/columnId")), QStringLiteral("1"));
    QVERIFY(view->isColumnHidden(1));
    QVERIFY(!Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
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

    view->resetSettings();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString());
    QCOMPARE(view->horizontalHeader()->sectionSize(0), natural);
}

void TestTableView::resetOrderGoesBackToTheFormsOrder()
{
    TableView* view = build(::column(QStringLiteral("a"), QStringLiteral("CHAR(5)"), QStringLiteral("A"))
                            + ::column(QStringLiteral("b"), QStringLiteral("CHAR(5)"), QStringLiteral("B")));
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
    view->setCurrentIndex(view->model()->index(1, 0));
    QClipboard* clipboard = QGuiApplication::clipboard();

    view->copyTable();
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
    QSignalSpy previous(view, &TableView::prevfield);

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
    QApplication::sendEvent(editor, &clickedAway);
    QCOMPARE(view->openEditor(), editor);
    QVERIFY(editor->isVisible());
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
    delegate->setBackgroundColour(QStringLiteral("yellow"));
    view->setSelectionMode(QAbstractItemView::NoSelection);
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    const QImage picture = view->viewport()->grab().toImage();
    const QRect filled = view->visualRect(view->model()->index(0, 0));
    const QRect empty = view->visualRect(view->model()->index(1, 0));
    const QColor yellow(255, 236, 139);
    QCOMPARE(picture.pixelColor(filled.right() - 2, filled.center().y()), yellow);
    QVERIFY(picture.pixelColor(empty.right() - 2, empty.center().y()) != yellow);
}

// An INPUT ARRAY of two columns "art" and "menge" with the program's rows and maximum size.
TableView* TestTableView::inputArray(int rows, int maxArrSize)
{
    TableView* view = build(::column(QStringLiteral("art"), QStringLiteral("CHAR(9)"), QStringLiteral("Art"))
                                    + ::column(QStringLiteral("menge"), QStringLiteral("INTEGER"), QStringLiteral("Menge")),
                            1);
    m_form->context = std::make_unique<Context>(Context::InputArray);
    m_form->context->addScreenRecord(view, true);
    m_form->context->setOption(QStringLiteral("ARRCOUNT"), rows);
    m_form->context->setOption(QStringLiteral("MAXARRSIZE"), maxArrSize);
    return view;
}

void TestTableView::movingOntoTheLastRowOpensAnother_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("maxArrSize");
    QTest::addColumn<int>("moveTo");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("last of three rows") << 3 << 10 << 2 << 4;
    QTest::newRow("a middle row") << 3 << 10 << 1 << 3;
    QTest::newRow("the first row of a one-row array") << 1 << 10 << 0 << 1;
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
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("11"));
    m_form->registerEvent(Fgl::AFTER_ROW_EVENT, QStringLiteral("12"));
    m_form->registerEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("13"), QStringLiteral("menge"));
    m_form->registerEvent(Fgl::AFTER_FIELD_EVENT, QStringLiteral("14"), QStringLiteral("menge"));
    QSignalSpy queued(view, &TableView::addToQueue);
    auto ids = [&queued] {
        QStringList result;
        for (const QList<QVariant>& args : std::as_const(queued))
            result << args.first().value<Fgl::Event>().id;
        queued.clear();
        return result;
    };

    // The statement began in the first row's first column ("art").
    view->setCurrentField(1, 2); // along the row into "menge"
    QCOMPARE(ids(), QStringList{"13"});
    view->setCurrentField(1, 1); // back to "art": the program asked for nothing there
    QCOMPARE(ids(), QStringList{"14"});
    view->setCurrentField(2, 2); // down a row, into "menge"
    QCOMPARE(ids(), (QStringList{"12", "11,13"}));
    // Without after-events the context follows the row at once.
    view->setCurrentField(2, 1);
    QCOMPARE(ids(), QStringList{"14"});
    m_form->registered.clear();
    view->setCurrentField(3, 1);
    QCOMPARE(ids(), QStringList());
    QCOMPARE(m_form->context->option(QStringLiteral("ARRLINE")), 2);
    QCOMPARE(m_form->context->option(QStringLiteral("SCRLINE")), 2);
}

void TestTableView::insertAndDeleteRows()
{
    TableView* view = inputArray(3, 10);
    fill(view, {{"a", "1"}, {"b", "2"}, {"c", "3"}});
    m_form->registerEvent(Fgl::BEFORE_ROW_EVENT, QStringLiteral("21"));
    m_form->registerEvent(Fgl::BEFORE_FIELD_EVENT, QStringLiteral("22"), QStringLiteral("art"));
    view->setCurrentField(2, 1);
    QSignalSpy queued(view, &TableView::addToQueue);

    view->insertRow();
    QCOMPARE(column(view, 0).mid(0, 4), (QStringList{"a", "", "b", "c"}));
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 4);
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.first().first().value<Fgl::Event>().id, QStringLiteral("21,22"));

    queued.clear();
    view->setCurrentField(3, 1); // on "b"
    queued.clear();
    view->deleteRow();
    QCOMPARE(column(view, 0).mid(0, 3), (QStringList{"a", "", "c"}));
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 3);
    QCOMPARE(queued.count(), 1);
    QCOMPARE(queued.first().first().value<Fgl::Event>().id, QStringLiteral("21"));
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
    view->insertRow();
    QCOMPARE(view->model()->rowCount(), rows);
    QCOMPARE(m_form->context->option(QStringLiteral("ARRCOUNT")), 3);
    QCOMPARE(m_form->errors, QStringList{"Max rows reached. Insert row failed."});
}

void TestTableView::doubleClickAccepts()
{
    TableView* view = inputArray(2, 10);
    QSignalSpy next(view, &TableView::nextfield);
    QSignalSpy events(view, &TableView::fieldEvent);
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
    editor->clear();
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
    QCOMPARE(view->model()->index(0, 0).data(Qt::EditRole).toString(), QStringLiteral("47"));
    QCOMPARE(editor->cursorPosition(), 2);
}

QTEST_MAIN(TestTableView)
#include "test_tableview.moc"
