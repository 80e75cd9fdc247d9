/*
 * Parses whole form definitions from XML fixtures and checks which fields they yield, which grid
 * cell a widget takes and that the form can be rendered to a picture. Each test starts with
 * build(), which keeps the form window in m_form and returns the parser inside it; the test then
 * finds widgets by object name, fills them through FieldValues and calls screenshot(), which shows
 * and grabs that same window. cleanup() deletes the window after each test, so widget and parser
 * pointers are good for one test only. main() replaces QTEST_MAIN because an application attribute
 * has to be set before QApplication is constructed.
 */
#include "forms/browser/webview.h"
#include "forms/fieldvalues.h"
#include "forms/formfield.h"
#include "forms/table/tableview.h"
#include "forms/tabwidget.h"
#include "forms/xmlparser.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QWebEngineView>
#include <QtTest>

// Realistic forms on a real X server: what they hold, where it is, and a picture of each
// (written to <build>/screenshots/forms/).
class TestFormFixtures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void customerForm();
    void orderForm();
    void everyWidgetKind();

private:
    // Null when the fixture cannot be opened or is not well-formed XML, so a caller checks the
    // pointer before using it. The parser is a child of m_form, which deletes it.
    XmlParser* build(const QString& fixture);
    void screenshot(const QString& name);
    static QStringList names(const QList<QObject*>& list);
    static QList<int> gridPosition(QWidget* widget);
    QTemporaryDir m_settings;
    std::unique_ptr<QWidget> m_form;
};

void TestFormFixtures::initTestCase()
{
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // Lets a path such as pics:name.png resolve to the picture folder of the source tree.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
    // mkpath also succeeds when the folder is already there; QPixmap::save creates no folders, so
    // the pictures need it beforehand.
    QDir().mkpath(QStringLiteral(NWT_BINARY_DIR "/screenshots/forms"));
}

void TestFormFixtures::cleanup()
{
    m_form.reset();
}

XmlParser* TestFormFixtures::build(const QString& fixture)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + fixture);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    QDomDocument doc;
    if (!doc.setContent(&file))
        return nullptr;
    m_form = std::make_unique<QWidget>();
    m_form->setAccessibleName(QStringLiteral("FGLFORM"));
    // The part before the first dot: customer.xml gives the window id customer.
    m_form->setProperty("windowId", fixture.section(QLatin1Char('.'), 0, 0));
    m_form->setWindowTitle(fixture);
    auto* layout = new QVBoxLayout(m_form.get());
    auto* parser = new XmlParser(m_form.get());
    parser->parseForm(doc);
    layout->addWidget(parser);
    // The form enables its fields for input; show them as they look then.
    for (QObject* field : parser->getFieldList())
        if (auto* widget = qobject_cast<QWidget*>(field))
            widget->setEnabled(true);
    return parser;
}

void TestFormFixtures::screenshot(const QString& name)
{
    m_form->show();
    // A failed check leaves this helper only: the failure is recorded, but the calling test goes
    // on with its next line.
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QTest::qWait(200);
    const QPixmap picture = m_form->grab();
    QVERIFY(!picture.isNull());
    QVERIFY(picture.save(QStringLiteral(NWT_BINARY_DIR "/screenshots/forms/") + name + QStringLiteral(".png")));
}

QStringList TestFormFixtures::names(const QList<QObject*>& list)
{
    QStringList result;
    for (QObject* o : list)
        result << o->objectName();
    return result;
}

QList<int> TestFormFixtures::gridPosition(QWidget* widget)
{
    // A missing widget gives an empty list, which equals none of the expected four numbers, so
    // QCOMPARE in the test reports it.
    if (!widget || !widget->parentWidget())
        return {};
    // The grid may be nested in a box of the same container.
    for (QGridLayout* grid : widget->parentWidget()->findChildren<QGridLayout*>()) {
        // indexOf gives -1 for a widget that sits in another grid, and getItemPosition needs a
        // valid index, so such grids are passed over.
        const int index = grid->indexOf(widget);
        if (index < 0)
            continue;
        int row, column, rowSpan, columnSpan;
        grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
        return {row, column, rowSpan, columnSpan};
    }
    return {};
}

void TestFormFixtures::customerForm()
{
    XmlParser* parser = build(QStringLiteral("customer.xml"));
    QVERIFY(parser);
    const QStringList fields{"kd_nr", "name", "seit", "limit", "aktiv", "strasse", "plz", "ort", "bemerkung"};
    QCOMPARE(names(parser->getFieldList()), fields);
    QCOMPARE(names(parser->getFieldListConst()), fields);
    QCOMPARE(parser->getFormFieldList().size(), 9);
    QVERIFY(parser->getFormFieldList().at(1)->required());

    auto* folder = parser->findChild<TabWidget*>();
    QVERIFY(folder);
    QCOMPARE(folder->count(), 2);
    QCOMPARE(folder->tabText(0), QStringLiteral("Kunde"));
    QCOMPARE(folder->tabText(1), QStringLiteral("Adresse"));
    auto* name = m_form->findChild<QWidget*>(QStringLiteral("name"));
    QCOMPARE(name->parentWidget(), folder->widget(0));
    // Row 1, column 12, one row high and 30 columns wide, the order gridPosition() returns.
    QCOMPARE(gridPosition(name), (QList<int>{1, 12, 1, 30}));
    auto* ort = m_form->findChild<QWidget*>(QStringLiteral("ort"));
    QCOMPARE(ort->parentWidget(), folder->widget(1));
    QCOMPARE(gridPosition(ort), (QList<int>{1, 19, 1, 30}));
    screenshot(QStringLiteral("customer-kunde"));
    FieldValues::setFieldText(m_form->findChild<QWidget*>(QStringLiteral("strasse")), QStringLiteral("Hauptstrasse 7"));
    FieldValues::setFieldText(ort, QStringLiteral("Bremen"));
    // The second page has to be current before the grab, since a tab widget shows only the current
    // one.
    folder->setCurrentIndex(1);
    screenshot(QStringLiteral("customer-adresse"));
}

