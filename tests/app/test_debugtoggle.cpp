// "&Toggle Debug" of the options menu shows and hides the protocol traffic window of the running
// client; closing that window by itself takes the tick away (debugCheck). The login window's
// progress texts reach the main window's status bar.
#include "app/loginform.h"
#include "app/mainframe.h"
#include "app/optionsmenu.h"
#include "common/settings.h"
#include "windows/debugwindow.h"

#include <QAction>
#include <QLineEdit>
#include <QStatusBar>
#include <QTcpServer>
#include <QtTest>

class TestDebugToggle : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

    static quint16 freePort()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        return server.serverPort();
    }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
        DebugWindow::registerWithClientTcp();
    }

    void toggleShowsAndHidesTheTrafficWindow()
    {
        MainFrame frame({ "nwt", "-squish" });
        frame.setExitFunction([](int) {});
        QVERIFY(frame.listenToPort(freePort()));
        frame.show();
        QAction* toggle = frame.loginForm()->optionsMenu()->action("toggleDebug");
        QVERIFY(!toggle->isChecked());
        // Without the window the connections make no traffic lines at all.
        QVERIFY(!frame.debugTextWanted());

        toggle->trigger();
        QVERIFY(toggle->isChecked());
        auto* window = qobject_cast<DebugWindow*>(frame.listener()->debugWindow());
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        QVERIFY(frame.debugTextWanted());
        // What the programs exchange now shows there.
        frame.debugText("<< <ENVELOPE>");
        QTRY_VERIFY(window->logText().contains("<< <ENVELOPE>"));

        toggle->trigger();
        QVERIFY(!window->isVisible());
        QVERIFY(!toggle->isChecked());
        QVERIFY(!frame.debugTextWanted());

        // Shown again, then closed with its own close button: the entry follows.
        toggle->trigger();
        QTRY_VERIFY(window->isVisible());
        QVERIFY(frame.debugTextWanted());
        window->close();
        QVERIFY(!toggle->isChecked());
        QTRY_VERIFY(!frame.debugTextWanted());
        // The next press shows it again rather than hiding a hidden window.
        toggle->trigger();
        QTRY_VERIFY(window->isVisible());
        QVERIFY(frame.debugTextWanted());
    }

    void withoutListenerTheEntryStaysUnticked()
    {
        MainFrame frame({ "nwt" });
        QAction* toggle = frame.loginForm()->optionsMenu()->action("toggleDebug");
        toggle->trigger();
        QVERIFY(!toggle->isChecked());
    }

    void progressTextsInTheStatusBar_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("text");
        QTest::newRow("connected") << 0 << "Verbindung hergestellt!";
        QTest::newRow("authenticated") << 1 << "Authentifizierung erfolgreich!";
        QTest::newRow("environment") << 2 << "Umgebung wurde gesetzt!";
        QTest::newRow("started") << 3 << "Script : \"p_main -x\" wird gestartet!";
        QTest::newRow("no password") << 4 << "Insert a Password!";
    }

    void progressTextsInTheStatusBar()
    {
        QFETCH(int, step);
        QFETCH(QString, text);
        MainFrame frame({ "nwt" });
        LoginForm* login = frame.loginForm();
        switch (step) {
        case 0:
            login->m_c_established();
            break;
        case 1:
            login->m_c_success();
            break;
        case 2:
            login->m_c_envset();
            break;
        case 3:
            login->m_c_executed("p_main -x");
            break;
        case 4:
            login->passwordEdit()->clear();
            login->okPressed();
            break;
        }
        QCOMPARE(frame.statusBar()->currentMessage(), text);
        // For two seconds.
        QTRY_VERIFY_WITH_TIMEOUT(frame.statusBar()->currentMessage().isEmpty(), 4000);
    }
};

QTEST_MAIN(TestDebugToggle)
#include "test_debugtoggle.moc"
