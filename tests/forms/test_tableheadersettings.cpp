// The header settings of a table on their own, over a plain table view: which columns the header's
// menu offers and what showing or hiding them keeps, widths kept per labelled column and their
// reset, the sort order kept and restored, and the way back to the form's first column order.
#include "common/formsettings.h"
#include "common/settings.h"
#include "forms/label.h"
#include "forms/table/tableheadersettings.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Name of the settings group and, through the windowId property set in init(), of the form window;
// the tests can read back what the table stored because both are the same. Keys below it run table
// name, column label name, setting, as in t/art/hideColumn.
const QString group = QStringLiteral("w_head");
}

class TestTableHeaderSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8()); }
    void init();
    void cleanup() { m_form.reset(); }
    void menuShowsAndHidesLabelledColumns();
    void widthsAreKeptForLabelledColumns();
    void sortOrderIsKeptAndRestored();
    void resetOrderGoesBackToTheFirstLayout();

private:
    QTemporaryDir m_settings;
    std::unique_ptr<QWidget> m_form;
    // The view belongs to the form and the model to the view, so cleanup() deletes both with
    // m_form; init() sets all three pointers anew before each test.
    QTableView* m_view = nullptr;
    QStandardItemModel* m_model = nullptr;
    TableHeaderSettings* m_header = nullptr;
};

// Three columns: "art" headed by a label, "menge" without one, and "geheim" whose label the form
// definition hides.
void TestTableHeaderSettings::init()
{
    // Each test starts without kept settings, since one test's widths or sort order would change
    // what the next one finds. A missing file is no error here.
    QFile::remove(Nwt::settingsFilePath());
    m_form = std::make_unique<QWidget>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    m_form->setProperty("windowId", group);
    m_form->resize(400, 200);
    m_view = new QTableView(m_form.get());
    m_view->setAccessibleName(QStringLiteral("t"));
    m_model = new QStandardItemModel(3, 3, m_view);
    m_model->setHorizontalHeaderLabels(
        { QStringLiteral("Artikel"), QStringLiteral("Menge"), QStringLiteral("Geheim") });
    // Column 0 holds 1, 2 and 3 from top to bottom, so a descending sort is recognised by the 3 in
    // the first row.
    for (int r = 0; r < 3; ++r)
        m_model->setItem(r, 0, new QStandardItem(QString::number(r + 1)));
    m_view->setModel(m_model);
    m_header = new TableHeaderSettings(m_view, m_form.get());
    auto* art = new Label(QStringLiteral("Artikel"), m_view);
    art->setObjectName(QStringLiteral("art"));
    m_header->setColumnLabel(0, art);
    auto* geheim = new Label(QStringLiteral("Geheim"), m_view);
    geheim->setObjectName(QStringLiteral("geheim"));
    geheim->setHiddenField(true);
    m_header->setColumnLabel(2, geheim);
}

void TestTableHeaderSettings::menuShowsAndHidesLabelledColumns()
{
    // The setting and the view are both put into the hidden state, so the two agree before the
    // menu is built from them.
    Nwt::FormSettings(group).setColumnHidden(QStringLiteral("t/art"), true);
    m_view->hideColumn(0);
    QSignalSpy changes(m_header, &TableHeaderSettings::columnShownOrHidden);
    std::unique_ptr<QMenu> menu(m_header->createHeaderMenu(nullptr));
    QStringList titles;
    for (QAction* action : menu->actions())
        titles << action->text();
    // Only Artikel is offered: menge has no label, and geheim has a label that is itself hidden.
    QCOMPARE(titles, (QStringList { "Artikel", "", "Reset the width of all columns", "", "Reset order" }));
    QAction* art = menu->actions().first();
    QVERIFY(!art->isChecked());

    art->trigger();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/hideColumn")), QStringLiteral("0"));
    QVERIFY(!m_view->isColumnHidden(0));
    QCOMPARE(changes.count(), 1);

    // A second menu, built after the change, shows the column checked again; triggering that entry
    // runs the way back, to a stored 1 and a hidden column.
    std::unique_ptr<QMenu> again(m_header->createHeaderMenu(nullptr));
    QVERIFY(again->actions().first()->isChecked());
    again->actions().first()->trigger();
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/hideColumn")), QStringLiteral("1"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnId")), QStringLiteral("0"));
    QVERIFY(m_view->isColumnHidden(0));
    QCOMPARE(changes.count(), 2);
}

