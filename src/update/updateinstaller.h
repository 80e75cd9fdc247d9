#pragma once
// Puts an unpacked release in place of the installed one: moves the installation aside as a
// backup, copies the new files in, and brings the backup back when they cannot all be written,
// so the user is left with a working installation either way. No widgets; runs in the caller's
// thread; log lines go to the given function.
#include <QString>

#include <functional>

class UpdateInstaller {
public:
    using LogFunction = std::function<void(const QString&)>;
    using ProgressFunction = std::function<void(int percent)>;

    enum class Result {
        Installed, // every new file is in place
        NotBackedUp, // no backup could be made; the installation was not touched
        Restored, // a new file could not be written; the previous installation is back
        RestoreFailed, // neither the new nor the previous installation is complete
    };

    explicit UpdateInstaller(LogFunction log, ProgressFunction progress = {});

    // "/opt/NWT" -> "/opt/NWT_BACKUP": every "/NWT" of the path is renamed, as the installations
    // in the field expect; a path without one gets "_BACKUP" appended, so a backup never lands on
    // the installation itself.
    static QString backupFolder(const QString& installFolder);

    Result install(const QString& unpackFolder, const QString& installFolder);

private:
    bool copyTree(const QString& source, const QString& target);
    bool restore(const QString& installFolder, const QString& backup, bool movedAside);

    LogFunction m_log;
    ProgressFunction m_progress;
};
