// A row of texts in one block gives back exactly the cells it was made of, whatever their
// characters and lengths, and a changed cell leaves the row it came from as it was.
#include "common/textrow.h"

#include <QtTest>

using Nwt::TextRow;

// Builds rows in each way TextRow offers (from a QStringList, through the Builder, with withCell
// and ofEmptyCells) and compares them with plain string lists. Qt Test pairs each slot with the
// _data function of the same name and runs it once per row of that table, so a new case usually
// needs only a new table line. The slots share no state and can run in any order.
class TestTextRow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cellsComeBackAsMade_data();
    void cellsComeBackAsMade();
    void builderMakesTheSameRow();
    void changedCell_data();
    void changedCell();
    void emptyCellsAndEquality();
};

void TestTextRow::cellsComeBackAsMade_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("none") << QStringList();
    QTest::newRow("ascii") << QStringList { "1", "text 123", "99.50" };
    QTest::newRow("latin-1") << QStringList { QString::fromUtf8("Müller"), QString::fromUtf8("Straße"), "ÿ" };
    QTest::newRow("beyond latin-1") << QStringList { QString::fromUtf8("12,50 €"), QString::fromUtf8("Łódź"),
        QString::fromUtf8("日本"), QString::fromUtf8("😀 x") };
    QTest::newRow("empty cells") << QStringList { "", "a", "", "", "b", "" };
    QTest::newRow("blanks and line ends") << QStringList { " ", " a ", "x\ny", "\t" };
    // More than 64 KB of text, and more than 65,535 cells: the ends take four bytes.
    QTest::newRow("long text") << QStringList { "a", QString(70000, QLatin1Char('x')), QString::fromUtf8("ä") };
    QStringList many;
    for (int i = 0; i < 70000; ++i)
        many << (i % 3 ? QString::number(i) : QString());
    QTest::newRow("many cells") << many;
}

void TestTextRow::cellsComeBackAsMade()
{
    QFETCH(QStringList, texts);
    const TextRow row(texts);
    QCOMPARE(row.size(), texts.size());
    QCOMPARE(row.toStringList(), texts);
    // Looks at about 50 cells of a long row: 70,000 cells give steps of 1,400. For fewer than 50
    // cells the division gives 0, and without qMax the loop would never advance.
    for (int i = 0; i < texts.size(); i += qMax<qsizetype>(1, texts.size() / 50)) {
        QCOMPARE(row.at(i), texts.at(i));
        QCOMPARE(row.utf8At(i), texts.at(i).toUtf8());
        QCOMPARE(row.isEmptyAt(i), texts.at(i).isEmpty());
    }
    // Outside the cells: nothing.
    QVERIFY(row.at(-1).isEmpty());
    // The index equal to the size is the first one past the last cell.
    QVERIFY(row.at(int(texts.size())).isEmpty());
    QVERIFY(row.isEmptyAt(int(texts.size()) + 5));
}

void TestTextRow::builderMakesTheSameRow()
{
    TextRow::Builder builder;
    builder.appendUtf8("a");
    builder.append(QString::fromUtf8("Köln"));
    // An empty text still counts as a cell, which is why the size below is 3.
    builder.appendUtf8({});
    QCOMPARE(builder.size(), 3);
    const TextRow first = builder.take();
    QCOMPARE(first, TextRow(QStringList { "a", QString::fromUtf8("Köln"), "" }));
    // Taken: the builder starts again with nothing.
    QCOMPARE(builder.size(), 0);
    builder.appendCellOf(first, 1);
    // The row has three cells, so index 7 lies outside it. An empty cell is appended all the same
    // and the new row has two cells, not one.
    builder.appendCellOf(first, 7);
    QCOMPARE(builder.take().toStringList(), QStringList({ QString::fromUtf8("Köln"), "" }));
}

void TestTextRow::changedCell_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("cell");
    QTest::addColumn<QString>("text");
    // The result is as long as the largest of the old size, cell + 1 and this value. "into
    // nothing" has 0, 1 and 2 and so ends with two cells; 0 asks for no padding.
    QTest::addColumn<int>("minimumSize");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("in the row") << QStringList { "a", "b", "c" } << 1 << "x" << 0 << QStringList { "a", "x", "c" };
    QTest::newRow("non-latin-1 into ascii") << QStringList { "a", "b" } << 0 << QString::fromUtf8("€ 5") << 0
                                            << QStringList { QString::fromUtf8("€ 5"), "b" };
    QTest::newRow("emptied") << QStringList { "a", "b" } << 1 << "" << 0 << QStringList { "a", "" };
    // Writing cell 3 of a one-cell row makes it four cells long, with cells 1 and 2 filled in as
    // empty.
    QTest::newRow("beyond a short row") << QStringList { "a" } << 3 << "d" << 0 << QStringList { "a", "", "", "d" };
    QTest::newRow("padded to the columns") << QStringList { "a" } << 0 << "z" << 3 << QStringList { "z", "", "" };
    QTest::newRow("into nothing") << QStringList() << 0 << "n" << 2 << QStringList { "n", "" };
}

void TestTextRow::changedCell()
{
    QFETCH(QStringList, texts);
    QFETCH(int, cell);
    QFETCH(QString, text);
    QFETCH(int, minimumSize);
    QFETCH(QStringList, expected);
    const TextRow row(texts);
    const TextRow copy = row;
    QVERIFY(copy.sharesDataWith(row));
    const TextRow changed = row.withCell(cell, text, minimumSize);
    QCOMPARE(changed.toStringList(), expected);
    // Compared only after withCell has run: since row and copy share one block, a change made in
    // place would show in both.
    QCOMPARE(row.toStringList(), texts);
    QCOMPARE(copy.toStringList(), texts);
    QVERIFY(!changed.sharesDataWith(row));
}

void TestTextRow::emptyCellsAndEquality()
{
    const TextRow empty = TextRow::ofEmptyCells(4);
    QCOMPARE(empty.size(), 4);
    QCOMPARE(empty.toStringList(), QStringList({ "", "", "", "" }));
    QCOMPARE(TextRow::ofEmptyCells(0), TextRow());
    QVERIFY(TextRow().isEmpty());
    QCOMPARE(TextRow(QStringList { "a", "b" }), TextRow(QStringList { "a", "b" }));
    // The trailing empty cell adds no text, so only the number of cells tells these rows apart.
    QVERIFY(TextRow(QStringList { "a", "b" }) != TextRow(QStringList { "a", "b", "" }));
    // Both rows hold two cells and the joined text "ab"; only the place where the first cell ends
    // differs.
    QVERIFY(TextRow(QStringList { "ab", "" }) != TextRow(QStringList { "a", "b" }));
}

QTEST_APPLESS_MAIN(TestTextRow)
#include "test_textrow.moc"
