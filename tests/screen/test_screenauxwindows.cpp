// The screen handler's side of the auxiliary windows: which window a front call opens, with what,
// and that the waiting program gets exactly one answer, also when the window cannot be opened or
// the program is gone first. The windows are a recording stand-in; the real ones have their own
// tests in tests/windows.
#include "forms/fglform.h"
#include "protocol/frontcalldispatcher.h"
#include "screen/auxiliarywindows.h"
#include "screen/screenhandler.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

// Stands in for the real windows: it writes down what it was asked to open and hands back plain,
// unshown widgets. Editors and browsers may be deleted while a test runs, so cleanup() deletes
// those that are left; the other widgets it returns belong to m_owned and go with this object.
class RecordingWindows : public AuxiliaryWindows {
public:
    struct Editor {
        QString fileName;
        bool iso = false;
        int wrap = 0;
        // Kept so that a test decides when the editor answers, even after the handler that asked
        // for it is gone.
        Reply answered;
        // Becomes null once the window is deleted, so deleting it again in cleanup() does nothing.
        QPointer<QWidget> window;
    };
    QList<Editor> editors;
    QList<QWidget*> detached;
    QStringList htmlFiles;
    // The callback of the latest HTML editor; calling it plays the part of the user closing that
    // window.
    std::function<void()> htmlClosed;
    // Entries are only ever appended. A closed browser leaves a null pointer in its place, so the
    // index of each later browser, which is what showInBrowser() records, does not shift.
    QList<QPointer<QWidget>> browsers;
    QStringList shown; // location per showInBrowser call
    QStringList refusedLocations; // showInBrowser returns false for these
    QStringList charts; // kind + " " + file
    QString chartAnswer; // empty: the window answers nothing and is not shown
    QList<QPointer<QWidget>> dashboards;
    // The callback of the latest dashboard; a test calls it as if the user had clicked a tile.
    Reply exec;
    QStringList tiles; // dashboard index + " " + activity + " " + command

    QWidget* openTextEditor(const QString& fileName, bool iso, int wrapColumns, Reply answered) override
    {
        // The window sends no answer by itself. Until a test calls the stored callback, the
        // program counts as waiting.
        auto* window = new QWidget;
        window->setAttribute(Qt::WA_DeleteOnClose);
        editors.append({ fileName, iso, wrapColumns, answered, window });
        return window;
    }
    void detachTextEditor(QWidget* editor) override { detached.append(editor); }
    QWidget* openHtmlEditor(const QString& fileName, std::function<void()> closed) override
    {
        htmlFiles.append(fileName);
        htmlClosed = closed;
        return owned(new QWidget);
    }
    QWidget* createBrowser() override
    {
        auto* browser = new QWidget;
        // Closing a browser deletes it, so the handler has to cope with an id whose window no
        // longer exists.
        browser->setAttribute(Qt::WA_DeleteOnClose);
        browsers.append(browser);
        return browser;
    }
    bool showInBrowser(QWidget* browser, const QString& location, bool iso) override
    {
        (void)iso;
        // Written down before the refusal is looked up, so a refused location still appears in the
        // list. The second browser asked for "report.html" gives "1 report.html".
        shown.append(QString::number(browsers.indexOf(browser)) + QLatin1Char(' ') + location);
        return !refusedLocations.contains(location);
    }
    QWidget* openChart(const QString& kind, const QString& fileName, Reply answered) override
    {
        charts.append(kind + QLatin1Char(' ') + fileName);
        // No window and no callback: this is the case in which the handler itself has to answer
        // the program.
        if (chartAnswer.isEmpty())
            return nullptr;
        // The answer is sent before the function returns, so the handler receives it while its own
        // call to openChart() is still running.
        answered(FrontCallDispatcher::asyncReply(chartAnswer));
        return owned(new QWidget);
    }
    QWidget* createDashboard(Reply execRequested) override
    {
        exec = execRequested;
        auto* dashboard = new QWidget;
        dashboards.append(dashboard);
        return owned(dashboard);
    }
    void addDashboardItem(QWidget* dashboard, const QString& activity, const QString& icon, const QString& text,
        const QString& command) override
    {
        (void)icon, (void)text;
        // An empty command leaves the blank at the end: a tile "neue-aufgabe" without a command on
        // the first dashboard is recorded as "0 neue-aufgabe ".
        tiles.append(
            QString::number(dashboards.indexOf(dashboard)) + QLatin1Char(' ') + activity + QLatin1Char(' ') + command);
    }

