// The update search as the user and a starting program meet it: the options menu's entry and a
// main program's start, against a real HTTP server on loopback, with the notices and the question,
// the hand-over of the login to the updater (a stand-in recording its arguments and input), the
// closing of the running programs and the end of NWT.
#include "app/loginform.h"
#include "app/mainframe.h"
#include "app/optionsmenu.h"
#include "app/screenhandlerregistry.h"
#include "app/updatelauncher.h"
#include "common/installation.h"
#include "common/settings.h"
#include "fixtures/update/filetree.h"
#include "fixtures/update/httpserverfixture.h"
#include "menus/dialog.h"
#include "screen/screenhandler.h"
#include "update/downloadmanager.h"

#include "../support/dialogs.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;

namespace {
// It is appended straight to a folder path, hence the leading slash. Below the server's root it is
// also the URL path, so it has to match what the update check requests.
const QString kServedFolder = QStringLiteral("/wp-content/uploads/downloads/autoupdate");

// Builds the description for both sides: init() stores one as the installed versions.xml and
// offer() serves another. Only date and checksum vary: "01.03.2024"/"old" on both sides means up
// to date, while "02.03.2024"/"new" on the server is an update. The fixed versions 1.5 and 2 equal
// the settings init() writes.
QByteArray description(const QString& date, const QString& checksum)
{
    return QStringLiteral("<NWTUPDATE><WINDOWS><NWT_RELEASE_DATE>%1</NWT_RELEASE_DATE><NWT_CHECKSUM>%2</NWT_CHECKSUM>"
                          "<A4GL_VERSION>1.5</A4GL_VERSION><XML_VERSION>2</XML_VERSION>"
                          "<UPDATE_REQUIRED>0</UPDATE_REQUIRED></WINDOWS></NWTUPDATE>")
        .arg(date, checksum)
        .toUtf8();
}

// Writes its arguments one per line, then reads its input to the end, and only then renames
// args.tmp to args. Once "args" exists, both records are therefore complete, which is why the
// tests wait for that file alone. If the launcher never closed the input, cat would not end and
// "args" would not appear.
const QByteArray kStandIn = "#!/bin/sh\n"
                            "printf '%s\\n' \"$@\" > \"$NWT_STANDIN_RECORD/args.tmp\"\n"
                            "cat > \"$NWT_STANDIN_RECORD/stdin\"\n"
                            "mv \"$NWT_STANDIN_RECORD/args.tmp\" \"$NWT_STANDIN_RECORD/args\"\n";

// A missing file reads as empty, so comparing it with expected content fails normally.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The system picks a free port for the listener, and the listener's destruction on return closes
// it again, so a connection there is refused.
int closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

QStringList g_closed;

// A program with a visible window but no connection behind it. Asking it to close ends nothing; it
// only notes whether the window was still showing at that moment, so "closed" proves that the
// window was hidden first. The QPointer keeps the destructor's delete harmless if the form has
// already been destroyed elsewhere.
class FakeProgram : public ScreenHandler {
public:
    FakeProgram() { form->show(); }
    ~FakeProgram() override { delete form; }
    QPointer<QWidget> form = new QWidget;
    QWidget* currentFormWidget() const override { return form; }
    void askProgramToClose() override { g_closed.append(form->isVisible() ? "window open" : "closed"); }
};

} // namespace

