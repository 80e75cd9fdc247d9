// Faulty form definitions still build a form and never take the client down: numbers far beyond a
// character screen, and the realistic fixtures bent in many random but repeatable ways (elements
// dropped, doubled, moved or renamed, attributes set to odd values).
#include "common/settings.h"
#include "forms/label.h"
#include "forms/xmlparser.h"

#include <QApplication>
#include <QDomDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

// Two data-driven tests share one checker: each turns its data row into a QDomDocument and hands
// it to buildAndCheck(), one from XML literals, the other from fixture files altered by a seeded
// generator.
class TestFormRobustness : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void hugeNumbersStayBounded_data();
    void hugeNumbersStayBounded();
    void bentFixturesStillBuild_data();
    void bentFixturesStillBuild();

private:
    void buildAndCheck(const QDomDocument& doc);
    QTemporaryDir m_settings;
};

void TestFormRobustness::initTestCase()
{
    // Qt Test calls initTestCase() once, ahead of every test function, so the variable is set
    // before the first form is built.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // Names starting with "pics:" now resolve into the source tree. NWT_SOURCE_DIR has to be a
    // string literal, because it is joined to the path by literal concatenation.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestFormRobustness::init()
{
    // init() runs before each data row, so settings stored by one row cannot shape the next. A
    // missing file only makes remove() return false, which is ignored here.
    QFile::remove(Nwt::settingsFilePath());
}

// Builds the form and checks what the form window relies on: the field list ordered by
// non-negative ids, no labels among the input fields, every widget inside the form, no window of
// its own left behind.
void TestFormRobustness::buildAndCheck(const QDomDocument& doc)
{
    // Taken as a baseline, so windows that exist already do not disturb the comparison at the end.
    const int windowsBefore = int(QApplication::topLevelWidgets().size());
    {
        // The inner block destroys the form before the windows are counted again. A failed QVERIFY
        // returns from this function only, so the callers do nothing after calling it.
        QWidget form;
        form.setAccessibleName(QStringLiteral("FGLFORM"));
        form.setProperty("windowId", QStringLiteral("w_bent"));
        auto* parser = new XmlParser(&form);
        parser->parseForm(doc);
        // Starts below the smallest permitted id. Equal ids in a row are accepted, since a doubled
        // element repeats its fieldId.
        int previous = -1;
        for (QObject* field : parser->getFieldList()) {
            // toInt() yields 0 for a missing or non-numeric property, so such a field has to stand
            // among the zeros at the front of the list.
            const int id = field->property("fieldId").toInt();
            QVERIFY(id >= 0);
            QVERIFY(id >= previous);
            previous = id;
            if (auto* widget = qobject_cast<QWidget*>(field))
                QVERIFY(form.isAncestorOf(widget));
        }
        for (QObject* field : parser->getFieldListConst())
            QVERIFY(!qobject_cast<Label*>(field));
        form.show();
        QApplication::processEvents();
        // QWIDGETSIZE_MAX is 16777215, so a width of 2147483647 taken over literally into the size
        // hint would fail here.
        QVERIFY(form.sizeHint().width() < QWIDGETSIZE_MAX);
    }
    QApplication::processEvents();
    QCOMPARE(int(QApplication::topLevelWidgets().size()), windowsBefore);
}

void TestFormRobustness::hugeNumbersStayBounded_data()
{
    QTest::addColumn<QString>("xml");
    // Each number fits an int, but position plus width is 4000000000, beyond the int maximum of
    // 2147483647.
    QTest::newRow("grid position") << "<Form><Grid><FormField colName=\"a\" fieldId=\"0\">"
                                      "<Edit width=\"5\" posX=\"2000000000\" posY=\"2000000000\" gridWidth=\"2000000000\"/>"
                                      "</FormField></Grid></Form>";
    // -2147483648 is the smallest int: negating it or subtracting 1 from it overflows.
    QTest::newRow("negative position") << "<Form><Grid><Label text=\"x\" posX=\"-7\" posY=\"-2147483648\" gridWidth=\"-1\"/></Grid></Form>";
    QTest::newRow("matrix page size") << "<Form><Grid><Matrix pageSize=\"2147483647\" fieldId=\"0\" colName=\"m\">"
                                         "<Edit width=\"5\" posX=\"1\" posY=\"1\"/></Matrix></Grid></Form>";
    // The page size is moderate here; it is the product, 900 times 2000000000, that leaves the int
    // range.
    QTest::newRow("matrix of a tall image") << "<Form><Grid><Matrix pageSize=\"900\" fieldId=\"0\" colName=\"m\">"
                                               "<Image pixelWidth=\"10\" pixelHeight=\"2000000000\"/></Matrix></Grid></Form>";
    QTest::newRow("table page size") << "<Form><VBox><Table tabName=\"t\" pageSize=\"2000000000\">"
                                        "<Column colName=\"c\" name=\"t.c\" fieldId=\"0\"><Edit width=\"5\"/></Column></Table></VBox></Form>";
    QTest::newRow("field width and height")
            << "<Form><Grid><FormField colName=\"t\" fieldId=\"0\"><TextEdit width=\"2147483647\" height=\"2147483647\" stretch=\"both\"/></FormField>"
               "<FormField colName=\"c\" fieldId=\"1\"><ComboBox width=\"2147483647\" height=\"2147483647\"/></FormField>"
               "<FormField colName=\"e\" fieldId=\"2\"><Edit width=\"2147483647\"/></FormField>"
               "<FormField colName=\"b\" fieldId=\"3\"><Button width=\"-2147483648\"/></FormField></Grid></Form>";
    // The larger id comes first in the XML, so the field list has to be sorted to pass, and the
    // gap rules out one list slot per id.
    QTest::newRow("field ids far apart") << "<Form><Grid><FormField colName=\"a\" fieldId=\"2147483647\"><Edit/></FormField>"
                                            "<FormField colName=\"b\" fieldId=\"3\"><Edit/></FormField></Grid></Form>";
}

void TestFormRobustness::hugeNumbersStayBounded()
{
    QFETCH(QString, xml);
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    buildAndCheck(doc);
}

void TestFormRobustness::bentFixturesStillBuild_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<quint32>("seed");
    // Three fixtures with 40 seeds each give 120 rows. The seed is part of the row name, so one
    // failing row can be run again alone.
    for (const char* name : {"customer.xml", "order.xml", "allwidgets.xml"})
        for (quint32 seed = 1; seed <= 40; ++seed)
            QTest::newRow(qPrintable(QStringLiteral("%1 #%2").arg(QLatin1String(name)).arg(seed)))
                    << QString::fromLatin1(name) << seed;
}

