// Whether processes have come to rest, as a script's "settle" and the end-to-end tests ask it
// before the user's next key: real processes that sleep, compute or wake often.
#include "processrest.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QThread>

namespace {

// A process that waits for the time given to it, one that never stops computing, one that wakes
// every 20 ms (a client whose animation runs), one that has ended.
const QString kSleeps = QStringLiteral("exec sleep 60");
const QString kComputes = QStringLiteral("while :; do :; done");
const QString kTicks = QStringLiteral("while :; do sleep 0.02; done");

} // namespace

class TestDemoRuntimeProcessRest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comesToRest_data()
    {
        QTest::addColumn<QString>("process"); // shell commands; empty: a process that has ended
        QTest::addColumn<QString>("server"); // the server it may wait for; empty: none
        QTest::addColumn<bool>("rests");
        QTest::addColumn<QString>("error");
        QTest::newRow("sleeping") << kSleeps << QString() << true << QString();
        QTest::newRow("computing") << kComputes << QString() << false << "did not come to rest within 1000 ms";
        QTest::newRow("waking every 20 ms") << kTicks << QString() << false << "did not come to rest";
        QTest::newRow("ended") << QString() << QString() << false << "none of the processes can be watched";
        // A server wakes on timers of its own: it is at work only while it runs.
        QTest::newRow("beside a server that ticks") << kSleeps << kTicks << true << QString();
        QTest::newRow("beside a server that computes") << kSleeps << kComputes << false << "did not come to rest";
    }

    void comesToRest()
    {
        QFETCH(QString, process);
        QFETCH(QString, server);
        QFETCH(bool, rests);
        QFETCH(QString, error);
        QProcess watched;
        QProcess other;
        qint64 pid = 0;
        if (process.isEmpty()) {
            watched.start(QStringLiteral("true"), {});
            QVERIFY(watched.waitForStarted());
            pid = watched.processId();
            QVERIFY(watched.waitForFinished());
        } else {
            watched.start(QStringLiteral("sh"), { QStringLiteral("-c"), process });
            QVERIFY(watched.waitForStarted());
            pid = watched.processId();
        }
        if (!server.isEmpty()) {
            other.start(QStringLiteral("sh"), { QStringLiteral("-c"), server });
            QVERIFY(other.waitForStarted());
        }

        ProcessRest rest({ pid }, { other.processId() });
        QElapsedTimer clock;
        clock.start();
        const bool rested = rest.wait(1000, [](int ms) { QThread::msleep(ms); });
        const qint64 took = clock.elapsed();
        for (QProcess* p : { &watched, &other }) {
            p->kill();
            p->waitForFinished();
        }
        QVERIFY2(rested == rests, qPrintable(rest.errorString()));
        QVERIFY2(rest.errorString().contains(error), qPrintable(rest.errorString()));
        if (rests)
            QVERIFY2(took >= ProcessRest::kQuietMs, qPrintable(QString::number(took)));
        // What was at work is named.
        if (!rests && pid > 0 && !process.isEmpty() && error.startsWith("did"))
            QVERIFY2(rest.errorString().contains("at work: "), qPrintable(rest.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestDemoRuntimeProcessRest)
#include "test_demoruntime_processrest.moc"
