/*
 * Builds field widgets from small XML form definitions through FieldFactory and checks how they
 * look, what they accept from the user and which events they send. Values go in and out through
 * FieldValues, which hides the kind of widget from the caller, so many tests write a value the
 * program's way, look at the widget, and read the value back. Number and date display also depends
 * on stored settings and on a program environment attached to the widget. Settings have to be
 * written before the widget is built, and the files are cleared before each test or data row.
 */
#include "common/settings.h"
#include "format/programenvironment.h"
#include "format/sqltype.h"
#include "forms/button.h"
#include "forms/buttonedit.h"
#include "forms/calendar.h"
#include "forms/checkbox.h"
#include "forms/combobox.h"
#include "forms/dateedit.h"
#include "forms/edit.h"
#include "forms/fieldfactory.h"
#include "forms/fieldvalues.h"
#include "forms/formfield.h"
#include "forms/label.h"
#include "forms/popupcalendar.h"
#include "forms/progressbar.h"
#include "forms/textedit.h"

#include <QClipboard>
#include <QDir>
#include <QDomDocument>
#include <QFontDatabase>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Field widgets built from form definition elements, and their values.
class TestFieldWidgets : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds the slots by name and runs them in the order declared here. A slot ending in
    // _data is not a test: it fills the table for the slot of the same name, which then runs once
    // for each row.
    void initTestCase();
    void init();
    void lengthBySqlType_data();
    void lengthBySqlType();
    void typingFollowsTypeAndShift_data();
    void typingFollowsTypeAndShift();
    void alignmentBySqlType_data();
    void alignmentBySqlType();
    void numericFormat_data();
    void numericFormat();
    void numberShownByChoice_data();
    void numberShownByChoice();
    void widgetKindByElementName_data();
    void widgetKindByElementName();
    void identityAndStartState();
    void formFieldDescriptor();
    void columnHiding_data();
    void columnHiding();
    void checkBoxStates();
    void textEditSizing_data();
    void textEditSizing();
    void textEditKeepsLength();
    void lineEditValueRoundTrip();
    void sameValueTwiceDoesNotTouchLineEdit();
    void defaultValueIsTypedThroughValidator();
    void comboBoxValues();
    void labelShowsPictures();
    void otherWidgetsHaveNoValue();
    void displayAttributes_data();
    void displayAttributes();
    void buttonSendsItsAction();
    void buttonEditSendsItsKey();
    void datePopupWritesDayInDbdateOrder_data();
    void datePopupWritesDayInDbdateOrder();
    void innerButtonLeavesTheValueVisible_data();
    void innerButtonLeavesTheValueVisible();
    void droppedFileIsCopied();
    void droppedFileThatCannotBeCopied();
    void copyTakesWholeText();
    void fieldIdentification_data();
    void fieldIdentification();
    void imageThatDoesNotExist();

private:
    // Parses a definition and returns its root element, which stays usable for the rest of the
    // run; malformed XML ends the program.
    static QDomElement element(const QString& xml);
    // Makes the widget the window of a program of its own and hands back that program's environment.
    static std::shared_ptr<Nwt::ClientEnvironment> programOf(QWidget* widget);
    // Lives as long as the test object and takes the directory with it when it goes, so no
    // settings stay behind.
    QTemporaryDir m_settings;
    QDomDocument m_doc;
};

// Each call makes a new environment, so two widgets in one test can belong to programs with
// different variables. The callers set variables on the returned object afterwards, and the widget
// has to see them, so both sides must share one object.
std::shared_ptr<Nwt::ClientEnvironment> TestFieldWidgets::programOf(QWidget* widget)
{
    auto environment = std::make_shared<Nwt::ClientEnvironment>();
    Nwt::setProgramEnvironment(widget, environment);
    return environment;
}

QDomElement TestFieldWidgets::element(const QString& xml)
{
    // An element is a handle into its document. The list holds the documents until the process
    // ends, so the element returned does not depend on the local variable that goes away here.
    static QList<QDomDocument> keep;
    QDomDocument doc;
    // QVERIFY cannot be used in a function that returns a value, since it leaves with a plain
    // return. qFatal stops at the faulty definition instead of letting an empty element pass for a
    // form field without a widget.
    if (!doc.setContent(xml))
        qFatal("bad test xml");
    keep.append(doc);
    return doc.documentElement();
}

void TestFieldWidgets::initTestCase()
{
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // Makes names such as pics:ok.png resolve to the pictures in the source tree;
    // labelShowsPictures and buttonEditSendsItsKey expect such names.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

// Runs before each test and each data row. Without it a screenFormat stored by one row of
// numericFormat would still hold in the rows that expect none. Removing a file that is not there
// just returns false.
void TestFieldWidgets::init()
{
    QFile::remove(Nwt::settingsFilePath());
    QFile::remove(Nwt::localSettingsFilePath());
}

// 0 means that the type sets no length. That covers a character type without a number, a number
// that is precision instead of length, as in DECIMAL(8,2), and a bracket that is not closed:
// CHAR(12 gives 0, not 12.
void TestFieldWidgets::lengthBySqlType_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<int>("length");
    QTest::newRow("CHAR(20)") << "CHAR(20)" << 20;
    QTest::newRow("VARCHAR(30)") << "VARCHAR(30)" << 30;
    QTest::newRow("CHAR alone") << "CHAR" << 0;
    QTest::newRow("DECIMAL(8,2) is no character type") << "DECIMAL(8,2)" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("unclosed") << "CHAR(12" << 0;
}

void TestFieldWidgets::lengthBySqlType()
{
    QFETCH(QString, sqlType);
    QFETCH(int, length);
    QCOMPARE(Nwt::sqlTypeLength(sqlType), length);
}

// The columns are the SQL type, attributes of the Edit element, the keys typed and the text that
// must remain. For character types the limit comes from the type, for integers from the width.
void TestFieldWidgets::typingFollowsTypeAndShift_data()
{
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QString>("widgetAttributes");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const QString twentyFive = QString(25, QLatin1Char('x'));
    // 25 characters are typed into a field 10 wide. The type's 20 decides, so 20 remain and not
    // 10.
    QTest::newRow("CHAR(20) takes 20 though 10 wide") << "CHAR(20)" << "width=\"10\"" << twentyFive << QString(20, QLatin1Char('x'));
    // scroll lifts the limit above the type's own length, so the 25 characters stay although the
    // type holds 20.
    QTest::newRow("CHAR(20) with scroll takes 250") << "CHAR(20)" << "width=\"10\" scroll=\"1\"" << twentyFive << twentyFive;
    QTest::newRow("INTEGER keeps width") << "INTEGER" << "width=\"4\"" << "123456" << "1234";
    // A refused key is dropped and typing goes on: of 1a-2b the letters vanish and 1-2 remains.
    // The minus sign is accepted in the middle as well, while SERIAL in the next row refuses it
    // even at the start.
    QTest::newRow("INTEGER rejects letters") << "INTEGER" << "width=\"10\"" << "1a-2b" << "1-2";
    QTest::newRow("SERIAL rejects sign") << "SERIAL" << "width=\"10\"" << "-12" << "12";
    // With shift the number pattern no longer applies: letters get into an INTEGER field and are
    // raised, so ab1 becomes AB1.
    QTest::newRow("shift up replaces the pattern") << "INTEGER" << "width=\"10\" shift=\"up\"" << "ab1" << "AB1";
    QTest::newRow("shift down") << "CHAR(10)" << "width=\"10\" shift=\"down\"" << "MeIer" << "meier";
    // An unknown shift removes the pattern and puts nothing in its place, so not even the width
    // holds: four characters stay in a field 3 wide.
    QTest::newRow("unknown shift has no validator") << "INTEGER" << "width=\"3\" shift=\"sideways\"" << "abcd" << "abcd";
    QTest::newRow("DATE has no validator") << "DATE" << "width=\"3\"" << "01.02.2026" << "01.02.2026";
}

