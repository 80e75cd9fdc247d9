#include "common/settings.h"
#include "forms/fieldfactory.h"
#include "forms/fieldvalues.h"
#include "forms/formfield.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "forms/tabwidget.h"
#include "forms/xmlparser.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// Forms built from their XML definition: placement, containers, field lists and screen arrays.
class TestXmlParser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void colonLabelMakesNoWidget();
    void staticLabelsKnowTheirPosition();
    void fieldPlacementInGrid();
    void folderWithTwoPagesIsTheRoot();
    void vboxStacksGridsAndGridInGridIsNotShown();
    void hidingIsOneFlag();
    void matrixSpansPageSizeRows();
    // Qt Test pairs a slot ending in _data with the slot of the same name without the suffix: it
    // supplies the rows and is not run as a test itself. init() and cleanup() run around each row,
    // so rows share no form either.
    void fieldIdOrdering_data();
    void fieldIdOrdering();
    void badInputStillBuilds_data();
    void badInputStillBuilds();
    void recordViewsCollectLinks();
    void tableColumnsAndHeaders();
    void tableHeaderStateIsSavedAndRestored();
    void tableStateOfAnotherFormIsDropped();
    void tableModelIsAProperModel();
    void tableTextIsFormattedLikeTheColumn();
    void formWithoutBrowserStartsNoWebEngine();

private:
    // The returned parser belongs to m_form. Don't delete it, and don't use it once m_form has
    // been reset or replaced.
    XmlParser* parse(const QString& xml);
    static QWidget* byName(XmlParser* parser, const QString& objectName);
    // Removed from disk together with the test object, so it outlives every single test; init()
    // has to clear the settings file in between.
    QTemporaryDir m_settings;
    std::unique_ptr<QWidget> m_form;
};

void TestXmlParser::initTestCase()
{
    // Has to happen before init() first asks for settingsFilePath(), so it sits here, in the slot
    // that Qt Test runs once ahead of all others.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // Makes Qt resolve file names that begin with "pics:" in the source tree, so no installed
    // resources are needed.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestXmlParser::init()
{
    // Parsing a form with a table writes settings such as columnCount, and a later parse reacts to
    // them. Without the removal a result would depend on which test ran before. If there is no
    // file yet, remove() just returns false.
    QFile::remove(Nwt::settingsFilePath());
    m_form = std::make_unique<QWidget>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    // Settings are stored per window: this id is the first argument of the readSetting() and
    // writeSetting() calls in the tests below.
    m_form->setProperty("windowId", QStringLiteral("w_test"));
}

void TestXmlParser::cleanup()
{
    // Takes the parser and all widgets below the form with it, while the application object still
    // exists.
    m_form.reset();
}

XmlParser* TestXmlParser::parse(const QString& xml)
{
    QDomDocument doc;
    // The result is not checked on purpose of the bad input rows: text that is no XML, such as the
    // empty string, leaves an empty document, and parseForm() must cope with that.
    doc.setContent(xml);
    auto* parser = new XmlParser(m_form.get());
    parser->parseForm(doc);
    return parser;
}

// Searches from the parser's parent, thus the whole form at any depth. If several widgets share
// the name the first one found is returned, and nullptr if there is none.
QWidget* TestXmlParser::byName(XmlParser* parser, const QString& objectName)
{
    const QList<QWidget*> found = parser->parentWidget()->findChildren<QWidget*>(objectName);
    return found.isEmpty() ? nullptr : found.first();
}

// A label that consists only of a colon is dropped: two labels go in, one QLabel comes out. The
// remaining static label does not count as a field either.
void TestXmlParser::colonLabelMakesNoWidget()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><Grid><Label text=\":\" posX=\"1\" posY=\"0\"/><Label text=\"Name\" posX=\"3\" posY=\"0\"/></Grid></Form>"));
    QStringList texts;
    for (QLabel* label : m_form->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts, QStringList{QStringLiteral("Name")});
    QVERIFY(parser->getFieldList().isEmpty());
}

