/*
 * Swaps an unpacked release into the installation folder in three steps: back up, copy, and undo
 * when the copy is incomplete. install() drives them and keeps in movedAside whether the backup
 * came from a rename or from a copy, because restore() has to reverse it the same way. The result
 * of copyTree() decides between keeping the new files and calling restore(). After a successful
 * install the backup stays on disk; the next run for the same folder removes it first.
 */
#include "update/updateinstaller.h"

#include "common/fileutils.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

UpdateInstaller::UpdateInstaller(LogFunction log, ProgressFunction progress)
    : m_log(std::move(log))
    , m_progress(std::move(progress))
{
}

QString UpdateInstaller::backupFolder(const QString& installFolder)
{
    QString backup = installFolder;
    backup.replace(QStringLiteral("/NWT"), QStringLiteral("/NWT_BACKUP"), Qt::CaseSensitive);
    if (backup == installFolder)
        backup += QStringLiteral("_BACKUP");
    return backup;
}

UpdateInstaller::Result UpdateInstaller::install(const QString& unpackFolder, const QString& installFolder)
{
    const QString backup = backupFolder(installFolder);
    m_log(QStringLiteral("[DEBUG] NWT install dir: %1: ").arg(installFolder));
    m_log(QStringLiteral("[DEBUG] NWT backup dir: %1: ").arg(backup));

    // A leftover backup would block the rename or mix its files into a fresh copy. If it cannot be
    // removed, the method returns before the installation has been touched.
    if (QFileInfo::exists(backup) && !QDir(backup).removeRecursively()) {
        m_log(QStringLiteral("[ERROR] Failed to remove the directory recrusivly."));
        return Result::NotBackedUp;
    }
    // Moving the folder aside is instant and keeps file times; where it cannot be renamed (its
    // name is not "NWT", or another file system), a copy serves as the backup instead.
    const QFileInfo installInfo(installFolder);
    // For "/opt/NWT" both parents are "/opt", so a rename is tried. "/NWT/app" becomes
    // "/NWT_BACKUP/app", whose parent differs, so the backup is made by copying.
    const bool sameParent = QFileInfo(backup).absolutePath() == installInfo.absolutePath();
    const bool movedAside
        = sameParent && installInfo.dir().rename(installInfo.fileName(), QFileInfo(backup).fileName());
    if (!movedAside) {
        m_log(QStringLiteral("[ERROR] rename failed."));
        if (!Nwt::copyRecursively(installFolder, backup, true)) {
            m_log(QStringLiteral("[ERROR] Backup copy failed: %1").arg(backup));
            QDir(backup).removeRecursively();
            return Result::NotBackedUp;
        }
    } else if (!QDir().mkpath(installFolder)) {
        // The rename has already taken the installation folder away, so the old state must be
        // brought back although no new file has been copied yet.
        m_log(QStringLiteral("[ERROR] Cannot create the installation folder: %1").arg(installFolder));
        return restore(installFolder, backup, movedAside) ? Result::Restored : Result::RestoreFailed;
    }

    m_log(QStringLiteral("[DEBUG] Starting copy to destination: %1").arg(installFolder));
    if (copyTree(unpackFolder, installFolder))
        return Result::Installed;
    return restore(installFolder, backup, movedAside) ? Result::Restored : Result::RestoreFailed;
}

bool UpdateInstaller::copyTree(const QString& source, const QString& target)
{
    // The list is complete before the first copy, which gives the percentage a fixed total: three
    // files report 33, 66 and 100. Only files are listed, so a folder without any files in it is
    // not created in the target.
    QStringList files;
    QDirIterator it(source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(source).relativeFilePath(it.next()));

    // A failed file clears this flag but the loop goes on, so the log names each file that could
    // not be written and not just the first.
    bool complete = true;
    for (qsizetype k = 0; k < files.size(); ++k) {
        const QString from = source + QLatin1Char('/') + files.at(k);
        const QString to = target + QLatin1Char('/') + files.at(k);
        m_log(QStringLiteral("[DEBUG] Copy file to destination: %1 ").arg(to));
        if (m_progress)
            m_progress(int((k + 1) * 100 / files.size()));
        if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
            m_log(QStringLiteral("[ERROR] Copy has failed: %1").arg(to));
            complete = false;
            continue;
        }
        // QFile::copy() refuses to overwrite, so an existing target has to be deleted first.
        if (QFileInfo::exists(to) && !QFile::remove(to)) {
            m_log(QStringLiteral("[ERROR] Can not delete file: %1").arg(to));
            complete = false;
            continue;
        }
        if (!QFile::copy(from, to)) {
            m_log(QStringLiteral("[ERROR] Copy has failed: %1").arg(to));
            complete = false;
        }
    }
    return complete;
}

bool UpdateInstaller::restore(const QString& installFolder, const QString& backup, bool movedAside)
{
    m_log(QStringLiteral("[ERROR] The new files could not all be written; restoring %1").arg(backup));
    bool restored;
    if (movedAside) {
        // The partly filled new folder has to go so that its name is free for the backup.
        QDir(installFolder).removeRecursively();
        const QFileInfo backupInfo(backup);
        restored = backupInfo.dir().rename(backupInfo.fileName(), QFileInfo(installFolder).fileName());
    } else {
        // The copy starts only once the folder is completely removed, so old and new files do not
        // mix. The backup itself remains where it is.
        restored = QDir(installFolder).removeRecursively() && Nwt::copyRecursively(backup, installFolder, true);
    }
    if (!restored)
        m_log(QStringLiteral("[ERROR] Restoring the backup failed: %1").arg(backup));
    return restored;
}