void TestFieldWidgets::typingFollowsTypeAndShift()
{
    QFETCH(QString, sqlType);
    QFETCH(QString, widgetAttributes);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QWidget* w = FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField name=\"f\" colName=\"c\" sqlType=\"%1\"><Edit %2/></FormField>")
                            .arg(sqlType, widgetAttributes)),
            nullptr);
    auto* edit = qobject_cast<Edit*>(w);
    QVERIFY(edit);
    // A field starts disabled, and a disabled widget takes no keys.
    edit->setEnabled(true);
    // The keys arrive one at a time, so the validator judges the text after each character as it
    // does for a user, and not the finished text once.
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), shown);
    delete w;
}

// Plain numbers stand on the right. MONEY and SERIAL are the exceptions among the numeric types
// here and stay on the left like text. The last row shows that a ButtonEdit follows the same rule
// as an Edit.
void TestFieldWidgets::alignmentBySqlType_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<bool>("right");
    QTest::newRow("DECIMAL right") << "Edit" << "DECIMAL(8,2)" << true;
    QTest::newRow("SMALLINT right") << "Edit" << "SMALLINT" << true;
    QTest::newRow("MONEY left") << "Edit" << "MONEY(8,2)" << false;
    QTest::newRow("SERIAL left") << "Edit" << "SERIAL" << false;
    QTest::newRow("CHAR left") << "Edit" << "CHAR(5)" << false;
    QTest::newRow("button edit INTEGER right") << "ButtonEdit" << "INTEGER" << true;
}

void TestFieldWidgets::alignmentBySqlType()
{
    QFETCH(QString, kind);
    QFETCH(QString, sqlType);
    QFETCH(bool, right);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"%1\"><%2 width=\"8\"/></FormField>").arg(sqlType, kind)), nullptr));
    auto* edit = qobject_cast<LineEdit*>(w.get());
    QVERIFY(edit);
    // The alignment also carries vertical flags, so the one bit is tested instead of comparing the
    // whole value.
    QCOMPARE(bool(edit->alignment() & Qt::AlignRight), right);
}

// The definition asks for ###&.&& in each row; the last column is the format the field really ends
// up with. Without a user's choice an Edit keeps the definition's format and a ButtonEdit has
// none. A choice made by the user replaces it, and a column of type INTEGER takes no format from
// either source.
void TestFieldWidgets::numericFormat_data()
{
    QTest::addColumn<QString>("screenFormat");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("sqlType");
    QTest::addColumn<QString>("format");
    QTest::newRow("unset: edit keeps its format") << "" << "Edit" << "DECIMAL(8,2)" << "###&.&&";
    QTest::newRow("unset: button edit none") << "" << "ButtonEdit" << "DECIMAL(8,2)" << "";
    // A stored -1 is not a format; it has to give the same result as a setting that was not
    // written.
    QTest::newRow("-1 counts as unset") << "-1" << "Edit" << "FLOAT" << "###&.&&";
    QTest::newRow("dash: edit") << "-" << "Edit" << "DECIMAL(8,2)" << "######&.&&";
    // The same choice gives a ButtonEdit many more decimal places than the two an Edit gets, so
    // the two kinds must not be treated as one.
    QTest::newRow("dash: button edit") << "-" << "ButtonEdit" << "DECIMAL(8,2)" << "######&.&&&&&&&&&&&&&&&&";
    QTest::newRow("double dash: smallfloat") << "--" << "Edit" << "SMALLFLOAT" << "######&.&&";
    QTest::newRow("own choice") << "##&.&&&" << "ButtonEdit" << "DECIMAL" << "##&.&&&";
    QTest::newRow("integers have none") << "-" << "Edit" << "INTEGER" << "";
}

void TestFieldWidgets::numericFormat()
{
    QFETCH(QString, screenFormat);
    QFETCH(QString, kind);
    QFETCH(QString, sqlType);
    QFETCH(QString, format);
    // An empty column leaves the setting unwritten, which is a different case from storing an
    // empty text.
    if (!screenFormat.isEmpty())
        Nwt::writeLocalSetting(QString(), QStringLiteral("screenFormat"), screenFormat);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"%1\"><%2 width=\"8\" format=\"###&amp;.&amp;&amp;\"/></FormField>")
                            .arg(sqlType, kind)),
            nullptr));
    auto* edit = qobject_cast<LineEdit*>(w.get());
    QVERIFY(edit);
    QCOMPARE(edit->format(), format);
}

// shown is the text in the field and readBack what the program gets. The decimal sign on the
// screen follows DBMONEY and the choice, while the value read back has a point in each row and no
// grouping: 1234.5 is shown as 1.234,50 and comes back as 1234.50.
void TestFieldWidgets::numberShownByChoice_data()
{
    QTest::addColumn<QString>("screenFormat");
    QTest::addColumn<QString>("dbmoney");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("readBack");
    const QString grouped = QString::fromLatin1(Nwt::kGroupedScreenFormat);
    const QString own = QStringLiteral("sqlType=\"DECIMAL(10,2)\"><Edit width=\"12\" format=\"$#,###.##\"/>");
    const QString decimal = QStringLiteral("sqlType=\"DECIMAL(8,2)\"><Edit width=\"12\"/>");
    const QString money = QStringLiteral("sqlType=\"MONEY(10,2)\"><Edit width=\"12\"/>");
    const QString floating = QStringLiteral("sqlType=\"FLOAT\"><Edit width=\"20\"/>");
    const QString button = QStringLiteral("sqlType=\"DECIMAL(8,2)\"><ButtonEdit width=\"12\" image=\"zoom\"/>");
    QTest::newRow("none: own picture") << "" << "." << own << "1234.5" << "$1,234.50" << "1234.50";
    QTest::newRow("none: decimal(8,2)") << "" << "," << decimal << "12.5" << "12,50" << "12.50";
    QTest::newRow("none: money") << "" << "," << money << "59.7" << "59,70" << "59.70";
    QTest::newRow("none: float") << "" << "," << floating << "12.5" << "12,5" << "12.5";
    // The two places come from the type: 7 in a DECIMAL(8,2) column is shown as 7.00, though
    // neither the field nor the user gives a format.
    QTest::newRow("none: button edit") << "" << "." << button << "7" << "7.00" << "7.00";
    QTest::newRow("1.234,56: decimal") << grouped << "," << decimal << "1234.5" << "1.234,50" << "1234.50";
    // The field's own picture keeps its currency sign under the grouped choice, but its separators
    // follow DBMONEY: $#,###.## shows 1234.5 as $1.234,50.
    QTest::newRow("1.234,56: own picture") << grouped << "," << own << "1234.5" << "$1.234,50" << "1234.50";
    // Grouping leaves the decimals of a FLOAT alone, so -1234.125 keeps its three places. The
    // double dash in the last row does set them: 12.5 becomes 12.50.
    QTest::newRow("1,234.56: float") << grouped << "." << floating << "-1234.125" << "-1,234.125" << "-1234.125";
    QTest::newRow("1234,56: decimal") << "-" << "," << decimal << "1234.5" << "1234,50" << "1234.50";
    QTest::newRow("1234.56: float") << "--" << "." << floating << "12.5" << "12.50" << "12.50";
}

