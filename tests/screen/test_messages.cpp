// Messages on its own, over a real window stack and reply path: where errors go before and after
// the first window, a message box's answer that leaves while the runtime is busy, a PROMPT's
// answer that waits for it, the one progress window, "Waiting for Server." on the current window,
// and what the end of the program closes.
#include "formfixture.h"
#include "forms/fglform.h"
#include "forms/progresswindow.h"
#include "forms/prompt.h"
#include "forms/statusbar.h"
#include "menus/dialog.h"
#include "screen/messages.h"
#include "screen/replypath.h"
#include "screen/windowstack.h"
#include "screenpartsupport.h"

#include <QAbstractButton>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {

// A program's parts as the screen handler puts them together.
struct Program {
    std::shared_ptr<Nwt::ClientEnvironment> environment = std::make_shared<Nwt::ClientEnvironment>();
    WindowStack windows { environment };
    ReplyPath replies { windows, [] { return nullptr; }, [] { return 7; } };
    Messages messages { windows, replies, environment };
    QSignalSpy out { &replies, &ReplyPath::replyReady };

    Program() { windows.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "7"); }
    ~Program()
    {
        messages.closeMessageWindows();
        windows.closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    FglForm* showWindow()
    {
        windows.createWindow("w_kunden", QString(), 1, 1, 20, 80, "f_kunden", "7");
        windows.handleXMLForm("f_kunden", formXml("customer.xml"), false);
        windows.displayForm("f_kunden");
        return windows.currentForm();
    }
};

} // namespace

class TestMessages : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void errorsBeforeAndAfterTheFirstWindow()
    {
        Program program;
        program.messages.displayError("Kunde gesperrt");
        program.messages.displayError("Kunde unbekannt");
        QPointer<Dialog> dialog = program.messages.errorDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->messageText(), QString("Kunde unbekannt"));
        program.messages.displayError(QString());
        QCOMPARE(dialog->messageText(), QString("Kunde unbekannt"));
        FglForm* form = program.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        program.messages.displayError("Betrag fehlt");
        QCOMPARE(form->statusBar()->messageLabel()->text().trimmed(), QString("Betrag fehlt"));
        QCOMPARE(dialog->messageText(), QString("Kunde unbekannt"));
        program.messages.displayMessage("Gespeichert");
        QCOMPARE(form->statusBar()->messageLabel()->text().trimmed(), QString("Gespeichert"));
        // The user reads the dialog and closes it; it goes, and the next error opens a new one.
        dialog->close();
        QTRY_VERIFY(!dialog);
        QVERIFY(!program.messages.errorDialog());
    }

    // The runtime waits for the answer alone: it leaves at once, whatever else waits.
    void messageBoxAnswerLeavesAtOnce()
    {
        Program program;
        program.showWindow();
        program.windows.setServerWaiting(false); // busy: other replies are held
        program.replies.sendDirect("<held/>");
        program.messages.showMessageBox("Frage", "Kunde löschen?", "Question", "Yes,No", "no", 1);
        QMessageBox* box = program.messages.messageBox();
        QVERIFY(box);
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(QMessageBox::Yes)->click();
        QTRY_COMPARE(program.out.size(), 1);
        QDomDocument answer;
        QVERIFY(answer.setContent(texts(program.out).first()));
        QCOMPARE(answer.documentElement().tagName(), QString("TRIGGERED"));
        QCOMPARE(answer.documentElement().attribute("ID"), QString("YES"));
        QCOMPARE(answer.documentElement().attribute("ENVELOPEID"), QString("7"));
        QCOMPARE(program.replies.heldReplyCount(), 1);
    }

    void messageBoxWithoutReplyAnswersNothing()
    {
        Program program;
        program.messages.showMessageBox("Hinweis", "Gespeichert", "Info", "Ok", "Ok", 0);
        QPointer<QMessageBox> box = program.messages.messageBox();
        box->button(QMessageBox::Ok)->click();
        QTRY_VERIFY(!box);
        QVERIFY(program.out.isEmpty());
    }

    // A PROMPT's answer is a reply like the front calls': it waits while the runtime is busy.
    void promptAnswerTakesTheReplyPath()
    {
        Program program;
        program.showWindow();
        program.messages.createPrompt("Titel des Berichts:", 0, 0, QString());
        QPointer<Prompt> prompt = program.messages.prompt();
        QVERIFY(prompt);
        program.windows.setServerWaiting(false);
        Q_EMIT prompt->sendDirect("<TRIGGERED ID=\"ACCEPT\"/>");
        QVERIFY(program.out.isEmpty());
        QVERIFY(program.replies.sendHeldReply());
        QCOMPARE(texts(program.out), QStringList { "<TRIGGERED ID=\"ACCEPT\"/>" });
        // The program ends the statement: the window goes without an answer.
        program.messages.closePrompt();
        QVERIFY(!program.messages.prompt());
        QVERIFY(!prompt || !prompt->isVisible());
        QCOMPARE(program.out.size(), 1);
    }

    void oneProgressWindow()
    {
        Program program;
        program.messages.setProgressText("nichts offen", 10); // nothing to change, nothing breaks
        QCOMPARE(program.messages.isProgressWindowOpen(), 0);
        program.messages.createProgressWindow(1);
        QCOMPARE(program.out.size(), 1);
        QPointer<ProgressWindow> first = program.messages.progressWindow();
        program.messages.createProgressWindow(0);
        QCOMPARE(program.out.size(), 1);
        QVERIFY(program.messages.progressWindow() != first);
        program.messages.setProgressTitle("Export");
        program.messages.setProgressText("Zeile 40", 40);
        ProgressWindow* window = program.messages.progressWindow();
        QVERIFY(window->showsBar());
        QCOMPARE(window->value(), 40);
        program.messages.setProgressText("weiter", 0);
        QVERIFY(!window->showsBar());
        program.messages.setProgressVisible(true);
        QVERIFY(window->isVisible());
        program.messages.closeProgressWindow();
        QCOMPARE(program.messages.isProgressWindowOpen(), 0);
    }

    void waitingForServer()
    {
        Program program;
        FglForm* form = program.showWindow();
        QVERIFY(!program.messages.protocolTimerArmed());
        program.messages.startProtocolTimer();
        QVERIFY(program.messages.protocolTimerArmed());
        program.messages.protocolTimeout();
        QCOMPARE(form->statusBar()->messageWithIconText(), Messages::waitingText());
        // Shown once per wait.
        program.messages.protocolTimeout();
        QCOMPARE(form->statusBar()->messageWithIconText(), Messages::waitingText());
        program.messages.stopProtocolTimer();
        QVERIFY(!program.messages.protocolTimerArmed());
        QCOMPARE(form->statusBar()->messageWithIconText(), QString());
        // A timeout after the stop shows nothing.
        program.messages.protocolTimeout();
        QCOMPARE(form->statusBar()->messageWithIconText(), QString());
    }

    // The program is gone: nobody reads a message box's answer any more.
    void endOfTheProgram()
    {
        Program program;
        program.messages.showMessageBox("Frage", "Weiter?", "Question", "Yes,No", "yes", 1);
        program.messages.createProgressWindow(0);
        QPointer<QMessageBox> box = program.messages.messageBox();
        QPointer<ProgressWindow> progress = program.messages.progressWindow();
        program.messages.closeMessageWindows();
        QTRY_VERIFY(!box || !box->isVisible());
        QVERIFY(!program.messages.progressWindow());
        QTRY_VERIFY(!progress);
        QVERIFY(program.out.isEmpty());
    }
};

QTEST_MAIN(TestMessages)
#include "test_messages.moc"
