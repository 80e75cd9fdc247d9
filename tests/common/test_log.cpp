/*
 * Checks the log's line format and channels, the Qt message handler, the trace switch and the
 * choice of the log folder. Messages are observed in two ways: a collector takes them from Qt in
 * memory with their category, or the real handler writes them to a log file in a temporary folder
 * named by NWT_LOG_DIR. Handler, filter rules and trace switch are global to the process, so each
 * test that changes them has to put them back. The folder tests steer the result through
 * XDG_STATE_HOME, the package marker and the folder's permissions.
 */
#include "common/fileutils.h"
#include "common/installation.h"
#include "common/log.h"
#include "common/trace.h"

#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace Nwt;

namespace {

struct Message {
    QtMsgType type;
    QString category;
    QString text;
};
// Qt takes a plain function as message handler, with no room for an object, so collect() needs a
// global list to write to.
QList<Message> g_messages;

void collect(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    g_messages.append({ type, QString::fromLatin1(context.category), text });
}

// Collects what is logged while it lives, and leaves the logging rules as it found them.
struct MessageCollector {
    // The handler that was active before, put back by the destructor even when a failed check
    // leaves the test early.
    QtMessageHandler previous;
    MessageCollector()
    {
        g_messages.clear();
        previous = qInstallMessageHandler(collect);
    }
    // An empty rule string drops the rules set by a test or by silenceDebugOutput(), which would
    // otherwise hide debug lines in later tests.
    ~MessageCollector()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
        setTraceEnabled(false);
    }
    QStringList texts(const QString& category) const
    {
        QStringList result;
        for (const Message& m : std::as_const(g_messages))
            if (m.category == category)
                result << m.text;
        return result;
    }
};

} // namespace

class TestLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineFormat()
    {
        // The seconds are dropped, not rounded: 14:07:31 is logged as 14:07.
        const QDateTime when(QDate(2025, 3, 3), QTime(14, 7, 31));
        QCOMPARE(formatLogLine(when, QStringLiteral("hello")), QStringLiteral("[14:07 - 03.03.2025] hello\n"));
    }

    void channels()
    {
        QTemporaryDir dir;
        qputenv("NWT_LOG_DIR", dir.path().toUtf8());
        logMessage(QStringLiteral("NWT"), QStringLiteral("first"));
        logMessage(QStringLiteral("NWT"), QStringLiteral("second"));
        logMessage(QStringLiteral("CALLTREE"), QStringLiteral("tree"));
        logMessage(QStringLiteral("OTHER"), QStringLiteral("nothing"));
        QFile log(dir.filePath(QStringLiteral("logs/NWT.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Each line ends with a newline, so two messages split into three parts, the last one
        // empty.
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("] first"));
        QVERIFY(lines[1].endsWith("] second"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("logs/calltree.log"))));
        // Only NWT.log and calltree.log exist: the channel "OTHER" has no file, and its message
        // creates none.
        QCOMPARE(QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files).size(), 2);
    }

    void messageHandlerWritesTheLogWhenLoggingIsOn()
    {
        QTemporaryDir dir;
        qputenv("NWT_LOG_DIR", dir.path().toUtf8());
        installMessageHandler();
        // Logged while the handler is installed but not yet marked ready, so it must not reach the
        // file.
        qWarning("before the main frame");
        setMessageHandlerReady(true);
        setMessageLogging(true);
        qWarning("disk full");
        qDebug("details");
        qInfo("ignored");
        // Undone in reverse before the file is read; the null handler gives Qt its default one
        // back, so later tests don't write into this folder.
        setMessageLogging(false);
        setMessageHandlerReady(false);
        qInstallMessageHandler(nullptr);
        QFile log(dir.filePath(QStringLiteral("logs/NWT.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(QStringLiteral("] [WARNING] - disk full\n")));
        QVERIFY(text.contains(QStringLiteral("] [Debug] - details\n")));
        QVERIFY(!text.contains(QStringLiteral("before the main frame")));
        QVERIFY(!text.contains(QStringLiteral("ignored")));
    }

    // A library's messages carry its category; the line in the log stays as it always was.
    void libraryMessagesCarryTheirCategory()
    {
        {
            // The inner block ends the collector's life before installMessageHandler() is called.
            // Otherwise its destructor would replace the real handler in the middle of the test.
            MessageCollector messages;
            validWindowPosition(-5, 10, QSize(100, 100));
            QCOMPARE(messages.texts(QStringLiteral("nwt.common")), QStringList { QStringLiteral("Invalid PosX:  -5") });
        }
        QTemporaryDir dir;
        qputenv("NWT_LOG_DIR", dir.path().toUtf8());
        installMessageHandler();
        setMessageHandlerReady(true);
        setMessageLogging(true);
        validWindowPosition(10, -7, QSize(100, 100));
        setMessageLogging(false);
        setMessageHandlerReady(false);
        qInstallMessageHandler(nullptr);
        QFile log(dir.filePath(QStringLiteral("logs/NWT.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // The anchors span the whole file, so this also proves that there is exactly one line and
        // that the category "nwt.common" isn't part of it.
        static const QRegularExpression line(
            QStringLiteral("^\\[\\d\\d:\\d\\d - \\d\\d\\.\\d\\d\\.\\d{4}\\] \\[Debug\\] - Invalid PosY:  -7\n$"));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
    }

    void traceFollowsTheSwitch()
    {
        MessageCollector messages;
        setTraceEnabled(false);
        NWT_TRACE(QStringLiteral("off"));
        QVERIFY(g_messages.isEmpty());

        // Rules that turned debug output off before do not hide the traces of "-D".
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
        setTraceEnabled(true);
        NWT_TRACE(QStringLiteral("a, 1"));
        // A trace is made of the function's name and the given text in brackets, and it is logged
        // under the category of the source that traces.
        QCOMPARE(messages.texts(QStringLiteral("nwt.logtest")),
            QStringList { QStringLiteral("TestLog::traceFollowsTheSwitch(a, 1)") });
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages.first().type, QtDebugMsg);
    }

    // A benchmark prints only its numbers: no debug lines, traces included; warnings still show.
    void silencedDebugOutput()
    {
        MessageCollector messages;
        setTraceEnabled(true);
        // Called after tracing was switched on, so it has to win over that switch.
        silenceDebugOutput();
        NWT_TRACE(QStringLiteral("x"));
        validWindowPosition(-5, 10, QSize(100, 100));
        nwtWarning() << "disk full";
        // Three messages were sent: the trace and the position's debug line are dropped, and the
        // warning is left.
        QCOMPARE(g_messages.size(), 1);
        QCOMPARE(g_messages.first().type, QtWarningMsg);
        QCOMPARE(g_messages.first().category, QStringLiteral("nwt.logtest"));
    }

    void logFolderOfAnInstallation_data()
    {
        QTest::addColumn<bool>("packaged");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("besideProgram");
        QTest::newRow("portable, writable folder") << false << true << true;
        // The package's folder is never written, even by root, who could.
        QTest::newRow("package install") << true << true << false;
        QTest::newRow("package install, read-only") << true << false << false;
        QTest::newRow("portable, read-only folder") << false << false << false;
    }
    void logFolderOfAnInstallation()
    {
        QFETCH(bool, packaged);
        QFETCH(bool, writable);
        QFETCH(bool, besideProgram);
        // Root may write whatever the permissions say, so the read-only rows would prove nothing.
        if (!writable && ::geteuid() == 0)
            QSKIP("root writes into a read-only folder");
        QTemporaryDir program;
        QTemporaryDir state;
        if (packaged) {
            QFile marker(program.filePath(QLatin1String(packageMarkerName)));
            QVERIFY(marker.open(QIODevice::WriteOnly));
        }
        if (!writable)
            QVERIFY(QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner));
        qputenv("XDG_STATE_HOME", QFile::encodeName(state.path()));
        const QString folder = logFolderFor(program.path());
        // Write permission comes back before the first comparison, since a failed one leaves the
        // function and the temporary folder could then not be cleaned up. It has to stay after
        // logFolderFor(), which must meet the folder as the row describes it.
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(isPackageInstall(program.path()), packaged);
        // Only a writable folder without the marker keeps its log beside the program; the other
        // rows go to "nwt" below the state folder.
        QCOMPARE(folder, besideProgram ? program.path() : state.path() + QStringLiteral("/nwt"));
    }

    void stateFolderFollowsXdg()
    {
        qputenv("XDG_STATE_HOME", "/srv/state");
        QCOMPARE(userStateFolder(), QStringLiteral("/srv/state/nwt"));
        // A relative value is not a state folder: the default below the home folder.
        qputenv("XDG_STATE_HOME", "state");
        QCOMPARE(userStateFolder(), QDir::homePath() + QStringLiteral("/.local/state/nwt"));
        qunsetenv("XDG_STATE_HOME");
        QCOMPARE(userStateFolder(), QDir::homePath() + QStringLiteral("/.local/state/nwt"));
    }

    void traceNames()
    {
        QCOMPARE(traceFunctionName("void ProtocolHandler::run()"), QStringLiteral("ProtocolHandler::run"));
        // The return type, the parameters and the leading namespace Nwt go, while the class stays.
        QCOMPARE(traceFunctionName("QString* Nwt::Foo::bar(int, const QString&)"), QStringLiteral("Foo::bar"));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "test_log.moc"