void TestFieldWidgets::numberShownByChoice()
{
    QFETCH(QString, screenFormat);
    QFETCH(QString, dbmoney);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, shown);
    QFETCH(QString, readBack);
    if (!screenFormat.isEmpty())
        Nwt::writeLocalSetting(QString(), QStringLiteral("screenFormat"), screenFormat);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField ") + field + QStringLiteral("</FormField>")), nullptr));
    // The environment arrives after the widget was built, so the decimal sign has to be looked up
    // when a value is written or read and must not be fixed in the constructor.
    programOf(w.get())->setEnv(QStringLiteral("DBMONEY"), dbmoney);
    auto* edit = qobject_cast<LineEdit*>(w.get());
    QVERIFY(edit);
    FieldValues::setFieldText(w.get(), value);
    QCOMPARE(edit->text(), shown);
    QCOMPARE(FieldValues::fieldText(w.get()), readBack);
}

// The child element's name decides the widget, exactly and with regard to case. A name that is not
// known gives a plain QWidget, not null, and a FormField without a child gives a Label. An Image
// is a Label too.
void TestFieldWidgets::widgetKindByElementName_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("className");
    QTest::newRow("Label") << "<FormField><Label/></FormField>" << "Label";
    QTest::newRow("RipLabel") << "<FormField><RipLabel/></FormField>" << "Label";
    QTest::newRow("BlankLine") << "<FormField><BlankLine/></FormField>" << "Label";
    QTest::newRow("no widget element") << "<FormField/>" << "Label";
    QTest::newRow("Edit") << "<FormField><Edit/></FormField>" << "Edit";
    QTest::newRow("ButtonEdit") << "<FormField><ButtonEdit image=\"ok\"/></FormField>" << "ButtonEdit";
    QTest::newRow("DateEdit") << "<FormField sqlType=\"DATE\"><DateEdit/></FormField>" << "DateEdit";
    QTest::newRow("TextEdit") << "<FormField><TextEdit/></FormField>" << "TextEdit";
    QTest::newRow("Image") << "<FormField><Image image=\"ok.png\"/></FormField>" << "Label";
    QTest::newRow("Button") << "<FormField><Button/></FormField>" << "Button";
    QTest::newRow("ComboBox") << "<FormField><ComboBox/></FormField>" << "ComboBox";
    QTest::newRow("CheckBox") << "<FormField><CheckBox/></FormField>" << "CheckBox";
    QTest::newRow("ProgressBar") << "<FormField><ProgressBar/></FormField>" << "ProgressBar";
    QTest::newRow("unknown") << "<FormField><Slider/></FormField>" << "QWidget";
    QTest::newRow("case matters") << "<FormField><edit/></FormField>" << "QWidget";
}

void TestFieldWidgets::widgetKindByElementName()
{
    QFETCH(QString, xml);
    QFETCH(QString, className);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(element(xml), nullptr));
    QVERIFY(w);
    // The class name is compared because a cast would also accept derived classes; a cast to
    // QWidget would succeed for each row.
    QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
}

void TestFieldWidgets::identityAndStartState()
{
    QWidget form;
    // The accessible name marks the parent as a form window, and the fixed width checked further
    // down applies in such a window.
    form.setAccessibleName(QStringLiteral("FGLFORM"));
    const QString definition = QStringLiteral(
            "<FormField name=\"customer.name\" colName=\"name\" sqlTabName=\"customer\" sqlType=\"CHAR(30)\" "
            "noEntry=\"1\" defaultValue=\"x\"><Edit width=\"30\" comments=\"Name of the customer\" autoNext=\"1\"/></FormField>");
    // The widgets of this test are children of form, which deletes them, so they are not held in a
    // unique_ptr as they are where the parent is null.
    auto* edit = qobject_cast<Edit*>(FieldFactory::createFormWidget(element(definition), &form));
    QVERIFY(edit);
    // A field has two names: the object name is the bare column, the accessible name the full one
    // with its table. Look-ups have to use the one that fits.
    QCOMPARE(edit->objectName(), QStringLiteral("name"));
    QCOMPARE(edit->accessibleName(), QStringLiteral("customer.name"));
    QCOMPARE(edit->name(), QStringLiteral("customer.name"));
    QCOMPARE(edit->colName(), QStringLiteral("name"));
    QCOMPARE(edit->sqlTabName(), QStringLiteral("customer"));
    QCOMPARE(edit->toolTip(), QStringLiteral("Name of the customer"));
    QCOMPARE(edit->property("touched").toInt(), 0);
    QCOMPARE(edit->property("noEntry").toBool(), true);
    // noEntry shuts the field in two ways: it takes no typing, and with NoFocus neither the Tab
    // key nor a click stops there.
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->focusPolicy(), Qt::NoFocus);
    QVERIFY(edit->autoNext());
    QVERIFY(!edit->isEnabled());
    // In a form window a field has a fixed width from its characters.
    QCOMPARE(edit->minimumWidth(), edit->maximumWidth());
    QCOMPARE(edit->width(), FieldFactory::fieldPixelWidth(edit, 30));

    auto* image = FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField><Image image=\"ok.png\" pixelWidth=\"40\" pixelHeight=\"30\"/></FormField>")), &form);
    // An image takes no input, so unlike the Edit above it is enabled from the start.
    QVERIFY(image->isEnabled());
    // Size given in pixels is taken as it stands and not converted from characters.
    QCOMPARE(image->size(), QSize(40, 30));
    QCOMPARE(qobject_cast<Label*>(image)->fieldWidth(), 40);
    QVERIFY(!qobject_cast<Label*>(image)->pixmap().isNull());

    // A field touched by typing says so.
    auto* typed = qobject_cast<Edit*>(FieldFactory::createFormWidget(element(QStringLiteral("<FormField><Edit width=\"5\"/></FormField>")), &form));
    typed->setEnabled(true);
    QTest::keyClicks(typed, QStringLiteral("a"));
    QCOMPARE(typed->property("touched").toInt(), 1);
}

