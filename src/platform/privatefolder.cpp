/*
 * Creates folders and checks them before handing them out: create() passes each new folder through
 * isPrivate() and removes it when the check fails. installSessionTemporaryFolder() then points the
 * process's environment at such a folder, which changes what later lookups of the temporary folder
 * return.
 */
#include "privatefolder.h"

#include "common/trace.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace Nwt::PrivateFolder {

QString create(const QString& parent, const QString& prefix)
{
    // mkdtemp underneath: a new folder of mode 0700, never one that existed before.
    QTemporaryDir folder(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!folder.isValid()) {
        nwtWarning().noquote() << "no private folder in" << parent << ":" << folder.errorString();
        return QString();
    }
    // Otherwise the destructor of QTemporaryDir would delete the folder on return. From here on
    // the failure branch has to remove it itself.
    folder.setAutoRemove(false);
    const QString path = QFileInfo(folder.path()).absoluteFilePath();
    if (!isPrivate(path)) {
        nwtWarning().noquote() << "the new folder" << path << "is not private";
        QDir(path).removeRecursively();
        return QString();
    }
    return path;
}

bool isPrivate(const QString& path)
{
#ifdef Q_OS_WIN
    // The temporary folder lies in the user's profile, which other users cannot write to.
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
#else
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    // lstat describes a link itself, so a link to a folder fails here. Mode 0755 passes because
    // others may only read; 0775 fails on the group's write bit.
    return S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & (S_IWGRP | S_IWOTH)) == 0;
#endif
}

QString installSessionTemporaryFolder()
{
    const QString path = create(QDir::tempPath(), QStringLiteral("nwt-"));
    if (path.isEmpty())
        return QString();
    const QByteArray native = QFile::encodeName(QDir::toNativeSeparators(path));
#ifdef Q_OS_WIN
    qputenv("TMP", native);
    qputenv("TEMP", native);
#else
    qputenv("TMPDIR", native);
#endif
    nwtDebug().noquote() << "temporary folder:" << path;
    return path;
}

} // namespace Nwt::PrivateFolder
