// The demo as a user walks through it, through the real nwt on a real X server: Orders (an INPUT
// ARRAY), Query (a CONSTRUCT) and Browse (a DISPLAY ARRAY in a window of its own), each ended by
// accept and by Escape, and after each ending the customer MENU must still answer every one of its
// commands, each started and left again. The demo runtime prints the traffic (--verbose); the test
// reads the replies it received. With NWT_E2E_SCREENSHOTS set to a folder, the screen is saved
// there after each step.
#include "e2esupport.h"

#include <QtTest>

namespace {

// Steps as "key=ID": the key typed and the ID of the reply the program must receive for it (the
// demo's menu commands are Query 1, Add 2, Browse 3, Orders 4, Report 5, Note 7, Letter 8, View 9,
// Chart 10, Dashboard 11, Help 12; a front call's result comes back as -123). A step may name the
// window it types into, "title pattern|key=ID"; without one the key goes to the customer window.
// A step without a key waits for the program's next front call to be answered ("=-123"): the
// program goes on with its work, and the user waits until it is back in its menu. "?=-123" waits
// for one more that may not come (the browser is created only once).
const QStringList kOrders { "o=4" }, kQuery { "q=1" }, kBrowse { "b=3" };

// After the statement: every command of the menu, each started and left again. The windows of
// View, Chart and Dashboard stay open beside the customer window, as a user would leave them.
QStringList everyCommand()
{
    return {
        "q=1", "Escape=INTERRUPT", // Query
        "a=2", "Escape=INTERRUPT", // Add
        "b=3", "Escape=INTERRUPT", // Browse
        "o=4", "Escape=INTERRUPT", // Orders
        "F7=5", "Escape=INTERRUPT", // Report: its PROMPT for the title, cancelled
        "F8=7", "^QUENDA - Text Editor|F12=-123", // Note: the text editor, closed unchanged
        "ctrl+l=8", "NWT HTML Editor|F12=-123", // Letter: the HTML editor, closed unchanged
        // View: the customer sheet in the browser, created the first time, then shown
        "F11=9", "=-123", "?=-123",
        "F10=10", "=-123", // Chart
        "ctrl+d=11", "=-123", // Dashboard: its tiles asked for
        "F1=12", // Help
    };
}

} // namespace

