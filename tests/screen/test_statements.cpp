// Statements on their own, over a real window stack and reply path: the window state and built-in
// actions each kind of statement starts with, a nested statement that keeps the queue of the one
// it interrupts, what a wait for the user sends (a held reply, a queued event, an event of two
// ids) and when it replays the keys typed ahead, the look of a menu before and after the first
// real window, a PROMPT's end, and the action panel's key labels.
#include "format/keycodes.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "menus/action.h"
#include "menus/statementmenu.h"
#include "screen/replypath.h"
#include "screen/statements.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// The keys typed ahead, as far as the statements see them: how often the wait replayed them.
struct CountingKeys : TypedKeys {
    int replays = 0;
    void replayKeyboard() override { ++replays; }
};

// "ID/CNT/MAXCNT/ENVELOPEID" of each element of the replies that left, in order.
QStringList replySummary(const QSignalSpy& spy)
{
    QStringList result;
    for (const QString& text : texts(spy)) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            QDomDocument document;
            document.setContent(line);
            const QDomElement root = document.documentElement();
            result << QStringList { root.attribute("ID"), root.attribute("CNT"), root.attribute("MAXCNT"),
                root.attribute("ENVELOPEID") }
                          .join(QLatin1Char('/'));
        }
    }
    return result;
}

// A program's parts as the screen handler puts them together.
struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    ReplyPath replies { windows, [] { return nullptr; }, [] { return 5; } };
    CountingKeys keys;
    Statements statements { windows, replies, keys, environment };
    QSignalSpy out { &replies, &ReplyPath::replyReady };

    Program(bool realWindow = true)
    {
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "5");
        if (realWindow)
            windows.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "5");
    }
    ~Program()
    {
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FglForm* form() const { return windows.currentForm(); }
    // A MENU with the commands "Suchen" (3) and "Beenden" (4), shown by a first wait.
    void menu(int context = 0)
    {
        statements.startOrEndStatement("MENU", true, context);
        statements.createMenu("Kunden", QString(), QString(), QString());
        statements.createMenuButton(3, "Suchen", QString(), {});
        statements.createMenuButton(4, "Beenden", QString(), {});
    }
    // The user chooses a command of the menu; it waits in the window's queue while the runtime works.
    void choose(const QString& text)
    {
        const QList<QAbstractButton*> buttons = form()->statementMenu()->buttons();
        for (QAbstractButton* button : buttons) {
            if (QString(button->text()).remove(QLatin1Char('&')) == text)
                button->actions().first()->trigger();
        }
    }
    QStringList actionNames() const
    {
        QStringList names;
        for (const Fgl::Event& event : form()->currentEvents())
            names << event.attribute;
        return names;
    }
};

} // namespace

