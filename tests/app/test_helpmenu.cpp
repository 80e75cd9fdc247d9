// The help menu: the message to the maker's support (its 500-character limit, the form body a
// real HTTP server on loopback receives, the five-minute wait, an unreachable service), the about
// box's facts and the remote-support program.
#include "aboutwindow.h"
#include "common/log.h"
#include "common/settings.h"
#include "helpmenu.h"
#include "messageservice.h"
#include "messagewindow.h"
#include "platform/programstarter.h"

#include "../support/dialogs.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTextEdit>
#include <QtTest>

// Runs the help menu, the message window, the message service and the about box against a Python
// helper process that plays the web service on loopback. The helper is started once and its port
// kept; before each test the files left by the previous one are deleted and the service address is
// pointed at that port again. Service tests send from the client side, wait for a notice or reply
// signal, and then read what the helper wrote down. The remaining tests need no server: they
// trigger menu entries or call static functions and compare texts, paths and opened pages.
class TestHelpMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void entriesInTheirOrder();
    void messageStopsAt500Characters();
    void messageBody_data();
    void messageBody();
    void messageReachesTheService();
    void secondMessageWithinFiveMinutesIsRefused();
    void serviceAnswersSomethingElse();
    void unreachableService();
    void aboutFacts();
    void releaseDate_data();
    void releaseDate();
    void quickSupportBesideInstallation_data();
    void quickSupportBesideInstallation();
    void quickSupportStartsTheProgram();
    void quickSupportMissingProgramIsExplained_data();
    void quickSupportMissingProgramIsExplained();
    void documentationPage();

private:
    QList<QJsonObject> requests() const;
    QTemporaryDir m_settings;
    // Exchange folder shared with the helper process: received requests come out in
    // requests.jsonl, and a file named "answer" put in here sets the text the helper replies with.
    QTemporaryDir m_serviceFolder;
    QProcess m_service;
    // Stays 0 until the helper has reported its port; init() builds the service address from it.
    int m_port = 0;
};

void TestHelpMenu::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Set before any test touches a setting, and it points to a folder that is deleted together
    // with the test object.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
    m_service.start(QStringLiteral("python3"),
        { QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/http/messageservice.py"), m_serviceFolder.path() });
    QVERIFY(m_service.waitForStarted());
    // A started process is not yet a listening server. The helper prints its port as its first
    // line, so a complete line is awaited before reading; toInt() yields 0 for anything that is no
    // number, which the last check rejects.
    QTRY_VERIFY_WITH_TIMEOUT(m_service.canReadLine(), 10000);
    m_port = m_service.readLine().trimmed().toInt();
    QVERIFY(m_port > 0);
}

// Waiting after the kill matters: a QProcess object that is destroyed while its process still runs
// prints a warning and blocks there instead.
void TestHelpMenu::cleanupTestCase()
{
    m_service.kill();
    m_service.waitForFinished();
}

// Qt Test calls this before every test function and again before every data row, so no row sees
// the requests or settings of the one before. Removing a file that does not exist just returns
// false, which is ignored here.
void TestHelpMenu::init()
{
    QFile::remove(Nwt::localSettingsFilePath());
    QFile::remove(m_serviceFolder.filePath(QStringLiteral("requests.jsonl")));
    QFile::remove(m_serviceFolder.filePath(QStringLiteral("answer")));
    // Written after the removals above, so that a test starts with this address as its one
    // prepared setting. unreachableService() replaces it, and the next call here puts it back.
    Nwt::setSetting(Nwt::Settings::messageServiceAddress,
        QStringLiteral("http://127.0.0.1:%1/register-nwt/sendmessage.php").arg(m_port));
}

// One object for each line the helper has written since init(). A file that cannot be opened gives
// an empty list, which is the normal state before the first request.
QList<QJsonObject> TestHelpMenu::requests() const
{
    QList<QJsonObject> result;
    QFile file(m_serviceFolder.filePath(QStringLiteral("requests.jsonl")));
    if (!file.open(QIODevice::ReadOnly))
        return result;
    // A final line feed makes split() return an empty last piece: "{..}\n" gives "{..}" and "".
    // The check below drops it, otherwise one request would count as two.
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty())
            result << QJsonDocument::fromJson(line).object();
    }
    return result;
}

