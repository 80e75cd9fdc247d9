// Closing NWT: without programs "Exit" ends at once; with programs it asks first, "No" keeps
// everything, "Yes" closes every program's window, tells the server, saves the position and exits.
// The window's close button never ends NWT. Also the ports in the status bar and the font window.
#include "app/loginform.h"
#include "app/mainframe.h"
#include "app/optionstab.h"
#include "app/screenhandlerregistry.h"
#include "common/settings.h"
#include "menus/dialog.h"
#include "screen/screenhandler.h"

#include "../support/dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {

QList<QString> g_closed; // program names in the order their askProgramToClose ran
// Filled by the message handler in listenerLogsOnlyRealErrors(). A Qt message handler is a plain
// function pointer, so its lambda can capture nothing and needs a global to write to.
QStringList g_messages;

// Stands in for a running program: it has a visible window and records the request to close
// instead of talking to a server. The tests create and delete these objects themselves.
class FakeProgram : public ScreenHandler {
public:
    explicit FakeProgram(const QString& name)
        : m_name(name)
    {
        form->show();
    }
    // The QPointer turns null if the form was destroyed elsewhere, and deleting null does nothing,
    // so the form is not deleted twice.
    ~FakeProgram() override { delete form; }
    QPointer<QWidget> form = new QWidget;
    QWidget* currentFormWidget() const override { return form; }
    // The suffix is added when the window is still visible at the time of the call. A test that
    // expects the bare name therefore also proves that the window was hidden first.
    void askProgramToClose() override { g_closed.append(m_name + (form->isVisible() ? " (window open)" : "")); }

private:
    QString m_name;
};

} // namespace