class TestStatements : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // Each kind pushes its state; all but MENU answer accept and cancel, an INPUT ARRAY also
    // insert and delete. Its end leaves no statement behind.
    void eachKindStartsWithItsState_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("builtIn");
        QTest::newRow("MENU") << "MENU" << int(FglForm::Menu) << QStringList();
        QTest::newRow("INPUT") << "INPUT" << int(FglForm::Input) << QStringList { "accept", "cancel" };
        QTest::newRow("CONSTRUCT") << "CONSTRUCT" << int(FglForm::Construct) << QStringList { "accept", "cancel" };
        QTest::newRow("DISPLAYARRAY") << "DISPLAYARRAY" << int(FglForm::DisplayArray)
                                      << QStringList { "accept", "cancel" };
        QTest::newRow("INPUTARRAY") << "INPUTARRAY" << int(FglForm::InputArray)
                                    << QStringList { "accept", "cancel", "insert", "delete" };
    }
    void eachKindStartsWithItsState()
    {
        QFETCH(QString, type);
        QFETCH(int, state);
        QFETCH(QStringList, builtIn);
        Program program;
        program.statements.startOrEndStatement(type, true, 0);
        QCOMPARE(program.form()->state(), state);
        QCOMPARE(program.actionNames(), builtIn);
        QVERIFY(program.statements.currentContext());
        QCOMPARE(program.form()->currentContext(), program.statements.currentContext());
        program.statements.startOrEndStatement(type, false, 0);
        QCOMPARE(program.form()->state(), int(FglForm::NoState));
        QVERIFY(!program.statements.currentContext());
        QVERIFY(!program.form()->currentContext());
    }

    // A CONSTRUCT inside a MENU: the MENU's chosen command waits aside while the CONSTRUCT runs and
    // is queued again when the CONSTRUCT ends.
    void aNestedStatementKeepsTheQueueOfTheOneItInterrupts()
    {
        Program program;
        program.menu();
        program.statements.waitForEvent();
        program.form()->setServerWaiting(false); // busy: the command stays queued
        program.choose("Suchen");
        QCOMPARE(program.form()->eventQueue().size(), 1);
        Context* menuContext = program.statements.currentContext();
        program.statements.startOrEndStatement("CONSTRUCT", true, 1);
        QVERIFY(program.form()->eventQueue().isEmpty());
        QVERIFY(program.statements.currentContext() != menuContext);
        QCOMPARE(program.statements.getContext(0), menuContext);
        program.statements.startOrEndStatement("CONSTRUCT", false, 1);
        QCOMPARE(program.statements.currentContext(), menuContext);
        QCOMPARE(program.form()->eventQueue().size(), 1);
        QCOMPARE(program.form()->eventQueue().first().id, QString("3"));
        QCOMPARE(program.form()->state(), int(FglForm::Menu));
    }

    // What a wait sends: a held reply alone and first; else the first queued event, an event of two
    // ids as two replies in one text; and only with nothing to send are the typed keys replayed.
    void whatTheWaitSends_data()
    {
        QTest::addColumn<bool>("held");
        QTest::addColumn<QString>("queued");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<int>("replays");
        QTest::newRow("nothing") << false << QString() << QStringList() << 1;
        QTest::newRow("a held reply") << true << QString("3") << QStringList { "-123///" } << 0;
        QTest::newRow("a chosen command") << false << QString("3") << QStringList { "3///5" } << 0;
        QTest::newRow("an event of two ids") << false << QString("3,4") << QStringList { "3/1/2/5", "4/2/2/5" } << 0;
    }
    void whatTheWaitSends()
    {
        QFETCH(bool, held);
        QFETCH(QString, queued);
        QFETCH(QStringList, sent);
        QFETCH(int, replays);
        Program program;
        program.menu();
        program.statements.waitForEvent();
        program.out.clear();
        program.keys.replays = 0;
        program.form()->setServerWaiting(false);
        if (held)
            program.replies.sendDirect("<TRIGGERED ID=\"-123\"/>");
        if (!queued.isEmpty()) {
            program.choose("Suchen");
            Fgl::Event event = program.form()->takeQueuedEvent();
            event.id = queued;
            program.form()->addToQueue(event);
        }
        QVERIFY(program.out.isEmpty());
        program.statements.waitForEvent();
        QCOMPARE(replySummary(program.out), sent);
        QCOMPARE(program.keys.replays, replays);
        // A reply that left ends the wait; without one the runtime waits for the user.
        QCOMPARE(program.form()->serverWaiting(), sent.isEmpty());
        if (!sent.isEmpty())
            QCOMPARE(texts(program.out).size(), 1);
    }

    // The first wait in a window shows it, once.
    void theFirstWaitShowsTheWindow()
    {
        Program program;
        QSignalSpy created(&program.statements, &Statements::windowCreated);
        program.statements.startOrEndStatement("INPUT", true, 0);
        QVERIFY(program.form()->notYetShown());
        program.statements.waitForEvent();
        QCOMPARE(created.size(), 1);
        QVERIFY(program.form()->isVisible());
        program.statements.waitForEvent();
        QCOMPARE(created.size(), 1);
    }

    // Before the program's first real window a MENU without a style is a dialog of its own, and a
    // ring menu has no window to stand in.
    void theMenuTakesTheLookItCan_data()
    {
        QTest::addColumn<bool>("realWindow");
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("look");
        QTest::newRow("no window, no style") << false << QString() << "own window";
        QTest::newRow("no window, ring menu") << false << QString("ring") << "none";
        QTest::newRow("no window, dialog") << false << QString("dialog") << "own window";
        QTest::newRow("a window, no style") << true << QString() << "in the window";
        QTest::newRow("a window, dialog") << true << QString("dialog") << "own window";
    }
    void theMenuTakesTheLookItCan()
    {
        QFETCH(bool, realWindow);
        QFETCH(QString, style);
        QFETCH(QString, look);
        Program program(realWindow);
        program.statements.startOrEndStatement("MENU", true, 0);
        program.statements.createMenu("Kunden", QString(), style, QString());
        program.statements.createMenuButton(3, "Suchen", QString(), {});
        StatementMenu* menu = program.form()->statementMenu();
        const QString shown = !menu ? "none" : menu->hasOwnWindow() ? "own window" : "in the window";
        QCOMPARE(shown, look);
        if (menu)
            QCOMPARE(menu->buttons().size(), 1);
        program.statements.startOrEndStatement("MENU", false, 0);
    }

    void commandsHiddenAndShown()
    {
        Program program;
        program.menu();
        const auto visible = [&program] {
            QStringList names;
            for (QAbstractButton* button : program.form()->statementMenu()->buttons()) {
                if (!button->isHidden())
                    names << QString(button->text()).remove(QLatin1Char('&'));
            }
            return names;
        };
        program.statements.hideOption("Suchen");
        QCOMPARE(visible(), QStringList { "Beenden" });
        program.statements.setOptionShown("Suchen", true);
        QCOMPARE(visible(), (QStringList { "Suchen", "Beenden" }));
    }

    // A PROMPT has a window of its own: its end leaves the MENU it interrupted running.
    void aPromptEndsInItsOwnWindow()
    {
        Program program;
        QSignalSpy ended(&program.statements, &Statements::promptEnded);
        program.menu();
        program.statements.startOrEndStatement("PROMPT", false, 1);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(program.form()->state(), int(FglForm::Menu));
        program.statements.free("PROMPT");
        QCOMPARE(ended.size(), 2);
        QCOMPARE(program.form()->state(), int(FglForm::Menu));
    }

    // A key label is an action on the action panel with the key's picture; an empty text takes its
    // button away.
    void keyLabels()
    {
        Program program;
        QDomDocument icons;
        icons.setContent(QStringLiteral("<Icons><Icon name=\"F5\" text=\"Suchen\" icon=\"lupe.png\"/></Icons>"));
        program.windows.parseXmlFile(icons);
        QVERIFY(!program.form()->actionMenu());
        program.statements.setKeyLabel("F5", "Suchen");
        QVERIFY(program.form()->actionMenu());
        Action* action = program.form()->formAction(Nwt::keyCode("F5"));
        QVERIFY(action);
        QCOMPARE(action->text(), QString("Suchen"));
        QCOMPARE(action->image(), QString("lupe.png"));
        QCOMPARE(action->defaultView(), QString("yes"));
        program.statements.setKeyLabel("F5", QString());
        QCOMPARE(action->defaultView(), QString("no"));
    }
};

QTEST_MAIN(TestStatements)
#include "test_statements.moc"
