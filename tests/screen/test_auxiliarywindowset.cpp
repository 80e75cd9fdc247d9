// AuxiliaryWindowSet on its own, over a real window stack and reply path and a small stand-in for
// the installed window maker: every front call is answered also without a maker, browsers are
// found by id and become the current window's companion, an editor answers once and not after the
// program is gone, programs share one dashboard whose EXEC goes to the program that made it, and
// no file name leads out of the temporary folder.
#include "forms/fglform.h"
#include "protocol/frontcalldispatcher.h"
#include "screen/auxiliarywindows.h"
#include "screen/auxiliarywindowset.h"
#include "screen/replypath.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QPointer>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {

class Maker : public AuxiliaryWindows {
public:
    QStringList editorFiles;
    // The callback of the editor opened last; a second openTextEditor() overwrites it.
    Reply editorAnswer;
    QList<QWidget*> detached;
    QStringList tiles; // dashboard number + " " + command
    Reply exec;
    // Entries are never removed, so a window's index stays a stable number for it even after
    // others are deleted. The QPointer turns null when a window is deleted elsewhere.
    QList<QPointer<QWidget>> windows;

    QWidget* openTextEditor(const QString& fileName, bool, int, Reply answered) override
    {
        editorFiles << fileName;
        editorAnswer = answered;
        return made();
    }
    void detachTextEditor(QWidget* editor) override { detached << editor; }
    QWidget* openHtmlEditor(const QString&, std::function<void()>) override { return made(); }
    QWidget* createBrowser() override { return made(); }
    // Refusing locations under file:/etc gives the tests a page that fails to load although its
    // browser exists.
    bool showInBrowser(QWidget*, const QString& location, bool) override { return !location.startsWith("file:/etc"); }
    // Answers before it returns, so the reply leaves before the caller has the chart's widget.
    QWidget* openChart(const QString&, const QString&, Reply answered) override
    {
        answered(FrontCallDispatcher::asyncReply("3"));
        return made();
    }
    QWidget* createDashboard(Reply execRequested) override
    {
        exec = execRequested;
        return made();
    }
    // The tile is stored with its dashboard's index in the window list; two tiles with the same
    // number therefore sit on the same dashboard.
    void addDashboardItem(
        QWidget* dashboard, const QString&, const QString&, const QString&, const QString& command) override
    {
        tiles << QString::number(windows.indexOf(dashboard)) + ' ' + command;
    }
    // Deletes whatever is still open. A window that a program or a test has already deleted is a
    // null QPointer here, and deleting null does nothing.
    ~Maker() override
    {
        for (const QPointer<QWidget>& window : std::as_const(windows))
            delete window.data();
    }

private:
    QWidget* made()
    {
        auto* window = new QWidget;
        windows << window;
        return window;
    }
};

// Expected replies are built with the dispatcher's own asyncReply(), so the comparisons concern
// the value and do not repeat the reply's format.
QString value(const QString& v)
{
    return FrontCallDispatcher::asyncReply(v);
}

// The running programs in order of construction. The lambda in Program reads the list at call
// time, so a program also sees those started after it.
QList<AuxiliaryWindowSet*> g_programs;

