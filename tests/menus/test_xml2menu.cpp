// The program's start menu as a tree or a menu bar: commands send their exec text, and the tree
// remembers its expanded groups per form unless the user turned that off.
#include "common/settings.h"
#include "menus/xml2menu.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// The slots share only the settings folder in m_settings. A menu is made new in the slot that
// tests it, on a form of its own, so state can pass from one slot to the next only through the
// settings files.
class TestXml2Menu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void treeSendsTheCommandsExec();
    void treeKeysStartACommand_data();
    void treeKeysStartACommand();
    void treeReachedByItsKey();
    void menuBarSendsTheCommandsExec();
    void unknownModeBuildsNothing();
    void expandedGroupsAreRemembered();
    void rememberingSwitchedOff();

private:
    static QDomDocument document();
    QTemporaryDir m_settings;
};

void TestXml2Menu::initTestCase()
{
    // This has to happen before the first settings call, so that what the menus store lands in the
    // temporary folder.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
}

void TestXml2Menu::init()
{
    // QtTest calls init() before each test function and each data row. Without the removal, the
    // "menu" value written by menuBarSendsTheCommandsExec() would still choose the menu bar in a
    // later test that expects a tree. A file that does not exist yet just makes remove() return
    // false.
    QFile::remove(Nwt::settingsFilePath());
    QFile::remove(Nwt::localSettingsFilePath());
}

// Two top-level entries: group A with B, C and the group D, then the command Ende. E sits inside
// an element that is neither group nor command, to check that such an element adds no level of its
// own.
QDomDocument TestXml2Menu::document()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral(
            "<StartMenu text=\"Funktionen\">"
            "<StartMenuGroup text=\"A\"><StartMenuCommand text=\"B\" exec=\"b\"/><StartMenuCommand text=\"C\" exec=\"c\"/>"
            "<StartMenuGroup text=\"D\"><Wrapper><StartMenuCommand text=\"E\" exec=\"e\"/></Wrapper></StartMenuGroup>"
            "</StartMenuGroup>"
            "<StartMenuCommand text=\"Ende\" exec=\"ende\"/>"
            "</StartMenu>"));
    return doc;
}

void TestXml2Menu::treeSendsTheCommandsExec()
{
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    // No setting has been written at this point, so this pins "tree" as the default mode.
    QCOMPARE(menu.mode(), QStringLiteral("tree"));
    // build() answers 1 when it made a menu; unknownModeBuildsNothing() covers the -1.
    QCOMPARE(menu.build(document()), 1);
    QTreeWidget* tree = menu.tree();
    QCOMPARE(menu.widget(QStringLiteral("tree")), tree);
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral("Funktionen"));
    QCOMPARE(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    QCOMPARE(a->text(0), QStringLiteral("A"));
    QCOMPARE(a->childCount(), 3);
    // child(2) is D. Its first child is already E, although Wrapper lies between them in the XML.
    QCOMPARE(a->child(2)->child(0)->text(0), QStringLiteral("E"));

    QSignalSpy sent(&menu, &XML2Menu::sendMenuCommand);
    // In order: C, the nested E, the top-level Ende and the group A. Four double clicks against
    // three expected texts show that the group stayed silent.
    for (QTreeWidgetItem* item : {a->child(1), a->child(2)->child(0), tree->topLevelItem(1), a}) {
        // The item is made current as well as passed in the signal, so the check does not depend
        // on which of the two the menu reads.
        tree->setCurrentItem(item);
        Q_EMIT tree->itemDoubleClicked(item, 0);
    }
    QStringList execs;
    for (const QList<QVariant>& args : std::as_const(sent))
        execs << args.first().toString();
    // The group itself sends nothing.
    QCOMPARE(execs, (QStringList{"c", "e", "ende"}));
}