void TestHelpMenu::entriesInTheirOrder()
{
    QWidget window;
    HelpMenu menu(new QMenuBar(&window), &window);
    QStringList texts;
    // Separators are written as "---", so the comparison also fixes their number and place,
    // including the two in a row behind the first entry.
    for (QAction* action : menu.menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    QCOMPARE(texts,
        (QStringList {
            "&Documentation", "---", "---", "Send message to QUENDA", "&QuickSupport", "---", "&About NWT" }));
}

// Walks the limit from three sides: typing at the end, typing in the middle and inserting a long
// text in one step.
void TestHelpMenu::messageStopsAt500Characters()
{
    MessageService service;
    MessageWindow window(&service);
    window.show();
    QTextEdit* editor = window.editor();
    // One character below the limit: "b" makes 500 and stays, "c" would make 501 and goes, so the
    // text must end in "ab".
    editor->setPlainText(QString(499, QLatin1Char('a')));
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, QStringLiteral("bc"));
    // The 501st character is removed again, the 500th stays.
    QCOMPARE(editor->toPlainText().size(), 500);
    QVERIFY(editor->toPlainText().endsWith(QLatin1String("ab")));

    // Typed in the middle: the character just typed goes, the end of the text stays.
    QTextCursor cursor = editor->textCursor();
    // The text already has 500 characters, so "X" at position 10 makes 501. Simply cutting the
    // text to its first 500 characters would keep the "X" and lose the final "b"; the checks below
    // tell the two apart.
    cursor.setPosition(10);
    editor->setTextCursor(cursor);
    QTest::keyClicks(editor, QStringLiteral("X"));
    QCOMPARE(editor->toPlainText().size(), 500);
    QVERIFY(!editor->toPlainText().contains(QLatin1Char('X')));
    QVERIFY(editor->toPlainText().endsWith(QLatin1String("ab")));

    // A paste of far more than the limit is cut to it.
    editor->clear();
    // A single insertion that is 300 characters too long, so taking away just one character per
    // change would not be enough.
    editor->insertPlainText(QString(800, QLatin1Char('z')));
    QCOMPARE(editor->toPlainText().size(), 500);
}

void TestHelpMenu::messageBody_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("email");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("plain") << "Hallo"
                           << "" << QByteArray("msg=Hallo&email=");
    // Blanks and line feeds go at both ends, and "@" becomes %40.
    QTest::newRow("trimmed") << "  Hallo \n"
                             << "a@b.de" << QByteArray("msg=Hallo&email=a%40b.de");
    // A blank becomes %20 and not "+", "&" becomes %26 and "=" becomes %3D, so the only bare
    // separators left are those between the two fields.
    QTest::newRow("ampersand and equals stay inside") << "a & b=c"
                                                      << "" << QByteArray("msg=a%20%26%20b%3Dc&email=");
    // Each of the two letters takes two UTF-8 bytes and each byte is encoded by itself: "ü" is C3
    // BC, "ß" is C3 9F.
    QTest::newRow("umlauts as UTF-8") << "Grüße"
                                      << "" << QByteArray("msg=Gr%C3%BC%C3%9Fe&email=");
}

void TestHelpMenu::messageBody()
{
    QFETCH(QString, message);
    QFETCH(QString, email);
    QFETCH(QByteArray, body);
    QCOMPARE(MessageService::body(message, email), body);
}

// Follows one message all the way: from the editor and the button, through the service, to the
// fields the helper decoded. It thereby checks the encoding by what a receiver makes of it, not
// just by its bytes.
void TestHelpMenu::messageReachesTheService()
{
    Nwt::setSetting(Nwt::Settings::supportEmail, QStringLiteral("anna@example.com"));
    MessageService service;
    MessageWindow window(&service);
    // Attached before the click, so that no notice can be missed. Its three arguments are compared
    // below as title, text and kind of icon.
    QSignalSpy notices(&service, &MessageService::notice);
    window.editor()->setPlainText(QStringLiteral("Guten Tag & hallo = Test "));
    window.sendButton()->click();
    // The click only starts the request; the reply arrives through the event loop, which this
    // macro keeps running while it waits.
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    QCOMPARE(notices.at(0).at(0).toString(), QStringLiteral("QUENDA"));
    QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("Message has been send to QUENDA."));
    QCOMPARE(notices.at(0).at(2).toString(), QStringLiteral("information"));

    const QList<QJsonObject> received = requests();
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).value(QStringLiteral("contentType")).toString(),
        QStringLiteral("application/x-www-form-urlencoded"));
    const QJsonObject fields = received.at(0).value(QStringLiteral("fields")).toObject();
    // Exactly the two fields: the "&" and "=" of the message did not make new ones.
    QCOMPARE(fields.keys(), (QStringList { "email", "msg" }));
    // Each field holds a list of values, of which the first is taken. The blank typed at the end
    // of the message is gone, as in the "trimmed" row of messageBody().
    QCOMPARE(
        fields.value(QStringLiteral("msg")).toArray().at(0).toString(), QStringLiteral("Guten Tag & hallo = Test"));
    QCOMPARE(fields.value(QStringLiteral("email")).toArray().at(0).toString(), QStringLiteral("anna@example.com"));
    Nwt::setSetting(Nwt::Settings::supportEmail, QString());
}

