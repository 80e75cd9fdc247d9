// The same MENU cases through StatementMenu for each of its three looks: a dialog, a pulldown
// window and the ring menu in its form window.
#include "menus/action.h"
#include "menus/statementmenu.h"
#include "menus/statementmenufactory.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(StatementMenu::Look)

namespace {
using Look = StatementMenu::Look;

QString styleOf(Look look)
{
    switch (look) {
    case Look::Dialog:
        return QStringLiteral("dialog");
    case Look::Pulldown:
        return QStringLiteral("pulldown");
    case Look::Ring:
        break;
    }
    return QString();
}

QString nameOf(Look look)
{
    return look == Look::Ring ? QStringLiteral("ring") : styleOf(look);
}

// The form window a menu belongs to; the ring menu sits in its layout.
struct Window {
    QWidget form;
    QPointer<QWidget> menuWidget;
    StatementMenu* menu = nullptr;
    QStringList reported;

    ~Window()
    {
        // A menu window is the form's child: it goes with it.
        if (menuWidget)
            menuWidget->setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

// The commands of a MENU: three with buttons and one MENUACTION.
std::unique_ptr<Window> menuWindow(Look look)
{
    auto window = std::make_unique<Window>();
    window->menu = StatementMenuFactory::create(
        QStringLiteral("Kunden"), QStringLiteral("Kundenpflege"), styleOf(look), QString(), &window->form);
    window->menuWidget = window->menu->widget();
    window->menu->addCommand(1, QStringLiteral("Suchen"), QStringLiteral("Kunden suchen"), true);
    window->menu->addCommand(2, QStringLiteral("Neu"), QStringLiteral("Kunden anlegen"), true);
    window->menu->addCommand(3, QStringLiteral("Ende"), QStringLiteral("Programm beenden"), true);
    window->menu->addCommand(4, QStringLiteral("drucken"), QString(), false);
    Window* w = window.get();
    window->menu->onChosen(&window->form, [w](Action* action) { w->reported << action->name(); });
    if (look == Look::Ring) {
        auto* layout = new QVBoxLayout(&window->form);
        layout->addWidget(window->menu->widget());
        window->menu->widget()->setEnabled(true);
        window->menu->widget()->show();
    }
    window->form.show();
    window->menu->present(window->form.frameGeometry());
    return window;
}

// Per command in button order: "S" in view and enabled, "d" in view but disabled, "h" hidden.
QString states(const StatementMenu& menu)
{
    QString text;
    const QList<QAbstractButton*> buttons = menu.buttons();
    for (QAbstractButton* button : buttons)
        text += button->isHidden() ? QLatin1Char('h') : button->isEnabled() ? QLatin1Char('S') : QLatin1Char('d');
    return text;
}

void typeAhead(StatementMenu& menu, const QString& keyName)
{
    const QKeySequence sequence(keyName);
    const int key = sequence[0].key();
    const QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, keyName.toLower());
    menu.replayKey(event);
}

QAbstractButton* commandNamed(const StatementMenu& menu, const QString& name)
{
    const QList<QAbstractButton*> buttons = menu.buttons();
    for (QAbstractButton* button : buttons) {
        if (QString(button->text()).remove(QLatin1Char('&')) == name)
            return button;
    }
    return nullptr;
}
} // namespace

class TestStatementMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void styleChoosesLook_data();
    void styleChoosesLook();
    void cases_data();
    void cases();
    void commandsAndTheirActions_data();
    void commandsAndTheirActions();
};

void TestStatementMenu::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestStatementMenu::styleChoosesLook_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<Look>("look");
    QTest::addColumn<bool>("ownWindow");
    QTest::newRow("dialog") << "dialog" << Look::Dialog << true;
    QTest::newRow("pulldown") << "pulldown" << Look::Pulldown << true;
    QTest::newRow("none given") << "" << Look::Ring << false;
    QTest::newRow("any other") << "ring" << Look::Ring << false;
    QTest::newRow("case counts") << "Dialog" << Look::Ring << false;
}

void TestStatementMenu::styleChoosesLook()
{
    QFETCH(QString, style);
    QFETCH(Look, look);
    QFETCH(bool, ownWindow);
    QCOMPARE(StatementMenu::lookOf(style), look);
    QWidget form;
    StatementMenu* menu = StatementMenuFactory::create(QStringLiteral("T"), QString(), style, QString(), &form);
    QCOMPARE(menu->look(), look);
    QCOMPARE(menu->hasOwnWindow(), ownWindow);
    QCOMPARE(menu->widget()->isWindow(), ownWindow);
    QCOMPARE(menu->widget()->parentWidget(), &form);
    QCOMPARE(StatementMenu::of(menu->widget()), menu);
    QVERIFY(!StatementMenu::of(&form));
    menu->widget()->setAttribute(Qt::WA_DeleteOnClose, false);
}

