/*
 * Runs two XML readers, Actions for action defaults and ToolBar for tool bars, and checks the
 * Action objects they produce. The defaults are parsed once in initTestCase(), which keeps the
 * actions and names in members that the tests of the defaults only read. Those tests depend on
 * that step and mostly pick their action by name through byName(). The tool bar tests parse
 * documents of their own, one from a fixture file and the others assembled from attribute rows.
 */
#include "menus/action.h"
#include "menus/actions.h"
#include "menus/toolbar.h"

#include <QDomDocument>
#include <QMainWindow>
#include <QToolButton>
#include <QtTest>

namespace {
// A file that cannot be opened yields a null document and no error, so a caller can detect it only
// with isNull().
QDomDocument fixture(const QString& name)
{
    QFile file(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/menus/") + name);
    QDomDocument doc;
    if (file.open(QIODevice::ReadOnly))
        doc.setContent(&file);
    return doc;
}

// The comparison is exact and case sensitive, and the first match wins. It works on the converted
// name, so the f5 entry is found as 3004. Without a match the result is null, which is why callers
// verify it before use.
Action* byName(const QList<Action*>& actions, const QString& name)
{
    for (Action* action : actions) {
        if (action->name() == name)
            return action;
    }
    return nullptr;
}
} // namespace

class TestActions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void readsActionDefaultsInFileOrder();
    void actionDefault();
    void acceleratorOnlyEmpty();
    void acceleratorsAreStoredCanonically();
    void iconElements();
    void shortcutElements();
    void toolBarItemsAndSeparator();
    void toolBarButtonStyle_data();
    void toolBarButtonStyle();

private:
    QList<Action*> m_actions;
    // Runs parallel to m_actions but with different spellings: index 0 is f5 here and 3004 there,
    // and index 5 has the umlaut that the action writes as oe.
    QStringList m_names;
    // A widget can be a member here because QTEST_MAIN creates the application object before the
    // test object.
    QWidget m_form;
    // Created in initTestCase() with the test object as parent, which therefore deletes it.
    Actions* m_reader = nullptr;
};

void TestActions::initTestCase()
{
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(":/pics/"));
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
    const QDomDocument doc = fixture(QStringLiteral("defaults.4ad"));
    // If this fails, Qt Test runs none of the other test functions, so they do not go on to work
    // with empty lists.
    QVERIFY(!doc.isNull());
    m_reader = new Actions(&m_form, this);
    m_reader->parseFile(doc);
    m_actions = m_reader->actions();
    m_names = m_reader->names();
    QCOMPARE(m_reader->form(), &m_form);
}

// Both lists are compared as a whole, so a missing, additional or reordered entry fails as well as
// a wrong name.
void TestActions::readsActionDefaultsInFileOrder()
{
    QStringList names;
    for (Action* action : m_actions)
        names << action->name();
    QCOMPARE(names, (QStringList{"3004", "leer", "sichern", "viele", "beenden", "loeschen", "ja", "nein", "weiter",
                                 "Hilfe", "drucken"}));
    QCOMPARE(m_names, (QStringList{"f5", "leer", "sichern", "viele", "beenden", QString::fromUtf8("löschen"), "ja",
                                   "nein", "weiter", "hilfe", "drucken"}));
}

void TestActions::actionDefault()
{
    Action* action = byName(m_actions, QStringLiteral("3004"));
    QVERIFY(action);
    QCOMPARE(action->objectName(), QStringLiteral("3004"));
    QCOMPARE(action->text(), QStringLiteral("Speichern"));
    QCOMPARE(action->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F5)});
    QCOMPARE(action->acceleratorName(), QStringLiteral("F5"));
    QCOMPARE(action->image(), QStringLiteral("ok.png"));
    QVERIFY(!action->icon().isNull());
    // An Action starts with "auto", so "yes" shows that the value was taken from the document.
    QCOMPARE(action->defaultView(), QStringLiteral("yes"));
    QVERIFY(action->isEnabled());
}

