// The screen handler's windows: the hidden placeholder, the window stack with its current window,
// titles, the configuration documents that shape new windows, saved geometry, and a MENU whose
// chosen command leaves as the runtime's TRIGGERED reply.
#include "common/settings.h"
#include "formfixture.h"
#include "forms/fglform.h"
#include "menus/action.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "screen/screenhandler.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QFile>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Both documents define the same action name with different texts, so the text a window shows for
// "suchen" tells which document reached it.
const char* const kActionsA
    = "<ActionDefaultList><ActionDefault name=\"suchen\" text=\"Suchen A\"/></ActionDefaultList>";
const char* const kActionsB
    = "<ActionDefaultList><ActionDefault name=\"suchen\" text=\"Suchen B\"/></ActionDefaultList>";
// One item each, under different names: the name of a window's first item tells which toolbar it
// was given.
const char* const kToolBarA = "<ToolBar><ToolBarItem name=\"a\" text=\"A\"/></ToolBar>";
const char* const kToolBarB = "<ToolBar><ToolBarItem name=\"b\" text=\"B\"/></ToolBar>";

// Has to run before a test creates its real windows, because the placeholder comes first in the
// window list and is not counted by the window index. The 7 is also the ENVELOPEID that the reply
// tests expect.
void startProgram(ScreenHandler& screen)
{
    screen.pid = 7;
    screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7");
}

// The names come in the order of windows(), with the placeholder included, so a test that compares
// the list has to name it too.
QStringList windowNames(const ScreenHandler& screen)
{
    QStringList names;
    const QList<FglForm*> windows = screen.windows();
    for (FglForm* form : windows)
        names << form->windowName();
    return names;
}

// The result of setContent is not checked: text that is not well-formed gives a null element,
// whose tag name and attributes are empty, and the comparison in the test then fails. Two replies
// joined by a newline have two root elements and must be split before they come here.
QDomElement parsed(const QString& reply)
{
    QDomDocument document;
    document.setContent(reply);
    return document.documentElement();
}

// Gives null for a missing form, a form without a top menu and a text that no button has. The
// comparison is exact and includes the mnemonic sign: a command created as "Suchen" is found as
// "&Suchen".
QAbstractButton* menuButton(FglForm* form, const QString& text)
{
    RingMenu* menu = form ? form->topMenu() : nullptr;
    const QList<QAbstractButton*> buttons = menu ? menu->buttons() : QList<QAbstractButton*>();
    for (QAbstractButton* button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// A MENU with "Suchen" (1) and "Beenden" (2) in a real window, waiting for the user.
FglForm* menuWindow(ScreenHandler& screen, const QString& form = QString())
{
    startProgram(screen);
    screen.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "7");
    // Without a form file the window stays without a form, which is enough for tests that need
    // just the menu. With false as the last argument the form is displayed by a separate
    // displayForm call; tests that pass true use the form widget without that call.
    if (!form.isEmpty()) {
        screen.handleXMLForm("f_kunden", formXml(form), false);
        screen.displayForm("f_kunden");
    }
    // The statement is started before its menu is built, and the commands follow the menu they
    // belong to. The wait comes last: after it the window is visible and a chosen command can
    // leave at once instead of being queued.
    screen.startOrEndStatement("MENU", true, 0);
    screen.createMenu("Kunden", QString(), QString(), QString());
    screen.createMenuButton(1, "Suchen", "Kunden suchen", {});
    screen.createMenuButton(2, "Beenden", "Programm beenden", {});
    screen.waitForEvent();
    return screen.currForm();
}

} // namespace

