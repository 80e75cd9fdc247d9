// The clipboard texts of a table on their own, over a plain table view: a cell, the selected row,
// a column, the whole table under its headers; the order the user sorted the view in; nothing to
// copy without a model or a current cell.
#include "forms/table/tableclipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

class TestTableClipboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { m_view.reset(); }
    void textsInTheOrderShown();
    void tableTextKeepsRowsAndColumnsApart();
    void nothingToCopy();

private:
    std::unique_ptr<QTableView> m_view;
    QSortFilterProxyModel* m_proxy = nullptr;
};

// Rows as the program sent them: ("b", "zwei"), ("a", "say \"eins\"\nweiter"); the view shows
// them sorted by the first column.
void TestTableClipboard::init()
{
    m_view = std::make_unique<QTableView>();
    auto* model = new QStandardItemModel(2, 2, m_view.get());
    model->setItem(0, 0, new QStandardItem(QStringLiteral("b")));
    model->setItem(0, 1, new QStandardItem(QStringLiteral("zwei")));
    model->setItem(1, 0, new QStandardItem(QStringLiteral("a")));
    model->setItem(1, 1, new QStandardItem(QStringLiteral("say \"eins\"\nweiter")));
    m_proxy = new QSortFilterProxyModel(m_view.get());
    m_proxy->setSourceModel(model);
    m_view->setModel(m_proxy);
    m_view->sortByColumn(0, Qt::AscendingOrder);
}

void TestTableClipboard::textsInTheOrderShown()
{
    m_view->setCurrentIndex(m_proxy->index(0, 1));
    QCOMPARE(TableClipboard::cellText(*m_view), QStringLiteral("say \"eins\"\nweiter"));
    QCOMPARE(TableClipboard::columnText(*m_view), QStringLiteral("say \"eins\"\nweiter\nzwei\n"));
    // Cells selected right to left still copy left to right.
    m_view->selectionModel()->clearSelection();
    m_view->selectionModel()->select(m_proxy->index(1, 1), QItemSelectionModel::Select);
    m_view->selectionModel()->select(m_proxy->index(1, 0), QItemSelectionModel::Select);
    QCOMPARE(TableClipboard::rowText(*m_view), QStringLiteral("b\tzwei\t"));

    TableClipboard::put(TableClipboard::rowText(*m_view));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b\tzwei\t"));
}

void TestTableClipboard::tableTextKeepsRowsAndColumnsApart()
{
    // The second column has no header; a header list shorter than the columns leaves the rest empty.
    QCOMPARE(TableClipboard::tableText(*m_view, { QStringLiteral("Name") }),
        QStringLiteral("Name\t\t\na\tsay einsweiter\t\nb\tzwei\t\n"));
    QCOMPARE(TableClipboard::tableText(*m_view, { QStringLiteral("Name"), QStringLiteral("Text") }),
        QStringLiteral("Name\tText\t\na\tsay einsweiter\t\nb\tzwei\t\n"));
}

void TestTableClipboard::nothingToCopy()
{
    // No current cell: neither a cell nor a column; an empty selection is an empty row.
    QVERIFY(!TableClipboard::cellText(*m_view));
    QVERIFY(!TableClipboard::columnText(*m_view));
    QCOMPARE(TableClipboard::rowText(*m_view), QString());

    QTableView empty;
    QVERIFY(!TableClipboard::cellText(empty));
    QVERIFY(!TableClipboard::rowText(empty));
    QVERIFY(!TableClipboard::columnText(empty));
    QVERIFY(!TableClipboard::tableText(empty, {}));

    QGuiApplication::clipboard()->setText(QStringLiteral("held"));
    TableClipboard::put(TableClipboard::cellText(empty));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("held"));
}

QTEST_MAIN(TestTableClipboard)
#include "test_tableclipboard.moc"