// An entry whose accelerator is empty must leave slot 1 unarmed, not armed with an empty text;
// otherwise the two states could not be told apart later.
void TestActions::acceleratorOnlyEmpty()
{
    Action* action = byName(m_actions, QStringLiteral("leer"));
    QVERIFY(action);
    QVERIFY(action->shortcuts().isEmpty());
    QVERIFY(action->acceleratorName().isEmpty());
    QVERIFY(!action->isAcceleratorArmed(1));
    QCOMPARE(action->defaultView(), QStringLiteral("auto"));
}

void TestActions::acceleratorsAreStoredCanonically()
{
    Action* sichern = byName(m_actions, QStringLiteral("sichern"));
    QVERIFY(sichern);
    // Slot 3 is used without slots 1 and 2 giving any shortcut, and the stored text is Qt's
    // portable spelling with a plus.
    QCOMPARE(sichern->acceleratorName3(), QStringLiteral("Ctrl+S"));
    QCOMPARE(sichern->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_S)});

    Action* viele = byName(m_actions, QStringLiteral("viele"));
    QVERIFY(viele);
    // Set in the order 1, 2, 3, 4; the text that names no key is dropped.
    QCOMPARE(viele->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::Key_F2), QKeySequence(Qt::SHIFT | Qt::Key_F2),
                                                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F2)}));
    // The dropped text leaves slot 3 empty, and the next one does not move down: Ctrl+Shift+F2
    // stays in slot 4.
    QVERIFY(viele->acceleratorName3().isEmpty());
    QCOMPARE(viele->acceleratorName4(), QStringLiteral("Ctrl+Shift+F2"));
}

void TestActions::iconElements()
{
    Action* beenden = byName(m_actions, QStringLiteral("beenden"));
    QVERIFY(beenden);
    QCOMPARE(beenden->text(), QStringLiteral("Beenden"));
    QCOMPARE(beenden->image(), QStringLiteral("beenden.png"));
    Action* loeschen = byName(m_actions, QStringLiteral("loeschen"));
    QVERIFY(loeschen);
    QCOMPARE(loeschen->text(), QString::fromUtf8("Löschen"));
    // The three entries share one image, and their texts differ from the names only in case.
    // QVERIFY2 prints the name, so a failure tells which entry was missing.
    for (const char* name : {"ja", "nein", "weiter"}) {
        Action* action = byName(m_actions, QLatin1String(name));
        QVERIFY2(action, name);
        QCOMPARE(action->image(), QStringLiteral("ok.png"));
        QCOMPARE(action->text().toLower(), QLatin1String(name));
    }
}

void TestActions::shortcutElements()
{
    // The capital letter matters, because byName() compares case and the name list holds this
    // entry as "hilfe".
    Action* hilfe = byName(m_actions, QStringLiteral("Hilfe"));
    QVERIFY(hilfe);
    QCOMPARE(hilfe->text(), QStringLiteral("Hilfe anzeigen"));
    QVERIFY(hilfe->acceleratorName().isEmpty());
    QCOMPARE(hilfe->acceleratorName2(), QStringLiteral("F1"));
    QCOMPARE(hilfe->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_F1)});

    Action* drucken = byName(m_actions, QStringLiteral("drucken"));
    QVERIFY(drucken);
    QCOMPARE(drucken->text(), QStringLiteral("Drucken"));
    // This entry keeps the hyphen spelling in its slot, unlike the Ctrl+S of "sichern";
    // shortcuts() resolves it to the key all the same.
    QCOMPARE(drucken->acceleratorName(), QStringLiteral("Control-P"));
    QCOMPARE(drucken->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_P)});
}

