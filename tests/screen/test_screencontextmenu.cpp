// The form window's right-click menus, the columns the user shows and hides through them, and the
// window's picture saved to a file. Real forms in real (offscreen) windows.
#include "common/formsettings.h"
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/label.h"
#include "forms/lineedit.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/ringmenu.h"
#include "screen/screenhandler.h"

#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Used as the window's form source, as the name the XML is loaded under and as the key of the
// stored column choices. The tests read settings under this name, so the three must agree.
const QString kWindowId = QStringLiteral("f_spalten");

// A program with the labelled form in a real window; the labels show what a DISPLAY put there.
class Program {
public:
    ScreenHandler screen;

    Program()
    {
        screen.pid = 9;
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "9");
        screen.createWindow("w", QString(), 1, 1, 20, 80, kWindowId, "9");
        screen.handleXMLForm(kWindowId, formXml("labelled.xml"), false);
        screen.displayForm(kWindowId);
        // Show/Hide entries take their text from the labels. "txx_leer" is left without one on
        // purpose, to see how a label with no text is listed.
        label("txx_kunde")->setText("Kunde");
        label("txx_ort")->setText("Ort");
        form()->show();
    }
    FglForm* form() const { return screen.currForm(); }
    QWidget* field(const QString& name) const { return qobject_cast<QWidget*>(form()->findFieldByName(name)); }
    Label* label(const QString& name) const { return qobject_cast<Label*>(field(name)); }
    TableView* table() const { return form()->formWidget()->findChild<TableView*>(); }
    // A menu for the Show/Hide entries, owned by the test.
    QMenu* showHide() const { return form()->showHideFieldsMenu(nullptr); }
};

// Entries as the user reads them: separators as "-", submenus by their title.
QStringList entries(const QMenu* menu)
{
    // A null menu gives an empty list, so a comparison fails with a readable difference instead of
    // a crash.
    QStringList texts;
    const QList<QAction*> actions = menu ? menu->actions() : QList<QAction*>();
    for (const QAction* action : actions)
        texts << (action->isSeparator() ? QStringLiteral("-")
                : action->menu()        ? action->menu()->title()
                                        : action->text());
    return texts;
}

