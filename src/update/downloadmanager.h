#pragma once
// The release check inside NWT: fetches the newest release's version description, compares it
// with the installed one and says whether the updater should run. It shows nothing itself: the
// window layer turns notice() into the program's notice dialog and installRequested() into the
// question or the start of the updater. Lives in the GUI thread.
#include "update/versioncheck.h"

#include <QObject>
#include <QString>

class DownloadManager : public QObject {
    Q_OBJECT
public:
    // showMessages: true for the user's menu command, false (silent) for the check at a
    // program's start.
    explicit DownloadManager(bool showMessages, QObject* parent = nullptr);

    bool autoInstall() const { return m_autoInstall; }
    bool showMessages() const { return m_showMessages; }
    bool forced() const { return m_forced; }

    // Folder of the installed release (holds "versions.xml"); the program's folder by default.
    QString applicationFolder() const { return m_applicationFolder; }
    void setApplicationFolder(const QString& folder);
    // Where the fetched description is stored: system temp folder + "/nwt.xml".
    static QString fetchedDescriptionPath();

    // Compares the fetched description with the installed one; true when an update applies.
    // Records the installed release date as "lastNWTUpdate".
    bool compareVersions();
    VersionDescription::Entries readVersionFile(const QString& path);

Q_SIGNALS:
    // A message for the user (only emitted when showMessages); image names the notice picture.
    void notice(const QString& text, const QString& image);

private:
    bool m_autoInstall = true;
    bool m_showMessages = false;
    bool m_forced = false;
    QString m_applicationFolder;
};