// One MENU of four commands ("Suchen", "Neu", "Ende" and the MENUACTION "drucken") through the
// same steps in each look: what is in view afterwards, and which commands were reported chosen.
void TestStatementMenu::cases_data()
{
    QTest::addColumn<Look>("look");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("states");
    QTest::addColumn<QStringList>("reported");

    struct Case {
        const char* name;
        QStringList steps;
        // Expected for the dialog, the pulldown and the ring menu.
        QString states[3];
        QStringList reported[3];
    };
    const QStringList none;
    const QStringList neu = { QStringLiteral("neu") };
    const QList<Case> cases = {
        // A pulldown shows a MENUACTION as one more numbered command.
        { "made", {}, { "SSSh", "SSSS", "SSSh" }, { none, none, none } },
        { "hidden", { "hide Neu" }, { "ShSh", "ShSS", "ShSh" }, { none, none, none } },
        { "hidden and shown", { "hide Neu", "show Neu" }, { "SSSh", "SSSS", "SSSh" }, { none, none, none } },
        { "a name of none", { "hide Drucken" }, { "SSSh", "SSSS", "SSSh" }, { none, none, none } },
        // A dialog knows no "_all_".
        { "all hidden", { "hide _all_" }, { "SSSh", "hhhh", "hhhh" }, { none, none, none } },
        // The ring menu's MENUACTION stays out of view.
        { "all hidden and shown", { "hide _all_", "show _all_" }, { "SSSh", "SSSS", "SSSh" }, { none, none, none } },
        // With hideButtons "disable" a hidden command stays in view, disabled; a dialog has no such style.
        { "disabled", { "disable", "hide Neu" }, { "ShSh", "SdSS", "SdSh" }, { none, none, none } },
        { "disabled and enabled", { "disable", "hide Neu", "show Neu" }, { "SSSh", "SSSS", "SSSh" },
            { none, none, none } },
        { "all disabled", { "disable", "hide _all_" }, { "SSSh", "dddd", "dddh" }, { none, none, none } },
        // A dialog's and a ring menu's command answers to its first letter, a pulldown's to its number.
        { "chosen by key", { "key N", "key 2" }, { "SSSh", "SSSS", "SSSh" }, { neu, neu, neu } },
        { "hidden, not chosen by key", { "hide Neu", "key N", "key 2" }, { "ShSh", "ShSS", "ShSh" },
            { none, none, none } },
        { "disabled, not chosen by key", { "disable", "hide Neu", "key N", "key 2" }, { "ShSh", "SdSS", "SdSh" },
            { none, none, none } },
        { "a key of none", { "key X", "key 9" }, { "SSSh", "SSSS", "SSSh" }, { none, none, none } },
        { "chosen by click", { "click Suchen" }, { "SSSh", "SSSS", "SSSh" },
            { { "suchen" }, { "suchen" }, { "suchen" } } },
        // A MENUACTION is reached through its action's keys.
        { "a command without button", { "trigger drucken" }, { "SSSh", "SSSS", "SSSh" },
            { { "drucken" }, { "drucken" }, { "drucken" } } },
        { "shown again and chosen", { "hide Neu", "show Neu", "click Neu" }, { "SSSh", "SSSS", "SSSh" },
            { neu, neu, neu } },
    };
    const Look looks[3] = { Look::Dialog, Look::Pulldown, Look::Ring };
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            QTest::addRow("%s: %s", qPrintable(nameOf(looks[i])), c.name)
                << looks[i] << c.steps << c.states[i] << c.reported[i];
        }
    }
}

void TestStatementMenu::cases()
{
    QFETCH(Look, look);
    QFETCH(QStringList, steps);
    QFETCH(QString, states);
    QFETCH(QStringList, reported);
    std::unique_ptr<Window> window = menuWindow(look);
    StatementMenu& menu = *window->menu;
    for (const QString& step : steps) {
        const QString verb = step.section(QLatin1Char(' '), 0, 0);
        const QString what = step.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("hide"))
            menu.hideButton(what);
        else if (verb == QLatin1String("show"))
            menu.showButton(what);
        else if (verb == QLatin1String("disable"))
            menu.setHideButtons(QStringLiteral("disable"));
        else if (verb == QLatin1String("key"))
            typeAhead(menu, what);
        else if (verb == QLatin1String("click"))
            commandNamed(menu, what)->click();
        else if (verb == QLatin1String("trigger"))
            menu.getAction(what)->trigger();
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
    }
    QCOMPARE(::states(menu), states);
    QCOMPARE(window->reported, reported);
}

void TestStatementMenu::commandsAndTheirActions_data()
{
    QTest::addColumn<Look>("look");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QString>("exitLabel");
    QTest::newRow("dialog") << Look::Dialog << QStringList { "Suchen", "Neu", "Ende", "drucken" } << "Ende";
    QTest::newRow("pulldown") << Look::Pulldown << QStringList { "&Suchen", "&Neu", "&Ende", "&drucken" } << "&Ende";
    QTest::newRow("ring") << Look::Ring << QStringList { "&Suchen", "&Neu", "&Ende", "drucken" } << "&Ende";
}

// Every command is a button under the program's id that carries one action named by its text.
void TestStatementMenu::commandsAndTheirActions()
{
    QFETCH(Look, look);
    QFETCH(QStringList, labels);
    QFETCH(QString, exitLabel);
    std::unique_ptr<Window> window = menuWindow(look);
    StatementMenu& menu = *window->menu;
    QStringList texts;
    QStringList names;
    const QList<QAbstractButton*> buttons = menu.buttons();
    for (QAbstractButton* button : buttons) {
        texts << button->text();
        QCOMPARE(menu.buttonGroup()->id(button), int(texts.size()));
        const QList<QAction*> attached = button->actions();
        QCOMPARE(attached.size(), 1);
        names << qobject_cast<Action*>(attached.first())->name();
    }
    QCOMPARE(texts, labels);
    QCOMPARE(names, (QStringList { "suchen", "neu", "ende", "drucken" }));
    QCOMPARE(menu.actions().size(), 4);
    QCOMPARE(menu.getAction(QStringLiteral("neu"))->comment(), QStringLiteral("Kunden anlegen"));
    QVERIFY(menu.getAction(QStringLiteral("nirgends"))->name().isEmpty());
    QVERIFY(menu.exitCommand());
    QCOMPARE(menu.exitCommand()->text(), exitLabel);
    QVERIFY(window->reported.isEmpty());
}

QTEST_MAIN(TestStatementMenu)
#include "test_statementmenu.moc"
