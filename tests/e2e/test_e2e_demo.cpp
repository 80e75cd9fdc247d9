// The demo as a user walks through it, through the real nwt on a real X server: Orders (an INPUT
// ARRAY), Query (a CONSTRUCT) and Browse (a DISPLAY ARRAY in a window of its own), each ended by
// accept and by Escape, and after each ending the customer MENU must still answer every command
// the row tries. The demo runtime prints the traffic (--verbose); the test reads the replies it
// received. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved there after each step.
#include "e2esupport.h"

#include <QtTest>

namespace {

// Steps as "key=ID": the key typed into the customer window and the ID of the reply the program
// must receive for it (the demo's menu commands are Query 1, Add 2, Browse 3, Orders 4).
const QStringList kOrders { "o=4" }, kQuery { "q=1" }, kBrowse { "b=3" };
// After the statement: more commands of the menu, each started and left again.
const QStringList kQueryAgain { "q=1", "Escape=INTERRUPT" }, kAddAgain { "a=2", "Escape=INTERRUPT" },
    kOrdersAgain { "o=4", "Escape=INTERRUPT" }, kBrowseAgain { "b=3", "Escape=INTERRUPT" };

} // namespace

class TestE2eDemo : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    QProcess m_demo;
    QString m_window;
    QByteArray m_traffic;

    // The next reply the program received after what was read so far, or empty after the wait.
    QString nextReplyId(int timeoutMs = 20000)
    {
        static const QRegularExpression reply(QStringLiteral("<TRIGGERED ID=\"([^\"]*)\""));
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            m_traffic += m_demo.readAllStandardError();
            const QRegularExpressionMatch m = reply.match(QString::fromUtf8(m_traffic));
            if (m.hasMatch()) {
                m_traffic.remove(0, m.capturedEnd());
                return m.captured(1);
            }
            if (deadline.hasExpired())
                return QString();
            m_demo.waitForReadyRead(200);
        }
    }

    // After a reply: the program's answer has been sent (its next statement and wait) and the
    // traffic has been quiet a while, so the client has shown it before the user types on.
    void waitForTheProgram()
    {
        QDeadlineTimer deadline(20000);
        while (!m_traffic.contains("<< ") && !deadline.hasExpired()) {
            m_demo.waitForReadyRead(200);
            m_traffic += m_demo.readAllStandardError();
        }
        while (!deadline.hasExpired() && m_demo.waitForReadyRead(700))
            m_traffic += m_demo.readAllStandardError();
        QTest::qWait(300);
    }

    void type(const QString& key)
    {
        // Without a window manager nothing gives the focus back when a window closes: the user
        // clicks into the customer window then.
        const QString focused = E2e::runTool("xdotool", { "getwindowfocus" });
        if (!E2e::windowsMatching(m_nwt.processId(), QStringLiteral(".")).contains(focused)) {
            E2e::runTool("xdotool", { "windowfocus", "--sync", m_window });
            QTest::qWait(300);
        }
        E2e::runTool("xdotool", { "key", key });
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        const quint16 port = m_home.startOnXServer(m_nwt);
        QVERIFY2(port > 0, "nwt did not start");
        m_demo.start(E2e::demoRuntimeProgram(),
            { "--port", QString::number(port), "--retry", "20", "--customers", "200", "--pace", "0", "--verbose" });
        QVERIFY(m_demo.waitForStarted(10000));
        m_window = E2e::waitForWindowMatching(m_nwt.processId(), QStringLiteral("^NWT Demo$"), 30000);
        QVERIFY2(!m_window.isEmpty(), "the customer window did not appear");
        QTest::qWait(1500);
        E2e::runTool("xdotool", { "windowfocus", "--sync", m_window });
        QTest::qWait(300);
    }

    void cleanupTestCase()
    {
        m_demo.kill();
        m_demo.waitForFinished(5000);
        E2e::stopNwt(m_nwt);
    }

    void menuAnswersAfterEveryEnding_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("Orders accepted by F12") << (kOrders + QStringList { "F12=ACCEPT" } + kQueryAgain + kAddAgain);
        QTest::newRow("Orders left by Escape") << (kOrders + QStringList { "Escape=INTERRUPT" } + kBrowseAgain + kAddAgain);
        QTest::newRow("Query accepted by F12") << (kQuery + QStringList { "F12=ACCEPT" } + kOrdersAgain + kBrowseAgain);
        QTest::newRow("Query left by Escape") << (kQuery + QStringList { "Escape=INTERRUPT" } + kAddAgain + kBrowseAgain);
        QTest::newRow("Browse taken by F12") << (kBrowse + QStringList { "F12=ACCEPT" } + kOrdersAgain + kQueryAgain);
        QTest::newRow("Browse left by Escape") << (kBrowse + QStringList { "Escape=INTERRUPT" } + kQueryAgain + kAddAgain);
    }

    void menuAnswersAfterEveryEnding()
    {
        QFETCH(QStringList, steps);
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        m_traffic += m_demo.readAllStandardError();
        m_traffic.clear();
        int n = 0;
        for (const QString& step : std::as_const(steps)) {
            const QString key = step.section('=', 0, 0);
            const QString expected = step.section('=', 1);
            type(key);
            // The statements' own events (field and row events, the demo's ids from 10 up) may come
            // between; the walkthrough types no menu command with such an id.
            QString id;
            do {
                id = nextReplyId();
            } while (!id.isEmpty() && id != expected && id.toInt() >= 10);
            QVERIFY2(id == expected, qPrintable(QStringLiteral("%1 after %2: expected %3, got %4")
                                                    .arg(row, key, expected, id.isEmpty() ? "nothing" : id)));
            waitForTheProgram();
            E2e::screenshot(QStringLiteral("demo-%1-%2").arg(row).arg(++n));
        }
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eDemo)
#include "test_e2e_demo.moc"