// Covers both reasons for a refusal: a request still under way, and the wait that follows its
// reply. The return value of sendMessageToQuenda() tells whether a request was started.
void TestHelpMenu::secondMessageWithinFiveMinutesIsRefused()
{
    MessageService service;
    QSignalSpy notices(&service, &MessageService::notice);
    QSignalSpy replied(&service, &MessageService::replied);
    QVERIFY(service.sendMessageToQuenda(QStringLiteral("first")));
    // Even before the reply a second press sends nothing.
    QVERIFY(!service.sendMessageToQuenda(QStringLiteral("hasty")));
    // waiting() is checked only after the reply, because the reply is what starts the wait.
    QTRY_COMPARE_WITH_TIMEOUT(replied.size(), 1, 10000);
    QVERIFY(service.waiting());
    QVERIFY(!service.sendMessageToQuenda(QStringLiteral("second")));
    // The last notice is read because the first message has already produced a notice of its own.
    QCOMPARE(notices.last().at(1).toString(), QStringLiteral("Please wait 5 minutes until you send a message again"));
    QCOMPARE(notices.last().at(2).toString(), QStringLiteral("stop"));
    // Gives a request that was sent despite the refusal time to reach the helper, so that the
    // count of 1 means something.
    QTest::qWait(300);
    QCOMPARE(requests().size(), 1);
    // Five minutes later (the timer's end) a message goes again.
    service.removeMessageWaitTimer();
    QVERIFY(service.sendMessageToQuenda(QStringLiteral("later")));
    QTRY_COMPARE_WITH_TIMEOUT(replied.size(), 2, 10000);
    QCOMPARE(requests().size(), 2);
}

