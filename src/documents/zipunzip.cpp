/*
 * Converts between a zip archive and a folder tree, streaming each file through a fixed buffer.
 * Unpacking visits the entries in archive order, passes each name through safeEntryName() and
 * writes below the target folder; packing takes its list of names from packingOrder() and adds
 * them one by one. The two directions treat trouble differently: unpacking skips an entry it
 * cannot handle and goes on, while packing stops at the first file that fails. Both set the same
 * file name codec, which has to stay equal for names with umlauts to survive a round trip.
 */
#include "zipunzip.h"

#include "common/trace.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

namespace {

const char* const kExcludedTemplate = "LTGR_Template.ods";
const char* const kMimetype = "mimetype";

// Builds entry names relative to the package root by growing the prefix on the way down, for
// example "Pictures/" + "a.png". A folder's files take the place where the folder itself sorts.
// Folders get no entry of their own, so an empty one leaves no trace in the list.
void collectFiles(const QString& folder, const QString& prefix, QStringList& names)
{
    // Listing order: by name ignoring case, folders and files mixed as their names sort.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& info : entries) {
        // The test comes before the folder check and compares the bare name, so it applies at
        // every depth and respects case.
        if (info.fileName() == QLatin1String(kExcludedTemplate))
            continue;
        if (info.isDir())
            collectFiles(info.filePath(), prefix + info.fileName() + QLatin1Char('/'), names);
        else
            names << prefix + info.fileName();
    }
}

} // namespace

ZipUnzip::ZipUnzip(QObject* parent)
    : QObject(parent)
{
}

// Backslashes are turned into slashes first, so that "..\x" is split and refused like "../x". A
// colon in second place marks a drive, as in "C:x". Only a whole part equal to ".." counts: "a..b"
// passes, while "a/../b" is refused although it would stay inside. Callers must use the returned
// name, not the one they passed in.
QString ZipUnzip::safeEntryName(const QString& entryName)
{
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || (name.size() > 1 && name.at(1) == QLatin1Char(':')))
        return QString();
    const QStringList parts = name.split(QLatin1Char('/'));
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return QString();
    }
    return name;
}

QStringList ZipUnzip::packingOrder(const QString& sourceFolder)
{
    NWT_TRACE(sourceFolder);
    QStringList names;
    collectFiles(sourceFolder, QString(), names);
    // Nested files carry their folder prefix, so only a "mimetype" at the package root matches and
    // moves to the front.
    if (names.removeAll(QLatin1String(kMimetype)) > 0)
        names.prepend(QLatin1String(kMimetype));
    return names;
}

// False means that the archive could not be opened. Entries that are refused, unreadable or not
// writable are skipped and do not change the result, so true does not promise that every file
// arrived. The logging mode alters messages only, not what is unpacked.
bool ZipUnzip::unzipArchiv(
    const QString& qs_folder, const QString& qs_archive, const QString& qs_target, Logging logging)
{
    NWT_TRACE(qs_folder + QLatin1String(", ") + qs_archive + QLatin1String(", ") + qs_target);
    const bool update = logging == Logging::Update;
    const QString archivePath = qs_folder + QLatin1Char('/') + qs_archive;
    if (update) {
        nwtDebug().noquote() << "file: " + QDir::tempPath() + QLatin1Char('/') + qs_archive;
        nwtDebug().noquote() << "destFilePath: " + qs_target;
    }

    QuaZip zip(archivePath);
    // Names without the UTF-8 flag are read in the code page they are packed with.
    zip.setFileNameCodec("IBM850");
    if (!zip.open(QuaZip::mdUnzip)) {
        if (update)
            nwtWarning().noquote() << "(unzipArchiv()): Datei konnte nicht geoeffnet werden. Fehlermeldung: "
                    + QString::number(zip.getZipError());
        else
            nwtDebug().noquote() << QStringLiteral("(unzipArchiv()): Datei konnte nicht geoeffnet werden. "
                                                   "Fehlermeldung: %1")
                                        .arg(archivePath);
        return false;
    }

    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString entryName = zip.getCurrentFileName();
        const QString name = safeEntryName(entryName);
        if (name.isEmpty()) {
            nwtWarning().noquote() << "(unzipArchiv()): Eintrag ausserhalb des Zielordners abgelehnt: " + entryName;
            continue;
        }
        const QString targetFile = qs_target + QLatin1Char('/') + name;
        // A trailing slash marks a folder entry, which has no data to copy.
        if (name.endsWith(QLatin1Char('/'))) {
            if (!QDir().mkpath(targetFile))
                nwtWarning().noquote() << "(unzipArchiv()): Konnte Verzeichnis nicht anlegen: " + targetFile;
            continue;
        }
        // An archive may hold "a/b.txt" without an entry for "a/", so the parent folders are
        // created for each file.
        const QString targetFolder = QFileInfo(targetFile).absolutePath();
        if (!QDir().mkpath(targetFolder))
            nwtWarning().noquote() << "(unzipArchiv()): Konnte Verzeichnis nicht anlegen: " + targetFolder;

        // Opens the entry at which the archive currently stands, so it has to be finished before
        // goToNextFile() moves on.
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly)) {
            nwtDebug() << "nich lesbar";
            continue;
        }
        QFile out(targetFile);
        // An existing file is deleted rather than overwritten in place. A failed removal does not
        // end the attempt; the open below decides.
        if (out.exists()) {
            const bool removed = out.remove();
            if (update)
                nwtDebug().noquote() << (removed ? "erfolgreich " : "fehlgeschlagen ") + targetFile;
        }
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            if (update)
                nwtDebug().noquote() << "konnte ned zum schreiben oeffnen " + QString::number(zip.getZipError());
            else
                nwtDebug() << "konnte ned zum schreiben oeffnen";
            entry.close();
            continue;
        }
        // Copy in chunks so large update packages do not need to fit in memory.
        char buffer[65536];
        qint64 read;
        while ((read = entry.read(buffer, sizeof buffer)) > 0)
            out.write(buffer, read);
        // Every unpacked file gets the same rights, with execute permission for all, whatever the
        // archive recorded, so programs in a package can be started.
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        out.close();
        entry.close();
    }
    zip.close();
    return true;
}

