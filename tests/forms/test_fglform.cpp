// The form window: field look-up through the screen records, event matching and the queue,
// accept and cancel, the program's own actions, one key per command, the reply's field values, a
// drop on a field, the program's own sort of its rows, and what closing the window does while a
// statement runs.
#include "common/settings.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/fglformrecordviews.h"
#include "forms/fieldvalues.h"
#include "forms/lineedit.h"
#include "forms/response.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "menus/action.h"
#include "menus/ringmenu.h"
#include "menus/xml2menu.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

namespace {

// A fixture that cannot be opened gives back an empty document instead of stopping the test, so a
// misspelt name shows up later, as a form without fields.
QDomDocument fixture(const QString& name)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/forms/") + name);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// The ids come out in the order the queue holds them, so comparing against the list checks which
// events were queued and also their sequence.
QStringList queuedIds(const FglForm& form)
{
    QStringList ids;
    const QList<Fgl::Event> queue = form.eventQueue();
    for (const Fgl::Event& event : queue)
        ids << event.id;
    return ids;
}

// Compares the whole record.column name, so "art.name" matches and a bare "name" does not. Null
// comes back when no field has the name; a caller that goes on to use the widget has to check it
// first.
QWidget* fieldWidget(const FglForm& form, const QString& fieldName)
{
    const QList<QObject*> fields = form.fieldList();
    for (QObject* field : fields) {
        if (FglFormRecordViews::fieldName(field) == fieldName)
            return qobject_cast<QWidget*>(field);
    }
    return nullptr;
}

} // namespace

