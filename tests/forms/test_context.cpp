// One running statement's fields, options and rows: defaults, query input in a CONSTRUCT, the
// array counters that follow the user's row, and the row values for the reply.
#include "common/settings.h"
#include "forms/context.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "forms/xmlparser.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

// Qt Test runs the private slots in the order they are declared, with init() and cleanup() around
// each test and each data row, so a test starts from an empty form.
class TestContext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsUnlessWithoutDefaults_data();
    void defaultsUnlessWithoutDefaults();
    void constructTakesAnyQueryText();
    void fieldsAreListedOnce();
    void lineChangesAreFlaggedOnlyWhenTheyChange();
    void inputArrayGrowsWhenTheUserMovesPastItsRows();
    void firstEditableCellOpensForInput();
    void displayArraySelectsTheFirstRow();
    void countShrinksUnderTheCursor();
    void tablesAndContextShareTheCounters();
    void rowValuesForTheReply();

private:
    XmlParser* build(const QString& xml);
    // Looks the table up by its tabName. The result is null unless the test has built a form with
    // kTable first.
    TableView* table() const { return m_form->findChild<TableView*>(QStringLiteral("s")); }
    // The object name is the colName ("name"), not the qualified name ("k.name").
    LineEdit* field(const QString& name) const { return m_form->findChild<LineEdit*>(name); }
    QTemporaryDir m_settings;
    // A Context is a local of its test function, so it is gone before cleanup() destroys the
    // widgets it works on.
    std::unique_ptr<QWidget> m_form;
};

namespace {
const QString kHead = QStringLiteral(
        "<Grid>"
        "<FormField name=\"k.name\" colName=\"name\" sqlType=\"CHAR(10)\" fieldId=\"0\" defaultValue=\"Meier\"><Edit width=\"10\" posX=\"0\" posY=\"0\"/></FormField>"
        "<FormField name=\"k.limit\" colName=\"limit\" sqlType=\"DECIMAL(8,2)\" fieldId=\"1\"><Edit width=\"8\" picture=\"99999.99\" posX=\"0\" posY=\"1\"/></FormField>"
        "</Grid>");
// %1 is the page size. The field ids 2 and 3 continue those of kHead, so both strings can be
// joined into one form. Column 0 is no-entry and column 1 is editable, which the cursor and editor
// tests rely on.
const QString kTable = QStringLiteral(
        "<Table tabName=\"s\" pageSize=\"%1\">"
        "<Column colName=\"nr\" name=\"s.nr\" fieldId=\"2\" sqlType=\"INTEGER\" noEntry=\"1\" text=\"Nr\"><Edit width=\"4\"/></Column>"
        "<Column colName=\"betrag\" name=\"s.betrag\" fieldId=\"3\" sqlType=\"DECIMAL(8,2)\" text=\"Betrag\"><Edit width=\"10\" format=\"####&amp;.&amp;&amp;\"/></Column>"
        "</Table>");
} // namespace

void TestContext::initTestCase()
{
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
}

void TestContext::init()
{
    // Removes whatever an earlier test stored, so the order of the tests does not matter. A
    // missing file is fine here: remove() only returns false.
    QFile::remove(Nwt::settingsFilePath());
    m_form = std::make_unique<QWidget>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    m_form->setProperty("windowId", QStringLiteral("w_ctx"));
    // The constructor installs the layout on the form; build() needs it, as it adds the parser
    // through m_form->layout().
    new QVBoxLayout(m_form.get());
}

void TestContext::cleanup()
{
    m_form.reset();
}

XmlParser* TestContext::build(const QString& xml)
{
    QDomDocument doc;
    // The wrapper gives the document one root element: kHead and kTable joined would otherwise be
    // two roots, which is not well-formed XML.
    doc.setContent(QStringLiteral("<Form><VBox>") + xml + QStringLiteral("</VBox></Form>"));
    auto* parser = new XmlParser(m_form.get());
    parser->parseForm(doc);
    m_form->layout()->addWidget(parser);
    return parser;
}

void TestContext::defaultsUnlessWithoutDefaults_data()
{
    QTest::addColumn<int>("withoutDefaults");
    QTest::addColumn<QString>("shown");
    QTest::newRow("defaults") << 0 << "Meier";
    QTest::newRow("WITHOUT DEFAULTS") << 1 << "Schulze";
}

void TestContext::defaultsUnlessWithoutDefaults()
{
    QFETCH(int, withoutDefaults);
    QFETCH(QString, shown);
    build(kHead);
    // This text differs from the default "Meier", so the result shows whether addField() replaced
    // it (option 0) or left it alone (option 1).
    field(QStringLiteral("name"))->setText(QStringLiteral("Schulze"));
    Context context(Context::Input);
    // Has to come before addField(), because that call decides at once whether the default goes
    // into the field.
    context.setOption(QStringLiteral("WITHOUT_DEFAULTS"), withoutDefaults);
    context.addField(field(QStringLiteral("name")));
    QVERIFY(field(QStringLiteral("name"))->isEnabled());
    QCOMPARE(field(QStringLiteral("name"))->text(), shown);
}

