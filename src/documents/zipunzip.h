#pragma once
// Unpacks and packs zip archives (OpenDocument packages, update packages) over QuaZip.
// Stateless; all messages go to the debug channel.
#include <QFileInfo>
#include <QObject>
#include <QString>
#include <QStringList>

class ZipUnzip : public QObject {
    Q_OBJECT
public:
    enum class Logging { Normal, Update };

    explicit ZipUnzip(QObject* parent = nullptr);

    // Unpacks qs_folder/qs_archive into qs_target. Entries that would land outside qs_target
    // (absolute names, names climbing out with "..") are refused and logged; the rest is unpacked.
    // Logging::Update adds the messages the update check relies on.
    bool unzipArchiv(const QString& qs_folder, const QString& qs_archive, const QString& qs_target,
        Logging logging = Logging::Normal);
    // Packs qs_folder/qs_subfolder into qs_folder/<archive file name>. An OpenDocument "mimetype"
    // comes first and uncompressed, as office suites require; the rest follows in name order
    // ignoring case, subfolders at any depth, "LTGR_Template.ods" never.
    bool zipArchiv(const QString& qs_folder, const QString& qs_subfolder, const QFileInfo& archiveInfo);

    // Entry name that may be unpacked below a target folder; empty when it must be refused.
    static QString safeEntryName(const QString& entryName);
    // Files of a package folder as archive entry names, in packing order.
    static QStringList packingOrder(const QString& sourceFolder);
};
