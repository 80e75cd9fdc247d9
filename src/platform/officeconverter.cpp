/*
 * Runs the installed office suite as a child process and judges the result by the PDF it leaves on
 * disk, not by its exit code. toPdf() checks the source, gets the executable from program() and
 * clears an old result before it takes the process-wide lock, starts the suite and polls it. Its
 * failures go through fail(), so an empty return comes with a logged reason.
 */
#include "officeconverter.h"

#include "common/trace.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A document the suite has not converted in this time will not be converted.
constexpr int kConversionLimitMs = 5 * 60 * 1000;

// The static is built on first use, which C++ guards against races, so callers on different
// threads get the same mutex.
QMutex& conversionLock()
{
    static QMutex lock;
    return lock;
}

// The reason is logged even when the caller passed no error string.
void fail(QString* error, const QString& why)
{
    nwtWarning().noquote() << "no PDF:" << why;
    if (error)
        *error = why;
}

} // namespace

namespace Nwt::OfficeConverter {

QString program()
{
    // The first name found on the search path wins, so "libreoffice" counts only where "soffice"
    // is missing.
    for (const char* name : { "soffice", "libreoffice" }) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
#ifdef Q_OS_WIN
    for (const QByteArray& root : { qgetenv("ProgramFiles"), qgetenv("ProgramFiles(x86)") }) {
        const QString candidate = QString::fromLocal8Bit(root) + QStringLiteral("/LibreOffice/program/soffice.exe");
        // An unset variable would leave a candidate starting at "/LibreOffice", hence the test of
        // root.
        if (!root.isEmpty() && QFileInfo(candidate).isExecutable())
            return candidate;
    }
#endif
    return QString();
}

QString toPdf(const QString& document, const QString& profileFolder, const std::function<bool()>& stop, QString* error)
{
    const QFileInfo source(document);
    if (!source.isFile()) {
        fail(error, QStringLiteral("the document %1 does not exist").arg(document));
        return QString();
    }
    const QString suite = program();
    if (suite.isEmpty()) {
        fail(error, QStringLiteral("no office suite (soffice) is installed"));
        return QString();
    }
    const QString folder = source.absolutePath();
    // Only the last suffix is replaced: "offer.v2.odt" gives "offer.v2.pdf". This must match the
    // name the suite gives its output, since the check at the end looks for this path.
    const QString pdf = QDir(folder).filePath(source.completeBaseName() + QStringLiteral(".pdf"));
    // An older PDF of the same name must not pass for the new one.
    if (QFileInfo::exists(pdf) && !QFile::remove(pdf)) {
        fail(error, QStringLiteral("the older %1 cannot be replaced").arg(pdf));
        return QString();
    }

    // Held until the function returns. The time limit starts further down, so waiting here for
    // another conversion does not use it up.
    QMutexLocker lock(&conversionLock());
    QProcess process;
    process.setProgram(suite);
    // The suite expects its profile as a file URL, not as a plain path.
    process.setArguments({ QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profileFolder).toString(),
        QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nolockcheck"),
        QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), folder,
        source.absoluteFilePath() });
    // With both channels merged, error messages of the suite reach the failure text below.
    process.setProcessChannelMode(QProcess::MergedChannels);
    nwtDebug().noquote() << "converting" << source.absoluteFilePath() << "with" << suite;
    process.start();
    if (!process.waitForStarted(30000)) {
        fail(error, QStringLiteral("%1 did not start: %2").arg(suite, process.errorString()));
        return QString();
    }
    QDeadlineTimer deadline(kConversionLimitMs);
    while (!process.waitForFinished(200)) {
        if ((stop && stop()) || deadline.hasExpired()) {
            process.kill();
            // Gives the killed process up to five seconds to end before the lock is released.
            process.waitForFinished(5000);
            fail(error, QStringLiteral("the conversion of %1 was given up").arg(document));
            return QString();
        }
    }
    const QString output = QString::fromLocal8Bit(process.readAll()).trimmed();
    if (process.exitStatus() != QProcess::NormalExit || !QFileInfo(pdf).isFile() || QFileInfo(pdf).size() == 0) {
        fail(error, QStringLiteral("%1 made no PDF of %2 (exit %3): %4")
                        .arg(suite, document, QString::number(process.exitCode()), output));
        return QString();
    }
    nwtDebug().noquote() << "PDF written:" << pdf;
    return pdf;
}

} // namespace Nwt::OfficeConverter
