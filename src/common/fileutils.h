#pragma once
#include <QColor>
#include <QPoint>
#include <QSize>
#include <QString>

namespace Nwt {

QString fileMd5(const QString& path);          // lower-case hex, "-1" when unreadable
// A copy in the temporary folder under a fresh number; its path, or empty (and why in error) when
// the copy failed.
QString copyToTempFile(const QString& path, QString* error = nullptr);
bool copyRecursively(const QString& source, const QString& target, bool overwrite);
// A position outside the screen is reset to 0 per axis.
QPoint validWindowPosition(int x, int y, const QSize& screenSize);
QPoint validWindowPosition(int x, int y); // against the primary screen
QColor colorByName(const QString& name);
// Search paths of the "pics:" prefix: "pics" and then "images" under the current folder (where
// they exist), then the paths registered before, then the embedded ":/pics/". Calling it again
// keeps each path once.
void setPictureSearchPaths();
void showWaitCursor();

} // namespace Nwt
