#pragma once
// What the benchmarks that start the real nwt share: a private Xvfb, nwt started in a home of its
// own, the question whether a window of nwt with a title is shown, a free port for nwt to listen
// on and the figures of its /proc status. The including target defines NWT_BINARY_DIR.
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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

// Starts nwt on the display, listening on port, with home as its home and the folder of its
// settings, logs and temporary files. The web engine runs without its sandbox (as root it must).
// nwt's environment for a run in home on display, its output dropped.
inline void prepareNwt(QProcess& nwt, const QString& display, const QString& home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("NWT_SETTINGS_DIR"), home);
    env.insert(QStringLiteral("NWT_LOG_DIR"), home);
    env.insert(QStringLiteral("TMPDIR"), home);
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--no-sandbox"));
    nwt.setProcessEnvironment(env);
    nwt.setStandardOutputFile(QProcess::nullDevice());
    nwt.setStandardErrorFile(QProcess::nullDevice());
}

inline void startNwt(QProcess& nwt, const QString& display, const QString& home, int port)
{
    prepareNwt(nwt, display, home);
    nwt.start(QStringLiteral(NWT_BINARY_DIR "/src/nwt"),
        { QStringLiteral("-p"), QString::number(port), QStringLiteral("-squish") });
}

// A number of /proc/<pid>/status ("VmRSS", "VmHWM" in kB, "voluntary_ctxt_switches", ...), -1
// when missing.
inline qint64 statusValue(qint64 pid, const QString& key)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression line(QStringLiteral("^%1:\\s+(\\d+)").arg(key), QRegularExpression::MultilineOption);
    const auto match = line.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

} // namespace XvfbBench