// Each test function gets a new MainFrame and a rebuilt installation from init(), while the HTTP
// server, the settings folder and the served folder last for the whole run. A test therefore calls
// offer() itself before it starts a check, or it would meet the description of an earlier test.
class TestUpdateLauncher : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    QTemporaryDir m_settings;
    QTemporaryDir m_temp;
    HttpServerFixture m_http;
    std::unique_ptr<MainFrame> m_frame;
    // Collects the exit codes, so the test process survives the end of NWT.
    QList<int> m_exits;

    QString installFolder() const { return m_root.filePath("NWT"); }
    QString record(const QString& name) const { return m_root.filePath("record/" + name); }
    // A failing QVERIFY returns only from this helper; the calling test is marked as failed but
    // runs on.
    void offer(const QByteArray& content)
    {
        QVERIFY(FileTree::write(m_root.filePath("www") + kServedFolder, { { "nwtupdate.xml", content } }));
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
        // QDir::tempPath() follows TMPDIR, so the search for updater copies looks in this private
        // folder.
        qputenv("TMPDIR", m_temp.path().toLocal8Bit());
        qputenv("NWT_STANDIN_RECORD", m_root.filePath("record").toLocal8Bit());
        QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
        QVERIFY(QDir().mkpath(m_root.filePath("www") + kServedFolder + "/binaries"));
        QVERIFY(m_http.start(m_root.filePath("www")));
    }

    // Undoes what single tests leave behind, such as the package marker in the installation or the
    // removed a4gl_version. "updateWithoutAsk" is not reset here, so a test whose result depends
    // on it must write or remove it itself.
    void init()
    {
        Nwt::writeLocalSetting(QString(), "updateServer", m_http.address());
        Nwt::writeSetting(QString(), "a4gl_version", "1.5");
        Nwt::writeSetting(QString(), "xml_version", "2");
        g_closed.clear();
        m_exits.clear();
        QDir(installFolder()).removeRecursively();
        QDir(m_root.filePath("record")).removeRecursively();
        QVERIFY(QDir().mkpath(m_root.filePath("record")));
        QVERIFY(FileTree::write(installFolder(),
            { { "versions.xml", description("01.03.2024", "old") },
                { DownloadManager::updaterProgramName(), kStandIn } }));
        m_frame = std::make_unique<MainFrame>(QStringList { "nwt" });
        m_frame->setExitFunction([this](int code) { m_exits.append(code); });
        m_frame->updateLauncher()->setApplicationFolder(installFolder());
        LoginForm* login = m_frame->loginForm();
        login->userEdit()->setText("anna");
        login->passwordEdit()->setText("pw 1");
        login->serverEdit()->setText("127.0.0.1");
        // Nothing answers SSH there: the description comes over HTTP.
        login->portEdit()->setText(QString::number(closedPort()));
        m_frame->show();
    }

    void cleanup()
    {
        // Dialogs left open would be found by findDialog() in the next test. They are deleted
        // later rather than at once, because deleting one could destroy another widget still in
        // this list; the short wait at the end lets the deletions happen.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<Dialog*>(w))
                w->deleteLater();
        }
        m_frame.reset();
        QTest::qWait(1);
    }

    void menuAsksThenHandsOverAndEnds()
    {
        Nwt::writeLocalSetting(QString(), "updateWithoutAsk", "2");
        offer(description("02.03.2024", "new"));
        auto* program = new FakeProgram;
        m_frame->screenHandlerRegistry()->add(program);

        m_frame->loginForm()->optionsMenu()->action("searchForUpdate")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(findDialog("updateQuestion"), 30000);
        Dialog* question = findDialog("updateQuestion");
        QCOMPARE(question->windowTitle(), QString("NWT Update"));
        QCOMPARE(question->messageText(),
            QString("There is a new NWT version available.\n Do you want to download and install it?"));
        QVERIFY(question->windowFlags() & Qt::WindowStaysOnTopHint);
        QVERIFY(g_closed.isEmpty());
        // The launcher closes the programs within this click, so g_closed can be compared without
        // waiting.
        buttonNamed(question, "Ok")->click();

        // The programs are told before the updater starts; it gets the login on its input only.
        QCOMPARE(g_closed, QStringList { "closed" });
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 20000);
        QCOMPARE(readFile(record("args")), QByteArray("-stdin\n"));
        QCOMPARE(readFile(record("stdin")), QByteArray("anna\npw 1\n127.0.0.1\n"));
        // NWT leaves a moment later, so the updater finds the installation free.
        QVERIFY(m_exits.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int> { 0 }, 5000);
        // Destroying the handler also takes it out of the registry before cleanup() removes the
        // frame.
        delete program;
    }

    void cancelKeepsEverything()
    {
        Nwt::writeLocalSetting(QString(), "updateWithoutAsk", "2");
        offer(description("02.03.2024", "new"));
        m_frame->loginForm()->optionsMenu()->action("searchForUpdate")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(findDialog("updateQuestion"), 30000);
        buttonNamed(findDialog("updateQuestion"), "Cancel")->click();
        // Something that must not happen cannot be polled for, so a fixed pause gives a wrongly
        // started updater or exit time to show.
        QTest::qWait(2500);
        QVERIFY(!QFile::exists(record("args")));
        QVERIFY(m_exits.isEmpty());
    }

    void menuSaysUpToDate()
    {
        offer(description("01.03.2024", "old"));
        m_frame->loginForm()->optionsMenu()->action("searchForUpdate")->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(findDialog("updateNotice"), 30000);
        QCOMPARE(findDialog("updateNotice")->messageText(), QString("The Client is up to date!"));
        QVERIFY(!m_frame->updateLauncher()->isRunning());
    }

    void programStartIsSilent()
    {
        offer(description("01.03.2024", "old"));
        FakeProgram program;
        // The spy exists before the check starts, so an end signalled during the call is not
        // missed. The next condition accepts both a running check and one already over.
        QSignalSpy ended(m_frame->updateLauncher(), &UpdateLauncher::checkEnded);
        program.checkForUpdate();
        QVERIFY(m_frame->updateLauncher()->isRunning() || !ended.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(!ended.isEmpty(), 30000);
        QTest::qWait(200);
        QVERIFY(!findDialog("updateNotice"));
        QVERIFY(!m_frame->updateLauncher()->downloadManager()->showMessages());
    }

    // Same offer as in menuAsksThenHandsOverAndEnds(), but with "updateWithoutAsk" absent instead
    // of "2", so the updater starts without a question.
    void programStartInstallsWithoutAsking()
    {
        Nwt::removeLocalSetting(QString(), "updateWithoutAsk");
        offer(description("02.03.2024", "new"));
        FakeProgram program;
        program.checkForUpdate();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(record("args")), 30000);
        QVERIFY(!findDialog("updateQuestion"));
        QTRY_COMPARE_WITH_TIMEOUT(m_exits, QList<int> { 0 }, 5000);
    }

    // The package manager brings a package install's updates: one clear notice for the user's
    // request, nothing at a program's start, and never the updater, even with an update offered.
    void packageInstallLeavesUpdatesToThePackageManager_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("Search for Update") << true;
        QTest::newRow("program start") << false;
    }
    void packageInstallLeavesUpdatesToThePackageManager()
    {
        QFETCH(bool, fromMenu);
        // The marker is an empty file; its presence alone makes this a package install.
        QVERIFY(FileTree::write(installFolder(), { { QString::fromLatin1(Nwt::packageMarkerName), QByteArray() } }));
        Nwt::removeLocalSetting(QString(), "updateWithoutAsk");
        const auto updaterCopies = [] {
            return QDir(QDir::tempPath()).entryList({ QStringLiteral("nwt-update-*") }, QDir::Dirs);
        };
        // Earlier tests may have left copies in the same temporary folder, so the lists before and
        // after are compared instead of expecting none.
        const QStringList copiesBefore = updaterCopies();
        offer(description("02.03.2024", "new"));
        QSignalSpy ended(m_frame->updateLauncher(), &UpdateLauncher::checkEnded);
        FakeProgram program;
        if (fromMenu)
            m_frame->loginForm()->optionsMenu()->action("searchForUpdate")->trigger();
        else
            program.checkForUpdate();
        QTRY_VERIFY(!ended.isEmpty());
        QTest::qWait(UpdateLauncher::kQuitDelayMs);
        if (fromMenu) {
            Dialog* notice = findDialog("updateNotice");
            QVERIFY(notice);
            QCOMPARE(notice->windowTitle(), QString("NWT Update"));
            QCOMPARE(notice->messageText(), UpdateLauncher::packageUpdateText());
            QVERIFY(notice->messageText().contains("package manager"));
        } else {
            QVERIFY(!findDialog("updateNotice"));
        }
        QVERIFY(!findDialog("updateQuestion"));
        // The check ended before a download manager was created, so the offered description was
        // not consulted.
        QVERIFY(!m_frame->updateLauncher()->downloadManager());
        // No private copy of the updater was made.
        QCOMPARE(updaterCopies(), copiesBefore);
        QVERIFY(!QFile::exists(record("args")));
        QVERIFY(g_closed.isEmpty());
        QVERIFY(m_exits.isEmpty());
    }

    void programStartWithoutA4glVersionDoesNothing()
    {
        Nwt::removeSetting(QString(), "a4gl_version");
        offer(description("02.03.2024", "new"));
        FakeProgram program;
        program.checkForUpdate();
        QVERIFY(!m_frame->updateLauncher()->isRunning());
        QVERIFY(!m_frame->updateLauncher()->downloadManager());
        // A stored empty version counts as known.
        Nwt::writeSetting(QString(), "a4gl_version", QString());
        // The manager has to exist as soon as this call returns, since the next line does not
        // wait. The same call with the setting removed created none.
        program.checkForUpdate();
        QVERIFY(m_frame->updateLauncher()->downloadManager());
    }
};

// The tests show real windows and need a QApplication, which the guiless variant would not create.
QTEST_MAIN(TestUpdateLauncher)
#include "test_updatelauncher.moc"