// The descriptor reads the attributes without building a widget. Flags are numbers: "0" is false,
// and required="2" has to count as true just like the "1" of the others.
void TestFieldWidgets::formFieldDescriptor()
{
    std::unique_ptr<FormField> field(FieldFactory::createFormField(
            element(QStringLiteral("<FormField name=\"o.nr\" colName=\"nr\" sqlTabName=\"o\" sqlType=\"SERIAL\" "
                                   "defaultValue=\"7\" hidden=\"0\" noshow=\"1\" noEntry=\"1\" notNull=\"1\" required=\"2\" "
                                   "fieldId=\"4\" tabIndex=\"3\"><Edit/></FormField>")),
            nullptr));
    QCOMPARE(field->name(), QStringLiteral("o.nr"));
    QCOMPARE(field->sqlType(), QStringLiteral("SERIAL"));
    QCOMPARE(field->defaultValue(), QStringLiteral("7"));
    QVERIFY(!field->hidden());
    QVERIFY(field->noshow() && field->noEntry() && field->notNull() && field->required());
    QCOMPARE(field->fieldId(), 4);
    QCOMPARE(field->tabIndex(), 3);
    // Writing the descriptor out again has to give the attributes it was read from, so nothing may
    // be lost between reading and toXML.
    const QDomElement xml = field->toXML().documentElement();
    QCOMPARE(xml.tagName(), QStringLiteral("FormField"));
    QCOMPARE(xml.attribute(QStringLiteral("colName")), QStringLiteral("nr"));
    QCOMPARE(xml.attribute(QStringLiteral("fieldId")), QStringLiteral("4"));
    QCOMPARE(xml.attribute(QStringLiteral("tabIndex")), QStringLiteral("3"));
    QCOMPARE(xml.attribute(QStringLiteral("sqlTabName")), QStringLiteral("o"));
    // A bad number reads as 0.
    std::unique_ptr<FormField> bad(FieldFactory::createFormField(element(QStringLiteral("<FormField fieldId=\"x\"/>")), nullptr));
    QCOMPARE(bad->fieldId(), 0);
}

// Three sources decide, with different weight. hidden in the definition holds even against a
// stored 0. noshow is just a start value: it hides the column until the user has stored a choice,
// and a stored 0 shows it. Without either the stored choice decides alone, except for combo boxes,
// which do not look at it.
void TestFieldWidgets::columnHiding_data()
{
    QTest::addColumn<QString>("hideColumn"); // stored setting, empty for none
    QTest::addColumn<QString>("fieldAttributes");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("shown") << "" << "" << "Edit" << false;
    QTest::newRow("user hid it") << "1" << "" << "Edit" << true;
    QTest::newRow("user hid a text edit") << "1" << "" << "TextEdit" << true;
    QTest::newRow("user hid a label") << "1" << "" << "Label" << true;
    QTest::newRow("noshow, never stored") << "" << "noshow=\"1\"" << "DateEdit" << true;
    QTest::newRow("noshow, user showed it") << "0" << "noshow=\"1\"" << "Edit" << false;
    QTest::newRow("hidden in the definition") << "0" << "hidden=\"1\"" << "ButtonEdit" << true;
    QTest::newRow("combo boxes ignore the setting") << "1" << "" << "ComboBox" << false;
}

void TestFieldWidgets::columnHiding()
{
    QFETCH(QString, hideColumn);
    QFETCH(QString, fieldAttributes);
    QFETCH(QString, kind);
    QFETCH(bool, hidden);
    QWidget form;
    form.setAccessibleName(QStringLiteral("FGLFORM"));
    // The window id has blanks around it while the setting is stored under w_customer, so the
    // look-up has to trim the id before it uses it.
    form.setProperty("windowId", QStringLiteral(" w_customer "));
    // The key joins the column name and hideColumn below the window's name, and it is stored
    // before the field is built, which is when the choice must take effect.
    if (!hideColumn.isEmpty())
        Nwt::writeSetting(QStringLiteral("w_customer"), QStringLiteral("city/hideColumn"), hideColumn);
    QWidget* w = FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField colName=\"city\" %1><%2 width=\"5\"/></FormField>").arg(fieldAttributes, kind)), &form);
    form.show();
    // isHidden tells the field's own state, whatever the window's is. A field that was hidden on
    // purpose has to stay so when show() brings up the other children of the form.
    QCOMPARE(w->isHidden(), hidden);
}

// The third state of a box stands for null. Where the column allows null, the box starts there and
// reads as an empty text; with notNull that state is gone and the box starts unchecked. Without
// values in the definition, checked and unchecked read as 1 and 0.
void TestFieldWidgets::checkBoxStates()
{
    std::unique_ptr<QWidget> plain(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField><CheckBox text=\"Aktiv\" width=\"6\"/></FormField>")), nullptr));
    auto* box = qobject_cast<CheckBox*>(plain.get());
    QVERIFY(box->isTristate());
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    QCOMPARE(box->text(), QStringLiteral("Aktiv"));
    QCOMPARE(FieldValues::fieldText(box), QString());
    box->setCheckState(Qt::Checked);
    QCOMPARE(FieldValues::fieldText(box), QStringLiteral("1"));
    box->setCheckState(Qt::Unchecked);
    QCOMPARE(FieldValues::fieldText(box), QStringLiteral("0"));

    std::unique_ptr<QWidget> notNull(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField notNull=\"1\"><CheckBox valueChecked=\"J\" valueUnchecked=\"N\" height=\"2\"/></FormField>")),
            nullptr));
    box = qobject_cast<CheckBox*>(notNull.get());
    QVERIFY(!box->isTristate());
    // A row is 21 pixels high, so height 2 gives 42.
    QCOMPARE(box->height(), 42);
    QCOMPARE(FieldValues::fieldText(box), QStringLiteral("N"));
    box->setEnabled(true);
    // Two clicks lead from N to J and straight back to N. With the third state still in the cycle,
    // one of them would give an empty value.
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(FieldValues::fieldText(box), QStringLiteral("J"));
    QTest::mouseClick(box, Qt::LeftButton);
    QCOMPARE(FieldValues::fieldText(box), QStringLiteral("N"));
    // The program's values set the box.
    FieldValues::setFieldText(box, QStringLiteral("J"));
    QCOMPARE(box->checkState(), Qt::Checked);
}

// Stretching across leaves the height fixed, stretching down or both ways leaves it open above a
// minimum. grows is true for each stretch but none, and the upper case Y shows that the case of
// the attribute does not matter.
void TestFieldWidgets::textEditSizing_data()
{
    QTest::addColumn<QString>("stretch");
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("fixedHeight");
    QTest::addColumn<bool>("grows");
    QTest::newRow("x: lines of 21 pixels") << "x" << 3 << true << true;
    QTest::newRow("none") << "none" << 3 << true << false;
    QTest::newRow("missing is none") << "" << 2 << true << false;
    QTest::newRow("upper case Y") << "Y" << 2 << false << true;
    QTest::newRow("both") << "both" << 0 << false << true;
}