void TestFormFixtures::orderForm()
{
    XmlParser* parser = build(QStringLiteral("order.xml"));
    QVERIFY(parser);
    // The table's six columns are listed as fields too, between the head fields and the button.
    QCOMPARE(names(parser->getFieldList()), (QStringList{"nr", "kd_nr", "datum", "pos.art", "pos.menge", "pos.preis",
                                                         "pos.lager", "pos.intern", "pos.bem", "speichern"}));
    auto* view = parser->findChild<TableView*>(QStringLiteral("s_pos"));
    QVERIFY(view);
    view->setEnabled(true);
    view->setText(QStringLiteral("Schraube"), 0, 0);
    view->setText(QStringLiteral("100"), 0, 1);
    view->setText(QStringLiteral("0.25"), 0, 2);
    view->setText(QStringLiteral("Mutter"), 1, 0);
    view->setText(QStringLiteral("80"), 1, 1);
    view->setText(QStringLiteral("0.1"), 1, 2);
    auto* button = m_form->findChild<QWidget*>(QStringLiteral("speichern"));
    FieldValues::setDefaultFieldText(button);
    FieldValues::setFieldText(button, QStringLiteral("Speichern"));
    QCOMPARE(gridPosition(button), (QList<int>{1, 40, 1, 10}));
    FieldValues::setFieldText(m_form->findChild<QWidget*>(QStringLiteral("nr")), QStringLiteral("4711"));
    // Taken before the position check below, because showing the window is what makes the layouts
    // give the widgets their final geometry.
    screenshot(QStringLiteral("order"));
    // The table sits below the head grid in the form's box.
    QVERIFY(view->geometry().top() > button->mapTo(view->parentWidget(), QPoint(0, button->height())).y());
}

void TestFormFixtures::everyWidgetKind()
{
    XmlParser* parser = build(QStringLiteral("allwidgets.xml"));
    QVERIFY(parser);
    QStringList classes;
    for (QObject* o : parser->getFieldList())
        classes << QString::fromLatin1(o->metaObject()->className());
    QCOMPARE(classes, (QStringList{"Edit", "ButtonEdit", "DateEdit", "ComboBox", "CheckBox", "ProgressBar", "Label",
                                   "Button", "TextEdit", "Edit", "Label", "WebView"}));
    auto* matrix = m_form->findChild<QWidget*>(QStringLiteral("matrix"));
    QCOMPARE(gridPosition(matrix), (QList<int>{12, 14, 3, 10}));
    for (QObject* o : parser->getFieldList())
        FieldValues::setDefaultFieldText(o);
    FieldValues::setFieldText(m_form->findChild<QWidget*>(QStringLiteral("label")), QStringLiteral("angezeigter Wert"));
    FieldValues::setFieldText(m_form->findChild<QWidget*>(QStringLiteral("combo")), QStringLiteral("g"));
    FieldValues::setFieldText(
        m_form->findChild<QWidget*>(QStringLiteral("text")), QStringLiteral("Zeile eins\nZeile zwei"));
    FieldValues::setFieldText(m_form->findChild<QWidget*>(QStringLiteral("dateedit")), QStringLiteral("12/14/2026"));
    FieldValues::applyDisplayAttributes(0x4100, m_form->findChild<QWidget*>(QStringLiteral("edit")));
    auto* browser = m_form->findChild<QWebEngineView*>(QStringLiteral("browser"));
    QVERIFY(browser);
    browser->setHtml(QStringLiteral("<body style='background:#dfe'><b>Browserfeld</b></body>"));
    // The load runs asynchronously, so a spy attached after setHtml() still sees its end.
    QSignalSpy loaded(browser, &QWebEngineView::loadFinished);
    m_form->show();
    // wait() only notices a signal that comes while it waits; the count covers one that already
    // arrived during show().
    QVERIFY(loaded.wait(20000) || loaded.count() > 0);
    screenshot(QStringLiteral("allwidgets"));
}

int main(int argc, char** argv)
{
    // The browser field needs shared graphics contexts, set before the application exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Comes before qExec(), so the registration is in place when build() parses the first form.
    WebView::registerWithForms();
    TestFormFixtures test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_formfixtures.moc"
