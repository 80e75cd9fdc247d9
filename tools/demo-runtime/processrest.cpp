#include "processrest.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace {

QByteArray readProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What changes whenever the thread runs: its time on the processor and the times it was
// scheduled, else (a kernel without scheduler statistics) its context switches.
QByteArray runCounters(const QString& thread)
{
    const QByteArray stat = readProcFile(thread + QStringLiteral("/schedstat"));
    if (!stat.isEmpty())
        return stat;
    QByteArray switches;
    for (const QByteArray& line : readProcFile(thread + QStringLiteral("/status")).split('\n')) {
        if (line.contains("ctxt_switches"))
            switches += line;
    }
    return switches;
}

// Running or waiting for a processor ("R"), or in the middle of a system call that cannot be
// interrupted ("D"): the state follows the command name, which ends with the last ")".
bool isBusy(const QString& thread)
{
    const QByteArray stat = readProcFile(thread + QStringLiteral("/stat"));
    const qsizetype end = stat.lastIndexOf(')');
    if (end < 0 || end + 2 >= stat.size())
        return false;
    const char state = stat.at(end + 2);
    return state == 'R' || state == 'D';
}

} // namespace

ProcessRest::ProcessRest(const QList<qint64>& pids, const QList<qint64>& servers)
{
    for (const qint64 pid : pids) {
        if (pid > 0)
            m_pids.append(pid);
    }
    for (const qint64 pid : servers) {
        if (pid > 0)
            m_servers.append(pid);
    }
}

qint64 ProcessRest::xServer()
{
    return qEnvironmentVariableIntValue("NWT_TEST_XSERVER_PID");
}

ProcessRest::Look ProcessRest::look() const
{
    Look result;
    for (const qint64 pid : m_pids + m_servers) {
        const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
        const QStringList threads = QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (threads.isEmpty())
            continue;
        if (m_pids.contains(pid))
            ++result.watched;
        for (const QString& tid : threads) {
            const QString thread = tasks + QLatin1Char('/') + tid;
            const QString name = QString::number(pid) + QLatin1Char('/') + tid;
            if (m_pids.contains(pid))
                result.runs.insert(name, runCounters(thread));
            if (isBusy(thread))
                result.busy.append(name);
        }
    }
    return result;
}

QStringList ProcessRest::atWork(const Look& before, const Look& now)
{
    QStringList threads = now.busy;
    for (auto it = now.runs.cbegin(); it != now.runs.cend(); ++it) {
        if (before.runs.value(it.key()) != it.value() && !threads.contains(it.key()))
            threads.append(it.key());
    }
    for (QString& thread : threads) {
        const QString pid = thread.section(QLatin1Char('/'), 0, 0);
        const QString tid = thread.section(QLatin1Char('/'), 1, 1);
        thread += QStringLiteral(" (%1)").arg(
            QString::fromLocal8Bit(readProcFile(QStringLiteral("/proc/%1/task/%2/comm").arg(pid, tid)).trimmed()));
    }
    return threads;
}

bool ProcessRest::wait(int timeoutMs, const std::function<void(int)>& pause, int quietMs)
{
    m_error.clear();
    const QDeadlineTimer deadline(timeoutMs);
    Look last = look();
    if (last.watched == 0) {
        m_error = QStringLiteral("none of the processes can be watched");
        return false;
    }
    QDeadlineTimer quiet(quietMs);
    QStringList lastAtWork;
    for (;;) {
        pause(qBound(1, quietMs / 10, 10));
        Look now = look();
        // A thread that came or went is work too; a process that ended is at rest from then on.
        if (!now.busy.isEmpty() || now.runs != last.runs) {
            quiet.setRemainingTime(quietMs);
            // Past the time the wait ends at the next work it sees, which the report names.
            if (deadline.hasExpired())
                lastAtWork = atWork(last, now);
        } else if (quiet.hasExpired()) {
            return true;
        }
        if (deadline.hasExpired() && !lastAtWork.isEmpty()) {
            m_error = QStringLiteral("the processes did not come to rest within %1 ms; at work: %2")
                          .arg(timeoutMs)
                          .arg(lastAtWork.join(QStringLiteral(", ")));
            return false;
        }
        last = std::move(now);
    }
}