void TestFieldWidgets::textEditSizing()
{
    QFETCH(QString, stretch);
    QFETCH(int, height);
    QFETCH(bool, fixedHeight);
    QFETCH(bool, grows);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"CHAR(100)\"><TextEdit width=\"20\" height=\"%1\" %2/></FormField>")
                            .arg(height)
                            .arg(stretch.isEmpty() ? QString() : QStringLiteral("stretch=\"%1\"").arg(stretch))),
            nullptr));
    auto* edit = qobject_cast<TextEdit*>(w.get());
    QVERIFY(edit);
    QCOMPARE(edit->grows(), grows);
    // A height of 0 still gives one row, so the field cannot shrink to its frame.
    const int rows = qMax(1, height);
    // The row height is taken from the widget's own font, so the expected value fits whatever font
    // the machine has. With a line of 15 pixels, 2 rows give 2 * 15 + 6 = 36. Stretch x does not
    // use the font: 3 rows of 21 pixels are 63.
    const int lineHeight = edit->fontMetrics().height();
    if (stretch == QLatin1String("x"))
        QCOMPARE(edit->maximumHeight(), 63);
    else if (fixedHeight)
        QCOMPARE(edit->maximumHeight(), rows * lineHeight + 6);
    else
        QCOMPARE(edit->minimumHeight(), rows * lineHeight + 6);
    // Equal minimum and maximum is how Qt fixes a height; in the open case just the minimum may be
    // set.
    QCOMPARE(edit->minimumHeight() == edit->maximumHeight(), fixedHeight);
}

// The limit of CHAR(5) has to hold on both ways into the field. Typing stops after abcde. Text put
// in at one go, as pasting does, is cut to its first five characters and not refused as a whole.
void TestFieldWidgets::textEditKeepsLength()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"CHAR(5)\"><TextEdit width=\"20\" height=\"2\" wantTabs=\"1\"/></FormField>")),
            nullptr));
    auto* edit = qobject_cast<TextEdit*>(w.get());
    edit->setEnabled(true);
    // wantTabs puts the Tab key into the text instead of letting it move the focus. Returns are
    // wanted without being asked for in the definition.
    QVERIFY(!edit->tabChangesFocus());
    QVERIFY(edit->wantReturns());
    QTest::keyClicks(edit, QStringLiteral("abcdefg"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("abcde"));
    edit->clear();
    edit->insertPlainText(QStringLiteral("0123456789"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("01234"));
}

// DBMONEY here has a currency text in front of the decimal sign. Just the sign may affect the
// field: 12.50 is shown as 12,50 without DM, and reads back with a point.
void TestFieldWidgets::lineEditValueRoundTrip()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"DECIMAL(8,2)\"><Edit width=\"10\"/></FormField>")), nullptr));
    programOf(w.get())->setEnv(QStringLiteral("DBMONEY"), QStringLiteral("DM,"));
    FieldValues::setFieldText(w.get(), QStringLiteral("12.50"));
    auto* edit = qobject_cast<Edit*>(w.get());
    QCOMPARE(edit->text(), QStringLiteral("12,50"));
    QCOMPARE(FieldValues::fieldText(w.get()), QStringLiteral("12.50"));
    // A disabled field shows the start of a long value.
    FieldValues::setFieldText(w.get(), QStringLiteral("123456.75"));
    // QLineEdit leaves the cursor at the end of a text it is given and scrolls there, which would
    // hide the first digits of a long number. The cursor therefore has to be put back to the
    // start.
    QCOMPARE(edit->cursorPosition(), 0);
}

// Blanks at the end do not count in a value, so "Meier   " is the text already shown. One change
// is expected in all; writing the padded text would make it two and could look like input.
void TestFieldWidgets::sameValueTwiceDoesNotTouchLineEdit()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"CHAR(10)\"><Edit width=\"10\"/></FormField>")), nullptr));
    QSignalSpy changes(qobject_cast<QLineEdit*>(w.get()), &QLineEdit::textChanged);
    FieldValues::setFieldText(w.get(), QStringLiteral("Meier"));
    FieldValues::setFieldText(w.get(), QStringLiteral("Meier"));
    FieldValues::setFieldText(w.get(), QStringLiteral("Meier   "));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(FieldValues::fieldText(w.get()), QStringLiteral("Meier"));
}

// The default is kept as the definition has it, and is changed just when it is put into the field:
// defaultFieldText gives berlin, the field BERLIN.
void TestFieldWidgets::defaultValueIsTypedThroughValidator()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"CHAR(10)\" defaultValue=\"berlin\"><Edit width=\"10\" shift=\"up\"/></FormField>")),
            nullptr));
    QCOMPARE(FieldValues::defaultFieldText(w.get()), QStringLiteral("berlin"));
    FieldValues::setDefaultFieldText(w.get());
    QCOMPARE(FieldValues::fieldText(w.get()), QStringLiteral("BERLIN"));

    std::unique_ptr<QWidget> bar(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField defaultValue=\"40\"><ProgressBar valueMin=\"0\" valueMax=\"200\"/></FormField>")), nullptr));
    FieldValues::setDefaultFieldText(bar.get());
    // The bar's value is the number itself and not its share of the range: 40 out of 200 reads as
    // 40, not as 20 percent.
    QCOMPARE(FieldValues::fieldText(bar.get()), QStringLiteral("40"));
    QVERIFY(!qobject_cast<ProgressBar*>(bar.get())->isTextVisible());
}

// An item's name is what the user sees, and its text is the value exchanged with the program:
// choosing Gruen sends g. The steps below build on one another, since each starts from the
// selection the last one left.
void TestFieldWidgets::comboBoxValues()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField defaultValue=\"Rot\"><ComboBox width=\"8\" height=\"1\">"
                                   "<Item name=\"Rot\" text=\"r\"/><Item name=\"Gruen\" text=\"g\"/><Item name=\"Blau\" text=\"b\"/>"
                                   "</ComboBox></FormField>")),
            nullptr));
    auto* combo = qobject_cast<ComboBox*>(w.get());
    QCOMPARE(combo->count(), 3);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->height(), 21);
    // Blanks around the value are ignored when it is matched with the items.
    FieldValues::setFieldText(combo, QStringLiteral(" g "));
    QCOMPARE(combo->currentText(), QStringLiteral("Gruen"));
    QCOMPARE(FieldValues::fieldText(combo), QStringLiteral("g"));
    // An empty value leaves the selection as it was, so g is still read afterwards.
    FieldValues::setFieldText(combo, QString());
    QCOMPARE(FieldValues::fieldText(combo), QStringLiteral("g"));
    // The match respects case. G fits no item, so the selection is cleared and the value is empty,
    // instead of the old choice staying under a value it does not have.
    FieldValues::setFieldText(combo, QStringLiteral("G"));
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(FieldValues::fieldText(combo), QString());
    // The default names the item by its visible name, Rot, unlike a value from the program; what
    // is read back is still the item's value, r.
    FieldValues::setDefaultFieldText(combo);
    QCOMPARE(FieldValues::fieldText(combo), QStringLiteral("r"));
}

