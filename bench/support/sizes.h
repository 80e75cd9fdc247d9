#pragma once
// What the benchmarks share that print their figures for several numbers of rows: the numbers
// asked for on the command line (10,000, 100,000 and 1,000,000 without any), and running the
// program again for one of them, so that each one's peak memory is its own.
#include <QByteArray>
#include <QCoreApplication>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <cstdio>

namespace BenchSizes {

inline QList<int> fromArguments(const QStringList& arguments)
{
    QList<int> sizes;
    for (const QString& argument : arguments)
        if (argument.toInt() > 0)
            sizes.append(argument.toInt());
    if (sizes.isEmpty())
        sizes = { 10000, 100000, 1000000 };
    return sizes;
}

// Runs this program with the arguments, passes its lines on as they come and returns the one that
// begins with "RESULT ", without that word.
inline QByteArray runPart(const QStringList& arguments)
{
    QProcess part;
    part.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    part.start(QCoreApplication::applicationFilePath(), arguments);
    part.waitForStarted();
    QByteArray result;
    QByteArray pending;
    while (part.state() != QProcess::NotRunning || part.bytesAvailable() > 0) {
        part.waitForReadyRead(1000);
        pending += part.readAllStandardOutput();
        qsizetype at;
        while ((at = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(at + 1);
            pending.remove(0, at + 1);
            if (line.startsWith("RESULT "))
                result = line.mid(7).trimmed();
            else
                std::fputs(line.constData(), stdout);
        }
        std::fflush(stdout);
    }
    return result;
}

} // namespace BenchSizes