QAction* entry(const QMenu* menu, const QString& text)
{
    const QList<QAction*> actions = menu->actions();
    for (QAction* action : actions) {
        // The text must match exactly, with the "&" of a shortcut: "&Copy" is not found as "Copy".
        // Of several equal entries the first is returned, and null if there is none.
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

class TestScreenContextMenu : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
    }

    void init()
    {
        // Stored choices outlive a Program and all tests share one settings folder. Each test and
        // each data row therefore starts with no choice stored for these columns, so that the
        // form's definition decides.
        const QStringList columns = { "txx_kunde", "kd_nr", "name", "txx_ort", "ort", "txx_leer", "notiz" };
        Nwt::FormSettings settings(kWindowId);
        for (const QString& column : columns)
            settings.removeColumnHidden(column);
    }

    void menuOfEachKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("expected");
        // The enabled fields' menu says "Copy" and the disabled ones' "&Copy". The right-click
        // test further down tells the two menus apart by just this first entry.
        const QStringList editMenu = { "Copy", "Paste", "-", "Show/Hide Fields", "&HardCopy save", "&HardCopy print" };
        QTest::newRow("line edit") << "line edit" << editMenu;
        QTest::newRow("text edit") << "text edit" << editMenu;
        QTest::newRow("disabled field") << "disabled"
                                        << QStringList { "&Copy", "-", "Show/Hide Fields", "-", "&HardCopy save",
                                               "&HardCopy print" };
        QTest::newRow("disabled label") << "label"
                                        << QStringList { "&Copy", "-", "Show/Hide Fields", "-", "&HardCopy save",
                                               "&HardCopy print" };
        QTest::newRow("table") << "table"
                               << QStringList { "&Copy table", "&Copy row", "&Copy cell", "&Copy column",
                                      "&HardCopy save", "&HardCopy print" };
    }

    void menuOfEachKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, expected);
        Program program;
        QWidget* widget = nullptr;
        if (kind == "line edit" || kind == "disabled") {
            // The same field serves both kinds; only its enabled state decides which menu comes
            // back.
            widget = program.field("kd_nr");
            widget->setEnabled(kind == "line edit");
        } else if (kind == "text edit") {
            widget = program.field("notiz");
            QVERIFY(qobject_cast<TextEdit*>(widget));
            widget->setEnabled(true);
        } else if (kind == "label") {
            widget = program.label("txx_kunde");
            widget->setEnabled(false);
        } else {
            widget = program.table();
        }
        QVERIFY(widget);
        // The caller owns the returned menu, which is only inspected here and never opened.
        std::unique_ptr<QMenu> menu(program.form()->contextMenuFor(widget));
        QCOMPARE(entries(menu.get()), expected);
    }

    // The press itself: the right button over a field or a table opens its menu.
    void aRightClickOpensTheMenu_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("line edit") << "line edit";
        QTest::newRow("table") << "table";
    }

    void aRightClickOpensTheMenu()
    {
        QFETCH(QString, kind);
        Program program;
        QWidget* widget = kind == "table" ? program.table() : program.field("kd_nr");
        QVERIFY(widget);
        widget->setEnabled(true);
        // The signal is sent directly, with a position in the widget's own coordinates, so this
        // checks the connection to the menu and not how Qt turns a mouse press into the signal.
        Q_EMIT widget->customContextMenuRequested(QPoint(2, 2));
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(entry(menu, "&HardCopy save"));
        // An open popup would still be the active one in the next test and be taken for that
        // test's menu.
        menu->close();
    }

    void disabledFieldCopiesItsText()
    {
        Program program;
        auto* edit = qobject_cast<LineEdit*>(program.field("name"));
        edit->setText("Meier");
        // Disabling the field selects the menu with "&Copy", which has to copy the text although a
        // disabled field has no selection to work from.
        edit->setEnabled(false);
        std::unique_ptr<QMenu> menu(program.form()->contextMenuFor(edit));
        // Emptied first, so the text found afterwards can only come from the entry triggered here.
        QApplication::clipboard()->clear();
        entry(menu.get(), "&Copy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Meier"));
    }

    void commandsOfTheRingMenu()
    {
        Program program;
        // The ring menu's buttons exist for the form only after this whole sequence: the statement
        // starts, the menu and its buttons are described, and the program waits.
        program.screen.startOrEndStatement("MENU", true, 0);
        program.screen.createMenu("Kunden", QString(), QString(), QString());
        program.screen.createMenuButton(1, "Suchen", "Kunden suchen", {});
        program.screen.createMenuButton(2, "Beenden", "Programm beenden", {});
        program.screen.waitForEvent();
        FglForm* form = program.form();
        QVERIFY(form->topMenu());
        const QList<QAbstractButton*> buttons = form->topMenu()->buttons();
        QAbstractButton* search = nullptr;
        for (QAbstractButton* button : buttons) {
            if (button->text().contains("Suchen"))
                search = button;
        }
        QVERIFY(search);

        QWidget* edit = program.field("kd_nr");
        edit->setEnabled(true);
        std::unique_ptr<QMenu> menu(form->commandContextMenu(edit));
        // Skips the six entries an enabled line edit has anyway, from "Copy" to "&HardCopy print".
        // What remains is a separator and the commands; a change to the field's own menu has to
        // change this number too.
        QStringList commands = entries(menu.get()).mid(6);
        QCOMPARE(commands, (QStringList { "-", "Suchen", "Beenden" }));

        // A command whose button the program hid is not offered; another sender gets the commands alone.
        search->hide();
        // For the table the menu starts with the commands, without the field entries or a
        // separator. "Suchen" is missing because its button was hidden just before.
        menu.reset(form->commandContextMenu(program.table()));
        QCOMPARE(entries(menu.get()), QStringList { "Beenden" });
    }

    void showHideEntries()
    {
        Program program;
        std::unique_ptr<QMenu> menu(program.showHide());
        // Only labels are listed, not the fields that follow them. "txx_leer" appears under its
        // object name because it has no text.
        QCOMPARE(entries(menu.get()), (QStringList { "Kunde", "Ort", "txx_leer", "-", "show default fields" }));
        QVERIFY(entry(menu.get(), "Kunde")->isCheckable());
        QVERIFY(entry(menu.get(), "Kunde")->isChecked());
        // Never chosen: the definition's noshow decides.
        QVERIFY(!entry(menu.get(), "Ort")->isChecked());
        // A label without a text is listed but cannot be switched.
        QVERIFY(!entry(menu.get(), "txx_leer")->isCheckable());

        // These two choices are the reverse of what the definition gives, so both check marks must
        // flip. The menu is built again because the first one was made before the choices were
        // stored.
        Nwt::FormSettings(kWindowId).setColumnHidden("txx_kunde", true);
        Nwt::FormSettings(kWindowId).setColumnHidden("txx_ort", false);
        menu.reset(program.showHide());
        QVERIFY(!entry(menu.get(), "Kunde")->isChecked());
        QVERIFY(entry(menu.get(), "Ort")->isChecked());
    }

    void toggleLabelAndItsFields_data()
    {
        QTest::addColumn<QString>("entryText");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QStringList>("changed");
        QTest::addColumn<QStringList>("untouched");
        // A label's group runs up to the next label: "Kunde" covers txx_kunde, kd_nr and name, and
        // stops before txx_ort.
        QTest::newRow("shown label hides its fields up to the next label")
            << "Kunde" << true << QStringList { "txx_kunde", "kd_nr", "name" } << QStringList { "txx_ort", "ort" };
        // "Ort" starts hidden by its definition, so choosing it shows the group and stores false.
        // Neither kd_nr before it nor notiz behind the next label, txx_leer, may change.
        QTest::newRow("noshow label is shown with its field")
            << "Ort" << false << QStringList { "txx_ort", "ort" } << QStringList { "kd_nr", "notiz" };
    }

    void toggleLabelAndItsFields()
    {
        QFETCH(QString, entryText);
        QFETCH(bool, hidden);
        QFETCH(QStringList, changed);
        QFETCH(QStringList, untouched);
        Program program;
        // The untouched fields do not all start alike, since txx_ort is hidden by its definition.
        // Each is therefore compared with its own earlier state.
        QMap<QString, bool> before;
        for (const QString& column : std::as_const(untouched))
            before[column] = program.field(column)->isHidden();
        std::unique_ptr<QMenu> menu(program.showHide());
        entry(menu.get(), entryText)->trigger();

        const Nwt::FormSettings settings(kWindowId);
        for (const QString& column : std::as_const(changed)) {
            // The stored value has three states: true for hidden, false for shown, and empty for
            // never chosen. The untouched columns below must stay empty, not merely false.
            QCOMPARE(settings.columnHidden(column), std::optional<bool>(hidden));
            QCOMPARE(program.field(column)->isHidden(), hidden);
        }
        for (const QString& column : std::as_const(untouched)) {
            QCOMPARE(settings.columnHidden(column), std::optional<bool>());
            QCOMPARE(program.field(column)->isHidden(), before[column]);
        }

        // Chosen again, the label and its fields come back the other way.
        menu.reset(program.showHide());
        entry(menu.get(), entryText)->trigger();
        for (const QString& column : std::as_const(changed)) {
            // Switching back stores the opposite value; it does not remove the entry, so the
            // user's choice still outranks the definition.
            QCOMPARE(settings.columnHidden(column), std::optional<bool>(!hidden));
            QCOMPARE(program.field(column)->isHidden(), !hidden);
        }
    }

    void showDefaultFieldsRestoresHiddenOnes()
    {
        Program program;
        std::unique_ptr<QMenu> menu(program.showHide());
        entry(menu.get(), "Kunde")->trigger();
        entry(menu.get(), "Ort")->trigger(); // shown: stored as 0
        // Makes sure that there is something to restore before the default entry is tried.
        QVERIFY(program.field("kd_nr")->isHidden());

        menu.reset(program.showHide());
        entry(menu.get(), "show default fields")->trigger();
        const Nwt::FormSettings settings(kWindowId);
        for (const QString& column : QStringList { "txx_kunde", "kd_nr", "name" }) {
            // The entries are removed and not set to false, so the definition decides again, and
            // it shows these three.
            QCOMPARE(settings.columnHidden(column), std::optional<bool>());
            QVERIFY(!program.field(column)->isHidden());
        }
        // Fields the user chose to show keep that choice.
        QCOMPARE(settings.columnHidden("ort"), std::optional<bool>(false));
        QVERIFY(!program.field("ort")->isHidden());
    }

    void rightClickOpensTheMenuOfTheField_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("firstEntry");
        QTest::newRow("enabled line edit") << true << "Copy";
        QTest::newRow("disabled field, click reaches the window") << false << "&Copy";
    }

    void rightClickOpensTheMenuOfTheField()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, firstEntry);
        Program program;
        QWidget* edit = program.field("kd_nr");
        edit->setEnabled(enabled);
        // The click needs real screen positions, and those are reliable only once the window is on
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(program.form()));
        const QPoint inside(4, 4);
        // Two events for one point on the screen: this one in the field's coordinates, the other
        // in the form's. A disabled field does not handle the click itself, so there the form
        // receives it and has to find the field from the position.
        QContextMenuEvent click(QContextMenuEvent::Mouse, inside, edit->mapToGlobal(inside));
        QWidget* receiver = enabled ? edit : static_cast<QWidget*>(program.form());
        QContextMenuEvent formClick(
            QContextMenuEvent::Mouse, edit->mapTo(program.form(), inside), edit->mapToGlobal(inside));
        QApplication::sendEvent(receiver, enabled ? &click : &formClick);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // "Copy" shows that the enabled field's menu opened, "&Copy" that the form recognised the
        // disabled field under the mouse.
        QCOMPARE(entries(menu).value(0), firstEntry);
        menu->close();
    }

    void savedPicture_data()
    {
        QTest::addColumn<QString>("name");
        // An empty format marks a row in which saving has to fail.
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png") << "Screenshot.png" << QByteArray("png");
        // The extension selects the format: "fenster.jpg" has to be read back as "jpeg".
        QTest::newRow("jpeg by extension") << "fenster.jpg" << QByteArray("jpeg");
        QTest::newRow("missing folder") << "fehlt/Screenshot.png" << QByteArray();
    }

    void savedPicture()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        Program program;
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        // The return value must match the outcome. In a folder that does not exist it is false,
        // and neither the folder nor a file is made.
        QCOMPARE(program.form()->saveScreenshotTo(path), !format.isEmpty());
        if (format.isEmpty()) {
            QVERIFY(!QFile::exists(path));
            return;
        }
        QImageReader reader(path);
        QCOMPARE(reader.format(), format);
        const QImage image = reader.read();
        // A widget's size is in logical pixels, the picture's in device pixels: at a ratio of 2, a
        // window of 400 by 300 gives a picture of 800 by 600.
        QCOMPARE(image.size(), program.form()->size() * program.form()->devicePixelRatio());
    }
};

QTEST_MAIN(TestScreenContextMenu)
#include "test_screencontextmenu.moc"