// A label decides from the value whether it shows words or a picture, and remembers the answer, so
// the order of the values below matters: Hallo is text just because no picture came before it.
void TestFieldWidgets::labelShowsPictures()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(element(QStringLiteral("<FormField><Label width=\"10\"/></FormField>")), nullptr));
    auto* label = qobject_cast<Label*>(w.get());
    FieldValues::setFieldText(label, QStringLiteral("Hallo"));
    QCOMPARE(FieldValues::fieldText(label), QStringLiteral("Hallo"));
    QVERIFY(label->pixmap().isNull());
    FieldValues::setFieldText(label, QStringLiteral("ok.png"));
    QVERIFY(!label->pixmap().isNull());
    QCOMPARE(label->currentSource(), QStringLiteral("pics:ok.png"));
    // Once a picture, a plain word names a picture too.
    FieldValues::setFieldText(label, QStringLiteral("ja"));
    // The word has no picture among the client's own, so the source points into the temporary
    // directory, and the text stays empty even though no such file was put there.
    QCOMPARE(label->currentSource(), QDir::tempPath() + QStringLiteral("/ja"));
    QVERIFY(label->text().isEmpty());
    // An animation plays.
    FieldValues::setFieldText(label, QStringLiteral("progressbar.gif"));
    // A moving picture is held as a movie and not as a pixmap, so code that looks just at the
    // pixmap would miss it.
    QVERIFY(label->movie());
    QCOMPARE(label->currentSource(), QStringLiteral("pics:progressbar.gif"));
}

// A widget without a value answers with a fixed text and not with an empty one, so a caller cannot
// use emptiness to recognise it. Writing to such a widget has to do nothing and return.
void TestFieldWidgets::otherWidgetsHaveNoValue()
{
    QWidget container;
    QCOMPARE(FieldValues::fieldText(&container), QStringLiteral("Widget not found"));
    QCOMPARE(FieldValues::defaultFieldText(&container), QStringLiteral("Widget not found"));
    FieldValues::setFieldText(&container, QStringLiteral("x"));
    QVERIFY(!FieldValues::isFieldWidget(&container));
}

// The same attribute word has to give the right colour and font for edits and labels. Blue is a
// shade of its own, 25, 59, 165, and not Qt's blue. In -1 all bits are set, yet it must come out
// as plain black, so it has to be caught before the bits are looked at.
void TestFieldWidgets::displayAttributes_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("attributes");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("underline");
    QTest::newRow("green bold") << "Edit" << 0x4200 << QColor("green") << true << false;
    QTest::newRow("-1 is black") << "Edit" << -1 << QColor("black") << false << false;
    QTest::newRow("blue underline") << "TextEdit" << 0x2400 << QColor(25, 59, 165) << false << true;
    QTest::newRow("red label") << "Label" << 0x100 << QColor("red") << false << false;
    QTest::newRow("magenta label bold") << "Label" << 0x10500 << QColor("magenta") << true << false;
}

void TestFieldWidgets::displayAttributes()
{
    QFETCH(QString, kind);
    QFETCH(int, attributes);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(bool, underline);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField><%1 width=\"5\"/></FormField>").arg(kind)), nullptr));
    // A previous attribute must not stick.
    QVERIFY(FieldValues::applyDisplayAttributes(0x16100, w.get()));
    QVERIFY(FieldValues::applyDisplayAttributes(attributes, w.get()));
    // Labels draw their text with WindowText, the edit widgets with Text; a colour set for the
    // other role would not be seen.
    const QPalette::ColorRole role = kind == QLatin1String("Label") ? QPalette::WindowText : QPalette::Text;
    QCOMPARE(w->palette().color(QPalette::Active, role), colour);
    // Checked for the inactive group as well, so that the colour stays when the window loses the
    // focus.
    QCOMPARE(w->palette().color(QPalette::Inactive, role), colour);
    QCOMPARE(w->font().bold(), bold);
    QCOMPARE(w->font().underline(), underline);
    if (auto* edit = qobject_cast<LineEdit*>(w.get())) {
        // The attributes applied so far must leave the text readable; 0x20000 is the one that
        // hides what is typed. Just line edits have an echo mode, hence the cast.
        QCOMPARE(edit->echoMode(), QLineEdit::Normal);
        FieldValues::applyDisplayAttributes(0x20000, edit);
        QCOMPARE(edit->echoMode(), QLineEdit::Password);
    }
}

// The button's default value is its caption, and a click sends an action event that carries the
// action's name, not the caption or the column.
void TestFieldWidgets::buttonSendsItsAction()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField name=\"b1\" colName=\"b1\" defaultValue=\"Speichern\"><Button action=\"save\" width=\"10\"/></FormField>")),
            nullptr));
    auto* button = qobject_cast<Button*>(w.get());
    QCOMPARE(button->action(), QStringLiteral("save"));
    FieldValues::setDefaultFieldText(button);
    QCOMPARE(FieldValues::fieldText(button), QStringLiteral("Speichern"));
    // A button is 10 pixels narrower than an edit field of the same number of characters.
    QCOMPARE(button->width(), FieldFactory::fieldPixelWidth(button, 10) - 10);
    button->setEnabled(true);
    QSignalSpy events(button, &Button::fieldEvent);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(events.count(), 1);
    const auto event = events.at(0).at(0).value<Fgl::Event>();
    QCOMPARE(event.type, int(Fgl::ACTION_EVENT));
    QCOMPARE(event.attribute, QStringLiteral("save"));
}

void TestFieldWidgets::buttonEditSendsItsKey()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField name=\"o.kunde\" colName=\"kunde\" sqlType=\"INTEGER\"><ButtonEdit image=\"vor\" width=\"8\"/></FormField>")),
            nullptr));
    auto* edit = qobject_cast<ButtonEdit*>(w.get());
    QVERIFY(edit->button());
    // The definition names the picture without its ending; .png is added, and the picture comes
    // from the client's own ones by way of the style sheet.
    QCOMPARE(edit->imageName(), QStringLiteral("vor.png"));
    QVERIFY(edit->styleSheet().contains(QStringLiteral("url(pics:vor.png)")));
    // A click on the inner button must not take the focus, or the field would be left just as the
    // user asks for help with it.
    QCOMPARE(edit->button()->focusPolicy(), Qt::NoFocus);
    QSignalSpy events(edit, &LineEdit::fieldEvent);
    edit->buttonClicked();
    QCOMPARE(events.count(), 0); // no key, no event
    // The key's name is turned into the number the program knows it by: F2 goes out as 3001. The
    // event is an action event all the same, and extra carries the full field name so that the
    // program can tell which button was pressed.
    edit->setButtonKey(QStringLiteral("F2"));
    edit->buttonClicked();
    QCOMPARE(events.count(), 1);
    const auto event = events.at(0).at(0).value<Fgl::Event>();
    QCOMPARE(event.type, int(Fgl::ACTION_EVENT));
    QCOMPARE(event.attribute, QStringLiteral("3001"));
    QCOMPARE(event.extra, QStringLiteral("o.kunde"));
    std::unique_ptr<QWidget> plain(FieldFactory::createFormWidget(element(QStringLiteral("<FormField><ButtonEdit/></FormField>")), nullptr));
    // Without an image there is no inner button, so button() can be null and has to be checked
    // before use.
    QVERIFY(!qobject_cast<ButtonEdit*>(plain.get())->button());
}