// A static label has no fieldId in the XML, so the property carries its posY instead: 3 for "Ort"
// and 5 for "Kopf". The indexes used here rely on the labels being created in document order.
void TestXmlParser::staticLabelsKnowTheirPosition()
{
    parse(QStringLiteral("<Form><Grid><Label text=\"Ort\" posX=\"7\" posY=\"3\" gridWidth=\"3\"/><BlankLine text=\"\" posX=\"0\" posY=\"4\"/>"
                         "<RipLABEL text=\"Kopf\" posX=\"2\" posY=\"5\"/></Grid></Form>"));
    const QList<Label*> labels = m_form->findChildren<Label*>();
    QCOMPARE(labels.size(), 3);
    QCOMPARE(labels.at(0)->text(), QStringLiteral("Ort"));
    QCOMPARE(labels.at(0)->property("fieldId").toInt(), 3);
    QCOMPARE(labels.at(0)->property("posX").toInt(), 7);
    QCOMPARE(labels.at(1)->objectName(), QStringLiteral("BlankLine"));
    QCOMPARE(labels.at(2)->property("fieldId").toInt(), 5);
}

// posX becomes the column, posY the row and gridWidth the column span, all taken over unchanged
// and counted from 0. An element without a height takes one row.
void TestXmlParser::fieldPlacementInGrid()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><Grid><FormField name=\"a\" colName=\"a\" fieldId=\"0\" sqlType=\"CHAR(15)\">"
            "<Edit width=\"15\" posX=\"10\" posY=\"2\" gridWidth=\"15\"/></FormField>"
            "<HLine posX=\"0\" posY=\"3\" gridWidth=\"30\"/></Grid></Form>"));
    QWidget* edit = byName(parser, QStringLiteral("a"));
    QVERIFY(edit);
    auto* grid = qobject_cast<QGridLayout*>(edit->parentWidget()->layout());
    QVERIFY(grid);
    int row, column, rowSpan, columnSpan;
    const int index = grid->indexOf(edit);
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 2);
    QCOMPARE(column, 10);
    QCOMPARE(columnSpan, 15);
    QCOMPARE(rowSpan, 1);
    QCOMPARE(grid->itemAt(index)->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QCOMPARE(grid->verticalSpacing(), 3);
    QCOMPARE(grid->horizontalSpacing(), 3);

    // QLabel and other widgets derive from QFrame too, so the type alone does not identify the
    // line; the accessible name does.
    const QList<QFrame*> lines = m_form->findChildren<QFrame*>();
    QFrame* line = nullptr;
    for (QFrame* f : lines)
        if (f->accessibleName() == QLatin1String("HLine"))
            line = f;
    QVERIFY(line);
    QCOMPARE(line->frameShape(), QFrame::HLine);
    grid->getItemPosition(grid->indexOf(line), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 3);
    QCOMPARE(columnSpan, 30);
    // The HLine occupies a grid cell but is no field, so both lists hold just the edit. field()
    // must be the very widget that sits in the layout, not a copy.
    QCOMPARE(parser->getFieldList().size(), 1);
    QCOMPARE(parser->getFormFieldList().size(), 1);
    QCOMPARE(parser->getFormFieldList().first()->field(), edit);
}

// A folder is placed directly in the parser's own layout. The Grid inside a page adds no widget of
// its own: it becomes the layout of the page widget, which is why the edits have that page as
// their parent.
void TestXmlParser::folderWithTwoPagesIsTheRoot()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><Folder><Page text=\"A\"><Grid><FormField colName=\"a\" fieldId=\"0\"><Edit posX=\"1\"/></FormField></Grid></Page>"
            "<Page text=\"B\"><Grid><FormField colName=\"b\" fieldId=\"1\"><Edit posX=\"1\"/></FormField></Grid></Page></Folder></Form>"));
    const QList<TabWidget*> folders = parser->findChildren<TabWidget*>();
    QCOMPARE(folders.size(), 1);
    TabWidget* folder = folders.first();
    QCOMPARE(folder->parentWidget(), parser);
    QCOMPARE(parser->layout()->indexOf(folder), 0);
    QCOMPARE(folder->accessibleName(), QStringLiteral("Folder"));
    QCOMPARE(folder->count(), 2);
    QCOMPARE(folder->tabText(0), QStringLiteral("A"));
    QCOMPARE(folder->tabText(1), QStringLiteral("B"));
    QCOMPARE(folder->widget(1)->accessibleName(), QStringLiteral("B"));
    QVERIFY(qobject_cast<QGridLayout*>(folder->widget(0)->layout()));
    QCOMPARE(byName(parser, QStringLiteral("a"))->parentWidget(), folder->widget(0));
    QCOMPARE(byName(parser, QStringLiteral("b"))->parentWidget(), folder->widget(1));
}