void TestContext::constructTakesAnyQueryText()
{
    build(kHead);
    LineEdit* limit = field(QStringLiteral("limit"));
    Context context(Context::Construct);
    context.setOption(QStringLiteral("WITHOUT_DEFAULTS"), 1);
    context.addField(limit);
    // The field is a DECIMAL with the picture "99999.99". Neither may restrict a query, so the
    // mask is empty and the length limit is that for queries.
    QCOMPARE(limit->inputMask(), QString());
    QCOMPARE(limit->maxLength(), LineEdit::kQueryLength);
    QCOMPARE(limit->alignment() & Qt::AlignLeft, Qt::AlignLeft);
    // 45 characters with an operator and letters, for a numeric field of width 8.
    const QString query = QStringLiteral(">= 1.000,50 and a query longer than the field");
    // Typed as key events, because a validator on the field would stop these characters here,
    // whereas setText() bypasses validators.
    QTest::keyClicks(limit, query);
    QCOMPARE(limit->text(), query);
}

void TestContext::fieldsAreListedOnce()
{
    build(kHead + kTable.arg(3));
    // A table column is represented by its delegate, not by a widget; this one belongs to
    // "betrag".
    auto* delegate = qobject_cast<FieldEditorDelegate*>(table()->itemDelegateForColumn(1));
    Context context(Context::InputArray);
    context.addField(field(QStringLiteral("name")));
    context.addField(field(QStringLiteral("name")));
    // The second addField() with the same widget changes nothing.
    QCOMPARE(context.fieldList().size(), 1);
    // A table column comes in twice, as the runtime has always received it; its table is enabled.
    context.addField(delegate);
    context.addField(delegate);
    QCOMPARE(context.fieldList(), (QList<QObject*>{field(QStringLiteral("name")), delegate, delegate}));
    QVERIFY(table()->isEnabled());
}

void TestContext::lineChangesAreFlaggedOnlyWhenTheyChange()
{
    Context context(Context::DisplayArray);
    // An option that was never set reads as 0, so setting 0 is no change and raises no flag.
    context.setOption(QStringLiteral("SCRLINE"), 0);
    QVERIFY(!context.scrLineChanged());
    context.setOption(QStringLiteral("SCRLINE"), 2);
    QVERIFY(context.scrLineChanged());
    // The two lines have separate flags: moving SCRLINE from 0 to 2 leaves the one for ARRLINE
    // alone.
    QVERIFY(!context.arrLineChanged());
    context.resetLineChanges();
    // After the reset the same value 2 is compared with the stored 2, so the flag stays down while
    // the value is kept.
    context.setOption(QStringLiteral("SCRLINE"), 2);
    QVERIFY(!context.scrLineChanged());
    QCOMPARE(context.option(QStringLiteral("SCRLINE")), 2);
    QCOMPARE(context.option(QStringLiteral("NOSUCH")), 0);
}

void TestContext::inputArrayGrowsWhenTheUserMovesPastItsRows()
{
    build(kTable.arg(6));
    TableView* view = table();
    Context context(Context::InputArray);
    context.addScreenRecord(view, true);
    context.setOption(QStringLiteral("ARRCOUNT"), 4);
    context.setOption(QStringLiteral("MAXARRSIZE"), 10);
    // Clears the flag after the setup, so that the checks below see only what the cursor moves
    // cause.
    context.setRowsChanged(false);
    QCOMPARE(view->model()->rowCount(), 6); // the page is filled with empty rows

    // Rows count from 1 in this call and from 0 in the options: row 3 gives ARRLINE 2. It lies
    // within the four rows of the array, so the count stays.
    view->setCurrentField(3, 2);
    QCOMPARE(context.option(QStringLiteral("ARRLINE")), 2);
    QCOMPARE(context.option(QStringLiteral("SCRLINE")), 2);
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 4);
    QVERIFY(!context.rowsChanged());

    // Row 5 is an empty filler row just behind the four real ones. Entering it makes it part of
    // the array: ARRCOUNT goes from 4 to 5, still below the maximum of 10.
    view->setCurrentField(5, 2);
    QCOMPARE(context.option(QStringLiteral("ARRLINE")), 4);
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 5);
    QVERIFY(context.rowsChanged());
}

