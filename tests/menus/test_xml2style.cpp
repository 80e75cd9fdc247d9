/*
 * Turns small XML style documents into Qt style sheets through XML2Style and compares the text
 * character by character. A converter is filled by readXML() and then asked for styleSheet() or,
 * for fonts meant for child widgets, childFontSheet(). Reading also has a side effect, the table
 * row height kept by the Nwt settings functions, which has its own test. The last test goes one
 * step further and applies a generated sheet to a form, to see that a RingMenu in it takes over
 * the property.
 */
#include "common/settings.h"
#include "menus/ringmenu.h"
#include "menus/xml2style.h"

#include <QDomDocument>
#include <QtTest>

class TestXML2Style : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void declarations_data();
    void declarations();
    void styleFile();
    void rowHeightIsStored();
    void windowFontsReachTheChildren();
    void styleSheetReachesRingMenu();

private:
    QTemporaryDir m_settings;
};

void TestXML2Style::initTestCase()
{
    // A failure in initTestCase() makes QtTest skip the other test functions, so none runs without
    // the temporary settings folder.
    QVERIFY(m_settings.isValid());
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
}

void TestXML2Style::declarations_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("expected");
    // "Window" turns into FglForm and the part after the dot into an attribute selector, so
    // "Window.main" gives FglForm[style="main"]. The attribute becomes a qproperty- entry with its
    // value in quotes.
    QTest::newRow("window style with property")
            << R"(<S><Style name="Window.main"><StyleAttribute name="ringMenuPosition" value="left"/></Style></S>)"
            << "FglForm[style=\"main\"] { qproperty-ringMenuPosition: \"left\" } \n";
    // The number gets the unit px: 12 becomes "font-size: 12px", without quotes.
    QTest::newRow("font size")
            << R"(<S><Style name="Window"><StyleAttribute name="fontSize" value="12"/></Style></S>)"
            << "FglForm { font-size: 12px } \n";
    QTest::newRow("font family")
            << R"(<S><Style name="Window"><StyleAttribute name="fontFamily" value="Courier New"/></Style></S>)"
            << "FglForm { font-family: Courier New } \n";
    QTest::newRow("table property")
            << R"(<S><Style name="Table"><StyleAttribute name="showGrid" value="false"/></Style></S>)"
            << "Table { qproperty-showGrid: \"false\" } \n";
    // With no Style read yet the selector is empty, so the rule starts with the blank before the
    // brace.
    QTest::newRow("before any style") << R"(<S><StyleAttribute name="hideButtons" value="disable"/></S>)"
                                      << " { qproperty-hideButtons: \"disable\" } \n";
    QTest::newRow("other names unchanged")
            << R"(<S><Style name="Label"><StyleAttribute name="color" value="red"/></Style></S>)"
            << "Label { color: red } \n";
    // An attribute belongs to the last Style read in document order, not to its parent element.
    // RingMenu is already closed here and still supplies the selector.
    QTest::newRow("attribute as sibling after its style")
            << R"(<S><Style name="RingMenu"/><StyleAttribute name="menuStyle" value="none"/></S>)"
            << "RingMenu { menuStyle: none } \n";
    // A dot at position 0 has no widget name before it, so ".x" stays whole as the selector.
    QTest::newRow("dot at the start is not a style name")
            << R"(<S><Style name=".x"><StyleAttribute name="sizable" value="1"/></Style></S>)"
            << ".x { qproperty-sizable: \"1\" } \n";
    // The replacement covers the whole name, also behind the dot: dialogWindow comes out as
    // dialogFglForm in the style selector.
    QTest::newRow("every Window in a style name")
            << R"(<S><Style name="Window.dialogWindow"><StyleAttribute name="windowType" value="modal"/></Style></S>)"
            << "FglForm[style=\"dialogFglForm\"] { qproperty-windowType: \"modal\" } \n";
    QTest::newRow("row height")
            << R"(<S><Style name="Table"><StyleAttribute name="row-min-height" value="22"/></Style></S>)"
            << "Table { row-min-height: 22 } \n";
}