// A grid directly inside another grid has no place in the layout. Its fields are still created and
// can be found by name, but they stay invisible.
void TestXmlParser::vboxStacksGridsAndGridInGridIsNotShown()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><VBox>"
            "<Grid><FormField colName=\"a\" fieldId=\"0\"><Edit/></FormField></Grid>"
            "<Grid><FormField colName=\"b\" fieldId=\"1\"><Edit/></FormField>"
            "<Grid><FormField colName=\"inner\" fieldId=\"2\"><Edit/></FormField></Grid>"
            "<FormField colName=\"after\" fieldId=\"3\"><Edit posY=\"1\"/></FormField></Grid>"
            "</VBox></Form>"));
    // isVisible() is false for every child of a window that is not shown, so the form must be
    // shown before visibility can be compared.
    m_form->show();
    // Grids add nested layouts and not widgets, so the parent of "a" is the widget that carries
    // the box. The count of 2 stands for the two outer grids; the inner one must not turn up as a
    // third entry.
    auto* vbox = qobject_cast<QVBoxLayout*>(byName(parser, QStringLiteral("a"))->parentWidget()->layout());
    QVERIFY(vbox);
    QCOMPARE(vbox->count(), 2);
    QVERIFY(byName(parser, QStringLiteral("a"))->isVisible());
    QVERIFY(byName(parser, QStringLiteral("b"))->isVisible());
    QVERIFY(!byName(parser, QStringLiteral("inner"))->isVisible());
    // The outer grid goes on after the one that could not be placed.
    QVERIFY(byName(parser, QStringLiteral("after"))->isVisible());
}

// Hiding is not counted per nesting level. The outer VBox hides h1 and the HBox hides h2, but the
// end of the HBox switches hiding off altogether, so afterInner shows although its VBox is hidden.
// The hidden grid then starts it again for h3 alone, and "last" is visible.
void TestXmlParser::hidingIsOneFlag()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><VBox>"
            "<Grid><FormField colName=\"shown\" fieldId=\"0\"><Edit/></FormField></Grid>"
            "<VBox hidden=\"1\"><FormField colName=\"h1\" fieldId=\"1\"><Edit/></FormField>"
            "<HBox hidden=\"1\"><FormField colName=\"h2\" fieldId=\"2\"><Edit/></FormField></HBox>"
            "<FormField colName=\"afterInner\" fieldId=\"3\"><Edit/></FormField></VBox>"
            "<Grid hidden=\"1\"><FormField colName=\"h3\" fieldId=\"4\"><Edit/></FormField></Grid>"
            "<Grid><FormField colName=\"last\" fieldId=\"5\"><Edit/></FormField></Grid>"
            "</VBox></Form>"));
    m_form->show();
    QVERIFY(byName(parser, QStringLiteral("shown"))->isVisible());
    QVERIFY(!byName(parser, QStringLiteral("h1"))->isVisible());
    QVERIFY(!byName(parser, QStringLiteral("h2"))->isVisible());
    QVERIFY(byName(parser, QStringLiteral("afterInner"))->isVisible());
    QVERIFY(!byName(parser, QStringLiteral("h3"))->isVisible());
    QVERIFY(byName(parser, QStringLiteral("last"))->isVisible());
}