void TestHelpMenu::serviceAnswersSomethingElse()
{
    QFile answer(m_serviceFolder.filePath(QStringLiteral("answer")));
    QVERIFY(answer.open(QIODevice::WriteOnly));
    answer.write("mail server down");
    // Closing writes the text out to disk before the request is made; the helper is another
    // process and could not see what is still buffered here.
    answer.close();
    MessageService service;
    QSignalSpy notices(&service, &MessageService::notice);
    service.sendMessageToQuenda(QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    // A reply with an unexpected text counts as a failure even though the HTTP exchange worked,
    // and the text is quoted in place of an error code.
    QCOMPARE(notices.at(0).at(1).toString(), QStringLiteral("Unable to send message. Error Code: mail server down"));
    QCOMPARE(notices.at(0).at(2).toString(), QStringLiteral("stop"));
    // The wait starts after every reply, good or bad.
    QVERIFY(service.waiting());
}

void TestHelpMenu::unreachableService()
{
    QTcpServer closed;
    // Listening without a port number lets the system choose a free one. Once the socket is closed
    // again, nothing answers on that port and the connection is refused.
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    Nwt::setSetting(Nwt::Settings::messageServiceAddress,
        QStringLiteral("http://127.0.0.1:%1/register-nwt/sendmessage.php").arg(port));
    MessageService service;
    QSignalSpy notices(&service, &MessageService::notice);
    service.sendMessageToQuenda(QStringLiteral("x"));
    QTRY_COMPARE_WITH_TIMEOUT(notices.size(), 1, 10000);
    QVERIFY(notices.at(0).at(1).toString().startsWith(QLatin1String("Unable to send message. Error Code: ")));
    // The wording after the prefix comes from the network layer and can differ, so the test only
    // asks that there is some.
    QVERIFY(notices.at(0).at(1).toString().size() > QStringLiteral("Unable to send message. Error Code: ").size());
    QVERIFY(service.waiting());
}

// Checks the collected facts first and then their order in the window's text. Only the A4GL
// version is written beforehand, so the XML version shows what a missing value looks like.
void TestHelpMenu::aboutFacts()
{
    Nwt::writeSetting(QString(), QStringLiteral("a4gl_version"), QStringLiteral("1.2.3"));
    const AboutWindow::Facts facts = AboutWindow::currentFacts();
    QCOMPARE(facts.qtVersion, QString::fromLatin1(qVersion()));
    QCOMPARE(facts.a4glVersion, QStringLiteral("1.2.3"));
    QCOMPARE(facts.xmlVersion, QStringLiteral("unknown"));
    QCOMPARE(facts.logFile, QDir::toNativeSeparators(Nwt::logFilePath()));
    QVERIFY(facts.logFile.endsWith(QStringLiteral("/logs/NWT.log")));
    // Built from a checkout: git's revision, never an invented number.
    QVERIFY(!facts.revision.isEmpty());
    // It names a commit of this repository (the one built, which need not be HEAD any more).
    QString hash = facts.revision;
    // Reduces a description in the style of git describe to its hash: "v1.2-5-gabc1234-dirty"
    // loses "-dirty", and the last piece after "-g" is "abc1234". A plain hash passes through
    // unchanged.
    hash.remove(QStringLiteral("-dirty"));
    if (hash.contains(QStringLiteral("-g")))
        hash = hash.section(QStringLiteral("-g"), -1);
    QProcess git;
    git.start(QStringLiteral("git"),
        { QStringLiteral("-C"), QStringLiteral(NWT_SOURCE_DIR), QStringLiteral("rev-parse"),
            QStringLiteral("--is-inside-work-tree") });
    // Without git, or with sources that lie outside a work tree, there is nothing to look the hash
    // up in, so the check is left out instead of failing.
    if (git.waitForFinished() && git.exitCode() == 0) {
        // "cat-file -e" prints nothing and reports by its exit code whether the object exists;
        // "^{commit}" also demands that it leads to a commit.
        git.start(QStringLiteral("git"),
            { QStringLiteral("-C"), QStringLiteral(NWT_SOURCE_DIR), QStringLiteral("cat-file"), QStringLiteral("-e"),
                hash + QStringLiteral("^{commit}") });
        QVERIFY(git.waitForFinished());
        QVERIFY2(git.exitCode() == 0, qPrintable(facts.revision));
    }

    AboutWindow window;
    const QString text = window.textLabel()->text();
    const QStringList order { "NWT - QUENDA Desktop Client for A4GL",
        "Client Revisions number: ", "Release Date: ", "A4GL Version: 1.2.3", "XML Protocol Version: unknown",
        "Qt Version: " + QString::fromLatin1(qVersion()), "Log file: " + facts.logFile };
    int at = 0;
    for (const QString& part : order) {
        // Each search starts where the previous part was found, so a part that stands too early is
        // not found. indexOf() then returns -1, which is below "at" and fails the check with the
        // part's name.
        const int found = text.indexOf(part, at);
        QVERIFY2(found >= at, qPrintable(part));
        at = found;
    }
}

void TestHelpMenu::releaseDate_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("date");
    QTest::newRow("release") << QByteArray("<NWT><WINDOWS><NWT_RELEASE_DATE>01.03.2024</NWT_RELEASE_DATE>"
                                           "<NWT_CHECKSUM>a</NWT_CHECKSUM></WINDOWS></NWT>")
                             << "01.03.2024";
    // Empty content makes releaseDate() create no file at all.
    QTest::newRow("missing file") << QByteArray() << "unknown";
    // The elements are never closed, so the text breaks off in the middle of the document.
    QTest::newRow("not XML") << QByteArray("<NWT><WINDOWS>") << "unknown";
    QTest::newRow("empty WINDOWS") << QByteArray("<NWT><WINDOWS/></NWT>") << "unknown";
}

void TestHelpMenu::releaseDate()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, date);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("versions.xml"));
    // The file object ends with this block and is closed by that, so the content is on disk before
    // it is read below.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QCOMPARE(AboutWindow::releaseDate(path), date);
}

void TestHelpMenu::quickSupportBesideInstallation_data()
{
    QTest::addColumn<QString>("installFolder");
    QTest::addColumn<QString>("program");
    // None of these folders exists on the machine that runs the test: the path alone decides.
    QTest::newRow("installation folder") << "/opt/quenda-missing/nwt" << "/opt/quenda-missing/Fernwartung/QUENDA_QS.exe";
    QTest::newRow("trailing slash") << "/opt/quenda-missing/nwt/" << "/opt/quenda-missing/Fernwartung/QUENDA_QS.exe";
    // The path has to be resolved before the last folder is replaced: "x/.." cancels out, which
    // leaves the same parent as in the first row.
    QTest::newRow("dots in the path") << "/opt/quenda-missing/x/../nwt" << "/opt/quenda-missing/Fernwartung/QUENDA_QS.exe";
    // The parent is the root itself, and the result must not begin with two slashes.
    QTest::newRow("below the root") << "/nwt-missing" << "/Fernwartung/QUENDA_QS.exe";
}

