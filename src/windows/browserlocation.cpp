/*
 * Text is tried first as a bare file name in the temporary folder, then as an absolute path or as
 * typed input. Whatever URL comes out must pass isAllowed() before it is returned.
 */
#include "windows/browserlocation.h"

#include <QDir>
#include <QFileInfo>

namespace {

bool insideFolder(const QString& path, const QString& folder)
{
    // Canonical paths have links and ".." resolved, so a link inside the folder that points
    // elsewhere is refused. They are empty for a missing file, which is refused too.
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    if (canonicalFolder.isEmpty() || canonicalPath.isEmpty())
        return false;
    // The added slash keeps "/tmp2/a" from matching the folder "/tmp".
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

} // namespace

bool BrowserLocation::isAllowed(const QUrl& url, const QString& temporaryFolder)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    if (scheme == QLatin1String("about") && url.path() == QLatin1String("blank"))
        return true;
    if (url.isLocalFile())
        return insideFolder(url.toLocalFile(), temporaryFolder);
    return false;
}

QUrl BrowserLocation::resolve(const QString& text, const QString& temporaryFolder)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QUrl();
    // A bare name of a file the program saved in the temporary folder.
    const QString candidate = temporaryFolder + QLatin1Char('/') + trimmed;
    if (!trimmed.contains(QLatin1Char('/')) && !trimmed.contains(QLatin1Char('\\')) && QFileInfo(candidate).isFile()) {
        const QUrl url = QUrl::fromLocalFile(candidate);
        return isAllowed(url, temporaryFolder) ? url : QUrl();
    }
    QUrl url;
    if (QDir::isAbsolutePath(trimmed))
        url = QUrl::fromLocalFile(trimmed);
    else
        url = QUrl::fromUserInput(trimmed);
    return url.isValid() && isAllowed(url, temporaryFolder) ? url : QUrl();
}