// Both texts are 14 December 2026, and since 14 cannot be a month, reading them in the wrong order
// cannot give that date. The date written, 5 March, would be valid either way round, so a wrong
// order in writing shows as 03.05.2026.
void TestFieldWidgets::datePopupWritesDayInDbdateOrder_data()
{
    QTest::addColumn<QString>("dbdate");
    QTest::addColumn<QString>("otherDbdate"); // another program's, started after this one
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written"); // 5 March 2026
    QTest::newRow("DMY4.") << "DMY4." << "MDY4/" << "14.12.2026" << "05.03.2026";
    QTest::newRow("MDY4/") << "MDY4/" << "DMY4." << "12/14/2026" << "03/05/2026";
}

void TestFieldWidgets::datePopupWritesDayInDbdateOrder()
{
    QFETCH(QString, dbdate);
    QFETCH(QString, otherDbdate);
    QFETCH(QString, text);
    QFETCH(QString, written);
    const QDomElement date = element(QStringLiteral("<FormField sqlType=\"DATE\"><DateEdit width=\"10\"/></FormField>"));
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(date, nullptr));
    std::unique_ptr<QWidget> other(FieldFactory::createFormWidget(date, nullptr));
    programOf(w.get())->setEnv(QStringLiteral("DBDATE"), dbdate);
    // The other program's order is set last. If the order were kept once for the whole process,
    // this call would change it and the first field would read and write its date wrongly.
    programOf(other.get())->setEnv(QStringLiteral("DBDATE"), otherDbdate);
    auto* edit = qobject_cast<DateEdit*>(w.get());
    edit->setEnabled(true);
    edit->show();
    edit->setText(text);
    edit->buttonClicked();
    QVERIFY(edit->popup());
    QVERIFY(edit->popup()->windowFlags() & Qt::Popup);
    Calendar* calendar = edit->popup()->calendar();
    // The calendar opens on the date in the field, which proves that the text was read in this
    // program's order.
    QCOMPARE(calendar->selectedDate(), QDate(2026, 12, 14));
    calendar->setSelectedDate(QDate(2026, 3, 5));
    // setDay stands for the user's choice of a day: it writes the selected date into the field and
    // makes the popup go.
    calendar->setDay();
    QCOMPARE(edit->text(), written);
    // The popup may disappear only when the event loop runs again, so the test waits instead of
    // looking once.
    QTRY_VERIFY(!edit->popup());
}

// A line edit scrolls to its cursor when it paints.
static int cursorX(QLineEdit* edit)
{
    // repaint paints at once, whereas update would wait for the event loop and the position read
    // next could still be the old one.
    edit->repaint();
    // The line edit's own cursor rectangle is protected; the input method query gives the same
    // place, in the widget's coordinates, through a public call.
    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
}

// Each value has exactly as many characters as its field is wide, the tightest case: if the width
// did not allow for the inner button, the last characters would have no room.
void TestFieldWidgets::innerButtonLeavesTheValueVisible_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("value");
    QTest::newRow("date of 10 characters") << "<FormField sqlType=\"DATE\"><DateEdit width=\"10\"/></FormField>"
                                           << "31.12.2026";
    QTest::newRow("button field of 8 characters")
            << "<FormField sqlType=\"CHAR(8)\"><ButtonEdit width=\"8\" image=\"vor\"/></FormField>" << "12345678";
}

void TestFieldWidgets::innerButtonLeavesTheValueVisible()
{
    QFETCH(QString, xml);
    QFETCH(QString, value);
    // The client's own monospaced font, where a full field is exactly as wide as its characters.
    const QFont before = QApplication::font();
    QFontDatabase::addApplicationFont(QStringLiteral(":/font/LiberationMono-Regular.ttf"));
    QFont font(QStringLiteral("Arial"), 8);
    font.setFixedPitch(true);
    QApplication::setFont(font);
    // A check that fails leaves the function early. The guard puts the old font back on that way
    // too, so the tests that follow do not run with this one.
    const auto restoreFont = qScopeGuard([&before] { QApplication::setFont(before); });
    // Built after the font was set, because the field's width is worked out from its characters at
    // that moment.
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(element(xml), nullptr));
    auto* edit = qobject_cast<LineEdit*>(w.get());
    QVERIFY(edit);
    // Without an inner button the checks below would prove nothing about it.
    QVERIFY(edit->innerButtonWidth() > 0);
    edit->setEnabled(true);
    edit->setText(value);
    edit->show();
    QVERIFY(QTest::qWaitForWindowExposed(edit));
    // The cursor is placed at both ends and its position measured each time. If the field had to
    // scroll, the start would be out of sight when the end is shown, and the distance would fall
    // short of the text's width: for 10 characters of 7 pixels at least 69 are needed.
    edit->setCursorPosition(0);
    const int start = cursorX(edit);
    edit->setCursorPosition(int(value.size()));
    const int end = cursorX(edit);
    // Not scrolled: the whole value lies between the two cursor places (a pixel lost to rounding
    // of fractional advances), left of the button.
    QVERIFY2(end - start >= edit->fontMetrics().horizontalAdvance(value) - 1, "the value is scrolled");
    auto* button = edit->findChild<QPushButton*>();
    QVERIFY(button);
    // The cursor is still behind the last character, so its position is the right edge of the text
    // and must not pass the button's left edge.
    QVERIFY2(cursorX(edit) <= button->x(), "the value runs under the button");
}

// The field must point to a copy and not to the dropped file itself. The name has a blank and a
// double ending on purpose: the copy has a number for a name and keeps the ending from the first
// dot on, .tar.gz and not just .gz.
void TestFieldWidgets::droppedFileIsCopied()
{
    QTemporaryDir source;
    const QString path = source.filePath(QStringLiteral("Angebot 7.tar.gz"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("inhalt");
    file.close();

    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField colName=\"anhang\" sqlType=\"CHAR(200)\"><Edit width=\"30\"/></FormField>")), nullptr));
    auto* edit = qobject_cast<Edit*>(w.get());
    edit->setEnabled(true);
    edit->show();
    QSignalSpy events(edit, &LineEdit::fieldEvent);
    QSignalSpy drops(edit, &LineEdit::dropSuccess);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // The drop goes straight to the field, as a finished drag would deliver it.
    struct DropReceiver : LineEdit {
        using LineEdit::dropEvent;
    };
    (edit->*(&DropReceiver::dropEvent))(&drop);

    const QFileInfo copy(edit->text());
    QCOMPARE(copy.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(copy.fileName().endsWith(QStringLiteral(".tar.gz")));
    // Takes what stands before the first dot. If that is not a number, toInt gives 0 and the lower
    // bound below fails. The range runs from 99999 to 189996.
    const int number = copy.fileName().section(QLatin1Char('.'), 0, 0).toInt();
    QVERIFY(number >= 99999 && number < 99999 + 89998);
    QFile copied(edit->text());
    QVERIFY(copied.open(QIODevice::ReadOnly));
    QCOMPARE(copied.readAll(), QByteArray("inhalt"));
    // The copy lies in the common temporary directory and outlives the field, so the test has to
    // remove it itself.
    copied.remove();
    QCOMPARE(events.count(), 1);
    const auto event = events.at(0).at(0).value<Fgl::Event>();
    QCOMPARE(event.type, int(Fgl::AFTER_FIELD_EVENT));
    // The event names the column, by which the program's AFTER FIELD is matched. It and
    // dropSuccess are separate signals, and each may come just once for a drop.
    QCOMPARE(event.attribute, QStringLiteral("anhang"));
    QCOMPARE(drops.count(), 1);
}