// Only the file name of archiveInfo is used; its path is ignored and the archive is created
// directly in qs_folder. An archive of that name is replaced. When a file fails halfway, the
// method returns false and leaves the partly written archive on disk.
bool ZipUnzip::zipArchiv(const QString& qs_folder, const QString& qs_subfolder, const QFileInfo& archiveInfo)
{
    NWT_TRACE(qs_folder + QLatin1String(", ") + qs_subfolder + QLatin1String(", ") + archiveInfo.fileName());
    const QString sourcePath = qs_folder + QLatin1Char('/') + qs_subfolder;
    if (!QFileInfo(sourcePath).isDir()) {
        nwtDebug().noquote() << "Ordner nicht gefunden " + sourcePath;
        return false;
    }

    QuaZip zip(qs_folder + QLatin1Char('/') + archiveInfo.fileName());
    zip.setFileNameCodec("IBM850");
    if (!zip.open(QuaZip::mdCreate)) {
        nwtDebug().noquote() << "Konnte Archiv nicht anlegen: " + sourcePath;
        return false;
    }

    const QStringList names = packingOrder(sourcePath);
    for (const QString& name : names) {
        QFile in(sourcePath + QLatin1Char('/') + name);
        if (!in.open(QIODevice::ReadOnly)) {
            nwtDebug().noquote() << "Datei nicht gefunden: " + name;
            zip.close();
            return false;
        }
        // The constructor takes its details from the source file; the time stamp is then replaced
        // by the time of packing.
        QuaZipNewInfo info(name, in.fileName());
        info.dateTime = QDateTime::currentDateTime();
        QuaZipFile entry(&zip);
        // The package's "mimetype" must be stored so readers can sniff the type at a fixed offset.
        const bool stored = name == QLatin1String(kMimetype);
        // Method 0 with level 0 stores the bytes unchanged. The negative window size selects raw
        // deflate without a zlib header, the form that zip entries use.
        const bool opened = stored ? entry.open(QIODevice::WriteOnly, info, nullptr, 0, 0, 0, false)
                                   : entry.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED,
                                       Z_DEFAULT_COMPRESSION, false, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        if (!opened) {
            nwtDebug().noquote() << "Datei konnte nich zum schreiben geoeffnet werde: " + name;
            zip.close();
            return false;
        }
        char buffer[65536];
        qint64 read;
        while ((read = in.read(buffer, sizeof buffer)) > 0) {
            // A short write only leaves the loop; the error check after it turns the failure into
            // a return value.
            if (entry.write(buffer, read) != read)
                break;
        }
        if (entry.getZipError() != ZIP_OK) {
            nwtDebug().noquote() << "Es ist ein Schreibfehler aufgetreten: " + QString::number(entry.getZipError());
            entry.close();
            zip.close();
            return false;
        }
        // Closing flushes what the compressor still holds and completes the entry, so an error can
        // first show up here. That is why the state is checked again afterwards.
        entry.close();
        if (entry.getZipError() != ZIP_OK) {
            nwtDebug().noquote() << "Es ist ein Schreibfehler aufgetreten: " + QString::number(entry.getZipError());
            zip.close();
            return false;
        }
        in.close();
    }
    // Closing writes the central directory, through which readers find the entries.
    zip.close();
    if (zip.getZipError() != 0)
        nwtDebug().noquote() << "Es sit ein Fehler beim Packen aufgetreten: " + QString::number(zip.getZipError());
    return true;
}