    // Widgets that were deleted earlier are null in the list by now, and deleting null does
    // nothing.
    ~RecordingWindows() override { qDeleteAll(m_owned); }

private:
    QWidget* owned(QWidget* w)
    {
        m_owned.append(w);
        return w;
    }
    QList<QPointer<QWidget>> m_owned;
};

QString reply(const QString& value)
{
    // Expected answers are built by the same function the dispatcher offers, so the tests compare
    // values such as "0" or "408" without depending on how an answer is wrapped.
    return FrontCallDispatcher::asyncReply(value);
}

// One text per emitted signal, in order, so comparing the list checks the number of answers as
// well as their content.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result << args.value(0).toString();
    return result;
}

} // namespace

class TestScreenAuxWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void temporaryFileName_data();
    void temporaryFileName();
    void textEditor_data();
    void textEditor();
    void editorOfEndedProgramAnswersNoOne();
    void browsers();
    void chart_data();
    void chart();
    void htmlEditorClosedFlag();
    void dashboardTilesGoToTheShownDashboard();
    void companionBrowserComesToTheFront();

private:
    std::unique_ptr<RecordingWindows> m_windows;
    QTemporaryDir m_settings;
};

void TestScreenAuxWindows::initTestCase()
{
    QVERIFY(m_settings.isValid());
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
}

void TestScreenAuxWindows::init()
{
    m_windows = std::make_unique<RecordingWindows>();
    // Only a plain pointer is handed over; m_windows stays the owner. A new recorder for each test
    // means the lists start empty.
    AuxiliaryWindows::install(m_windows.get());
}

void TestScreenAuxWindows::cleanup()
{
    // Uninstalled before anything is deleted, so the installed pointer never refers to a recorder
    // that is gone. The recorder itself goes last, because the loops still read its lists.
    AuxiliaryWindows::install(nullptr);
    for (const RecordingWindows::Editor& editor : std::as_const(m_windows->editors))
        delete editor.window.data();
    for (const QPointer<QWidget>& browser : std::as_const(m_windows->browsers))
        delete browser.data();
    m_windows.reset();
}

void TestScreenAuxWindows::temporaryFileName_data()
{
    // As FILE stores them: the server's folders are dropped, nothing leads out of the folder.
    const QString temp = QDir::cleanPath(QDir::tempPath());
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain name") << "note.txt"
                                << "note.txt";
    QTest::newRow("server folder") << "/srv/app/tmp/note.txt"
                                   << "note.txt";
    QTest::newRow("absolute inside") << temp + "/note.txt"
                                     << "note.txt";
    QTest::newRow("parent folder") << "../etc/passwd"
                                   << "passwd";
    // Only the last part of the path counts, however the folders before it climb:
    // "a/../../../etc/passwd" becomes "passwd".
    QTest::newRow("out through a sub folder") << "a/../../../etc/passwd"
                                              << "passwd";
    // The last part here is "..", which names a folder. The result is empty, and callers treat
    // that as no file named.
    QTest::newRow("only a folder") << "../.."
                                   << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestScreenAuxWindows::temporaryFileName()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QCOMPARE(ScreenHandler::temporaryFileName(name), expected);
}

void TestScreenAuxWindows::textEditor_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("maker");
    QTest::addColumn<int>("wrap"); // -2: no editor opened
    QTest::addColumn<QString>("rightAway"); // the answer sent at once, empty for none
    // The three wrap values must stay distinct: "nowrap" gives -1, "wordwrap" with width 60 gives
    // 60, and "wordwrap" with width 0 gives 0, which means wrapping at the window's edge.
    QTest::newRow("no wrap, server folder dropped") << "/srv/app/tmp/note.txt"
                                                    << "nowrap" << 0 << true << -1 << "";
    QTest::newRow("word wrap at the width") << "note.txt"
                                            << "wordwrap" << 60 << true << 60 << "";
    QTest::newRow("word wrap at the window") << "note.txt"
                                             << "wordwrap" << 0 << true << 0 << "";
    // A name of blanks counts as no name. No window could ever answer for it, so the handler
    // answers "0" at once.
    QTest::newRow("no file named") << " "
                                   << "nowrap" << 0 << true << -2 << reply("0");
    QTest::newRow("no windows installed") << "note.txt"
                                          << "nowrap" << 0 << false << -2 << reply("0");
}