// A copy that fails must change nothing: the old value stays, no AFTER FIELD event goes out, and
// the user gets one message.
void TestFieldWidgets::droppedFileThatCannotBeCopied()
{
    QTemporaryDir source;
    // Gone by the time it is dropped (a file manager's stale entry, a file on an unplugged share).
    const QString path = source.filePath(QStringLiteral("verschwunden.pdf"));

    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField colName=\"anhang\" sqlType=\"CHAR(200)\"><Edit width=\"30\"/></FormField>")), nullptr));
    auto* edit = qobject_cast<Edit*>(w.get());
    edit->setEnabled(true);
    // With a text already in the field the test can tell an untouched value from one that was
    // cleared or replaced by the path.
    edit->setText(QStringLiteral("vorher.pdf"));
    edit->show();
    QSignalSpy events(edit, &LineEdit::fieldEvent);
    QSignalSpy errors(edit, &LineEdit::error);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    struct DropReceiver : LineEdit {
        using LineEdit::dropEvent;
    };
    (edit->*(&DropReceiver::dropEvent))(&drop);

    QCOMPARE(edit->text(), QStringLiteral("vorher.pdf"));
    QCOMPARE(events.count(), 0);
    QCOMPARE(errors.count(), 1);
    // The message has to name the file. What follows the path in it is measured further down, and
    // more than three characters there cannot be mere punctuation such as a closing quote and a
    // full stop.
    const QString message = errors.at(0).at(0).toString();
    QVERIFY2(message.contains(path), qPrintable(message));
    // Says why, not only that it failed.
    QVERIFY2(message.section(path, 1).size() > 3, qPrintable(message));
}

// Copying takes the full text though nothing is selected, and works on a field that is disabled.
// Pasting goes through the same clipboard into another kind of widget, so what comes out is plain
// text.
void TestFieldWidgets::copyTakesWholeText()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField sqlType=\"CHAR(20)\"><Edit width=\"20\"/></FormField>")), nullptr));
    FieldValues::setFieldText(w.get(), QStringLiteral("Kundennummer"));
    FieldValues::copy(w.get());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Kundennummer"));
    std::unique_ptr<QWidget> t(FieldFactory::createFormWidget(element(QStringLiteral("<FormField><TextEdit/></FormField>")), nullptr));
    // The copy above worked on a disabled field; the target of the paste is enabled first, as a
    // field open for input would be.
    t->setEnabled(true);
    FieldValues::paste(t.get());
    QCOMPARE(FieldValues::fieldText(t.get()), QStringLiteral("Kundennummer"));
}

// The kinds answer these questions differently, and the table pins that down. A Label and an Image
// have names but no default. A ComboBox gives its column but does not count as a field. A
// ProgressBar counts as one, yet has no names to give.
void TestFieldWidgets::fieldIdentification_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fieldWidget"); // counts as a field and is found by its names
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("colName");
    QTest::addColumn<QString>("defaultValue");
    const QString none = QStringLiteral("Widget not found");
    QTest::newRow("Edit") << "Edit" << true << "customer.city" << "city" << "Berlin";
    QTest::newRow("ButtonEdit") << "ButtonEdit" << true << "customer.city" << "city" << "Berlin";
    QTest::newRow("DateEdit") << "DateEdit" << true << "customer.city" << "city" << "Berlin";
    QTest::newRow("TextEdit") << "TextEdit" << true << "customer.city" << "city" << "Berlin";
    QTest::newRow("Label") << "Label" << true << "customer.city" << "city" << none;
    QTest::newRow("Image") << "Image" << true << "customer.city" << "city" << none;
    // The two names come back empty here, but isFieldWidget with either name still has to say yes,
    // so it cannot rely on getWidgetName alone.
    QTest::newRow("ProgressBar") << "ProgressBar" << true << "" << "" << "Berlin";
    QTest::newRow("ComboBox") << "ComboBox" << false << "" << "city" << "Berlin";
    QTest::newRow("Button") << "Button" << false << "" << "" << "Berlin";
    QTest::newRow("CheckBox") << "CheckBox" << false << "" << "" << "Berlin";
    QTest::newRow("unknown kind") << "Slider" << false << "" << "" << none;
}

void TestFieldWidgets::fieldIdentification()
{
    QFETCH(QString, kind);
    QFETCH(bool, fieldWidget);
    QFETCH(QString, name);
    QFETCH(QString, colName);
    QFETCH(QString, defaultValue);
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField name=\"customer.city\" colName=\"city\" defaultValue=\"Berlin\"><%1/></FormField>")
                            .arg(kind)),
            nullptr));
    QCOMPARE(FieldValues::isFieldWidget(w.get()), fieldWidget);
    QCOMPARE(FieldValues::isFieldWidget(w.get(), QStringLiteral("customer.city")), fieldWidget);
    QCOMPARE(FieldValues::isFieldWidget(w.get(), QStringLiteral("city")), fieldWidget);
    // Names are compared with regard to case, so City finds nothing for any of the kinds.
    QVERIFY(!FieldValues::isFieldWidget(w.get(), QStringLiteral("City")));
    QCOMPARE(FieldValues::getWidgetName(w.get()), name);
    QCOMPARE(FieldValues::getWidgetColName(w.get()), colName);
    QCOMPARE(FieldValues::defaultFieldText(w.get()), defaultValue);
}

// A picture that cannot be found leaves an image label with no pixmap. The label has to keep the
// size from the definition, even with autoScale, so the rest of the form does not move.
void TestFieldWidgets::imageThatDoesNotExist()
{
    std::unique_ptr<QWidget> w(FieldFactory::createFormWidget(
            element(QStringLiteral("<FormField><Image image=\"nirgends.png\" pixelWidth=\"20\" pixelHeight=\"20\" autoScale=\"1\"/></FormField>")),
            nullptr));
    auto* label = qobject_cast<Label*>(w.get());
    QVERIFY(label->isImage());
    QVERIFY(label->pixmap().isNull());
    QCOMPARE(label->size(), QSize(20, 20));
}

QTEST_MAIN(TestFieldWidgets)
#include "test_fieldwidgets.moc"
