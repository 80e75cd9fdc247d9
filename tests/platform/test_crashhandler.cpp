// A child process that crashes on purpose must leave "MiniDump.dmp" in its current folder, naming
// the signal, and must still end as a crash.
#include "platform/crashhandler.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

volatile int* g_nowhere = nullptr;

int recurse(int depth);
// called through a volatile pointer so the compiler can neither see nor remove the recursion
int (*volatile g_recurse)(int) = recurse;
int recurse(int depth)
{
    volatile char pad[4096];
    pad[0] = char(depth);
    return g_recurse(depth + 1) + pad[0];
}

[[noreturn]] void crashWith(const char* how)
{
    Nwt::installCrashHandler();
    if (strcmp(how, "segv") == 0)
        *g_nowhere = 1;
    else if (strcmp(how, "abort") == 0)
        abort();
    else if (strcmp(how, "fpe") == 0)
        raise(SIGFPE);
    else if (strcmp(how, "overflow") == 0) {
        // unbounded recursion: the handler has to run on its own stack
        g_recurse(0);
    }
    _exit(3);
}

} // namespace

class TestCrashHandler : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writesReportNamingTheSignal_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("signalName");
        QTest::newRow("null pointer write") << "segv" << "SIGSEGV";
        QTest::newRow("abort") << "abort" << "SIGABRT";
        QTest::newRow("arithmetic") << "fpe" << "SIGFPE";
        QTest::newRow("stack overflow") << "overflow" << "SIGSEGV";
    }
    void writesReportNamingTheSignal()
    {
        QFETCH(QString, how);
        QFETCH(QString, signalName);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // a stale report from an earlier crash is replaced, not appended to
        QFile stale(dir.filePath("MiniDump.dmp"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old report that must disappear\n");
        stale.close();

        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--crash"), how });
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        QFile report(dir.filePath("MiniDump.dmp"));
        QVERIFY(report.open(QIODevice::ReadOnly));
        const QString text = QString::fromLatin1(report.readAll());
        QVERIFY2(text.startsWith("NWT crash report\nSignal: "), qPrintable(text));
        QVERIFY2(text.contains(signalName), qPrintable(text));
        QVERIFY2(text.contains("Backtrace:\n"), qPrintable(text));
        QVERIFY(!text.contains("old report"));
        // the backtrace names at least one frame of the crashing program
        QVERIFY2(text.count('\n') > 4, qPrintable(text));
    }

    void noReportWhenTheFolderIsNotWritable()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // "MiniDump.dmp" is a folder here, so the report file cannot be created
        QVERIFY(QDir(dir.path()).mkdir("MiniDump.dmp"));
        QProcess child;
        child.setWorkingDirectory(dir.path());
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--crash"), QStringLiteral("segv") });
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo(dir.filePath("MiniDump.dmp")).isDir());
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && strcmp(argv[1], "--crash") == 0)
        crashWith(argv[2]);
    QCoreApplication app(argc, argv);
    TestCrashHandler test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_crashhandler.moc"