void TestXML2Style::declarations()
{
    QFETCH(QString, xml);
    QFETCH(QString, expected);
    QDomDocument doc;
    QVERIFY(doc.setContent(xml));
    // A new converter for each row, so no rule from an earlier row can be in the result.
    XML2Style converter;
    QVERIFY(converter.readXML(doc));
    QCOMPARE(converter.styleSheet(), expected);
}

void TestXML2Style::styleFile()
{
    // NWT_SOURCE_DIR is joined to the path at compile time, so the fixture is found from whatever
    // folder the test is started in.
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/menus/styles.4st"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument doc;
    QVERIFY(doc.setContent(&file));
    XML2Style converter;
    QVERIFY(converter.readXML(doc));
    // Each attribute yields a rule of its own, even when the selector repeats: the two for style
    // "main" are not merged. Order counts as well, since the whole text is compared.
    QCOMPARE(converter.styleSheet(),
             QStringLiteral(" { color: red } \n"
                            "FglForm[style=\"main\"] { qproperty-ringMenuPosition: \"left\" } \n"
                            "FglForm[style=\"main\"] { qproperty-windowType: \"normal\" } \n"
                            "FglForm { font-size: 12px } \n"
                            "FglForm { font-family: Courier New } \n"
                            "FglForm { qproperty-actionPanelPosition: \"none\" } \n"
                            "Table { qproperty-showGrid: \"false\" } \n"
                            "Table { row-min-height: 22 } \n"
                            "RingMenu { qproperty-hideButtons: \"disable\" } \n"));
}

void TestXML2Style::windowFontsReachTheChildren()
{
    QDomDocument doc;
    // Four attributes go in and two rules are expected: the color is no font, and the size 9
    // belongs to Table, not to a window.
    QVERIFY(doc.setContent(QStringLiteral(
        R"(<S><Style name="Window.main"><StyleAttribute name="fontSize" value="14"/>)"
        R"(<StyleAttribute name="fontFamily" value="Arial"/><StyleAttribute name="color" value="red"/></Style>)"
        R"(<Style name="Table"><StyleAttribute name="fontSize" value="9"/></Style></S>)")));
    XML2Style converter;
    QVERIFY(converter.readXML(doc));
    // Only window styles pass their fonts on; the style sheet itself is unchanged.
    QCOMPARE(converter.childFontSheet(),
        QStringLiteral("FglForm[style=\"main\"] QWidget { font-size: 14px } \n"
                       "FglForm[style=\"main\"] QWidget { font-family: Arial } \n"));
    QVERIFY(!converter.styleSheet().contains(QLatin1String("QWidget")));
}

void TestXML2Style::rowHeightIsStored()
{
    // Starting from 5 makes sure that the 22 read back below came from readXML() and was not there
    // before.
    Nwt::setTableviewRowHeight(5);
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral(R"(<S><Style name="Table"><StyleAttribute name="row-min-height" value="22"/></Style></S>)")));
    XML2Style converter;
    // The height is stored while reading; styleSheet() is not called in this test.
    converter.readXML(doc);
    QCOMPARE(Nwt::tableviewRowHeight(), 22);
}

void TestXML2Style::styleSheetReachesRingMenu()
{
    QDomDocument doc;
    QVERIFY(doc.setContent(QStringLiteral(
            R"(<S><Style name="RingMenu"><StyleAttribute name="hideButtons" value="disable"/></Style></S>)")));
    XML2Style converter;
    converter.readXML(doc);
    QWidget form;
    form.setStyleSheet(converter.styleSheet());
    auto* menu = new RingMenu(QString(), &form, QString(), &form);
    // Qt sets qproperty- values when a widget is polished, normally just before it is first shown.
    // This menu is never shown, so polishing is forced before the property is checked.
    menu->ensurePolished();
    // The value "disable" has to arrive as false.
    QVERIFY(!menu->hidesButtons());
}

QTEST_MAIN(TestXML2Style)
#include "test_xml2style.moc"