// A matrix is one widget that stands for pageSize rows: it spans that many grid rows and its
// height is multiplied, here 5 * 20 = 100 pixels for the image.
void TestXmlParser::matrixSpansPageSizeRows()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><Grid><Matrix pageSize=\"5\" fieldId=\"0\" colName=\"bild\">"
            "<Image pixelWidth=\"20\" pixelHeight=\"20\" posX=\"2\" posY=\"1\" gridWidth=\"4\"/></Matrix>"
            "<Matrix pageSize=\"3\" fieldId=\"1\" colName=\"notiz\">"
            "<TextEdit width=\"10\" height=\"1\" stretch=\"both\" posX=\"8\" posY=\"1\"/></Matrix></Grid></Form>"));
    QWidget* image = byName(parser, QStringLiteral("bild"));
    QCOMPARE(image->height(), 100);
    auto* grid = qobject_cast<QGridLayout*>(image->parentWidget()->layout());
    int row, column, rowSpan, columnSpan;
    grid->getItemPosition(grid->indexOf(image), &row, &column, &rowSpan, &columnSpan);
    QCOMPARE(row, 1);
    QCOMPARE(column, 2);
    QCOMPARE(rowSpan, 5);
    QWidget* notes = byName(parser, QStringLiteral("notiz"));
    // A growing text edit only gets a minimum.
    QCOMPARE(notes->minimumHeight(), (notes->fontMetrics().height() + 6) * 3);
    QVERIFY(notes->maximumHeight() > notes->minimumHeight());
    // Matrices take part in the order by fieldId but are no form fields, so the two lists differ.
    QCOMPARE(parser->getFieldList().size(), 2);
    QVERIFY(parser->getFormFieldList().isEmpty());
}

void TestXmlParser::fieldIdOrdering_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<QList<int>>("order"); // document positions in the ordered list
    // Position 1 has id 0, position 2 has id 1 and position 0 has id 2, which gives 1, 2, 0.
    QTest::newRow("2 0 1") << QList<int>{2, 0, 1} << QList<int>{1, 2, 0};
    QTest::newRow("already ordered") << QList<int>{0, 1, 2, 3} << QList<int>{0, 1, 2, 3};
    QTest::newRow("-1 leaves the list") << QList<int>{1, -1, 0} << QList<int>{2, 0};
    // The sort must be stable: the two zeros at positions 1 and 3 come first, then the two ones at
    // 0 and 2.
    QTest::newRow("duplicates keep document order") << QList<int>{1, 0, 1, 0} << QList<int>{1, 3, 0, 2};
    // Ids are only compared, never used as an index, so holes in the numbering do no harm.
    QTest::newRow("gap") << QList<int>{5, 0, 9} << QList<int>{1, 0, 2};
    QTest::newRow("empty") << QList<int>{} << QList<int>{};
}

void TestXmlParser::fieldIdOrdering()
{
    QFETCH(QList<int>, ids);
    QFETCH(QList<int>, order);
    // Owns the objects, because the list holds plain pointers and an object with id -1 is taken
    // out of it by the ordering.
    std::vector<std::unique_ptr<QObject>> objects;
    QList<QObject*> list;
    for (int id : ids) {
        objects.push_back(std::make_unique<QObject>());
        objects.back()->setProperty("fieldId", id);
        // The name records the document position, which is the only way to recognise an object
        // after the list was reordered in place.
        objects.back()->setObjectName(QString::number(objects.size() - 1));
        list.append(objects.back().get());
    }
    XmlParser::orderByFieldId(list);
    QList<int> positions;
    for (QObject* o : list)
        positions.append(o->objectName().toInt());
    QCOMPARE(positions, order);
}

void TestXmlParser::badInputStillBuilds_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("fields"); // object names in the ordered field list
    QTest::newRow("unknown wrapper is transparent")
            << "<Form><Grid><Group><FormField colName=\"a\" fieldId=\"0\"><Edit/></FormField></Group></Grid></Form>"
            << QStringList{"a"};
    QTest::newRow("unknown widget element") << "<Form><Grid><FormField colName=\"a\" fieldId=\"0\"><Slider/></FormField></Grid></Form>"
                                            << QStringList{"a"};
    // The two empty names are the FormField and the Matrix: without a colName they are listed all
    // the same. The Label and the HLine are not.
    QTest::newRow("missing attributes") << "<Form><Grid><FormField><Edit/></FormField><Label/><HLine/><Matrix/></Grid></Form>"
                                        << QStringList{"", ""};
    QTest::newRow("page outside a folder")
            << "<Form><Grid><Page text=\"X\"><FormField colName=\"a\" fieldId=\"0\"><Edit/></FormField></Page></Grid></Form>"
            << QStringList{"a"};
    // "c" has the lowest id and comes first; "a" and "b" share id 1 and keep their document order.
    QTest::newRow("duplicate ids") << "<Form><Grid><FormField colName=\"a\" fieldId=\"1\"><Edit/></FormField>"
                                      "<FormField colName=\"b\" fieldId=\"1\"><Edit/></FormField>"
                                      "<FormField colName=\"c\" fieldId=\"0\"><Edit/></FormField></Grid></Form>"
                                   << QStringList{"c", "a", "b"};
    QTest::newRow("missing image") << "<Form><Grid><FormField colName=\"i\" fieldId=\"0\"><Image image=\"fehlt.png\"/></FormField></Grid></Form>"
                                   << QStringList{"i"};
    // Without a container there is nothing to place the field in, and it does not reach the field
    // list. A table in the same position does get its columns listed, as the row "table outside a
    // layout" shows.
    QTest::newRow("no layout at all") << "<Form><FormField colName=\"a\" fieldId=\"0\"><Edit/></FormField></Form>" << QStringList{};
    QTest::newRow("empty document") << "" << QStringList{};
    QTest::newRow("table without columns") << "<Form><VBox><Table tabName=\"t\" pageSize=\"3\"/></VBox></Form>" << QStringList{};
    QTest::newRow("table outside a layout")
            << "<Form><Table tabName=\"t\" pageSize=\"2\"><Column colName=\"x\" name=\"t.x\" fieldId=\"0\"><Edit width=\"3\"/></Column></Table></Form>"
            << QStringList{"t.x"};
    QTest::newRow("folder without pages") << "<Form><Folder><Grid/></Folder></Form>" << QStringList{};
}