void TestActions::toolBarItemsAndSeparator()
{
    QMainWindow window;
    auto* toolBar = new ToolBar(&window);
    window.addToolBar(toolBar);
    toolBar->parseFile(fixture(QStringLiteral("toolbar.4tb")));
    QCOMPARE(toolBar->objectName(), QStringLiteral("ToolBar"));
    QCOMPARE(toolBar->iconSize(), QSize(15, 15));
    QCOMPARE(toolBar->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);

    const QList<Action*> items = toolBar->items();
    // items() holds only the two real items. The separator shows up in actions(), which has three
    // entries.
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0)->name(), QStringLiteral("accept"));
    QCOMPARE(items.at(0)->text(), QStringLiteral("OK"));
    QCOMPARE(items.at(0)->comment(), QString::fromUtf8("Eingabe übernehmen"));
    QCOMPARE(items.at(0)->image(), QStringLiteral("ok.png"));
    // A tool bar item starts disabled, whereas the action default checked above is enabled.
    QVERIFY(!items.at(0)->isEnabled());
    QCOMPARE(items.at(1)->name(), QStringLiteral("3004"));

    const QList<QAction*> shown = toolBar->actions();
    QCOMPARE(shown.size(), 3);
    // The pointers are compared, so the tool bar must show the very objects that items() returns
    // and not copies.
    QCOMPARE(shown.at(0), items.at(0));
    QVERIFY(shown.at(1)->isSeparator());
    QCOMPARE(shown.at(2), items.at(1));

    // The positions are reliable only after the window has been shown and laid out, hence the wait
    // before measuring.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Reading order is checked on the x axis: the right edge of the first button must lie before
    // the middle of the separator, and that before the left edge of the second button.
    const int first = toolBar->widgetForAction(shown.at(0))->geometry().right();
    const int separator = toolBar->widgetForAction(shown.at(1))->geometry().center().x();
    const int second = toolBar->widgetForAction(shown.at(2))->geometry().left();
    QVERIFY(first < separator && separator < second);
}

void TestActions::toolBarButtonStyle_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("hidden");
    // Hidden text overrides the position: although "under" is given, only the icon remains.
    QTest::newRow("under, text hidden") << R"(buttonTextPosition="under" buttonTextHidden="1")"
                                        << int(Qt::ToolButtonIconOnly) << false;
    QTest::newRow("beside") << R"(buttonTextPosition="beside")" << int(Qt::ToolButtonTextBesideIcon) << false;
    // The value of iconHidden counts, not its mere presence: "0" leaves the icon shown.
    QTest::newRow("under") << R"(buttonTextPosition="under" iconHidden="0")" << int(Qt::ToolButtonTextUnderIcon)
                           << false;
    QTest::newRow("icon hidden") << R"(buttonTextPosition="beside" iconHidden="1")" << int(Qt::ToolButtonTextOnly)
                                 << false;
    // With both flags set, the one for the text is applied last and gives icon only, so the
    // buttons still show something.
    QTest::newRow("both hidden, the later wins") << R"(iconHidden="1" buttonTextHidden="1")"
                                                 << int(Qt::ToolButtonIconOnly) << false;
    // Without a position the style is icon only. The two rows differ just in the value, so reading
    // any hidden attribute as true would fail the second.
    QTest::newRow("hidden") << R"(hidden="1")" << int(Qt::ToolButtonIconOnly) << true;
    QTest::newRow("hidden 0") << R"(hidden="0")" << int(Qt::ToolButtonIconOnly) << false;
}

void TestActions::toolBarButtonStyle()
{
    QFETCH(QString, attributes);
    QFETCH(int, style);
    QFETCH(bool, hidden);
    QDomDocument doc;
    // The row's attributes are pasted into the root element, and a single item gives the bar
    // something to hold.
    QVERIFY(doc.setContent(QStringLiteral("<ToolBar name=\"x\" %1><ToolBarItem name=\"a\" text=\"A\"/></ToolBar>").arg(attributes)));
    QWidget parent;
    auto* toolBar = new ToolBar(&parent);
    toolBar->parseFile(doc);
    QCOMPARE(int(toolBar->toolButtonStyle()), style);
    // isHidden() reports the bar's own flag. isVisible() would be false in each row, because the
    // parent is not shown.
    QCOMPARE(toolBar->isHidden(), hidden);
}

QTEST_MAIN(TestActions)
#include "test_actions.moc"