void TestTableHeaderSettings::widthsAreKeptForLabelledColumns()
{
    QHeaderView* header = m_view->horizontalHeader();
    const int natural = header->sectionSize(0);
    // The width that resetSettings() goes back to below.
    m_header->setNaturalWidth(0, natural);
    // A disabled table is still being built: nothing the user did is kept.
    m_view->setEnabled(false);
    header->resizeSection(0, natural + 10);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString());

    m_view->setEnabled(true);
    header->resizeSection(0, natural + 30);
    // This column has no label and so no name to store a width under; the lookup below with the
    // name left out finds nothing.
    header->resizeSection(1, 77);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString::number(natural + 30));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t//columnWidth")), QString());

    m_header->resetSettings();
    QCOMPARE(header->sectionSize(0), natural);
    // Going back to the natural width is no width of the user's.
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("t/art/columnWidth")), QString());
    // Column 1, which has neither a label nor a natural width, is left at 77 by the reset.
    QCOMPARE(header->sectionSize(1), 77);
}

void TestTableHeaderSettings::sortOrderIsKeptAndRestored()
{
    QSignalSpy saved(m_header, &TableHeaderSettings::sortOrderSaved);
    // Written straight to the settings, so showing the indicator has something to read; showing it
    // announces nothing.
    Nwt::FormSettings(group).setSortOrder(0, Qt::DescendingOrder);
    m_header->showSavedSortIndicator();
    QCOMPARE(m_view->horizontalHeader()->sortIndicatorSection(), 0);
    QCOMPARE(m_view->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(saved.count(), 0);

    // A table not on screen keeps no order of the user's.
    m_view->setSortingEnabled(true);
    m_view->sortByColumn(1, Qt::AscendingOrder);
    // Still the 0 stored above, although the view was just sorted by column 1.
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortLogicalIndex")), QStringLiteral("0"));
    QCOMPARE(saved.count(), 0);

    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    m_view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortIndicator")), QStringLiteral("ASC"));
    QCOMPARE(Nwt::readSetting(group, QStringLiteral("sortLogicalIndex")), QStringLiteral("0"));
    QCOMPARE(saved.count(), 1);

    Nwt::FormSettings(group).setSortOrder(0, Qt::DescendingOrder);
    m_header->restoreSortOrder();
    // Descending puts the last value on top, while the spy still counts one: restoring is not
    // announced as a save.
    QCOMPARE(m_view->model()->index(0, 0).data().toString(), QStringLiteral("3"));
    QCOMPARE(saved.count(), 1);
    // Sorting by the user afterwards is kept again.
    m_view->sortByColumn(0, Qt::AscendingOrder);
    QCOMPARE(saved.count(), 2);

    // Outside a form window no kept order is shown.
    QTableView loose;
    // Section -1 means no indicator, so the unchanged -1 below shows that nothing was applied.
    loose.horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    TableHeaderSettings looseHeader(&loose, nullptr);
    looseHeader.showSavedSortIndicator();
    QCOMPARE(loose.horizontalHeader()->sortIndicatorSection(), -1);
}

void TestTableHeaderSettings::resetOrderGoesBackToTheFirstLayout()
{
    QHeaderView* header = m_view->horizontalHeader();
    // The state has to be taken before the move, as it is the layout oldSectionOrder() returns to.
    Nwt::FormSettings(group).setInitialHeaderState(QStringLiteral("t"), header->saveState());
    header->setSectionsMovable(true);
    // Visual position 0 goes to 2: the columns then stand as 1, 2, 0.
    header->moveSection(0, 2);
    QVERIFY(!Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
    QCOMPARE(header->visualIndex(0), 2);

    m_header->oldSectionOrder();
    QCOMPARE(header->visualIndex(0), 0);
    QVERIFY(Nwt::readSettingBytes(group, QStringLiteral("t/state")).isEmpty());
}

QTEST_MAIN(TestTableHeaderSettings)
#include "test_tableheadersettings.moc"