// Each test starts with a fresh main frame from init(). The frame's exit function is replaced by
// one that records the code, so a test can watch NWT end without the test process ending.
class TestCloseRules : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    std::unique_ptr<MainFrame> m_frame;
    QList<int> m_exits;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Must be set before the first MainFrame is built, so that the tests read and write their
        // settings in the temporary folder and not in the user's own.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    void init()
    {
        g_closed.clear();
        m_exits.clear();
        m_frame = std::make_unique<MainFrame>(QStringList { "nwt" });
        m_frame->setExitFunction([this](int code) { m_exits.append(code); });
        m_frame->move(40, 30);
        m_frame->show();
        // Positions and visibility mean little until the window is really on screen, so each test
        // waits for that first.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }

    void cleanup()
    {
        m_frame.reset();
        // Gives the event loop a turn, so that events left over from the destroyed frame are
        // handled before the next test builds its own.
        QTest::qWait(1);
    }

    void exitWithoutProgramsEndsAtOnce()
    {
        m_frame->closeAction();
        QVERIFY(m_frame->isClosing());
        QVERIFY(!findDialog("quitQuestion"));
        // closeAction() sets the closing state at once, but the exit may come later through the
        // event loop, hence the retrying compare. The list must hold exactly one 0, so a second
        // exit seen by then would fail too.
        QTRY_COMPARE(m_exits, QList<int>({ 0 }));
    }

    // The position is kept on every way out, not only after the quit question.
    void everyWayOutSavesThePosition_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("tray Exit") << "exit";
        QTest::newRow("Cancel in the login window") << "cancel";
        QTest::newRow("Escape in the login window") << "escape";
    }
    void everyWayOutSavesThePosition()
    {
        QFETCH(QString, way);
        // Removes positions stored by an earlier row or test; otherwise an old value could satisfy
        // the checks below although this way out saved nothing.
        Nwt::removeSetting(Nwt::Settings::mainWindowPosX);
        Nwt::removeSetting(Nwt::Settings::mainWindowPosY);
        m_frame->move(70, 50);
        // Read back instead of assuming 70, 50, since a window manager may place the window
        // elsewhere. The stored values are compared with where the window really is.
        const QPoint where = m_frame->pos();
        if (way == "exit") {
            m_frame->closeAction();
        } else {
            QPushButton* cancel = buttonNamed(m_frame->loginForm(), "Cancel");
            QVERIFY(cancel);
            if (way == "cancel") {
                cancel->click();
            } else {
                // The Escape row sends a key to the login form, so the window is made active
                // first.
                m_frame->activateWindow();
                QTest::keyClick(m_frame->loginForm(), Qt::Key_Escape);
            }
        }
        QTRY_COMPARE(m_exits, QList<int>({ 0 }));
        QCOMPARE(Nwt::setting(Nwt::Settings::mainWindowPosX), where.x());
        QCOMPARE(Nwt::setting(Nwt::Settings::mainWindowPosY), where.y());
    }

    void exitWithProgramsAsksAndNoKeepsEverything()
    {
        auto* program = new FakeProgram("first");
        m_frame->screenHandlerRegistry()->add(program);
        m_frame->closeAction();
        Dialog* question = findDialog("quitQuestion");
        QVERIFY(question);
        QCOMPARE(question->messageText(), QString("There are open Connections.\nDo you really want to quit?"));
        QCOMPARE(question->windowTitle(), QString("NWT - Quenda Desktop Client"));
        QPushButton* no = buttonNamed(question, "No");
        QVERIFY(no);
        no->click();
        QTRY_VERIFY(!findDialog("quitQuestion"));
        // The checks that follow are about things that must not happen. Waiting 300 ms gives a
        // delayed close or exit time to show itself; checking at once would pass too early.
        QTest::qWait(300);
        QVERIFY(!m_frame->isClosing());
        QVERIFY(m_exits.isEmpty());
        QVERIFY(g_closed.isEmpty());
        QVERIFY(program->form->isVisible());
        delete program;
    }

    void yesClosesProgramsLastFirstSavesPositionAndExits()
    {
        auto* first = new FakeProgram("first");
        auto* second = new FakeProgram("second");
        m_frame->screenHandlerRegistry()->add(first);
        m_frame->screenHandlerRegistry()->add(second);
        // Taken before closing starts, because the frame may be hidden or moved by the time the
        // stored position is compared.
        const QPoint where = m_frame->pos();
        m_frame->closeAction();
        Dialog* question = findDialog("quitQuestion");
        QVERIFY(question);
        QPushButton* yes = buttonNamed(question, "Yes");
        QVERIFY(yes);
        // The closing runs inside this click: the next check compares without retrying, so both
        // programs must have been asked before click() returns.
        yes->click();
        // windows closed before the server is told, the last program first
        QCOMPARE(g_closed, QList<QString>({ "second", "first" }));
        QVERIFY(m_frame->isClosing());
        QTRY_COMPARE(m_exits, QList<int>({ 0 }));
        // Reads the stored position by its raw group and key names and as text, so a renamed key,
        // which would lose the users' saved positions, is noticed here.
        QCOMPARE(Nwt::readSetting("Quenda AG", "posX"), QString::number(where.x()));
        QCOMPARE(Nwt::readSetting("Quenda AG", "posY"), QString::number(where.y()));
        delete first;
        delete second;
    }

    // close() returns false when the window refuses the close event. Minimized and hidden are both
    // accepted as results; what matters is that no closing begins and no exit is recorded.
    void windowCloseButtonNeverEndsNwt()
    {
        // Offscreen there is no system tray, so the window goes to the task bar instead of the tray.
        QVERIFY(!m_frame->close());
        QVERIFY(!m_frame->isClosing());
        QVERIFY(m_exits.isEmpty());
        QVERIFY(m_frame->isMinimized() || !m_frame->isVisible());
    }

    // Each row names the program arguments, whether the notice about a running instance is
    // expected, and whether that notice is closed through its window or its button. The last
    // column has no effect in the rows without a notice.
    void takenPortIsTheSingleInstanceRule_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("noticeShown");
        QTest::addColumn<bool>("closedByWindow");
        QTest::newRow("plain start, Quit") << QStringList({ "nwt" }) << true << false;
        // closed without its button the notice still ends the instance: no other window is left
        QTest::newRow("plain start, window closed") << QStringList({ "nwt" }) << true << true;
        QTest::newRow("-squish") << QStringList({ "nwt", "-squish" }) << false << false;
        QTest::newRow("-nwt2backup") << QStringList({ "nwt", "-nwt2backup" }) << false << false;
    }
    void takenPortIsTheSingleInstanceRule()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, noticeShown);
        QFETCH(bool, closedByWindow);
        QTcpServer other;
        // Port 0 lets the system pick a free port. This server keeps it for the whole test, so the
        // frame below is certain to find it taken.
        QVERIFY(other.listen(QHostAddress::Any, 0));
        MainFrame frame(arguments);
        QList<int> exits;
        frame.setExitFunction([&exits](int code) { exits.append(code); });
        // A plain start reports false for the taken port and shows the notice. With -squish or
        // -nwt2backup the result is true although the port is taken, and no notice appears.
        QCOMPARE(frame.listenToPort(other.serverPort()), !noticeShown);
        Dialog* notice = findDialog("alreadyRunningNotice");
        QCOMPARE(notice != nullptr, noticeShown);
        if (!notice)
            return;
        QCOMPARE(notice->messageText(), QString("NWT is already running."));
        QCOMPARE(notice->windowTitle(), QString("NWT"));
        QPushButton* quit = buttonNamed(notice, "Quit");
        QVERIFY(quit);
        if (closedByWindow)
            notice->close();
        else
            quit->click();
        QTRY_VERIFY(frame.isClosing());
        QTRY_COMPARE(exits, QList<int>({ 0 }));
    }

    // A working listener logs nothing about errors; a failing one its error with the text.
    void listenerLogsOnlyRealErrors()
    {
        QTcpServer other;
        QVERIFY(other.listen(QHostAddress::Any, 0));
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::Any, 0));
        // Listening and closing again is how the test learns the number of a port that is free for
        // the frame to use.
        const quint16 freePort = probe.serverPort();
        probe.close();
        g_messages.clear();
        // Replaces the handler for the whole process, so the previous one is kept and put back
        // before the results are checked.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& text) { g_messages.append(text); });
        {
            // The frame lives in its own block so that messages from its destruction are collected
            // as well. The -squish argument lets the second listenToPort() return true on a taken
            // port, while its error is still logged.
            MainFrame frame({ "nwt", "-squish" });
            QVERIFY(frame.listenToPort(freePort));
            QVERIFY(frame.listenToPort(other.serverPort()));
        }
        qInstallMessageHandler(previous);
        const QStringList errors = g_messages.filter("serverError");
        // Two ports were tried and one error is expected: the free port must add none.
        QCOMPARE(errors.size(), 1);
        // Being longer than the bare prefix shows that an error text follows it. The wording
        // differs between systems, so the next check accepts either of two fragments.
        QVERIFY2(errors.first().size() > QString("clientTcp->serverError(): ").size(), qPrintable(errors.first()));
        QVERIFY(errors.first().contains("in use") || errors.first().contains("address"));
    }

    void freePortListens()
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::Any, 0));
        const quint16 port = probe.serverPort();
        probe.close();
        MainFrame frame({ "nwt" });
        QVERIFY(frame.listenToPort(port));
        QVERIFY(frame.listener() && frame.listener()->isListening());
        QCOMPARE(frame.listener()->serverPort(), port);
        // Looks for both notice names, so a start on a free port is shown to be silent whichever
        // dialog might have been used.
        QVERIFY(!findDialog("alreadyRunningNotice") && !findDialog("notice"));
    }

    void statusBarNamesThePorts_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");
        QTest::newRow("standard") << QStringList({ "nwt" }) << "port 1350";
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const QString port = QString::number(probe.serverPort());
        probe.close();
        // The extra port is chosen at run time, so the expected text is built from it: port 40123
        // gives "port 1350 and 40123". The probe was closed before, which leaves the number free
        // again.
        QTest::newRow("extra port") << QStringList({ "nwt", "-p", port }) << "port 1350 and " + port;
    }
    void statusBarNamesThePorts()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        MainFrame frame(arguments);
        auto* label = frame.findChild<QLabel*>("listeningPorts");
        QVERIFY(label);
        QVERIFY2(label->text().contains(expected), qPrintable(label->text()));
        QCOMPARE(frame.windowTitle(), QString("NWT - Quenda Desktop Client"));
    }

    // Follows one OptionsTab through choosing, resetting and choosing the default by hand. After
    // the first two steps the shown text, the message, the application's font and the stored
    // setting must agree.
    void fontWindowAppliesResetsAndStores()
    {
        OptionsTab options;
        QSignalSpy messages(&options, &OptionsTab::showMessage);
        QFont chosen(QApplication::font());
        chosen.setFamily("DejaVu Sans Mono");
        chosen.setPointSize(11);
        options.applyFont(chosen);
        QCOMPARE(options.fontText(), QString("DejaVu Sans Mono,11"));
        // takeLast() removes the message it returns, so each later check looks at a message sent
        // after this one.
        QCOMPARE(messages.takeLast().at(0).toString(), QString("Font set to DejaVu Sans Mono,11"));
        QCOMPARE(QApplication::font().pointSize(), 11);
        QFont stored;
        QVERIFY(stored.fromString(Nwt::readNativeSetting("font")));
        QCOMPARE(stored.pointSize(), 11);

        options.reset();
        QCOMPARE(options.fontText(), QString("Arial,8(Default)"));
        QCOMPARE(messages.takeLast().at(0).toString(), QString("Font set to Default"));
        QCOMPARE(QApplication::font().family(), QString("Arial"));
        // A reset stores the default font itself, readable as a QFont of size 8, and does not just
        // drop the setting.
        QVERIFY(stored.fromString(Nwt::readNativeSetting("font")));
        QCOMPARE(stored.pointSize(), 8);

        // Picking Arial 8 by hand must count as the default too: the text carries the "(Default)"
        // mark, as after reset().
        options.applyFont(QFont("Arial", 8));
        QCOMPARE(options.fontText(), QString("Arial,8(Default)"));
        QCOMPARE(messages.takeLast().at(0).toString(), QString("Font set to Default"));
    }

    void storedFontIsUsedUnlessItIsTheEmbeddedOne_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("size");
        QTest::newRow("nothing stored") << "" << "Arial" << 8;
        // A stored Liberation Mono is not taken over: the frame falls back to Arial 8, while
        // another family such as DejaVu Serif 12 is used as stored.
        QTest::newRow("embedded font stored") << QFont("Liberation Mono", 10).toString() << "Arial" << 8;
        QTest::newRow("user font") << QFont("DejaVu Serif", 12).toString() << "DejaVu Serif" << 12;
    }
    void storedFontIsUsedUnlessItIsTheEmbeddedOne()
    {
        QFETCH(QString, stored);
        QFETCH(QString, family);
        QFETCH(int, size);
        // Must be written before the frame is built, since the font is expected right after
        // construction. The frame from init() already exists at this point, so a second one is
        // needed to pick up the setting.
        Nwt::writeNativeSetting("font", stored);
        MainFrame frame({ "nwt" });
        QCOMPARE(QApplication::font().family(), family);
        QCOMPARE(QApplication::font().pointSize(), size);
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestCloseRules)
#include "test_closerules.moc"