// Every test builds its own ScreenHandler, so no window or statement passes from one to the next.
// What they do share is the settings directory, where closing a window stores its geometry under
// the form's name; a test that depends on stored sizes therefore needs a form name of its own.
class TestScreenWindows : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    // Qt Test runs this before the first test, so settings are read and written in a temporary
    // directory that goes away with the test object. Without it the geometry tests would depend
    // on, and change, the settings of whoever runs them.
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void placeholderBeforeTheFirstRealWindow()
    {
        ScreenHandler screen;
        startProgram(screen);
        QCOMPARE(screen.getCurrForm(), -1);
        QCOMPARE(screen.getCurrWindow(), -1);
        // The null check comes first because two null pointers would also compare equal.
        QVERIFY(screen.currForm() && screen.currForm() == screen.placeholderWindow());
        screen.handleXMLForm("f", formXml("customer.xml"), false);
        screen.displayForm("f");
        screen.showWindow();
        screen.waitForEvent();
        // Neither showWindow nor the wait may bring the placeholder on screen, although both make
        // a real window visible.
        QVERIFY(!screen.placeholderWindow()->isVisible());
        QVERIFY(screen.placeholderWindow()->formWidget()); // the form is laid in all the same
        QVERIFY(!screen.currentFormWidget());
    }

    void closingTheOnlyRealWindowMakesThePlaceholderCurrent()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w1", QString(), 1, 1, 10, 40, "f1", "7");
        QCOMPARE(screen.getCurrForm(), 0);
        // A guarded pointer, since closing deletes the window and the last check has to notice
        // that without touching freed memory.
        QPointer<FglForm> real = screen.currForm();
        QVERIFY(!screen.placeholderWindow()->isEnabled()); // the previous window waits behind
        screen.closeWindow("w1");
        QCOMPARE(screen.getCurrForm(), -1);
        QCOMPARE(screen.currForm(), screen.placeholderWindow());
        QCOMPARE(screen.currForm()->cursor().shape(), Qt::ArrowCursor);
        // The deletion may come after closeWindow has returned, so this runs the event loop until
        // the pointer clears.
        QTRY_VERIFY(!real);
    }

    // The real windows are w, x, w in order of creation. Activating "w" by name picks the later of
    // the two, while closing "w" removes both with one call, so neither first nor last may be used
    // after that.
    void twoWindowsOfOneName()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w", QString(), 1, 1, 10, 40, "f1", "7");
        FglForm* first = screen.currForm();
        screen.createWindow("x", QString(), 1, 1, 10, 40, "f2", "7");
        screen.createWindow("w", QString(), 1, 1, 10, 40, "f3", "7");
        FglForm* last = screen.currForm();
        screen.activeWindow("x");
        QCOMPARE(screen.currForm()->windowName(), QStringLiteral("x"));
        screen.activeWindow("w");
        QCOMPARE(screen.currForm(), last);
        QVERIFY(first->isEnabled());
        screen.closeWindow("w");
        QCOMPARE(windowNames(screen), (QStringList { FglForm::placeholderName(), "x" }));
        QCOMPARE(screen.currForm()->windowName(), QStringLiteral("x"));
        QVERIFY(screen.currForm()->isEnabled());
        // A name that no window has changes nothing: x stays current, with index 0 as the one real
        // window left.
        screen.closeWindow("nirgends");
        QCOMPARE(screen.getCurrForm(), 0);
    }

    // An empty style is not passed on as empty but becomes "default", so the property always has a
    // value to match on.
    void windowStyle_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QString>("property");
        QTest::newRow("none given") << ""
                                    << "default";
        QTest::newRow("named") << "dialog"
                               << "dialog";
    }

    void windowStyle()
    {
        QFETCH(QString, style);
        QFETCH(QString, property);
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w", style, 1, 1, 10, 40, "f", "7");
        QCOMPARE(screen.currForm()->property("style").toString(), property);
    }

    // Without an interface text a window is titled by its own name. Setting the text renames the
    // windows already open, here w1 and the placeholder, and is also used for w2, created later;
    // setWindowTitle then overrides it for the current window.
    void titlesFollowTheInterfaceText()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w1", QString(), 1, 1, 10, 40, "f1", "7");
        QCOMPARE(screen.currForm()->windowTitle(), QStringLiteral("w1"));
        screen.setInterfaceText("Kundenstamm");
        screen.createWindow("w2", QString(), 1, 1, 10, 40, "f2", "7");
        for (FglForm* form : screen.windows())
            QCOMPARE(form->windowTitle(), QStringLiteral("Kundenstamm"));
        screen.setWindowTitle("Nur dieses");
        QCOMPARE(screen.currForm()->windowTitle(), QStringLiteral("Nur dieses"));
    }

    void documentsReachLaterWindows()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.handleXMLActions(kActionsA);
        screen.handleXMLToolBar(kToolBarA);
        screen.createWindow("w1", QString(), 1, 1, 10, 40, "f1", "7");
        QCOMPARE(screen.currForm()->formAction("suchen")->text(), QStringLiteral("Suchen A"));
        QCOMPARE(screen.currForm()->toolBar()->items().first()->name(), QStringLiteral("a"));
        // A second action defaults document is kept but not given to windows; a toolbar replaces.
        screen.handleXMLActions(kActionsB);
        screen.handleXMLToolBar(kToolBarB);
        screen.createWindow("w2", QString(), 1, 1, 10, 40, "f2", "7");
        QCOMPARE(screen.currForm()->formAction("suchen")->text(), QStringLiteral("Suchen A"));
        QCOMPARE(screen.currForm()->toolBar()->items().first()->name(), QStringLiteral("b"));
        // The index counts the documents received: 0 is the first, 1 the second, which is stored
        // although w2 still shows the text of the first.
        QVERIFY(screen.actionDefaults(1).hasChildNodes());
        // The placeholder never gets a toolbar.
        QVERIFY(!screen.placeholderWindow()->toolBar());
    }

    // Both windows show the same form file, so the form's name is the one thing by which the
    // colour document can tell them apart.
    void colourFilesColourTheirForms()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w1", QString(), 1, 1, 10, 40, "f_kunden", "7");
        screen.handleXMLForm("f_kunden", formXml("customer.xml"), true);
        FglForm* coloured = screen.currForm();
        screen.createWindow("w2", QString(), 1, 1, 10, 40, "f_andere", "7");
        screen.handleXMLForm("f_andere", formXml("customer.xml"), true);
        FglForm* other = screen.currForm();
        // Taken before the colours arrive, so the check compares with the real palette of the
        // platform and not with a fixed colour.
        const QColor before = other->formWidget()->palette().color(QPalette::Window);
        // The second entry names a form that is not open; it must not disturb the colouring of the
        // first.
        screen.handleXMLColors("<forms><form name=\"f_kunden\" color=\"#ff8080\"/>"
                               "<form name=\"f_spaeter\" color=\"beige\"/></forms>");
        QCOMPARE(coloured->formWidget()->palette().color(QPalette::Window), QColor("#ff8080"));
        QCOMPARE(other->formWidget()->palette().color(QPalette::Window), before);
    }

    // The rows differ in the lower limit for the stored size. A size the user chose is raised only
    // to the minimum size hint, any other size to the full size hint. Width and height are treated
    // separately: 200 by 90 with a hint of 300 by 250 would become 300 by 250, while 700 by 500
    // would stay.
    void savedGeometryIsRestored_data()
    {
        QTest::addColumn<QString>("maximized");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("userSized");
        QTest::addColumn<QString>("formFile");
        QTest::newRow("maximized") << "1" << 300 << 200 << false << "customer.xml";
        QTest::newRow("the user's size, even where the form needs more") << "" << 420 << 110 << true << "order.xml";
        QTest::newRow("0 by 0 takes the natural size") << "" << 0 << 0 << false << "customer.xml";
        // The screen array could shrink to a few pixels; the window gives it the room it asks for.
        QTest::newRow("a size stored at closing grows to hold the form") << "" << 200 << 90 << false << "order.xml";
        QTest::newRow("a larger size stored at closing is kept") << "" << 700 << 500 << false << "customer.xml";
    }

    void savedGeometryIsRestored()
    {
        QFETCH(QString, maximized);
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, userSized);
        QFETCH(QString, formFile);
        // The row's name becomes part of the settings group, such as "f_geo_maximized", so what
        // one row stores on closing is not read by the next. The same string is passed as the form
        // name below, which is how the window finds its settings.
        const QString group = QStringLiteral("f_geo_")
            + QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_'));
        Nwt::removeSetting(group, "windowIsMaximized");
        if (!maximized.isEmpty())
            Nwt::writeSetting(group, "windowIsMaximized", maximized);
        Nwt::writeSetting(group, "width", QString::number(width));
        Nwt::writeSetting(group, "height", QString::number(height));
        if (userSized)
            Nwt::writeSetting(group, "userSized", "1");
        else
            Nwt::removeSetting(group, "userSized");
        ScreenHandler screen;
        startProgram(screen);
        QSignalSpy created(&screen, &ScreenHandler::windowCreated);
        screen.createWindow("w", QString(), 1, 1, 10, 40, group, "7");
        screen.handleXMLForm("f", formXml(formFile), true);
        screen.waitForEvent();
        FglForm* form = screen.currForm();
        QCOMPARE(created.size(), 1);
        QVERIFY(form->isVisible());
        // The screen is the upper limit and is applied last, so on a small screen it wins over the
        // size hint as well.
        const QSize screenSize = form->screen()->availableGeometry().size();
        const QSize stored(width, height);
        if (!maximized.isEmpty())
            QVERIFY(form->windowState() & Qt::WindowMaximized);
        else if (userSized)
            QCOMPARE(form->size(), stored.expandedTo(form->minimumSizeHint()).boundedTo(screenSize));
        else
            QCOMPARE(form->size(), stored.expandedTo(form->sizeHint()).boundedTo(screenSize));
        // Shown once: the next wait does not restore again.
        screen.waitForEvent();
        QCOMPARE(created.size(), 1);
        // Closed, the window stores its size, and whether the user chose it.
        const int shownWidth = form->width();
        form->close();
        // A maximized window is left out: its width is that of the screen and says nothing about a
        // chosen size. For the others userSized must stay empty unless it was set before, so
        // growing to hold the form does not count as the user's choice.
        if (maximized.isEmpty()) {
            QCOMPARE(Nwt::readSetting(group, "width").toInt(), shownWidth);
            QCOMPARE(Nwt::readSetting(group, "userSized"), userSized ? QStringLiteral("1") : QString());
        }
    }

    void menuCommandBecomesTheReply()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        FglForm* form = menuWindow(screen, "customer.xml");
        QVERIFY(form && form->isVisible());
        QCOMPARE(form->state(), int(FglForm::Menu));
        QVERIFY(form->topMenu()->isVisible());
        QVERIFY(screen.serverWaiting());
        // The button text carries the mnemonic sign, though the command was created without it.
        QAbstractButton* search = menuButton(form, "&Suchen");
        QVERIFY(search);
        search->click();
        QCOMPARE(replies.size(), 1);
        const QDomElement reply = parsed(replies.first().first().toString());
        QCOMPARE(reply.tagName(), QStringLiteral("TRIGGERED"));
        QCOMPARE(reply.attribute("ID"), QStringLiteral("1"));
        QCOMPARE(reply.attribute("ENVELOPEID"), QStringLiteral("7"));
        QCOMPARE(reply.attribute("BUFFERTOUCHED"), QStringLiteral("0"));
        QVERIFY(!reply.hasAttribute("INFIELD"));
        // A newline separates replies that are joined in one write, so a single reply must not
        // contain one.
        QVERIFY(!replies.first().first().toString().contains('\n'));
        // Until the runtime waits again, a second choice waits in the window's queue.
        QVERIFY(!screen.serverWaiting());
        // The first reply ended the wait, so this click sends nothing by itself. The next
        // waitForEvent takes it from the queue, which is why the count goes from 1 to 2 there and
        // not here.
        menuButton(form, "&Beenden")->click();
        QCOMPARE(replies.size(), 1);
        screen.waitForEvent();
        QCOMPARE(replies.size(), 2);
        QCOMPARE(parsed(replies.last().first().toString()).attribute("ID"), QStringLiteral("2"));
    }

    // close() returns false because the window refuses it and chooses the command "Beenden"
    // instead, whose id is 2. Whether the window really goes is left to the program, so it must
    // still exist at the end.
    void closingDuringAMenuChoosesBeenden()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        QPointer<FglForm> form = menuWindow(screen);
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QVERIFY(!form->close());
        QTRY_COMPARE(replies.size(), 1);
        QCOMPARE(parsed(replies.first().first().toString()).attribute("ID"), QStringLiteral("2"));
        QVERIFY(form);
    }

    // An INPUT has no command to choose, so the refused close leaves as the id INTERRUPT. As the
    // runtime is already waiting, the reply is there as soon as close() returns.
    void closingDuringInputInterrupts()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        startProgram(screen);
        screen.createWindow("w", QString(), 1, 1, 20, 80, "f_input", "7");
        screen.handleXMLForm("f", formXml("customer.xml"), true);
        screen.startOrEndStatement("INPUT", true, 0);
        screen.waitForEvent();
        QVERIFY(!screen.currForm()->close());
        QCOMPARE(replies.size(), 1);
        QCOMPARE(parsed(replies.first().first().toString()).attribute("ID"), QStringLiteral("INTERRUPT"));
    }

    // Ending the statement clears the window's state, its events and the current context, but does
    // not close the window.
    void theMenusEndLeavesTheWindow()
    {
        ScreenHandler screen;
        FglForm* form = menuWindow(screen);
        screen.startOrEndStatement("MENU", false, 0);
        QCOMPARE(form->state(), int(FglForm::NoState));
        QVERIFY(form->currentEvents().isEmpty());
        QVERIFY(!screen.getCurrentContext());
        // The registry keeps the window until the program closes it.
        QCOMPARE(screen.getCurrForm(), 0);
    }
    // One event with the id "5,7" becomes two elements in a single signal, separated by a newline
    // and numbered by CNT: 1 of 2 for id 5, 2 of 2 for id 7. The ENVELOPEID of 7 is the program's
    // number and matches the second id by chance.
    void joinedEventIdsLeaveAsOneWriteOfSeveralReplies()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        startProgram(screen);
        screen.createWindow("w", QString(), 1, 1, 20, 80, "f_multi", "7");
        screen.handleXMLForm("f", formXml("customer.xml"), true);
        screen.startOrEndStatement("INPUT", true, 0);
        screen.setEvent("BEFORE_FIELD_EVENT", "name", "5");
        screen.setEvent("AFTER_FIELD_EVENT", "nr", "7");
        FglForm* form = screen.currForm();
        // The statement needs a field of the form to have a value that the first reply can carry.
        screen.getCurrentContext()->addField(form->fieldList().first());
        // The wait comes before the event is queued; otherwise the event would stay in the queue
        // and no reply would have left at the check.
        screen.waitForEvent();
        form->addToQueue(Fgl::Event { Fgl::BEFORE_FIELD_EVENT, "5,7", QString(), QString() });
        QCOMPARE(replies.size(), 1);
        const QStringList parts = replies.first().first().toString().split('\n');
        QCOMPARE(parts.size(), 2);
        const QDomElement first = parsed(parts.at(0));
        const QDomElement second = parsed(parts.at(1));
        QCOMPARE(first.attribute("ID"), QStringLiteral("5"));
        QCOMPARE(first.attribute("CNT"), QStringLiteral("1"));
        QCOMPARE(first.attribute("MAXCNT"), QStringLiteral("2"));
        QCOMPARE(second.attribute("ID"), QStringLiteral("7"));
        QCOMPARE(second.attribute("CNT"), QStringLiteral("2"));
        QCOMPARE(second.attribute("ENVELOPEID"), QStringLiteral("7"));
        // Only the first part carries the field values.
        QVERIFY(!first.firstChildElement("SVS").isNull());
        QVERIFY(second.firstChildElement("SVS").isNull());
    }

    // Another 4GL program disables the window at once, other commands only when they are still
    // running after about a second. An endsAfterMs of -1 means that the RUN does not end before
    // the last check.
    void runDisablesTheWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("endsAfterMs");
        QTest::addColumn<bool>("disabledAtOnce");
        QTest::addColumn<bool>("disabledAfterASecond");
        QTest::newRow("another 4GL program") << "fglrun p_auftrag 1" << -1 << true << true;
        QTest::newRow("a long command") << "sleep 5" << -1 << false << true;
        QTest::newRow("a short command") << "ls" << 200 << false << false;
    }

    void runDisablesTheWindow()
    {
        QFETCH(QString, command);
        QFETCH(int, endsAfterMs);
        QFETCH(bool, disabledAtOnce);
        QFETCH(bool, disabledAfterASecond);
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w", QString(), 1, 1, 10, 40, "f_run", "7");
        FglForm* form = screen.currForm();
        screen.setRuninfo(1, command, 1, true);
        QCOMPARE(!form->isEnabled(), disabledAtOnce);
        if (endsAfterMs >= 0) {
            QTest::qWait(endsAfterMs);
            screen.setRuninfo(0, QString(), 0, false);
        }
        // Longer than the delay before a long command disables the window. In the short row the
        // RUN ended after 200 ms, so this also proves that the pending disabling was dropped and
        // does not strike 1400 ms after the start.
        QTest::qWait(1200);
        QCOMPARE(!form->isEnabled(), disabledAfterASecond);
        // In the short row this ends a RUN that has ended already, which must leave the window
        // enabled.
        screen.setRuninfo(0, QString(), 0, false);
        QVERIFY(form->isEnabled());
    }

    // The link is made when the child's name begins with the command's p_ word followed by a dot:
    // "p_auftrag" fits "p_auftrag.42r" but not "p_auftragx". A handler with the parent's own
    // program id, 7, is not linked. A linked value of 0 stands for no child.
    void runChainLinksTheProgramStartedByRun_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("childName");
        QTest::addColumn<int>("childPid");
        QTest::addColumn<int>("linked");
        QTest::newRow("the program the p_ word names") << "fglrun p_auftrag 1" << "p_auftrag.42r" << 8 << 8;
        QTest::newRow("a name without the dot") << "fglrun p_auftrag 1" << "p_auftragx" << 8 << 0;
        QTest::newRow("another program") << "fglrun p_auftrag 1" << "p_kunde.42r" << 8 << 0;
        QTest::newRow("no p_ word") << "sleep 5" << "p_auftrag.42r" << 8 << 0;
        QTest::newRow("the same program id") << "fglrun p_auftrag" << "p_auftrag.42r" << 7 << 0;
    }

    void runChainLinksTheProgramStartedByRun()
    {
        QFETCH(QString, command);
        QFETCH(QString, childName);
        QFETCH(int, childPid);
        QFETCH(int, linked);
        ScreenHandler parent;
        startProgram(parent);
        parent.createWindow("w", QString(), 1, 1, 10, 40, "f_run", "7");
        parent.setRuninfo(1, command, 1, true);
        {
            // Parent and child are two handlers in one process, and relinkRunChain on the child is
            // what sets childPid in the parent. The check stands inside the block because the
            // child is destroyed at its end.
            ScreenHandler child;
            child.pid = childPid;
            child.setProgramName(childName);
            child.relinkRunChain();
            QCOMPARE(parent.childPid(), linked);
        }
        // The child's end ends the link only with the RUN; a new RUN links anew.
        parent.setRuninfo(0, QString(), 0, false);
        QCOMPARE(parent.childPid(), 0);
        QVERIFY(parent.runWord().isEmpty());
    }

    // Keys typed after the program started by RUN ends must reach the program that ran it, also
    // where no window manager hands the focus on when the other program's window closes.
    void theEndOfARunGivesTheFocusBack_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("childName");
        // Here the command's word already holds the extension, so the child's name does not begin
        // with it and no link is made. The focus has to come back all the same.
        QTest::newRow("linked") << "fglrun p_auftrag 1" << "p_auftrag.42r";
        QTest::newRow("not linked") << "fglrun p_auftrag.42r" << "p_auftrag";
    }

    void theEndOfARunGivesTheFocusBack()
    {
        QFETCH(QString, command);
        QFETCH(QString, childName);
        ScreenHandler parent;
        QPointer<FglForm> form = menuWindow(parent);
        // The parent's window must really be active before the RUN starts, or there would be no
        // focus to give back.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        parent.setRuninfo(0, command, 1, true);
        {
            ScreenHandler child;
            child.pid = 8;
            child.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "8");
            child.setProgramName(childName);
            child.relinkRunChain();
            child.createWindow("w_auftrag", QString(), 6, 6, 10, 40, "f_auftrag", "8");
            child.showWindow();
            FglForm* childForm = child.currForm();
            childForm->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(childForm));
            child.closeWindow("w_auftrag");
            // Makes sure that no window is active before the RUN ends; otherwise the parent could
            // have got the focus from the window system and the last check would prove nothing.
            QTRY_VERIFY(!QApplication::activeWindow()); // nothing hands the focus on by itself
            // Called while the child handler still exists, so the focus must return at the end of
            // the RUN and not when the child is destroyed.
            parent.setRuninfo(0, command, 1, false);
            // The program that ended keeps its screen handler until the connection closes.
            QVERIFY(form->isEnabled());
            QTRY_VERIFY(form->isActiveWindow());
        }
    }

    // A program name sent as a menu command is no command of the MENU: it leaves with the id EXEC
    // and the name in PROGRAMNAME, without child elements for field values. It leaves at once
    // because menuWindow ended with a wait.
    void startMenuCommandStartsAProgram()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        FglForm* form = menuWindow(screen);
        form->sendMenuCommand("p_auftrag");
        QCOMPARE(replies.size(), 1);
        const QDomElement reply = parsed(replies.first().first().toString());
        QCOMPARE(reply.attribute("ID"), QStringLiteral("EXEC"));
        QCOMPARE(reply.attribute("PROGRAMNAME"), QStringLiteral("p_auftrag"));
        QVERIFY(!reply.hasChildNodes());
    }
    void aStatementOutlivesItsClosedWindow()
    {
        ScreenHandler screen;
        startProgram(screen);
        screen.createWindow("w1", QString(), 1, 1, 10, 40, "f_outer", "7");
        screen.createWindow("w2", QString(), 1, 1, 10, 40, "f_inner", "7");
        screen.handleXMLForm("f", formXml("customer.xml"), true);
        screen.startOrEndStatement("INPUT", true, 0);
        const QList<QObject*> fields = screen.currForm()->fieldList();
        for (QObject* field : fields)
            screen.getCurrentContext()->addField(field);
        screen.closeWindow("w2");
        // Deferred deletions would otherwise wait for an event loop that does not run here.
        // Forcing them destroys the closed window's objects now, so that ending the statement
        // meets a context whose fields are gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The program ends the statement after closing its window: nothing of the window is touched.
        screen.startOrEndStatement("INPUT", false, 0);
        QVERIFY(!screen.getCurrentContext());
        QCOMPARE(screen.currForm()->windowName(), QStringLiteral("w1"));
    }

    void aMenuBeforeAnyWindowIsADialog()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
        startProgram(screen);
        screen.startOrEndStatement("MENU", true, 0);
        screen.createMenu("Frage", "Weiter?", QString(), "frage");
        screen.createMenuButton(4, "Ja", QString(), {});
        screen.createMenuButton(5, "Nein", QString(), {});
        screen.waitForEvent();
        // The current form is the hidden placeholder. The dialog hangs on it but is visible on its
        // own, so its visibility must not depend on that of the form.
        Dialog* dialog = screen.currForm()->dialog();
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        QVERIFY(!screen.placeholderWindow()->isVisible());
        for (QAbstractButton* button : dialog->buttons()) {
            // Looks for part of the text, so a mnemonic sign in the button's text does not matter.
            if (button->text().contains("Nein"))
                button->click();
        }
        QCOMPARE(replies.size(), 1);
        QCOMPARE(parsed(replies.first().first().toString()).attribute("ID"), QStringLiteral("5"));
    }
};

// Supplies main() with a QApplication, which the widgets in these tests need before the first one
// is created.
QTEST_MAIN(TestScreenWindows)
#include "test_screenwindows.moc"