void TestHelpMenu::quickSupportBesideInstallation()
{
    QFETCH(QString, installFolder);
    QFETCH(QString, program);
    // Makes sure that the expected path cannot come from looking at real folders.
    QVERIFY(!QFileInfo::exists(installFolder));
    // Without a setting the program lies beside the installation, in "Fernwartung".
    Nwt::setSetting(Nwt::Settings::nwtInstallDir, installFolder);
    QCOMPARE(HelpMenu::quickSupportProgram(), QDir::toNativeSeparators(program));
}

void TestHelpMenu::quickSupportStartsTheProgram()
{
    // A path with a blank and a quote stays one argument; nothing passes through a shell.
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("quick \"support\".sh"));
    const QString mark = folder.filePath(QStringLiteral("started"));
    QFile script(program);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes the number of its arguments into the mark file. "0" at the end shows that
    // the blank and the quotes in its path did not split it into a program and arguments.
    script.write("#!/bin/sh\necho \"$#\" > '" + mark.toUtf8() + "'\n");
    script.close();
    // A newly written file is not executable, and without this right the start would fail.
    script.setPermissions(script.permissions() | QFile::ExeOwner);
    Nwt::setSetting(Nwt::Settings::remoteSupportProgram, program);
    QWidget window;
    HelpMenu menu(new QMenuBar(&window), &window);
    menu.action(QStringLiteral("quickSupport"))->trigger();
    // Waits for content and not just for the file, because the shell creates the file before echo
    // writes into it.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(mark).size() > 0, 10000);
    QFile started(mark);
    QVERIFY(started.open(QIODevice::ReadOnly));
    QCOMPARE(started.readAll().trimmed(), QByteArray("0"));

    QVERIFY(!TestSupport::findDialog(QStringLiteral("quickSupportNotice")));
}

void TestHelpMenu::quickSupportMissingProgramIsExplained_data()
{
    QTest::addColumn<bool>("configured");
    QTest::addColumn<QString>("says");
    // The default is the maker's Windows program beside the installation, absent here.
    QTest::newRow("nothing set up") << false << "No remote-support program is set up";
    QTest::newRow("set up, missing") << true << "could not be started";
}

void TestHelpMenu::quickSupportMissingProgramIsExplained()
{
    QFETCH(bool, configured);
    QFETCH(QString, says);
    QTemporaryDir installation;
    // The folder "nwt" is placed inside an otherwise empty temporary folder, so its neighbour
    // "Fernwartung" is certain to be missing as well.
    Nwt::setSetting(Nwt::Settings::nwtInstallDir, installation.filePath(QStringLiteral("nwt")));
    if (configured)
        Nwt::setSetting(Nwt::Settings::remoteSupportProgram, installation.filePath(QStringLiteral("missing")));
    QWidget window;
    HelpMenu menu(new QMenuBar(&window), &window);
    menu.action(QStringLiteral("quickSupport"))->trigger();
    // The notice is looked up right after trigger() has returned, so it must be open by then
    // without blocking the caller.
    Dialog* notice = TestSupport::findDialog(QStringLiteral("quickSupportNotice"));
    QVERIFY(notice);
    QVERIFY2(notice->messageText().contains(says), qPrintable(notice->messageText()));
    // The notice has to name both the setting to change and the file it belongs in, so that the
    // user can act on it.
    QVERIFY(notice->messageText().contains(QStringLiteral("\"remoteSupportProgram\"")));
    QVERIFY(notice->messageText().contains(QDir::toNativeSeparators(Nwt::localSettingsFilePath())));
    notice->close();
}

void TestHelpMenu::documentationPage()
{
    QList<QUrl> opened;
    // Takes the place of the real browser start and records the addresses. It holds a reference to
    // a local list, so it must be taken out again before this function ends.
    HelpMenu::setPageOpener([&opened](const QUrl& url) { opened << url; });
    QWidget window;
    HelpMenu menu(new QMenuBar(&window), &window);
    menu.action(QStringLiteral("documentation"))->trigger();
    Nwt::setSetting(Nwt::Settings::documentationAddress, QStringLiteral("http://intranet.example/nwt/"));
    // The same menu is used again on purpose: the changed address must take effect without
    // building a new menu.
    menu.action(QStringLiteral("documentation"))->trigger();
    HelpMenu::setPageOpener({});
    QCOMPARE(opened,
        (QList<QUrl> { QUrl(QStringLiteral("https://www.quenda.de/nwt-documentation/")),
            QUrl(QStringLiteral("http://intranet.example/nwt/")) }));
}

QTEST_MAIN(TestHelpMenu)
#include "test_helpmenu.moc"
