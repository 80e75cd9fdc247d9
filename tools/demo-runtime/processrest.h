#pragma once
// Whether processes have come to rest: for a stretch of time none of their threads ran or waited
// to run. A scripted conversation waits for it ("settle") before it plays the user's next key:
// the client has then carried out everything it was sent, and the X server everything the client
// asked of it, which is what a user waits for before he types on. No fixed pause promises that
// on a loaded machine, and on a quiet one the client gets there in a few milliseconds.
//
// Read from /proc (the threads' run counts and states); where there is none, nothing can be
// watched and the wait fails.
//
//   ProcessRest rest({ clientPid }, { ProcessRest::xServer() });
//   if (!rest.wait(30000, [](int ms) { QThread::msleep(ms); })) ... rest.errorString()
#include <QHash>
#include <QList>
#include <QString>
#include <functional>

class ProcessRest {
public:
    // The processes to watch, and the servers they may wait for; numbers of 0 or less are left
    // out, a process that ends counts as at rest. A server counts as at work only while it runs
    // or waits for a processor: it also wakes on timers of its own with nothing to do for anyone
    // (the X server ticks at the screen's rate after some clients asked for frames), and a
    // client never waits for a server that sleeps.
    explicit ProcessRest(const QList<qint64>& pids, const QList<qint64>& servers = {});

    // How long nothing may have run: longer than the short timers the client runs on its way to
    // waiting for the user (a paint, the replay of keys typed ahead after 50 ms), shorter than
    // the steps in which it looks whether the user has closed a window it waits for (100 ms),
    // and far shorter than a pause a user notices.
    static constexpr int kQuietMs = 75;

    // Waits until for quietMs no thread of the processes ran or was ready to run; false when
    // they did not come to rest within timeoutMs, or when none of them can be watched. pause(ms)
    // passes the time between two looks (a test keeps its event loop turning there).
    bool wait(int timeoutMs, const std::function<void(int)>& pause, int quietMs = kQuietMs);
    QString errorString() const { return m_error; }

    // The X server the test wrapper started (tests/run-with-xvfb.sh names it in
    // NWT_TEST_XSERVER_PID), or 0.
    static qint64 xServer();

private:
    struct Look {
        QHash<QString, QByteArray> runs; // per "pid/tid": what its scheduling counters read
        QStringList busy; // "pid/tid (name)" of the threads that run or wait for a processor
        int watched = 0; // processes that could be read
    };
    Look look() const;
    // The threads that ran between two looks or run now, for the report of a wait that failed.
    static QStringList atWork(const Look& before, const Look& now);

    QList<qint64> m_pids;
    QList<qint64> m_servers;
    QString m_error;
};
