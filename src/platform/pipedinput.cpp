/*
 * Checks what standard input is before reading, so a start from a terminal returns at once instead
 * of waiting for typing.
 */
#include "platform/pipedinput.h"

#include <QByteArray>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Nwt {

QString readPipedInputLine()
{
#ifdef Q_OS_WIN
    return QString();
#else
    struct stat info { };
    if (::fstat(STDIN_FILENO, &info) != 0 || !(S_ISFIFO(info.st_mode) || S_ISREG(info.st_mode)))
        return QString();
    // Byte by byte: nothing beyond the line is taken from the input.
    QByteArray line;
    char c = 0;
    while (line.size() < 4096) {
        const ssize_t n = ::read(STDIN_FILENO, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input and read errors end the line too; the bytes gathered so far are still
        // returned.
        if (n <= 0 || c == '\n')
            break;
        line.append(c);
    }
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
#endif
}

} // namespace Nwt
