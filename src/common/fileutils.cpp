/*
 * Independent helpers that hash and copy files, keep window positions on the screen, map colour
 * names, and set the cursor and the picture search paths. They hold no state of their own, but
 * showWaitCursor() and setPictureSearchPaths() change state that Qt keeps for the whole
 * application. Failed file work shows in the return value.
 */
#include "fileutils.h"
#include "trace.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QCursor>
#include <cstdlib>

namespace Nwt {

QString fileMd5(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("-1");
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(&file);
    return QString::fromLatin1(hash.result().toHex());
}

QString copyToTempFile(const QString& path, QString* error)
{
    QFileInfo info(path);
    nwtDebug() << "absolutePath: " << info.absoluteFilePath();
    // Gives 99999 to 189996; with the suffix below, "a.tar.gz" becomes for example
    // "123456.tar.gz".
    const int number = std::rand() % 89998 + 99999;
    QString target = QDir::tempPath() + QLatin1Char('/') + QString::number(number);
    if (!info.completeSuffix().isEmpty())
        target += QLatin1Char('.') + info.completeSuffix();
    // QFile::copy() refuses an existing target, so a leftover file with the same number has to go
    // first.
    QFile::remove(target);
    QFile source(path);
    if (!source.copy(target)) {
        nwtWarning().noquote() << "cannot copy" << path << "to" << target << ":" << source.errorString();
        if (error)
            *error = source.errorString();
        return QString();
    }
    return target;
}

// Calls itself for each entry of a folder and stops at the first failure; what was copied until
// then stays in the target.
bool copyRecursively(const QString& source, const QString& target, bool overwrite)
{
    QFileInfo info(source);
    if (info.isDir()) {
        QDir targetDir(target);
        if (!targetDir.exists() && !QDir().mkpath(target))
            return false;
        QDir sourceDir(source);
        // Hidden entries must be asked for or they would be left out; "." and ".." must be
        // excluded or the recursion would not end.
        const auto entries = sourceDir.entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString& entry : entries) {
            if (!copyRecursively(sourceDir.filePath(entry), targetDir.filePath(entry), overwrite))
                return false;
        }
        return true;
    }
    if (QFile::exists(target)) {
        // A file kept because of overwrite == false counts as success, so the rest of the folder
        // is still copied.
        if (!overwrite)
            return true;
        if (!QFile::remove(target))
            return false;
    }
    return QFile::copy(source, target);
}

QPoint validWindowPosition(int x, int y, const QSize& screenSize)
{
    // The axes are checked separately: on a 1920 x 1080 screen (2000, 300) becomes (0, 300).
    if (x < 0 || x > screenSize.width()) {
        nwtDebug() << "Invalid PosX: " << x;
        x = 0;
    }
    if (y < 0 || y > screenSize.height()) {
        nwtDebug() << "Invalid PosY: " << y;
        y = 0;
    }
    return QPoint(x, y);
}

QPoint validWindowPosition(int x, int y)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the size is 0 x 0, so every position ends as (0, 0).
    return validWindowPosition(x, y, screen ? screen->size() : QSize(0, 0));
}

QColor colorByName(const QString& name)
{
    if (name == QLatin1String("yellow"))
        return QColor(255, 236, 139);
    if (name == QLatin1String("beige"))
        return QColor(250, 250, 210);
    if (name == QLatin1String("red"))
        return QColor(255, 12, 128);
    if (name == QLatin1String("green"))
        return QColor(148, 189, 94);
    if (name == QLatin1String("orange"))
        return QColor(255, 204, 153);
    if (name == QLatin1String("cyan"))
        return QColor(224, 255, 255);
    // An unknown name, also one in other letter case, gives a valid colour with alpha 0.
    return QColor(Qt::transparent);
}

void showWaitCursor()
{
    // Override cursors stack in Qt; setting one only when none is active lets a single restore
    // bring the normal cursor back.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && !QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

void setPictureSearchPaths()
{
    QStringList paths;
    const QDir current = QDir::current();
    for (const char* folder : { "pics", "images" }) {
        if (current.exists(QLatin1String(folder)))
            paths << current.absoluteFilePath(QLatin1String(folder));
    }
    paths << QDir::searchPaths(QStringLiteral("pics"));
    paths << QStringLiteral(":/pics/");
    // Keeps the first occurrence, so after a change of the current folder the new folders come
    // before those registered earlier.
    paths.removeDuplicates();
    QDir::setSearchPaths(QStringLiteral("pics"), paths);
}

} // namespace Nwt