void TestScreenAuxWindows::textEditor()
{
    QFETCH(QString, file);
    QFETCH(QString, mode);
    QFETCH(int, width);
    QFETCH(bool, maker);
    QFETCH(int, wrap);
    QFETCH(QString, rightAway);
    if (!maker)
        AuxiliaryWindows::install(nullptr);
    ScreenHandler screen;
    // Connected before the call, since the answer may be sent while createTextEditor() is still
    // running.
    QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
    screen.createTextEditor(file, mode, width, true);
    if (wrap == -2) {
        QVERIFY(m_windows->editors.isEmpty());
        QCOMPARE(texts(replies), QStringList { rightAway });
        return;
    }
    QCOMPARE(m_windows->editors.size(), 1);
    const RecordingWindows::Editor editor = m_windows->editors.first();
    QCOMPARE(editor.fileName, QStringLiteral("note.txt"));
    QCOMPARE(editor.wrap, wrap);
    QVERIFY(editor.iso);
    // The program waits until the editor answers.
    QCOMPARE(replies.size(), 0);
    // Plays the part of the user finishing. The handler must pass the answer on once and
    // unchanged.
    editor.answered(reply("1"));
    QCOMPARE(texts(replies), QStringList { reply("1") });
}

void TestScreenAuxWindows::editorOfEndedProgramAnswersNoOne()
{
    // On the heap, so that the program can end while its editor window is still there.
    auto* screen = new ScreenHandler;
    QSignalSpy replies(screen, &ScreenOperations::fglFormResponse);
    screen->createTextEditor(QStringLiteral("note.txt"), QStringLiteral("nowrap"), 0, false);
    QCOMPARE(m_windows->editors.size(), 1);
    QVERIFY(!m_windows->editors.first().iso);
    // Remembered before the handler is deleted, to check below that exactly this window was
    // detached and not closed.
    QWidget* window = m_windows->editors.first().window;
    delete screen;
    // The window stays for the user's text, but answers no one.
    QCOMPARE(m_windows->detached, QList<QWidget*> { window });
    // The window still holds its callback after the handler is gone, so the callback must notice
    // this and send nothing. The spy outlives its sender and can still be asked.
    m_windows->editors.first().answered(reply("1"));
    QCOMPARE(replies.size(), 0);
}

void TestScreenAuxWindows::browsers()
{
    ScreenHandler screen;
    QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
    screen.createBrowser();
    screen.createBrowser();
    // Ids are handed out from 0 in the order of creation, and the answer to each call is the new
    // id.
    QCOMPARE(texts(replies), (QStringList { reply("0"), reply("1") }));
    QCOMPARE(screen.browser(1)->objectName(), QStringLiteral("1"));
    replies.clear();

    m_windows->refusedLocations << QStringLiteral("/etc/passwd");
    // Ids 7 and -1 were never handed out: both get "408" and no window is asked, so neither shows
    // up in the recorder's list. For the known id 1 the window is asked each time; the refused
    // page gives "-1" and the accepted one "0".
    screen.setUrl(7, QStringLiteral("report.html"), true);
    screen.setUrl(-1, QStringLiteral("report.html"), true);
    screen.setUrl(1, QStringLiteral("/etc/passwd"), true);
    screen.setUrl(1, QStringLiteral("report.html"), true);
    QCOMPARE(texts(replies), (QStringList { reply("408"), reply("408"), reply("-1"), reply("0") }));
    QCOMPARE(m_windows->shown, (QStringList { "1 /etc/passwd", "1 report.html" }));
    replies.clear();

    // A browser the program or the user closed: the next page opens a new one under the same id.
    screen.closeBrowser(0);
    // Closing deletes the widget only when control returns to the event loop, so the id may still
    // lead to the old browser for a moment.
    QTRY_VERIFY(!screen.browser(0));
    screen.setUrl(0, QStringLiteral("https://www.quenda.de/"), false);
    QCOMPARE(texts(replies), QStringList { reply("0") });
    // Two browsers from the start and one replacement. The replacement is the recorder's third
    // window, index 2, but answers to id 0 and carries "0" as its object name.
    QCOMPARE(m_windows->browsers.size(), 3);
    QCOMPARE(screen.browser(0), m_windows->browsers.at(2).data());
    QCOMPARE(screen.browser(0)->objectName(), QStringLiteral("0"));
}