class TestE2eDemo : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    QProcess m_demo;
    QString m_window;
    QByteArray m_traffic;
    QString m_seen; // the end of the traffic, shown when a step fails

    // The next reply the program received after what was read so far, or empty after the wait.
    QString nextReplyId(int timeoutMs = 20000)
    {
        static const QRegularExpression reply(QStringLiteral("<TRIGGERED ID=\"([^\"]*)\""));
        QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            const QByteArray more = m_demo.readAllStandardError();
            m_traffic += more;
            m_seen = (m_seen + QString::fromUtf8(more)).right(6000);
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
    // client and the program have come to rest, so the client has shown it before the user types
    // on; false when they did not.
    bool waitForTheProgram()
    {
        QDeadlineTimer deadline(20000);
        while (!m_traffic.contains("<< ") && !deadline.hasExpired()) {
            m_demo.waitForReadyRead(200);
            m_traffic += m_demo.readAllStandardError();
        }
        return settle();
    }

    // nwt and the program have carried out all they had (the program's traffic is read meanwhile,
    // so that it never waits on a full pipe).
    bool settle() { return E2e::settle({ m_nwt.processId(), m_demo.processId() }); }

    // Types the key into the window whose title matches, else into the window of the running
    // statement (the customer window, Browse's list, Report's PROMPT); false when the named window
    // did not appear or the client did not come to rest once it had the keyboard.
    bool type(const QString& windowPattern, const QString& key)
    {
        QString target;
        if (!windowPattern.isEmpty()) {
            target = E2e::waitForWindowMatching(m_nwt.processId(), windowPattern);
            if (target.isEmpty())
                return false;
        } else {
            // Without a window manager nothing gives the focus back when a window closes, and the
            // windows of View, Chart and Dashboard keep it: the user clicks into the customer window.
            // (A PROMPT's window has no title: it is known by its process.)
            const QString focused = E2e::runTool("xdotool", { "getwindowfocus" });
            if (E2e::runTool("xdotool", { "getwindowpid", focused }) != QString::number(m_nwt.processId())
                || E2e::windowsMatching(m_nwt.processId(), kOwnWindows).contains(focused))
                target = m_window;
        }
        if (!target.isEmpty()) {
            E2e::runTool("xdotool", { "windowfocus", "--sync", target });
            if (!settle())
                return false;
        }
        E2e::runTool("xdotool", { "key", key });
        return true;
    }

    // The windows that run no statement: the browser (titled by its page, the customer sheet), the
    // editors, the charts and the dashboard.
    inline static const QString kOwnWindows = QStringLiteral("^(QUENDA.*|Customer [0-9]+|.*NWT HTML Editor.*|Dashboard)$");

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
        QVERIFY(settle());
        E2e::runTool("xdotool", { "windowfocus", "--sync", m_window });
        QVERIFY(settle());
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
        QTest::newRow("Orders accepted by F12") << (kOrders + QStringList { "F12=ACCEPT" } + everyCommand());
        QTest::newRow("Orders left by Escape") << (kOrders + QStringList { "Escape=INTERRUPT" } + everyCommand());
        QTest::newRow("Query accepted by F12") << (kQuery + QStringList { "F12=ACCEPT" } + everyCommand());
        QTest::newRow("Query left by Escape") << (kQuery + QStringList { "Escape=INTERRUPT" } + everyCommand());
        QTest::newRow("Browse taken by F12") << (kBrowse + QStringList { "F12=ACCEPT" } + everyCommand());
        QTest::newRow("Browse left by Escape") << (kBrowse + QStringList { "Escape=INTERRUPT" } + everyCommand());
    }

    void menuAnswersAfterEveryEnding()
    {
        QFETCH(QStringList, steps);
        const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        m_traffic += m_demo.readAllStandardError();
        m_traffic.clear();
        int n = 0;
        for (const QString& step : std::as_const(steps)) {
            const QString window = step.contains('|') ? step.section('|', 0, 0) : QString();
            const bool optional = step.startsWith('?');
            const QString key = optional ? QString() : step.section('|', -1).section('=', 0, 0);
            const QString expected = step.section('=', -1);
            if (!key.isEmpty())
                QVERIFY2(type(window, key), qPrintable(QStringLiteral("%1: no window %2 for %3").arg(row, window, key)));
            // Replies that are no menu command may come between: the statements' own field and
            // row events (the demo's ids from 10 up) and the results of front calls (negative).
            // A menu command other than the expected one fails the step.
            // The one that may not come has come by the time the client and the program are at
            // rest (after the step before).
            QString id;
            bool numeric = false;
            int number = 0;
            do {
                id = nextReplyId(optional ? 500 : 20000);
                number = id.toInt(&numeric);
            } while (!id.isEmpty() && id != expected && (!numeric || number < 0 || number >= 10));
            if (optional && id.isEmpty())
                continue;
            if (id != expected)
                qWarning().noquote() << "The traffic before the failed step:\n" << m_seen;
            QVERIFY2(id == expected, qPrintable(QStringLiteral("%1 after %2: expected %3, got %4")
                                                    .arg(row, key, expected, id.isEmpty() ? "nothing" : id)));
            QVERIFY2(waitForTheProgram(),
                qPrintable(QStringLiteral("%1 after %2: the client did not come to rest").arg(row, key)));
            E2e::screenshot(QStringLiteral("demo-%1-%2").arg(row).arg(++n));
        }
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eDemo)
#include "test_e2e_demo.moc"
