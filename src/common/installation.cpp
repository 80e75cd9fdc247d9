/*
 * Tells a package install from a portable copy by a marker file and names the user's state folder;
 * neither function creates or changes anything.
 */
#include "installation.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace Nwt {

bool isPackageInstall(const QString& programFolder)
{
    QString folder = programFolder;
    // applicationDirPath() needs an application object, so code running before one exists gets the
    // current folder.
    if (folder.isEmpty())
        folder = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
    return QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(packageMarkerName));
}

QString userStateFolder()
{
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    // Relative values are invalid and ignored, as for every XDG base folder.
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/nwt"));
}

} // namespace Nwt