void TestContext::firstEditableCellOpensForInput()
{
    build(kTable.arg(3));
    TableView* view = table();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    Context context(Context::InputArray);
    // The second argument opens the record for input; the DISPLAY ARRAY tests pass false and get a
    // table without edit triggers.
    context.addScreenRecord(view, true);
    QVERIFY(view->isEnabled());
    // "nr" is no-entry: the editor opens in "betrag".
    QCOMPARE(view->currentIndex(), view->model()->index(0, 1));
    QVERIFY(qobject_cast<LineEdit*>(view->openEditor()));
    QCOMPARE(view->editTriggers(), QAbstractItemView::AllEditTriggers);
}

// The program lowers the count of a DISPLAY ARRAY whose cursor stands beyond it: the rows go, the
// cursor moves into what is left and the lines follow it, with no second resize on the way.
void TestContext::countShrinksUnderTheCursor()
{
    build(kTable.arg(3));
    TableView* view = table();
    Context context(Context::DisplayArray);
    context.addScreenRecord(view, false);
    context.setOption(QStringLiteral("ARRCOUNT"), 5);
    context.setOption(QStringLiteral("MAXARRSIZE"), 5);
    // Index 4 is the last of the five rows, so lowering the count to 2 takes the row away from
    // under the cursor.
    view->setCurrentIndex(view->model()->index(4, 0));
    QCOMPARE(context.option(QStringLiteral("ARRLINE")), 4);
    // Created after the setup, so it counts only the removals caused by the new ARRCOUNT.
    QSignalSpy removed(view->tableModel(), &QAbstractItemModel::rowsRemoved);

    context.setOption(QStringLiteral("ARRCOUNT"), 2);
    QCOMPARE(view->model()->rowCount(), 2);
    // Rows 2 to 4 go in one step. A second signal would mean that the cursor's move had started
    // another resize.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(view->arrCount(), 2);
    QVERIFY(view->currentIndex().row() < 2);
    QCOMPARE(context.option(QStringLiteral("ARRLINE")), view->currentIndex().row());
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 2);
}

// One set of counters: what the table changes the context reads, and the other way round; a table
// of a second statement takes that statement's counters.
void TestContext::tablesAndContextShareTheCounters()
{
    build(kTable.arg(1));
    TableView* view = table();
    Context context(Context::InputArray);
    context.addScreenRecord(view, true);
    context.setOption(QStringLiteral("ARRCOUNT"), 2);
    context.setOption(QStringLiteral("MAXARRSIZE"), 3);
    // The options were set on the context alone, yet the table reports them.
    QCOMPARE(view->arrCount(), 2);
    QCOMPARE(view->maxArrSize(), 3);
    view->setCurrentField(1, 2);
    // Takes the count from 2 to 3, which is the maximum, so the next insertRow() is refused.
    view->insertRow();
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 3);
    QCOMPARE(view->arrCount(), 3);
    view->insertRow(); // at the maximum size
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 3);
    view->setArrCount(1);
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 1);

    Context next(Context::DisplayArray);
    // From here the table works with the counters of the second context. The first one is still
    // alive and must keep its count of 1 while the table goes to 7.
    next.addScreenRecord(view, false);
    next.setOption(QStringLiteral("ARRCOUNT"), 7);
    QCOMPARE(view->arrCount(), 7);
    QCOMPARE(view->model()->rowCount(), 7);
    QCOMPARE(context.option(QStringLiteral("ARRCOUNT")), 1);
}

void TestContext::displayArraySelectsTheFirstRow()
{
    build(kTable.arg(3));
    TableView* view = table();
    Context context(Context::DisplayArray);
    context.addScreenRecord(view, false);
    // Nothing in the test sets a cursor; taking in the record for display is enough to select row
    // 0.
    QVERIFY(view->selectionModel()->isRowSelected(0, QModelIndex()));
    QVERIFY(view->horizontalHeader()->sectionsMovable());
    QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
}

void TestContext::rowValuesForTheReply()
{
    build(kHead + kTable.arg(3));
    TableView* view = table();
    Context context(Context::InputArray);
    // Set before addField(), as it governs what that call does with the field's text.
    context.setOption(QStringLiteral("WITHOUT_DEFAULTS"), 1);
    field(QStringLiteral("name"))->setText(QStringLiteral("Meier"));
    context.addField(field(QStringLiteral("name")));
    context.addScreenRecord(view, true);
    // Row and column count from 0 here, so both texts go into the second row.
    view->setText(QStringLiteral("7"), 1, 0);
    view->setText(QStringLiteral("12.5"), 1, 1);
    // The value is shown with the two decimals of the column: "12.5" becomes "12.50".
    QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("12.50"));
    // Table cells go back in the runtime's notation, like the field they are edited with.
    QCOMPARE(context.getScreenRecordValues(1), (QStringList{"Meier", "7", "12.50"}));
}

QTEST_MAIN(TestContext)
#include "test_context.moc"