void TestFormRobustness::bentFixturesStillBuild()
{
    QFETCH(QString, fixture);
    QFETCH(quint32, seed);
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + fixture);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&file));

    // QDomElement is a handle to a shared node, so editing an entry edits the document. The list
    // is filled once: later clones are not added, and dropped elements stay in it.
    QList<QDomElement> elements;
    const std::function<void(const QDomElement&)> collect = [&](const QDomElement& e) {
        elements.append(e);
        for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
            collect(c);
    };
    collect(doc.documentElement());
    // The web engine is not what this test is about; a browser field becomes a plain field.
    for (QDomElement& e : elements)
        if (e.tagName() == QLatin1String("Browser"))
            e.setTagName(QStringLiteral("Edit"));

    const QStringList tags{"Grid", "Screen", "VBox", "HBox", "Folder", "Page", "FormField", "Matrix", "HLine",
                           "Label", "RipLABEL", "BlankLine", "Table", "RecordView", "Edit", "ButtonEdit",
                           "DateEdit", "TextEdit", "Image", "Button", "ComboBox", "CheckBox", "ProgressBar", "Other"};
    const QStringList attributes{"posX", "posY", "gridWidth", "pageSize", "fieldId", "width", "height", "hidden",
                                 "noshow", "stretch", "sqlType", "text", "tabName", "colName"};
    const QStringList values{"-1", "0", "1", "3", "7", "100000", "abc", "", ":", "both", "CHAR(5)", "DATE", "x"};
    // The same seed repeats the same draws. Adding an entry to one of the lists above changes what
    // every seed produces.
    QRandomGenerator random(seed);
    // bounded(n) yields 0 to n - 1, a valid index as long as the list is not empty.
    auto pick = [&random](const auto& list) { return list.at(random.bounded(int(list.size()))); };
    for (int step = 0; step < 12; ++step) {
        QDomElement target = pick(elements);
        // The root has to stay, or there would be no form to parse. A skipped step still counts,
        // so a row may see fewer than 12 changes.
        if (target == doc.documentElement())
            continue;
        switch (random.bounded(5)) {
        case 0: // dropped
            // An element dropped earlier has a null parent, on which this call does nothing. A
            // later move can bring it back.
            target.parentNode().removeChild(target);
            break;
        case 1: // doubled
            target.parentNode().insertAfter(target.cloneNode(true), target);
            break;
        case 2: { // moved somewhere else
            QDomElement to = pick(elements);
            // Walks from the destination up to the root. Moving an element into itself or its own
            // descendant, such as a Grid into its own FormField, would tie the tree into a loop.
            bool inside = false;
            for (QDomNode n = to; !n.isNull(); n = n.parentNode())
                inside = inside || n == target;
            if (!inside)
                to.appendChild(target);
            break;
        }
        case 3:
            target.setTagName(pick(tags));
            break;
        default:
            target.setAttribute(pick(attributes), pick(values));
            break;
        }
    }
    buildAndCheck(doc);
}

QTEST_MAIN(TestFormRobustness)
#include "test_formrobustness.moc"