void TestScreenAuxWindows::chart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("windowAnswer");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("expected");
    QTest::newRow("shown") << "orders.txt"
                           << "0" << QStringList { "bar orders.txt" } << reply("0");
    QTest::newRow("nothing to draw") << "orders.txt"
                                     << "-1" << QStringList { "bar orders.txt" } << reply("-1");
    // The window gives no answer, so the handler has to send "-1" itself; otherwise the program
    // would go on waiting.
    QTest::newRow("window answered nothing") << "orders.txt"
                                             << "" << QStringList { "bar orders.txt" } << reply("-1");
    // The name goes through the same reduction as a text editor's, so the window is asked for
    // "passwd" without its folders.
    QTest::newRow("folders dropped") << "/etc/passwd"
                                     << "0" << QStringList { "bar passwd" } << reply("0");
    // Nothing is left of ".." as a file name: no window is asked, and the program still gets its
    // "-1".
    QTest::newRow("no file named") << ".."
                                   << "0" << QStringList {} << reply("-1");
}

void TestScreenAuxWindows::chart()
{
    QFETCH(QString, file);
    QFETCH(QString, windowAnswer);
    QFETCH(QStringList, opened);
    QFETCH(QString, expected);
    m_windows->chartAnswer = windowAnswer;
    ScreenHandler screen;
    QSignalSpy replies(&screen, &ScreenOperations::fglFormResponse);
    screen.openChartWindow(QStringLiteral("bar"), file);
    QCOMPARE(m_windows->charts, opened);
    // Compares the whole list, so a second answer from the handler after the window's own would
    // fail here.
    QCOMPARE(texts(replies), QStringList { expected });
}

void TestScreenAuxWindows::htmlEditorClosedFlag()
{
    ScreenHandler screen;
    // Before any editor was opened the flag already says closed, so a program that asks is not
    // kept waiting.
    QVERIFY(screen.htmlEditorClosed());
    QVERIFY(screen.createEditor(QStringLiteral("letter.html")));
    QCOMPARE(m_windows->htmlFiles, QStringList { "letter.html" });
    QVERIFY(!screen.htmlEditorClosed());
    // Only this callback sets the flag back; the handler does not watch the widget it was given.
    m_windows->htmlClosed();
    QVERIFY(screen.htmlEditorClosed());

    // Without a file name nothing opens, so the program does not wait.
    QVERIFY(!screen.createEditor(QString()));
    // Still the one file from before, and the flag stays at closed although createEditor() was
    // called.
    QCOMPARE(m_windows->htmlFiles.size(), 1);
    QVERIFY(screen.htmlEditorClosed());
}