void TestXml2Menu::treeKeysStartACommand_data()
{
    // The key travels as a plain int, a type QFETCH knows without registration, and is cast back
    // to Qt::Key when it is pressed.
    QTest::addColumn<int>("key");
    QTest::newRow("Return") << int(Qt::Key_Return);
    QTest::newRow("Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestXml2Menu::treeKeysStartACommand()
{
    QFETCH(int, key);
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    QCOMPARE(menu.build(document()), 1);
    QTreeWidget* tree = menu.tree();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    tree->setFocus();
    // The spy starts before the first key press, so the count of 0 below covers both the opening
    // and the closing press on A.
    QSignalSpy sent(&menu, &XML2Menu::sendMenuCommand);
    QTreeWidgetItem* a = tree->topLevelItem(0);
    // On a group the key opens and closes it and starts nothing.
    tree->setCurrentItem(a);
    QTest::keyClick(tree, Qt::Key(key));
    QVERIFY(a->isExpanded());
    QTest::keyClick(tree, Qt::Key(key));
    QVERIFY(!a->isExpanded());
    QCOMPARE(sent.count(), 0);
    // child(1) is C, whose exec text is "c".
    tree->setCurrentItem(a->child(1));
    QTest::keyClick(tree, Qt::Key(key));
    QCOMPARE(sent.count(), 1);
    QCOMPARE(sent.first().first().toString(), QStringLiteral("c"));
}

void TestXml2Menu::treeReachedByItsKey()
{
    QWidget form;
    auto* field = new QLineEdit(&form);
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    QCOMPARE(menu.build(document()), 1);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(field);
    layout->addWidget(menu.tree());
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // hasFocus() is true only in the active window. Activation comes from the window system with a
    // delay, which is why the focus checks poll with QTRY_VERIFY.
    form.activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // The keys go to the line edit, not to the tree, so the shortcut has to work while another
    // widget of the form has the focus.
    QTest::keySequence(field, XML2Menu::treeShortcut());
    QTRY_VERIFY(menu.tree()->hasFocus());
    // Nothing here chose a current item, so reaching the tree by its key must also leave the first
    // entry current, ready for Return.
    QCOMPARE(menu.tree()->currentItem(), menu.tree()->topLevelItem(0));
}

void TestXml2Menu::menuBarSendsTheCommandsExec()
{
    // Written before the menu is constructed, so the mode is in place whether the constructor or
    // build() reads it.
    Nwt::writeLocalSetting(QString(), QStringLiteral("startMenuPosition"), QStringLiteral("menu"));
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    QCOMPARE(menu.build(document()), 1);
    QMenuBar* bar = menu.menuBar();
    QCOMPARE(menu.widget(QStringLiteral("menu")), bar);
    // One action for the submenu A and one for the plain command Ende.
    QCOMPARE(bar->actions().size(), 2);
    QMenu* a = bar->actions().at(0)->menu();
    // An action without a submenu returns a null menu, so this check has to come before a is used.
    QVERIFY(a);
    QCOMPARE(a->title(), QStringLiteral("A"));
    QCOMPARE(a->actions().size(), 3);
    QSignalSpy sent(&menu, &XML2Menu::sendMenuCommand);
    a->actions().at(0)->trigger();
    bar->actions().at(1)->trigger();
    QCOMPARE(sent.count(), 2);
    QCOMPARE(sent.at(0).first().toString(), QStringLiteral("b"));
    QCOMPARE(sent.at(1).first().toString(), QStringLiteral("ende"));
}

void TestXml2Menu::unknownModeBuildsNothing()
{
    // "links" is neither "tree" nor "menu": build() reports -1 and widget() has nothing to return
    // for that name.
    Nwt::writeLocalSetting(QString(), QStringLiteral("startMenuPosition"), QStringLiteral("links"));
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    QCOMPARE(menu.build(document()), -1);
    QCOMPARE(menu.widget(QStringLiteral("links")), nullptr);
}

void TestXml2Menu::expandedGroupsAreRemembered()
{
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    menu.build(document());
    menu.tree()->setParent(&form);
    form.show();
    QTreeWidgetItem* a = menu.tree()->topLevelItem(0);
    a->setExpanded(true);
    // The entry is written as soon as the group opens, without a save call. Its key is the path of
    // group texts, so D inside A is stored under "A/D/setAutoExpanded".
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_menu"), QStringLiteral("A/setAutoExpanded")), QStringLiteral("1"));
    a->child(2)->setExpanded(true);
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_menu"), QStringLiteral("A/D/setAutoExpanded")), QStringLiteral("1"));
    a->setExpanded(false);
    // Closing a group clears its own entry only. The one for A/D stays, which is why D is open
    // again in the second form although only A is reopened here.
    QCOMPARE(Nwt::readSetting(QStringLiteral("w_menu"), QStringLiteral("A/setAutoExpanded")), QString());

    // The next form of the same window opens the remembered groups again.
    a->setExpanded(true);
    // The first form is still alive, so the two menus have just the settings and the name "w_menu"
    // in common.
    QWidget next;
    XML2Menu again(&next, QStringLiteral("w_menu"));
    again.build(document());
    // Restoring is a step of its own after build(), because the items must exist before they can
    // be opened.
    again.restoreExpanded();
    QVERIFY(again.tree()->topLevelItem(0)->isExpanded());
    QVERIFY(again.tree()->topLevelItem(0)->child(2)->isExpanded());
}

void TestXml2Menu::rememberingSwitchedOff()
{
    // "2" is the value that switches remembering off. It is stored without a form name, unlike the
    // remembered groups, which are read under "w_menu".
    Nwt::writeLocalSetting(QString(), QStringLiteral("rememberMainMenu"), QStringLiteral("2"));
    QWidget form;
    XML2Menu menu(&form, QStringLiteral("w_menu"));
    menu.build(document());
    form.show();
    menu.tree()->topLevelItem(0)->setExpanded(true);
    QVERIFY(!Nwt::settingKeys(QStringLiteral("w_menu")).contains(QStringLiteral("setAutoExpanded")));
}

// QTEST_MAIN creates the QApplication that the widgets in these tests need.
QTEST_MAIN(TestXml2Menu)
#include "test_xml2menu.moc"
