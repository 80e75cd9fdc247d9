#pragma once
// What the benchmarks that start the real nwt share: a private Xvfb, the question whether a window
// of nwt with a title is shown, and a free port for nwt to listen on.
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

namespace XvfbBench {

// Starts Xvfb on a display it chooses; the display (":N"), empty when it did not start.
inline QString startXvfb(QProcess& xvfb, QTemporaryDir& dir)
{
    // Xvfb writes the display number it chose into the pipe; a file does as well.
    const QString numberFile = dir.filePath(QStringLiteral("display"));
    xvfb.setStandardOutputFile(numberFile);
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!xvfb.waitForStarted(5000))
        return QString();
    for (int i = 0; i < 200; ++i) {
        QFile file(numberFile);
        if (file.open(QIODevice::ReadOnly)) {
            const QString number = QString::fromLatin1(file.readAll()).trimmed();
            if (!number.isEmpty())
                return QLatin1Char(':') + number;
        }
        QThread::msleep(25);
    }
    return QString();
}

// Whether pid shows a window whose title matches title (xdotool's pattern). "--all": both
// conditions, not either (the splash screen is a window of pid too).
inline bool visible(const QString& display, qint64 pid, const QString& title)
{
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
            QString::number(pid), QStringLiteral("--name"), title });
    xdotool.waitForFinished(5000);
    return !xdotool.readAllStandardOutput().trimmed().isEmpty();
}

inline int freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

} // namespace XvfbBench
