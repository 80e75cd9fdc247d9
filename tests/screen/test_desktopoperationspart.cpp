// DesktopOperations on its own, with a real reply path over a stand-in wait flag and a recording
// of what it tells the user: the file chooser's answer is never held and carries the program's
// id, documents land only where the user chose, a failed start or an empty number is told to the
// user (from the protocol thread through the part's own), and the front calls always get their
// answer. The operations as the user meets them are test_desktopoperations.
#include "common/settings.h"
#include "screen/desktopoperations.h"
#include "screen/replypath.h"
#include "screenpartsupport.h"

#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QtTest>

class TestDesktopOperationsPart : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    WaitFlag m_wait;
    RecordingNotices m_notices;

    struct Part {
        ReplyPath replies;
        DesktopOperations desktop;
        Part(WaitFlag& wait, RecordingNotices& notices, QWidget* parent = nullptr)
            : replies(
                wait, [] { return nullptr; }, [] { return 41; })
            , desktop(replies, notices, [parent] { return parent; })
        {
        }
    };

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("NWT_SETTINGS_DIR", m_dir.filePath("settings").toUtf8());
    }
    void init()
    {
        m_wait = WaitFlag();
        m_notices = RecordingNotices();
    }

    // A chooser asked for something it does not know answers at once with an empty path.
    void chooserAnswersEvenWhileBusy()
    {
        Part part(m_wait, m_notices);
        m_wait.waiting = false; // the runtime is busy: other replies would wait
        QSignalSpy out(&part.replies, &ReplyPath::replyReady);
        part.desktop.fileBrowser("choose", "/tmp", "Texte", "*.txt", QString());
        QCOMPARE(texts(out),
            QStringList {
                "<TRIGGERED ID=\"RETURN\" ENVELOPEID=\"41\">\n <SVS>\n  <SV></SV>\n </SVS>\n</TRIGGERED>\n" });
        QCOMPARE(part.replies.heldReplyCount(), 0);
        m_wait.waiting = true;
        part.desktop.fileBrowser("choose", QString(), QString(), QString(), QString());
        // The answer ends the wait it was given in.
        QVERIFY(!m_wait.serverWaiting());
    }

    void frontCallsAlwaysAnswer_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("reply");
        QTest::newRow("unknown file browser function") << "filebrowser"
                                                       << "<TRIGGERED ID=\"-123\"><SVS><SV>-1</SV></SVS></TRIGGERED>";
        QTest::newRow("sound not there") << "playsound"
                                         << "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>";
    }
    void frontCallsAlwaysAnswer()
    {
        QFETCH(QString, call);
        QFETCH(QString, reply);
        Part part(m_wait, m_notices);
        QSignalSpy out(&part.replies, &ReplyPath::replyReady);
        if (call == "filebrowser")
            part.desktop.getFileBrowser("openeverything", "x.txt");
        else
            part.desktop.playSound("../../etc/nichts.wav");
        QCOMPARE(texts(out), QStringList { reply });
    }

    void documentTargets_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("destination");
        QTest::addColumn<QString>("target");
        const QString folder = QDir::cleanPath(QDir::tempPath() + "/Briefe");
        QTest::newRow("plain name") << QString() << "rechnung.odt"
                                    << "rechnung.odt";
        QTest::newRow("server path keeps its name") << QString() << "/srv/app/rechnung.odt"
                                                    << "rechnung.odt";
        QTest::newRow("windows path keeps its name") << QString() << "C:\\Daten\\rechnung.odt"
                                                     << "rechnung.odt";
        QTest::newRow("chosen path is kept")
            << folder + "/rechnung.odt" << folder + "/rechnung.odt" << folder + "/rechnung.odt";
        QTest::newRow("chosen path, written untidily")
            << folder + "/rechnung.odt" << folder + "/./x/../rechnung.odt" << folder + "/rechnung.odt";
        QTest::newRow("another file of the chosen folder") << folder + "/rechnung.odt" << folder + "/mahnung.odt"
                                                           << "mahnung.odt";
        QTest::newRow("no name") << QString() << "/srv/app/"
                                 << "";
    }
    void documentTargets()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, destination);
        QFETCH(QString, target);
        Part part(m_wait, m_notices);
        part.desktop.rememberChosenPath(chosen);
        QCOMPARE(part.desktop.documentTarget(destination), target);
        QCOMPARE(part.desktop.wasChosen(destination), !chosen.isEmpty() && target == chosen);
    }

    // From the connection's worker: the user hears of it through the part's own thread (a name
    // without a file: nothing can start it).
    void failedStartIsToldOnThePartsThread()
    {
        Part part(m_wait, m_notices);
        int result = -1;
        std::unique_ptr<QThread> worker(
            QThread::create([&] { result = part.desktop.openFileWithProgram(1, "/srv/app/"); }));
        worker->start();
        QVERIFY(worker->wait(10000));
        QCOMPARE(result, 0);
        QTRY_COMPARE(m_notices.calls,
            QStringList { "showMessageBox(ERROR|Can not found a default Program for this file.|Critical|Ok|Ok|0)" });
        QCOMPARE(m_notices.threads, QList<QThread*> { QThread::currentThread() });
    }

    void emptyNumberIsAnError()
    {
        Part part(m_wait, m_notices);
        part.desktop.dial(QString());
        QCOMPARE(m_notices.calls, QStringList { "displayError(Phone number is empty.)" });
    }

    void storedOfficeChoiceOpensNoWindow()
    {
        Nwt::removeLocalSetting(QString(), "officeStdProg");
        Part part(m_wait, m_notices);
        QCOMPARE(part.desktop.saveOfficeInstallation(), 0); // no window, no choice
        part.desktop.createStdProgWindow();
        QVERIFY(part.desktop.officeSelectionOpen());
        QWidget* window = part.desktop.officeSelectionWindow();
        // Apply with a choice stores it; the next call opens nothing.
        window->findChild<QComboBox*>()->setCurrentIndex(2);
        QCOMPARE(part.desktop.saveOfficeInstallation(), 2);
        window->close();
        Part second(m_wait, m_notices);
        second.desktop.createStdProgWindow();
        QVERIFY(!second.desktop.officeSelectionWindow());
        QCOMPARE(second.desktop.officeChoice(), 2);
    }

    // The selection window outlives no program: its Apply would store for a program that is gone.
    void officeSelectionGoesWithTheProgram()
    {
        Nwt::removeLocalSetting(QString(), "officeStdProg");
        auto part = std::make_unique<Part>(m_wait, m_notices);
        part->desktop.createStdProgWindow();
        QPointer<QWidget> window = part->desktop.officeSelectionWindow();
        QVERIFY(window && window->isVisible());
        window->findChild<QComboBox*>()->setCurrentIndex(1);
        part.reset();
        QVERIFY(!window || !window->isVisible());
        if (window) {
            for (QPushButton* button : window->findChildren<QPushButton*>())
                button->click();
        }
        QVERIFY(!Nwt::storedSetting(Nwt::Settings::officeStdProg).has_value());
    }
};

QTEST_MAIN(TestDesktopOperationsPart)
#include "test_desktopoperationspart.moc"
