// How a program changes the look of its window's fields: hidden fields and screen-array columns,
// named attributes, tab titles. Real forms in real (offscreen) windows.
#include "common/formsettings.h"
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/lineedit.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "screen/screenhandler.h"

#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A program with one form in a real window.
class Program {
public:
    ScreenHandler screen;

    // The form's source name ties the calls together: the window is created for it, the form's XML
    // is handed over under it, and displayForm then asks for it by the same name. The placeholder
    // window comes first, and show() acts on whatever form is current after displayForm.
    explicit Program(const QString& form, const QString& source)
    {
        screen.pid = 9;
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "9");
        screen.createWindow("w", QString(), 1, 1, 20, 80, source, "9");
        screen.handleXMLForm(source, formXml(form), false);
        screen.displayForm(source);
        screen.currForm()->show();
    }
    FglForm* form() const { return screen.currForm(); }
    // Gives null for an unknown name and also for a table column, whose object is a delegate and
    // not a widget. Columns are looked up with cell() instead.
    QWidget* field(const QString& name) const { return qobject_cast<QWidget*>(form()->findFieldByName(name)); }
    FieldEditorDelegate* cell(const QString& name) const
    {
        return qobject_cast<FieldEditorDelegate*>(form()->findFieldByName(name));
    }
};

} // namespace

class TestScreenAttributes : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before any Program exists, so the column choices stored below go to a folder that
        // disappears with the test object.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
    }

    void hiddenFieldsAndColumns_data()
    {
        QTest::addColumn<bool>("byAttribute");
        QTest::newRow("setFieldHidden") << false;
        QTest::newRow("setAttributes hidden") << true;
    }

    void hiddenFieldsAndColumns()
    {
        QFETCH(bool, byAttribute);
        Program program("tworecords.xml", "f_two");
        QWidget* name = program.field("kopf.name");
        FieldEditorDelegate* menge = program.cell("s_pos.menge");
        QVERIFY(name && menge && menge->view());
        // Both routes must end in the same state. setFieldHidden gets the name with a blank on
        // either side, so that run also checks that surrounding blanks do not keep a field from
        // being found; setAttributes gets the bare name and the flag as "1" or "0".
        const auto hide = [&](const QString& field, bool hidden) {
            if (byAttribute)
                program.screen.setAttributes(field, "hidden", hidden ? "1" : "0");
            else
                program.screen.setFieldHidden(" " + field + " ", hidden);
        };
        hide("kopf.name", true);
        QVERIFY(name->isHidden());
        hide("kopf.name", false);
        QVERIFY(!name->isHidden());
        hide("s_pos.menge", true);
        // A column has no widget of its own to hide, so the view is asked, with the column number
        // the delegate holds.
        QVERIFY(menge->view()->isColumnHidden(menge->column()));
        hide("s_pos.menge", false);
        QVERIFY(!menge->view()->isColumnHidden(menge->column()));
    }

    void noEntryOfALineEdit_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("no entry: enabled, read-only") << "1" << true << true;
        QTest::newRow("entry again: disabled, writable") << "0" << false << false;
    }

    void noEntryOfALineEdit()
    {
        QFETCH(QString, value);
        QFETCH(bool, enabled);
        QFETCH(bool, readOnly);
        Program program("tworecords.xml", "f_two");
        auto* edit = qobject_cast<LineEdit*>(program.field("kopf.nr"));
        QVERIFY(edit);
        // The attribute is written "NoEntry" here and "noentry" for the column below; both
        // spellings have to work.
        program.screen.setAttributes("kopf.nr", "NoEntry", value);
        QCOMPARE(edit->isEnabled(), enabled);
        QCOMPARE(edit->isReadOnly(), readOnly);
    }

    void noEntryAndColourOfAScreenArrayColumn()
    {
        Program program("tworecords.xml", "f_two");
        FieldEditorDelegate* art = program.cell("s_pos.art");
        QVERIFY(art);
        // The column is addressed as plain "art", although cell() looked it up as "s_pos.art";
        // both names must reach the same delegate.
        program.screen.setAttributes("art", "noentry", "1");
        QVERIFY(art->isReadOnly());
        // A cell's editor exists only while it is needed, so the delegate's read-only state has to
        // be passed on to an editor it creates later. The pointer deletes the editor before the
        // program and its view go.
        std::unique_ptr<QWidget> editor(art->createEditor(art->view()->viewport(), QStyleOptionViewItem(), QModelIndex()));
        auto* edit = qobject_cast<QLineEdit*>(editor.get());
        QVERIFY(edit && edit->isReadOnly());
        program.screen.setAttributes("art", "setcolor", "RED");
        // The colour was given as "RED" and is kept in lower case.
        QCOMPARE(art->backgroundColour(), QString("red"));
    }

    void noshowKeepsTheUsersSavedColumnState()
    {
        Program program("tworecords.xml", "f_two");
        QWidget* name = program.field("kopf.name");
        QVERIFY(name);
        // The user has chosen to show this field: the program's "noshow" does not hide it.
        Nwt::FormSettings(program.form()->windowId()).setColumnHidden(name->objectName(), false);
        program.screen.setAttributes("kopf.name", "noshow", "1");
        QVERIFY(!name->isHidden());
        // Removing the entry leaves no choice at all, which differs from a stored false. The same
        // "noshow" call now hides the field, because it counts only where the user has chosen
        // nothing.
        Nwt::FormSettings(program.form()->windowId()).removeColumnHidden(name->objectName());
        program.screen.setAttributes("kopf.name", "noshow", "1");
        QVERIFY(name->isHidden());
    }

    void tabTitlesAreRenamed()
    {
        Program program("customer.xml", "f_kunde");
        QTabWidget* tabs = program.form()->findChild<QTabWidget*>();
        QVERIFY(tabs);
        // The tab is found by its present title, not by a number: "Adresse" is at index 1, and the
        // tab at index 0 must keep its title.
        program.screen.setNewTabName("Adresse", "Anschrift");
        QCOMPARE(tabs->tabText(1), QString("Anschrift"));
        QCOMPARE(tabs->tabText(0), QString("Kunde"));
    }

    void nothingHappensWithoutARealWindow()
    {
        ScreenHandler screen;
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "9");
        // Has to be announced before the call that warns. It is also a check: QtTest fails the
        // test if the expected message never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("setAttributes: no window"));
        screen.setAttributes("kopf.name", "hidden", "1");
    }
};

QTEST_MAIN(TestScreenAttributes)
#include "test_screenattributes.moc"