void TestScreenAuxWindows::dashboardTilesGoToTheShownDashboard()
{
    ScreenHandler first;
    ScreenHandler second;
    QSignalSpy firstReplies(&first, &ScreenOperations::fglFormResponse);
    QSignalSpy secondReplies(&second, &ScreenOperations::fglFormResponse);
    // The second handler adds the first tile on purpose: the dashboard belongs to whoever fills it
    // first, not to the handler that was created first.
    second.addDashboardItem(QStringLiteral("neue-aufgabe"), QStringLiteral("neu"), QStringLiteral("Neu"), QString());
    first.addDashboardItem(
        QStringLiteral("kunden"), QStringLiteral("kunden"), QStringLiteral("Kunden"), QStringLiteral("kunden"));
    second.addDashboardItem(
        QStringLiteral("artikel"), QStringLiteral("artikel"), QStringLiteral("Artikel"), QStringLiteral("art"));
    // One dashboard, made for the program that filled it first.
    QCOMPARE(m_windows->dashboards.size(), 1);
    QCOMPARE(second.dashboard(), m_windows->dashboards.first().data());
    // The first handler's tile went to the shared dashboard, yet it must not see itself as the
    // owner.
    QVERIFY(!first.dashboard());
    QCOMPARE(m_windows->tiles, (QStringList { "0 neue-aufgabe ", "0 kunden kunden", "0 artikel art" }));

    const QString exec = QStringLiteral("<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"kunden\"/>");
    // The trigger names "kunden", whose tile came from the first handler, but the click is
    // reported to the dashboard's owner, the second one. The text is passed on as it stands.
    m_windows->exec(exec);
    QCOMPARE(texts(secondReplies), QStringList { exec });
    QCOMPARE(firstReplies.size(), 0);
}

// A program that shows a report in a browser and then waits in its menu keeps the report in view:
// the browser comes to the front each time the program waits in that window, until the program
// closes it. A page the browser refused makes no window a companion.
void TestScreenAuxWindows::companionBrowserComesToTheFront()
{
    ScreenHandler screen;
    screen.pid = 7;
    screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7");
    screen.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "7");
    // The menu and the first waitForEvent() bring the program to the state in which it waits for
    // the user; the companion matters only on such a wait.
    screen.startOrEndStatement("MENU", true, 0);
    screen.createMenu("Kunden", QString(), QString(), QString());
    screen.createMenuButton(1, "Suchen", "Kunden suchen", {});
    screen.waitForEvent();
    FglForm* window = screen.currForm();
    QVERIFY(window && window->isVisible());
    window->activateWindow();
    // A known starting point: the program's own window is in front. Activation arrives through
    // events, hence the repeated check.
    QTRY_COMPARE(QApplication::activeWindow(), window);

    screen.createBrowser();
    screen.createBrowser();
    QWidget* report = screen.browser(0);
    m_windows->refusedLocations << QStringLiteral("/etc/passwd");
    screen.setUrl(1, QStringLiteral("/etc/passwd"), true);
    QVERIFY(!window->companion());
    screen.setUrl(0, QStringLiteral("report.html"), true);
    QCOMPARE(window->companion(), report);
    report->show();

    // The user goes back to the program's window and chooses a command; the program answers and
    // waits again.
    window->activateWindow();
    // The report may have become active when it was shown. Waiting until the program's window is
    // in front again makes sure that the check below sees the effect of waitForEvent().
    QTRY_COMPARE(QApplication::activeWindow(), window);
    screen.waitForEvent();
    QTRY_COMPARE(QApplication::activeWindow(), report);

    // A chart the program opens afterwards stays in front of the page; so does a dashboard.
    m_windows->chartAnswer = QStringLiteral("0");
    screen.openChartWindow(QStringLiteral("bar"), QStringLiteral("orders.txt"));
    // Opening the chart ends the companionship, or the next wait would put the page over the
    // chart. Showing a page again restores it, which the steps below use twice.
    QVERIFY(!window->companion());
    screen.setUrl(0, QStringLiteral("report.html"), true);
    QCOMPARE(window->companion(), report);
    screen.addDashboardItem(QStringLiteral("neue-aufgabe"), QStringLiteral("neu"), QStringLiteral("Neu"), QString());
    QVERIFY(!window->companion());
    screen.setUrl(0, QStringLiteral("report.html"), true);
    QCOMPARE(window->companion(), report);

    screen.closeBrowser(0);
    // Checked at once and not repeatedly: the companion has to be gone when closeBrowser()
    // returns, even if the closed widget is deleted only later.
    QVERIFY(!window->companion());
    window->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), window);
    screen.waitForEvent();
    // The window is already active, so a repeated check would pass immediately. The pause gives a
    // wrongly raised browser time to show up before the single comparison.
    QTest::qWait(50);
    QCOMPARE(QApplication::activeWindow(), window);
}

QTEST_MAIN(TestScreenAuxWindows)
#include "test_screenauxwindows.moc"