// Showing the form makes Qt activate the layouts, so a broken structure would surface there and
// not only while parsing. The parser must return itself as form widget even for an empty document.
void TestXmlParser::badInputStillBuilds()
{
    QFETCH(QString, xml);
    QFETCH(QStringList, fields);
    XmlParser* parser = parse(xml);
    m_form->show();
    QStringList names;
    for (QObject* o : parser->getFieldList())
        names << o->objectName();
    QCOMPARE(names, fields);
    QCOMPARE(parser->getFormWidget(), parser);
}

// Links are gathered under their tabName. A second RecordView of the same name appends to the
// first, children other than Link are skipped, and the order is that of the document: a, b, then
// c.
void TestXmlParser::recordViewsCollectLinks()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><RecordView tabName=\"r\"><Link colName=\"a\"/><Other colName=\"x\"/><Link colName=\"b\" fieldIdRef=\"1\"/></RecordView>"
            "<RecordView tabName=\"r\"><Link colName=\"c\"/></RecordView></Form>"));
    QCOMPARE(parser->recordViews().value(QStringLiteral("r")), (QStringList{"a", "b", "c"}));
}

void TestXmlParser::tableColumnsAndHeaders()
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/order.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    XmlParser* parser = parse(QString::fromUtf8(file.readAll()));
    auto* view = parser->findChild<TableView*>(QStringLiteral("s_pos"));
    QVERIFY(view);
    QCOMPARE(view->accessibleName(), QStringLiteral("s_pos"));
    QCOMPARE(view->screenRecordName(), QStringLiteral("s_pos"));
    QCOMPARE(view->model()->columnCount(), 6);
    QCOMPARE(view->model()->rowCount(), 4);
    QCOMPARE(view->getColumnName(2), QStringLiteral("preis"));
    QCOMPARE(view->getColumnName(-1), QString());
    QCOMPARE(view->getColumnName(9), QString());
    // Columns without text take the form label of their width, which leaves the form.
    QLabel* art = view->getColumnLabel(0);
    QVERIFY(art);
    QCOMPARE(art->objectName(), QStringLiteral("art"));
    QVERIFY(art->isHidden());
    QCOMPARE(view->getColumnLabel(1)->objectName(), QStringLiteral("menge"));
    QCOMPARE(view->getColumnLabel(2)->text(), QStringLiteral("Preis"));
    QCOMPARE(view->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Preis"));
    // A column that must not show at first is hidden once and remembered.
    QVERIFY(view->isColumnHidden(3));
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_test"), QStringLiteral("s_pos/lager/hideColumn")), QStringLiteral("1"));
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_test"), QStringLiteral("s_pos/lager/columnId")), QStringLiteral("3"));
    QVERIFY(view->isColumnHidden(4));
    QVERIFY(!view->isColumnHidden(5));
    // Each column is edited with its own field.
    auto* delegate = qobject_cast<FieldEditorDelegate*>(view->itemDelegateForColumn(2));
    QVERIFY(delegate);
    QCOMPARE(delegate->objectName(), QStringLiteral("pos.preis"));
    QCOMPARE(qobject_cast<LineEdit*>(delegate->fieldWidget())->sqlTypeCode(), 5);
    QCOMPARE(view->horizontalHeader()->sectionSize(2), FieldFactory::fieldPixelWidth(view, 10) - 5 + 1);

    // Field list: head fields, then the columns by fieldId; labels with id -1 are not in it.
    QStringList names;
    for (QObject* o : parser->getFieldList())
        names << o->objectName();
    QCOMPARE(names, (QStringList{"nr", "kd_nr", "datum", "pos.art", "pos.menge", "pos.preis", "pos.lager", "pos.intern",
                                 "pos.bem", "speichern"}));
    QCOMPARE(parser->getFieldListConst().size(), 4);
    QCOMPARE(parser->getFormFieldList().size(), 6 + 6);
    QCOMPARE(parser->getFormFieldList().at(6)->colName(), QStringLiteral("art"));
    QVERIFY(!parser->getFormFieldList().at(6)->field()); // the measuring widget is gone
    QCOMPARE(parser->recordViews().value(QStringLiteral("s_pos")), (QStringList{"art", "menge", "preis"}));
    QVERIFY(!Nwt::readSettingBytes(QStringLiteral("w_test"), QStringLiteral("s_pos/oldstate")).isEmpty());
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_test"), QStringLiteral("columnCount")), QStringLiteral("6"));
}