// The member order matters: each part takes references to the ones declared above it, and the spy
// comes last so that it catches every reply and goes away before the reply path.
struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    ReplyPath replies { windows, [] { return nullptr; }, [] { return 7; } };
    AuxiliaryWindowSet aux { windows, replies, [] { return g_programs; } };
    QSignalSpy out { &replies, &ReplyPath::replyReady };

    Program()
    {
        windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7");
        windows.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "7");
        g_programs << &aux;
    }
    // Leaves the shared list first, so that no other program can find this one while it is taken
    // apart. The deferred deletes are then run by hand, while the members still exist, because no
    // event loop is sure to run before they are destroyed.
    ~Program()
    {
        g_programs.removeAll(&aux);
        aux.release();
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

class TestAuxiliaryWindowSet : public QObject {
    Q_OBJECT
    std::unique_ptr<Maker> m_maker;

private Q_SLOTS:
    void init()
    {
        m_maker = std::make_unique<Maker>();
        AuxiliaryWindows::install(m_maker.get());
    }
    // Uninstalled before it is deleted, so the installed pointer never dangles.
    void cleanup()
    {
        AuxiliaryWindows::install(nullptr);
        m_maker.reset();
    }

    void everyCallAnsweredWithoutAMaker()
    {
        AuxiliaryWindows::install(nullptr);
        Program program;
        program.aux.createBrowser();
        // No browser was created, so id 0 is unknown and the answer is 408.
        program.aux.setUrl(0, "https://example.org", false);
        program.aux.createTextEditor("notiz.txt", "wordwrap", 72, false);
        program.aux.openChartWindow("bar", "umsatz.csv");
        QCOMPARE(texts(program.out), (QStringList { value("-1"), value("408"), value("0"), value("-1") }));
        QVERIFY(!program.aux.createEditor("brief.html"));
        QVERIFY(program.aux.htmlEditorClosed());
        program.aux.addDashboardItem("neue-aufgabe", QString(), QString(), QString());
        QVERIFY(!program.aux.dashboard());
    }

    void browsersByIdAndTheWindowsCompanion()
    {
        Program program;
        program.aux.createBrowser();
        program.aux.createBrowser();
        program.aux.setUrl(1, "https://example.org", false);
        program.aux.setUrl(5, "https://example.org", false);
        program.aux.setUrl(0, "file:/etc/passwd", false);
        // Ids count from 0: the two creations answer 0 and 1, the page in browser 1 answers 0, the
        // unknown id 5 answers 408 and the location the maker refuses answers -1.
        QCOMPARE(texts(program.out), (QStringList { value("0"), value("1"), value("0"), value("408"), value("-1") }));
        FglForm* form = program.windows.currentForm();
        // The failed calls for ids 5 and 0 came later and must leave browser 1 as the companion.
        QCOMPARE(form->companion(), program.aux.browser(1));
        // A browser the user closed opens again for the next page under its id.
        delete program.aux.browser(1);
        QVERIFY(!program.aux.browser(1));
        program.aux.setUrl(1, "https://example.org/2", false);
        QVERIFY(program.aux.browser(1));
        QCOMPARE(form->companion(), program.aux.browser(1));
        program.aux.closeBrowser(1);
        QVERIFY(!form->companion());
        // A chart opened after a page stays in front of it.
        program.aux.setUrl(0, "https://example.org", false);
        program.aux.openChartWindow("pie", "anteile.csv");
        QVERIFY(!form->companion());
        QCOMPARE(texts(program.out).last(), value("3"));
    }

    void editorAnswersOnceWhileTheProgramLives()
    {
        auto program = std::make_unique<Program>();
        program->aux.createTextEditor("/srv/app/../notiz.txt", "normal", 0, true);
        QCOMPARE(m_maker->editorFiles, QStringList { "notiz.txt" });
        m_maker->editorAnswer(value("1"));
        QCOMPARE(texts(program->out), QStringList { value("1") });
        QWidget* editor = m_maker->windows.last();
        // The program is gone: its open editor answers no one.
        program.reset();
        // Destroying the program detaches the editor but does not delete it: the maker still owns
        // the widget and holds its callback.
        QCOMPARE(m_maker->detached, QList<QWidget*> { editor });
        m_maker->editorAnswer(value("1")); // must not reach the gone program
    }

    // Programs share the dashboard shown first; a tile's EXEC goes to the program that made it,
    // held while that program's runtime is busy.
    void oneDashboardForAllPrograms()
    {
        Program first;
        Program second;
        // The program constructed second asks first, so the dashboard must belong to whoever
        // needed it first, not to the head of the list.
        second.aux.addDashboardItem("kunden", QString(), "Kunden", "p_kunden");
        first.aux.addDashboardItem("artikel", QString(), "Artikel", "p_artikel");
        QVERIFY(second.aux.dashboard());
        QVERIFY(!first.aux.dashboard());
        const int dashboard = m_maker->windows.indexOf(second.aux.dashboard());
        QCOMPARE(m_maker->tiles,
            (QStringList { QString::number(dashboard) + " p_kunden", QString::number(dashboard) + " p_artikel" }));
        // With the runtime not waiting for input, the EXEC may not leave yet: it is counted as
        // held and the spy stays empty.
        second.windows.setServerWaiting(false);
        // Holds the callback from the latest createDashboard(), here the one made for the second
        // program.
        m_maker->exec("<TRIGGERED ID=\"EXEC\"/>");
        QVERIFY(second.out.isEmpty());
        QCOMPARE(second.replies.heldReplyCount(), 1);
        QVERIFY(first.out.isEmpty());
    }

    void namesStayInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("file");
        QTest::newRow("plain") << "notiz.txt"
                               << "notiz.txt";
        QTest::newRow("server folder") << "/srv/app/notiz.txt"
                                       << "notiz.txt";
        QTest::newRow("climbing out") << "../../etc/passwd"
                                      << "passwd";
        // Names that are only a folder reference give an empty result, not a path.
        QTest::newRow("the parent folder") << ".."
                                           << "";
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("blanks around") << "  notiz.txt "
                                       << "notiz.txt";
    }
    void namesStayInTheTemporaryFolder()
    {
        QFETCH(QString, name);
        QFETCH(QString, file);
        QCOMPARE(AuxiliaryWindowSet::temporaryFileName(name), file);
    }
};

// The tests create real widgets, so they need the full application object and not the guiless one.
QTEST_MAIN(TestAuxiliaryWindowSet)
#include "test_auxiliarywindowset.moc"
