// TypeAhead on its own, over a real window stack: what the main frame's filter learns about the
// current window, keys held while the runtime works and replayed in order when it waits, a key
// that starts the runtime's work again leaving the rest for the next wait, and keys in a MENU.
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/lineedit.h"
#include "menus/action.h"
#include "menus/statementmenu.h"
#include "menus/statementmenufactory.h"
#include "screen/typeahead.h"
#include "screen/windowstack.h"

#include <QFile>
#include <QKeyEvent>
#include <QtTest>
#include <memory>

namespace {

std::unique_ptr<QKeyEvent> key(Qt::Key code, const QString& text = QString())
{
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, code, Qt::NoModifier, text);
}

// A program's windows and its keys, as the screen handler puts them together.
struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    TypeAhead keys { windows };

    ~Program()
    {
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void openPlaceholder()
    {
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "3");
    }
    FglForm* openForm()
    {
        windows.createWindow("w_art", QString(), 1, 1, 20, 80, "f_art", "3");
        windows.handleXMLForm("f_art", formXml("input.xml"), false);
        windows.displayForm("f_art");
        return windows.currentForm();
    }
    // An INPUT whose cursor stands in the field "name"; the runtime waits or works.
    LineEdit* input(bool waiting)
    {
        FglForm* form = openForm();
        auto* name = qobject_cast<LineEdit*>(form->findFieldByName("name"));
        name->setEnabled(true);
        form->pushState(FglForm::Input);
        form->markCurrentField(name);
        form->setServerWaiting(waiting);
        return name;
    }
};

} // namespace

class TestTypeAhead : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The filter holds keys while the form is busy; it asks here which window that is.
    void whatTheFilterLearns_data()
    {
        QTest::addColumn<QString>("windows");
        QTest::addColumn<bool>("formShown");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("waitsForUser");
        QTest::newRow("no window yet") << "none" << false << 0 << false;
        QTest::newRow("only the placeholder") << "placeholder" << false << 0 << false;
        QTest::newRow("a form, the runtime works") << "input busy" << true << int(FglForm::Input) << false;
        QTest::newRow("a form, the runtime waits") << "input waiting" << true << int(FglForm::Input) << true;
    }
    void whatTheFilterLearns()
    {
        QFETCH(QString, windows);
        QFETCH(bool, formShown);
        QFETCH(int, state);
        QFETCH(bool, waitsForUser);
        Program program;
        if (windows != QLatin1String("none"))
            program.openPlaceholder();
        if (windows.startsWith(QLatin1String("input")))
            program.input(windows.endsWith(QLatin1String("waiting")));
        QCOMPARE(program.keys.currentFormWidget() != nullptr, formShown);
        if (formShown)
            QCOMPARE(program.keys.currentFormWidget(), static_cast<QWidget*>(program.windows.currentForm()));
        QCOMPARE(program.keys.currentFormState(), state);
        QCOMPARE(program.keys.formWaitsForUser(), waitsForUser);
        QVERIFY(!program.keys.hasPendingFormEvent());
    }

    void keysWaitUntilTheRuntimeWaits()
    {
        Program program;
        program.openPlaceholder();
        LineEdit* name = program.input(false);
        program.keys.bufferKey(key(Qt::Key_M, "M"));
        program.keys.bufferKey(key(Qt::Key_U, "u"));
        program.keys.replayKeyboard();
        QCOMPARE(program.keys.bufferedKeyCount(), 2);
        QCOMPARE(name->text(), QString());
        program.windows.setServerWaiting(true);
        program.keys.replayKeyboard();
        QCOMPARE(program.keys.bufferedKeyCount(), 0);
        QCOMPARE(name->text(), QString("Mu"));
    }

    // A key that stands for an action is triggered as typed live; when its reply leaves, the runtime
    // works again and the keys after it wait.
    void anActionKeyLeavesTheRestWaiting()
    {
        Program program;
        program.openPlaceholder();
        LineEdit* name = program.input(true);
        FglForm* form = program.windows.currentForm();
        auto* search = new Action("suchen", "Suchen", form);
        search->setShortcut(QKeySequence(Qt::Key_F5));
        form->addFormAction(search);
        search->setEnabled(true);
        int triggered = 0;
        connect(search, &QAction::triggered, form, [&] {
            ++triggered;
            form->setServerWaiting(false); // the reply went out
        });
        program.keys.bufferKey(key(Qt::Key_A, "a"));
        program.keys.bufferKey(key(Qt::Key_F5));
        program.keys.bufferKey(key(Qt::Key_B, "b"));
        program.keys.replayKeyboard();
        QCOMPARE(triggered, 1);
        QCOMPARE(name->text(), QString("a"));
        QCOMPARE(program.keys.bufferedKeyCount(), 1);
        form->setServerWaiting(true);
        program.keys.replayKeyboard();
        QCOMPARE(name->text(), QString("ab"));
        QCOMPARE(triggered, 1);
    }

    // In a MENU a key goes to the menu: a command's letter chooses it.
    void aMenuTakesTheKey()
    {
        Program program;
        program.openPlaceholder();
        FglForm* form = program.openForm();
        StatementMenu* menu = StatementMenuFactory::create("Kunden", QString(), QString(), QString(), form);
        form->setStatementMenu(menu);
        menu->addCommand(1, "Suchen", QString(), true);
        menu->addCommand(2, "Beenden", QString(), true);
        form->pushState(FglForm::Menu);
        form->checkState(); // as the wait does: the MENU's commands take keys
        form->setServerWaiting(true);
        QStringList chosen;
        menu->onChosen(form, [&chosen](Action* action) { chosen << action->name(); });
        program.keys.bufferKey(key(Qt::Key_B, "b"));
        program.keys.replayKeyboard();
        QCOMPARE(chosen, QStringList { "beenden" });
        QCOMPARE(program.keys.bufferedKeyCount(), 0);
    }

    // Without a form window of the program nothing holds the keys back, and nothing of the
    // program's takes them: they go to whatever has the focus.
    void withoutAFormTheKeysGoToTheFocus()
    {
        Program program;
        program.openPlaceholder();
        QLineEdit other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        other.setFocus();
        program.keys.bufferKey(key(Qt::Key_O, "o"));
        program.keys.bufferKey(key(Qt::Key_K, "k"));
        program.keys.replayKeyboard();
        QCOMPARE(program.keys.bufferedKeyCount(), 0);
        QCOMPARE(other.text(), QString("ok"));
    }
};

QTEST_MAIN(TestTypeAhead)
#include "test_typeahead.moc"