// Two forms are built from the same XML one after the other, with the settings file as the only
// link between them. The first parse also stores the column count; a differing count would make
// the second one drop the saved state.
void TestXmlParser::tableHeaderStateIsSavedAndRestored()
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/order.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString xml = QString::fromUtf8(file.readAll());
    {
        // What an earlier session left: the first column dragged to the third place, a wider price.
        XmlParser* first = parse(xml);
        auto* view = first->findChild<TableView*>(QStringLiteral("s_pos"));
        // Moves the section from visual place 0 to 2. Logical indexes do not change, so column 0
        // is then shown third and the price is still column 2.
        view->horizontalHeader()->moveSection(0, 2);
        // The state is taken before the width of 123 is written and still contains the old one.
        // The last check thus proves that columnWidth is applied over the restored state.
        Nwt::writeSettingBytes(QStringLiteral("w_test"), QStringLiteral("s_pos/state"), view->horizontalHeader()->saveState());
        Nwt::writeSetting(QStringLiteral("w_test"), QStringLiteral("s_pos/preis/columnWidth"), QStringLiteral("123"));
    }
    // Destroys the first form with its parser and view. The new one needs the same name and
    // windowId as in init(), otherwise the settings just written would not be found.
    m_form = std::make_unique<QWidget>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    m_form->setProperty("windowId", QStringLiteral("w_test"));
    XmlParser* parser = parse(xml);
    auto* view = parser->findChild<TableView*>(QStringLiteral("s_pos"));
    QCOMPARE(view->horizontalHeader()->visualIndex(0), 2);
    QCOMPARE(view->horizontalHeader()->sectionSize(2), 123);
}

// The stored column count decides whether saved table state still fits: 5 is stored, but this form
// has one table column. The window's old entries must go, even t/a/hideColumn, whose "a" is no
// column of the table, and the count is written anew as 1.
void TestXmlParser::tableStateOfAnotherFormIsDropped()
{
    Nwt::writeSettingBytes(QStringLiteral("w_test"), QStringLiteral("t/state"), QByteArray("stale"));
    Nwt::writeSetting(QStringLiteral("w_test"), QStringLiteral("columnCount"), QStringLiteral("5"));
    Nwt::writeSetting(QStringLiteral("w_test"), QStringLiteral("t/a/hideColumn"), QStringLiteral("1"));
    XmlParser* parser = parse(QStringLiteral(
            "<Form><VBox><Grid><FormField colName=\"a\" fieldId=\"0\"><Edit/></FormField></Grid>"
            "<Table tabName=\"t\" pageSize=\"2\"><Column colName=\"x\" name=\"t.x\" fieldId=\"1\"><Edit width=\"3\"/></Column></Table>"
            "</VBox></Form>"));
    QVERIFY(parser->findChild<TableView*>(QStringLiteral("t")));
    QVERIFY(Nwt::readSettingBytes(QStringLiteral("w_test"), QStringLiteral("t/state")).isEmpty());
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_test"), QStringLiteral("t/a/hideColumn")), QString());
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_test"), QStringLiteral("columnCount")), QStringLiteral("1"));
}

