// ProgramStart on its own, over stand-ins for the program's windows: the environment and icon
// document stored from the protocol thread, how a RUN disables the window (at once for another
// 4GL program, after a second for anything else, never for a short one), the RUN chain between
// two programs (the child takes the focus while it runs, the parent gets it back), and the update
// check at a program's start under the one rule.
#include "common/settings.h"
#include "screen/programstart.h"
#include "screen/programstartupdate.h"
#include "screenpartsupport.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>
#include <memory>

namespace {

struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    StartWindows windows;
    QWidget window;
    std::unique_ptr<ProgramStart> start;
    Program(int pid, QList<ProgramStart*>* all)
    {
        windows.current = &window;
        windows.own.append(&window);
        start = std::make_unique<ProgramStart>(
            environment, windows, [pid] { return pid; }, [all] { return *all; });
        window.installEventFilter(start.get());
        all->append(start.get());
    }
    ~Program() = default;
};

void activate(QWidget* window)
{
    QEvent event(QEvent::WindowActivate);
    QCoreApplication::sendEvent(window, &event);
}

} // namespace

class TestProgramStart : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;
    QList<ProgramStart*> m_programs;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }
    void cleanup()
    {
        m_programs.clear();
        Nwt::setProgramStartUpdateCheck({});
    }

    // The protocol thread stores at once what the rest of its envelope already formats with.
    void storedFromTheProtocolThread()
    {
        Program program(5, &m_programs);
        QDomDocument icons;
        icons.setContent(QStringLiteral("<Icons><Icon name=\"save\" icon=\"disk.png\"/></Icons>"));
        std::unique_ptr<QThread> worker(QThread::create([&] {
            program.start->storeEnv("DBDATE", "DMY4.");
            program.start->setIconDocument(icons);
        }));
        worker->start();
        QVERIFY(worker->wait(5000));
        QCOMPARE(program.environment->value("DBDATE"), QString("DMY4."));
        QCOMPARE(program.start->iconDocument().documentElement().tagName(), QString("Icons"));
    }

    void runDisablesTheWindow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("another 4GL program") << "fglrun p_kunde.42r 7"
                                             << "p_kunde.42r" << true;
        QTest::newRow("a shell command") << "ls -l /tmp"
                                         << "" << false;
        QTest::newRow("p_ not at a word's start") << "run_p_kunde"
                                                  << "" << false;
    }
    void runDisablesTheWindow()
    {
        QFETCH(QString, command);
        QFETCH(QString, word);
        QFETCH(bool, atOnce);
        Program program(5, &m_programs);
        program.start->setRuninfo(0, command, 1, true);
        QVERIFY(program.start->runInProgress());
        QCOMPARE(program.start->runWord(), word);
        QCOMPARE(program.window.cursor().shape(), Qt::BusyCursor);
        QCOMPARE(program.window.isEnabled(), !atOnce);
        // Anything else the user would notice only after a second.
        QTRY_VERIFY_WITH_TIMEOUT(!program.window.isEnabled(), 3000);
        program.start->setRuninfo(0, QString(), 0, false);
        QVERIFY(program.window.isEnabled());
        QCOMPARE(program.window.cursor().shape(), Qt::ArrowCursor);
        QVERIFY(!program.start->runInProgress());
        // Only after another 4GL program the windows take the focus back themselves.
        QCOMPARE(program.windows.focused, atOnce ? 1 : 0);
    }

    void shortRunNeverDisables()
    {
        Program program(5, &m_programs);
        program.start->setRuninfo(0, "ls", 1, true);
        program.start->setRuninfo(0, QString(), 0, false);
        QTest::qWait(1300);
        QVERIFY(program.window.isEnabled());
    }

    void runChain_data()
    {
        QTest::addColumn<QString>("childName");
        QTest::addColumn<int>("childPid");
        QTest::addColumn<bool>("linked");
        QTest::newRow("the program run") << "./p_kunde.4ae" << 9 << true;
        QTest::newRow("another program") << "./p_kunden.4ae" << 9 << false;
        QTest::newRow("the same process") << "./p_kunde.4ae" << 5 << false;
    }
    void runChain()
    {
        QFETCH(QString, childName);
        QFETCH(int, childPid);
        QFETCH(bool, linked);
        Program parent(5, &m_programs);
        auto child = std::make_unique<Program>(childPid, &m_programs);
        parent.start->setRuninfo(0, "p_kunde 7", 1, true);
        child->start->setProgramName(childName);
        child->start->relinkRunChain();
        QCOMPARE(parent.start->childPid(), linked ? childPid : 0);
        // Activating the parent's window gives the child's windows the focus while it runs.
        activate(&parent.window);
        QCOMPARE(child->windows.focused, linked ? 1 : 0);
        QCOMPARE(parent.windows.focused, linked ? 0 : 1);
        // The child gone, the parent's windows take the focus again.
        m_programs.removeAll(child->start.get());
        child.reset();
        QCOMPARE(parent.windows.focused, 1);
    }

    // RUN mode 2 keeps the window's activation with the program that was activated.
    void modeTwoKeepsTheFocus()
    {
        Program parent(5, &m_programs);
        Program child(9, &m_programs);
        parent.start->setRuninfo(2, "p_kunde 7", 1, true);
        child.start->setProgramName("./p_kunde.4ae");
        parent.start->relinkRunChain();
        QCOMPARE(parent.start->childPid(), 9);
        activate(&parent.window);
        QCOMPARE(parent.windows.focused, 1);
        QCOMPARE(child.windows.focused, 0);
    }

    void updateCheckAtStart_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("runs");
        QTest::newRow("version stored") << "7.1" << true;
        QTest::newRow("empty version stored") << "" << true;
        QTest::newRow("no version") << "<missing>" << false;
    }
    void updateCheckAtStart()
    {
        QFETCH(QString, version);
        QFETCH(bool, runs);
        if (version == "<missing>")
            Nwt::removeSetting(QString(), "a4gl_version");
        else
            Nwt::writeSetting(QString(), "a4gl_version", version);
        Program program(5, &m_programs);
        // Without an installed check nothing runs, and nothing fails.
        program.start->checkForUpdate();
        int checks = 0;
        Nwt::setProgramStartUpdateCheck([&checks] { ++checks; });
        program.start->checkForUpdate();
        QCOMPARE(checks, runs ? 1 : 0);
    }
};

QTEST_MAIN(TestProgramStart)
#include "test_programstart.moc"
