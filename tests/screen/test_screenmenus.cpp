// The statement's menu as the screen handler runs it: MENUs nested in windows of their own each
// get their own window, and a menu window the program ends or frees closes without choosing its
// way out.
#include "forms/fglform.h"
#include "menus/action.h"
#include "menus/statementmenu.h"
#include "screen/screenhandler.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

namespace {
QString replyId(const QVariant& reply)
{
    QDomDocument document;
    document.setContent(reply.toString().section(QLatin1Char('\n'), 0, 0));
    return document.documentElement().attribute(QStringLiteral("ID"));
}

QStringList replyIds(const QSignalSpy& replies)
{
    QStringList ids;
    for (const QList<QVariant>& reply : replies)
        ids << replyId(reply.first());
    return ids;
}

QStringList commandTexts(const StatementMenu* menu)
{
    QStringList texts;
    const QList<QAbstractButton*> buttons = menu->buttons();
    for (QAbstractButton* button : buttons)
        texts << QString(button->text()).remove(QLatin1Char('&'));
    return texts;
}

// A program with a window, as the command dispatcher starts its MENUs.
struct Program {
    ScreenHandler screen;
    QSignalSpy replies { &screen, &ScreenOperations::fglFormResponse };

    Program()
    {
        screen.pid = 5;
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "5");
        screen.createWindow("w_menu", QString(), 1, 1, 20, 80, "f_menu", "5");
    }
    FglForm* form() const { return screen.currForm(); }

    void menu(int context, const QString& style, const QStringList& commands, int firstId)
    {
        form()->setServerWaiting(false);
        screen.startOrEndStatement("MENU", true, context);
        screen.createMenu(QStringLiteral("Menü %1").arg(context), QString(), style, QString());
        for (int i = 0; i < commands.size(); ++i)
            screen.createMenuButton(firstId + i, commands.at(i), QString(), {});
        screen.waitForEvent();
    }

    void end(int context)
    {
        form()->setServerWaiting(false);
        screen.startOrEndStatement("MENU", false, context);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};
} // namespace

class TestScreenMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nestedMenuWindows_data();
    void nestedMenuWindows();
    void programEndsMenuWindow_data();
    void programEndsMenuWindow();
};

void TestScreenMenus::nestedMenuWindows_data()
{
    QTest::addColumn<QString>("outer");
    QTest::addColumn<QString>("inner");
    QTest::newRow("dialog in dialog") << "dialog"
                                      << "dialog";
    QTest::newRow("pulldown in dialog") << "dialog"
                                        << "pulldown";
    QTest::newRow("dialog in pulldown") << "pulldown"
                                        << "dialog";
    QTest::newRow("pulldown in pulldown") << "pulldown"
                                          << "pulldown";
}

// A MENU started from a command of another gets its own window; when it ends, the outer menu is
// the statement's again, and when that ends no menu window is left over.
void TestScreenMenus::nestedMenuWindows()
{
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    Program program;
    program.menu(0, outer, { "Kunden", "Ende" }, 1);
    QPointer<QWidget> outerWindow = program.form()->statementMenu()->widget();
    QVERIFY(outerWindow->isVisible());

    program.menu(1, inner, { "Liste", "Etiketten", "Abbruch" }, 11);
    StatementMenu* menu = program.form()->statementMenu();
    QPointer<QWidget> innerWindow = menu->widget();
    QVERIFY(innerWindow != outerWindow);
    QCOMPARE(menu->look(), StatementMenu::lookOf(inner));
    QCOMPARE(commandTexts(menu), (QStringList { "Liste", "Etiketten", "Abbruch" }));
    QVERIFY(innerWindow->isVisible());
    program.screen.hideOption("Etiketten");
    QVERIFY(menu->buttons().at(1)->isHidden());
    QCOMPARE(commandTexts(StatementMenu::of(outerWindow)), (QStringList { "Kunden", "Ende" }));

    program.end(1);
    QVERIFY(!innerWindow);
    QVERIFY(outerWindow);
    QCOMPARE(program.form()->statementMenu()->widget(), outerWindow.data());
    program.screen.hideOption("Kunden");
    QVERIFY(StatementMenu::of(outerWindow)->buttons().first()->isHidden());

    program.end(0);
    QVERIFY(!outerWindow);
    QVERIFY(!program.form()->menuWindow());
    QVERIFY(program.replies.isEmpty());
}

void TestScreenMenus::programEndsMenuWindow_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("freed");
    QTest::newRow("dialog ended") << "dialog" << false;
    QTest::newRow("dialog freed") << "dialog" << true;
    QTest::newRow("pulldown ended") << "pulldown" << false;
    QTest::newRow("pulldown freed") << "pulldown" << true;
}

// The user chooses "Liste" with the key the action defaults give it; the program ends or frees the
// MENU and starts the next one. The menu window closes without choosing "Ende", whose choice would
// answer the next MENU's wait with an event of no statement.
void TestScreenMenus::programEndsMenuWindow()
{
    QFETCH(QString, style);
    QFETCH(bool, freed);
    Program program;
    auto* defaults = new Action(QStringLiteral("liste"), QStringLiteral("Liste"), program.form());
    defaults->setAcceleratorName(QStringLiteral("F5"));
    program.form()->addFormAction(defaults);
    program.menu(0, style, { "Liste", "Ende" }, 1);
    QPointer<QWidget> window = program.form()->statementMenu()->widget();
    QVERIFY(window->isVisible());
    Action* listKey = program.form()->formAction(QStringLiteral("liste"));
    QVERIFY(listKey->isEnabled());
    listKey->trigger();
    QCOMPARE(replyIds(program.replies), QStringList { "1" });

    if (freed) {
        program.form()->setServerWaiting(false);
        program.screen.free("MENU");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        program.end(0);
    }
    QVERIFY(!window);
    QVERIFY(!program.form()->menuWindow());
    QVERIFY(program.form()->eventQueue().isEmpty());

    program.menu(1, QString(), { "Suchen" }, 5);
    QCOMPARE(replyIds(program.replies), QStringList { "1" });
}

QTEST_MAIN(TestScreenMenus)
#include "test_screenmenus.moc"
