#include "platform/detachedprocess.h"

#include <QProcess>

#ifdef Q_OS_WIN
#include <QTemporaryFile>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace Nwt {

bool startDetachedWithInput(const QString& program, const QStringList& arguments, const QString& workingFolder,
    const QByteArray& input, qint64* pid)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
#ifdef Q_OS_WIN
    // Windows has no path to an anonymous pipe; the program starts without input there.
    Q_UNUSED(input);
    return process.startDetached(pid);
#else
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    // The pipe holds at least 4 KiB, far more than a few lines, so this write never blocks.
    bool written = input.size() <= 4096;
    for (qsizetype done = 0; written && done < input.size();) {
        const ssize_t n = ::write(fds[1], input.constData() + done, size_t(input.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        written = n > 0;
        done += n > 0 ? n : 0;
    }
    ::close(fds[1]);
    if (!written) {
        ::close(fds[0]);
        return false;
    }
    // Opening the read end through its path hands the child its own descriptor of the pipe.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(fds[0]));
    const bool started = process.startDetached(pid);
    ::close(fds[0]);
    return started;
#endif
}

} // namespace Nwt