void TestXmlParser::tableModelIsAProperModel()
{
    TableModel model(3, 4);
    // Stays attached to the model for the whole test and checks its signals and indexes on every
    // change below, so a wrong begin or end call in the model fails here as well.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.rowCount(), 3);
    // Text is trimmed when it is stored.
    QVERIFY(model.setData(model.index(1, 2), QStringLiteral("  x  ")));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("x"));
    QVERIFY(!model.setData(model.index(1, 2), QStringLiteral("y"), Qt::ToolTipRole));
    // Two rows go in before row 1, so the "x" moves from row 1 to row 3 and the count rises from 3
    // to 5.
    QVERIFY(model.insertRows(1, 2));
    QCOMPARE(model.rowCount(), 5);
    QCOMPARE(model.data(model.index(3, 2)).toString(), QStringLiteral("x"));
    QVERIFY(model.removeRows(0, 4));
    QCOMPARE(model.rowCount(), 1);
    // After removing 4 of 5 rows one is left. Asking for 3 returns false, yet the row that does
    // exist is removed, hence the count of 0 below.
    QVERIFY(model.removeRows(0, 3) == false); // more than there are
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.mimeTypes(), QStringList{QStringLiteral("text/plain")});
}

void TestXmlParser::tableTextIsFormattedLikeTheColumn()
{
    XmlParser* parser = parse(QStringLiteral(
            "<Form><VBox><Table tabName=\"t\" pageSize=\"2\">"
            "<Column colName=\"betrag\" name=\"t.betrag\" fieldId=\"0\" sqlType=\"DECIMAL(8,2)\" text=\"Betrag\"><Edit width=\"10\" format=\"###&amp;.&amp;&amp;\"/></Column>"
            "<Column colName=\"name\" name=\"t.name\" fieldId=\"1\" sqlType=\"CHAR(10)\" text=\"Name\"><Edit width=\"10\"/></Column>"
            "</Table></VBox></Form>"));
    auto* view = parser->findChild<TableView*>(QStringLiteral("t"));
    view->setText(QStringLiteral("5"), 1, 0);
    view->setText(QStringLiteral("Meier"), 1, 1);
    QCOMPARE(view->model()->index(1, 0).data().toString(), QStringLiteral("5.00"));
    QCOMPARE(view->model()->index(1, 1).data().toString(), QStringLiteral("Meier"));
    QCOMPARE(view->model()->index(1, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight, Qt::AlignRight);
    QCOMPARE(view->model()->index(1, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignLeft, Qt::AlignLeft);
    view->setCurrentIndex(view->model()->index(1, 1));
    QCOMPARE(FieldValues::getWidgetColName(view), QStringLiteral("name"));
}

// Both forms are built into the same m_form, one parser after the other, and neither may create a
// browser view or start a child process.
void TestXmlParser::formWithoutBrowserStartsNoWebEngine()
{
    for (const QString& name : {QStringLiteral("customer.xml"), QStringLiteral("order.xml")}) {
        QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        parse(QString::fromUtf8(file.readAll()));
    }
    m_form->show();
    QVERIFY(m_form->findChildren<QWebEngineView*>().isEmpty());
    // The engine's helper process would be a child of this one.
    QDir proc(QStringLiteral("/proc/self/task"));
    bool engineProcess = false;
    // Linux lists child processes per thread, so the file of every thread has to be read. Any
    // child process counts, not just the engine's. Where these files don't exist nothing is opened
    // and the flag stays false.
    for (const QString& task : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(proc.filePath(task + QStringLiteral("/children")));
        // Files under /proc report a size of 0, so the content has to be read to tell whether
        // there is any.
        if (children.open(QIODevice::ReadOnly) && !children.readAll().trimmed().isEmpty())
            engineProcess = true;
    }
    QVERIFY(!engineProcess);
}

// Creates the QApplication that widgets require. The moc file is included below because the
// Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestXmlParser)
#include "test_xmlparser.moc"
