// The screen-array table on its own: sorting by the column's type, the column settings the user
// changes through the header (kept per form), the clipboard copies and the array counters.
#include "common/settings.h"
#include "forms/xmlparser.h"
#include "forms/lineedit.h"
#include "menus/lineeditdelegate.h"
#include "menus/tablemodel.h"
#include "menus/tableview.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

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

private:
    TableView* build(const QString& columns, int pageSize = 3);
    void fill(TableView* view, const QList<QStringList>& rows);
    QStringList column(TableView* view, int col) const;
    QTemporaryDir m_settings;
    std::unique_ptr<QWidget> m_form;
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
    m_form = std::make_unique<QWidget>();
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
    auto* delegate = qobject_cast<LineEditDelegate*>(view->itemDelegateForColumn(0));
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

QTEST_MAIN(TestTableView)
#include "test_tableview.moc"