// Each test builds a form of its own, so states, events and actions do not carry over. The
// settings directory is shared by the whole run, which is why a test that writes a setting also
// takes it away again.
class TestFglForm : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    // Qt Test calls this before the first test, so the variable is in the environment before a
    // form exists. If the temporary directory cannot be made, the failure here keeps the tests
    // from running at all.
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    // The layout comes before the styles, so the font has to reach widgets that already exist and
    // not only ones built later.
    void styleFontReachesFieldsAndLabels()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("input.xml")));
        QDomDocument styles;
        QVERIFY(styles.setContent(QStringLiteral("<StyleList><Style name=\"Window\">"
                                                 "<StyleAttribute name=\"fontSize\" value=\"19\"/>"
                                                 "<StyleAttribute name=\"fontFamily\" value=\"DejaVu Serif\"/>"
                                                 "</Style></StyleList>")));
        form.setStyles(styles);
        form.show();
        // The fonts are read after the window is on the screen, so the comparison covers what
        // showing the form does to them as well.
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QWidget* field = fieldWidget(form, QStringLiteral("art.name"));
        QVERIFY(field);
        QCOMPARE(field->font().pixelSize(), 19);
        QCOMPARE(field->font().family(), QStringLiteral("DejaVu Serif"));
        const QList<QLabel*> labels = form.findChildren<QLabel*>();
        QVERIFY(!labels.isEmpty());
        for (QLabel* label : labels) {
            if (label->text() == QLatin1String("Name"))
                QCOMPARE(label->font().pixelSize(), 19);
        }
    }

    // An empty setting or style means that this source says nothing. With both empty the tree is
    // the default, and where both speak the style wins: setting menu with style tree gives tree.
    void styleChoosesTheStartMenuPlace_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("mode");
        QTest::newRow("neither: tree") << "" << "" << "tree";
        QTest::newRow("setting menu") << "menu" << "" << "menu";
        QTest::newRow("style menu over no setting") << "" << "menu" << "menu";
        QTest::newRow("style tree over setting menu") << "menu" << "tree" << "tree";
    }

    void styleChoosesTheStartMenuPlace()
    {
        QFETCH(QString, setting);
        QFETCH(QString, style);
        QFETCH(QString, mode);
        // An empty value removes the key instead of storing an empty string. A comparison that
        // fails leaves the function before the removal at its end, so setting or clearing the key
        // here keeps the next row independent of the last.
        if (setting.isEmpty())
            Nwt::removeSetting(Nwt::Settings::startMenuPosition);
        else
            Nwt::setSetting(Nwt::Settings::startMenuPosition, setting);
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("input.xml")));
        // The style is set before the start menu arrives, so both sources for its place are known
        // when setStartMenu is called.
        if (!style.isEmpty()) {
            QDomDocument styles;
            QVERIFY(styles.setContent(QStringLiteral("<StyleList><Style name=\"Window\"><StyleAttribute "
                                                     "name=\"startMenuPosition\" value=\"%1\"/></Style></StyleList>")
                    .arg(style)));
            form.setStyles(styles);
        }
        QDomDocument menu;
        QVERIFY(menu.setContent(QStringLiteral("<StartMenu text=\"Programme\"><StartMenuGroup text=\"A\">"
                                               "<StartMenuCommand text=\"B\" exec=\"b\"/></StartMenuGroup></StartMenu>")));
        form.setStartMenu(menu);
        QVERIFY(form.startMenu());
        QCOMPARE(form.startMenu()->mode(), mode);
        // Comparing two truth values covers both directions: in menu mode the form's menu bar must
        // be the start menu's own widget, and in tree mode it must not be.
        QCOMPARE(form.menuBar() == form.startMenu()->widget(QStringLiteral("menu")), mode == QLatin1String("menu"));
        Nwt::removeSetting(Nwt::Settings::startMenuPosition);
    }

    // The second column is the full name of the field that must be found; empty stands for a name
    // that finds nothing.
    void findFieldByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found");
        // Without a record the first record that has the column wins.
        QTest::newRow("bare column") << "nr"
                                     << "kopf.nr";
        QTest::newRow("first record") << "kopf.name"
                                      << "kopf.name";
        // The array's links name their fields.
        QTest::newRow("linked by field id") << "s_pos.menge"
                                            << "pos.menge";
        // The row number in brackets has no say in which field is found: s_pos[2].art leads to
        // pos.art.
        QTest::newRow("subscript") << "s_pos[2].art"
                                   << "pos.art";
        // Counted from the record's own first field, not from the start of the form.
        QTest::newRow("second record") << "fuss.nr"
                                       << "fuss.nr";
        QTest::newRow("second record bare") << "summe"
                                            << "fuss.summe";
        QTest::newRow("unknown column") << "fuss.name"
                                        << "";
        QTest::newRow("unknown record") << "nirgends.nr"
                                        << "";
        // The record links this column to a field id the form does not have. The look-up has to
        // warn and find nothing instead of reaching past the end of the field list.
        QTest::newRow("field id beyond the form") << "kaputt.verloren"
                                                  << "";
    }

    void findFieldByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, found);
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("tworecords.xml")));
        // Makes sure the fixture was really loaded. On an empty form the rows that expect no field
        // would pass for the wrong reason.
        QCOMPARE(form.fieldList().size(), 6);
        // ignoreMessage also fails the test when the announced message does not come, so it is set
        // up just for the row that must warn.
        if (name.startsWith(QLatin1String("kaputt")))
            QTest::ignoreMessage(QtWarningMsg, "Invalid fieldIdRef kaputt.verloren");
        QCOMPARE(FglFormRecordViews::fieldName(form.findFieldByName(name)), found);
        // The look-up by id has to agree with the look-up by object: an id of 0 or more exactly
        // when a field was found, a negative one otherwise.
        QCOMPARE(form.findFieldIdByName(name) >= 0, !found.isEmpty());
    }

    // Where findFieldByName stops at kopf.nr for a bare "nr", this look-up goes on through the
    // later records and keeps the order of the records.
    void findFieldsByNameGivesEveryRecord()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("tworecords.xml")));
        QStringList names;
        const QList<QObject*> found = form.findFieldsByName(QStringLiteral("nr"));
        for (QObject* field : found)
            names << FglFormRecordViews::fieldName(field);
        QCOMPARE(names, (QStringList { "kopf.nr", "fuss.nr" }));
    }

    // Two AFTER FIELD events are registered, but the current field is kopf.name, so just id 5 may
    // be queued; id 6 belongs to nr. The program thus sees the field's end before ACCEPT.
    void acceptSendsTheAfterFieldEventFirst()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("tworecords.xml")));
        form.pushState(FglForm::Input);
        form.addFormEvent({ Fgl::AFTER_FIELD_EVENT, "5", "name", "" });
        form.addFormEvent({ Fgl::AFTER_FIELD_EVENT, "6", "nr", "" });
        // The form is not shown in this test, so the current field is set directly instead of by
        // moving the focus.
        form.markCurrentField(fieldWidget(form, "kopf.name"));
        form.initActions();
        form.checkActions();
        form.formAction("accept")->trigger();
        QCOMPARE(queuedIds(form), (QStringList { "5", "ACCEPT" }));
    }

    // A file dropped on a field becomes the field's value, its AFTER FIELD follows, and a program
    // that registered the action "drop" hears of the drop after it.
    void dropOnAFieldTellsTheProgram_data()
    {
        QTest::addColumn<bool>("dropRegistered");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("drop registered") << true << QStringList { "5", "7" };
        QTest::newRow("after field only") << false << QStringList { "5" };
    }

    // The order in the queue matters: id 5, the AFTER FIELD event, has to stand before id 7, the
    // program's drop action, so that the program knows the new value when it handles the drop.
    void dropOnAFieldTellsTheProgram()
    {
        QFETCH(bool, dropRegistered);
        QFETCH(QStringList, queued);
        QTemporaryDir source;
        QFile file(source.filePath(QStringLiteral("brief.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Inhalt");
        // Closing writes the buffered text to the disk, so the drop finds a complete file to copy.
        file.close();
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("input.xml")));
        form.pushState(FglForm::Input);
        form.addFormEvent({ Fgl::AFTER_FIELD_EVENT, "5", "name", "" });
        if (dropRegistered)
            form.addFormEvent({ Fgl::ACTION_EVENT, "7", "drop", "" });
        auto* edit = qobject_cast<LineEdit*>(fieldWidget(form, "art.name"));
        QVERIFY(edit);
        edit->setEnabled(true);
        QMimeData mime;
        mime.setUrls({ QUrl::fromLocalFile(file.fileName()) });
        // The event keeps just a pointer to the mime data, so mime has to outlive the call below.
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // dropEvent is protected in LineEdit. The using declaration makes its name accessible
        // here, and the member pointer taken through it still belongs to LineEdit, so it can be
        // called on the plain field without a cast; the call stays virtual.
        struct DropReceiver : LineEdit {
            using LineEdit::dropEvent;
        };
        (edit->*(&DropReceiver::dropEvent))(&drop);
        QVERIFY(QFile::exists(edit->text()));
        // The field holds the path of the copy. It is removed before the queue is compared, so a
        // failure there leaves no file behind.
        QFile::remove(edit->text());
        QCOMPARE(queuedIds(form), queued);
    }

    void cancelAndTheProgramsOwnAction_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("cancel in input") << int(FglForm::Input) << ""
                                         << "cancel" << QStringList { "INTERRUPT" };
        QTest::newRow("cancel in display array") << int(FglForm::DisplayArray) << ""
                                                 << "cancel" << QStringList { "INTERRUPT" };
        // A name the program registered is its event, not the window's built-in action.
        QTest::newRow("program's accept") << int(FglForm::Input) << "accept"
                                          << "accept" << QStringList { "9" };
        QTest::newRow("program's own name") << int(FglForm::Input) << "lookup"
                                            << "lookup" << QStringList { "9" };
    }

    // For accept the registered name collides with a built-in action, and id 9 has to win over
    // ACCEPT. The name lookup collides with nothing and must reach the queue just the same.
    void cancelAndTheProgramsOwnAction()
    {
        QFETCH(int, state);
        QFETCH(QString, registered);
        QFETCH(QString, action);
        QFETCH(QStringList, queued);
        FglForm form(QStringLiteral("w"), 0, 0);
        form.pushState(state);
        form.initActions();
        if (!registered.isEmpty()) {
            form.addFormAction(new Action(registered, QString(), &form));
            form.addFormEvent({ Fgl::ACTION_EVENT, "9", registered, "" });
        }
        // Runs after the program's action and event are both in place, so the matching sees them
        // before the action is triggered.
        form.checkActions();
        QVERIFY(form.formAction(action));
        form.formAction(action)->trigger();
        QCOMPARE(queuedIds(form), queued);
    }

    // The user's way in is still the insert action, but with the key event 2014 registered its
    // trigger has to queue that event, id 12, and nothing else.
    void insertKeyRegisteredByTheProgramReplacesTheInsert()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.pushState(FglForm::InputArray);
        form.initActions();
        form.addFormEvent({ Fgl::KEY_EVENT, "12", "2014", "" });
        form.checkActions();
        form.formAction("insert")->trigger();
        QCOMPARE(queuedIds(form), QStringList { "12" });
        // The id alone would not show whether the event went out as a key or was turned into an
        // action event.
        QCOMPARE(form.eventQueue().first().type, int(Fgl::KEY_EVENT));
    }

    // A program that asked to hear of the user's sort (the key 3028) sorts the rows itself and sends
    // them again: the table leaves them in the order they came.
    void programThatSortsItselfKeepsItsRows_data()
    {
        QTest::addColumn<bool>("registered");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("the client sorts") << false << QStringList { "a", "b", "c" };
        QTest::newRow("the program sorts") << true << QStringList { "c", "a", "b" };
    }

    void programThatSortsItselfKeepsItsRows()
    {
        QFETCH(bool, registered);
        QFETCH(QStringList, shown);
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("order.xml")));
        // The table view is found by its object name, which is the name of the screen record.
        auto* view = form.findChild<TableView*>(QStringLiteral("s_pos"));
        QVERIFY(view);
        form.pushState(FglForm::DisplayArray);
        if (registered)
            form.addFormEvent({ Fgl::KEY_EVENT, "9", "3028", "" });
        const QStringList sent { "c", "a", "b" };
        // The count comes first so that the rows exist when index(row, 0) asks for them.
        view->setArrCount(int(sent.size()));
        for (int row = 0; row < sent.size(); ++row)
            view->tableModel()->setData(view->tableModel()->index(row, 0), sent.at(row));
        view->sortByColumn(0, Qt::AscendingOrder);
        QStringList texts;
        // The rows were written through tableModel() and are read through view->model(), the model
        // the view displays, so the texts come in the order the user sees.
        for (int row = 0; row < int(sent.size()); ++row)
            texts << view->model()->index(row, 0).data().toString();
        QCOMPARE(texts, shown);
    }

    // Both actions ask for F5. Qt triggers neither of two actions that share a shortcut in one
    // window, so checkActions has to leave the key with just one of them.
    void oneKeyOneCommand()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.pushState(FglForm::Input);
        auto* first = new Action(QStringLiteral("first"), QString(), &form);
        first->setAcceleratorName(QStringLiteral("F5"));
        auto* second = new Action(QStringLiteral("second"), QString(), &form);
        second->setAcceleratorName(QStringLiteral("F5"));
        form.addFormAction(first);
        form.addFormAction(second);
        form.addFormEvent({ Fgl::ACTION_EVENT, "1", "first", "" });
        form.addFormEvent({ Fgl::ACTION_EVENT, "2", "second", "" });
        form.checkActions();
        // The action added later keeps the key.
        QVERIFY(first->shortcuts().isEmpty());
        QCOMPARE(second->shortcuts(), QList<QKeySequence> { QKeySequence(Qt::Key_F5) });
    }

    // Two fields are in the context and one was changed: the reply lists both, but carries a text
    // for the changed one alone.
    void replyCarriesTheFieldValues()
    {
        FglForm form(QStringLiteral("w"), 0, 0);
        form.setFormLayout(fixture(QStringLiteral("tworecords.xml")));
        form.pushState(FglForm::Input);
        Context context(Context::Input);
        auto* name = fieldWidget(form, "kopf.name");
        auto* total = fieldWidget(form, "fuss.summe");
        QVERIFY(name && total);
        // Taking the fields in fills in their defaults; that is not the user's typing.
        context.addField(name);
        context.addField(total);
        form.setCurrentContext(&context);
        form.addFormEvent({ Fgl::AFTER_FIELD_EVENT, "5", "name", "" });
        FieldValues::setFieldText(name, QStringLiteral("Meier"));
        // Nothing is typed here, so the test sets the marks that typing would leave: touched on
        // the field and the touched buffer on the form.
        name->setProperty("touched", 1);
        form.setBufferTouched();

        const QDomElement reply
            = Response({ Fgl::AFTER_FIELD_EVENT, "5", "", "" }, &form, false).document().documentElement();
        QCOMPARE(reply.tagName(), QStringLiteral("TRIGGERED"));
        QCOMPARE(reply.attribute("ID"), QStringLiteral("5"));
        QCOMPARE(reply.attribute("BUFFERTOUCHED"), QStringLiteral("1"));
        // The values follow the order in which the context took the fields in, and FN is the
        // column name without its record: name for kopf.name.
        const QDomNodeList values = reply.firstChildElement("SVS").elementsByTagName("SV");
        QCOMPARE(values.size(), 2);
        QCOMPARE(values.at(0).toElement().attribute("FN"), QStringLiteral("name"));
        QCOMPARE(values.at(0).toElement().attribute("T"), QStringLiteral("1"));
        QCOMPARE(values.at(0).toElement().text(), QStringLiteral("Meier"));
        // An untouched field is still listed, with T at 0 and no text node, so the program can
        // tell unchanged from emptied.
        QCOMPARE(values.at(1).toElement().attribute("T"), QStringLiteral("0"));
        QVERIFY(!values.at(1).hasChildNodes());
        // An after-field reply reports the touched buffer once.
        QVERIFY(!form.bufferTouched());
        // As a character reference a line feed outlives XML parsing even in an attribute, where a
        // raw one would be turned into a space.
        QCOMPARE(Response::encodeLineFeeds("a\nb"), QStringLiteral("a&#x0A;b"));
    }

    void invalidEventIdsBuildNoReply_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("valid");
        QTest::newRow("registered") << "17" << true;
        QTest::newRow("accept") << "ACCEPT" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not alphanumeric") << "1;2" << false;
    }

    // An id has to be non-empty and made of letters and digits; the semicolon spoils "1;2". A bad
    // one must log a critical message, which ignoreMessage insists on, and leave the response
    // invalid.
    void invalidEventIdsBuildNoReply()
    {
        QFETCH(QString, id);
        QFETCH(bool, valid);
        FglForm form(QStringLiteral("w"), 0, 0);
        form.pushState(FglForm::Menu);
        form.addFormEvent({ Fgl::MENU_COMMAND_EVENT, "17", "suchen", "" });
        if (!valid)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("TRIGGERED ID is empty|Invalid TRIGGERED ID"));
        QCOMPARE(Response({ Fgl::MENU_COMMAND_EVENT, id, "", "" }, &form, false).isValid(), valid);
    }

    // Closing is a request to the running statement: a menu answers with its Beenden command or
    // else with fgl_exit_menu, an input or construct with INTERRUPT. The window really goes just
    // where no statement runs. Of exitButton the test reads only whether it is empty.
    void closingAsksTheRunningStatement_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("exitButton");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QStringList>("queued");
        QTest::newRow("menu with Beenden") << int(FglForm::Menu) << "&Beenden" << false << QStringList { "2" };
        QTest::newRow("menu without a way out") << int(FglForm::Menu) << "" << false << QStringList { "3" };
        QTest::newRow("input") << int(FglForm::Input) << "" << false << QStringList { "INTERRUPT" };
        QTest::newRow("construct") << int(FglForm::Construct) << "" << false << QStringList { "INTERRUPT" };
        QTest::newRow("no statement") << int(FglForm::NoState) << "" << true << QStringList {};
    }

    void closingAsksTheRunningStatement()
    {
        QFETCH(int, state);
        QFETCH(QString, exitButton);
        QFETCH(bool, closes);
        QFETCH(QStringList, queued);
        // A form that closes deletes itself. The QPointer turns null when that happens, so the end
        // of the test can wait for it, and delete the form itself in the rows where it stays.
        QPointer<FglForm> form = new FglForm(QStringLiteral("w"), 0, 0);
        form->setWindowId(QStringLiteral("f_close"));
        if (state != FglForm::NoState)
            form->pushState(state);
        if (state == FglForm::Menu) {
            auto* menu = new RingMenu(QStringLiteral("Menu"), form, QString(), form);
            form->setMenu(menu);
            const QList<QPair<int, QString>> commands = { { 1, "Suchen" }, { 2, "Beenden" } };
            for (const auto& [id, text] : commands) {
                if (text == QLatin1String("Beenden") && exitButton.isEmpty())
                    continue;
                QPushButton* button = menu->createButton(id, text, QString());
                // The test builds the menu by hand, so it also connects the buttons' actions to
                // the form; without this a triggered command would not reach the queue by that
                // way.
                for (QAction* action : button->actions())
                    connect(action, &QAction::triggered, form.data(), &FglForm::actionTriggered);
                form->addFormEvent({ Fgl::MENU_COMMAND_EVENT, QString::number(id), text.toLower(), "" });
            }
            // Registered in both menu rows, so the first one also proves the precedence: with a
            // Beenden button the queue holds 2 and not 3.
            form->addFormEvent({ Fgl::MENU_COMMAND_EVENT, "3", "fgl_exit_menu", "" });
            form->checkState();
        }
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QCOMPARE(form->close(), closes);
        // QTRY_COMPARE runs the event loop while it waits, so an event queued after close() has
        // returned counts too.
        QTRY_COMPARE(queuedIds(*form), queued);
        if (closes)
            QTRY_VERIFY(!form);
        else
            delete form.data();
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestFglForm)
#include "test_fglform.moc"
