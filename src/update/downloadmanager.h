#pragma once
// The release check inside NWT: fetches the newest release's version description, compares it
// with the installed one and says whether the updater should run. It shows nothing itself: the
// window layer turns notice() into the program's notice dialog and installRequested() into the
// question or the start of the updater. Lives in the GUI thread.
#include "update/versioncheck.h"

#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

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

    // SSH port of the customer's server for the SFTP fetch; 0 keeps the reader's default.
    void setSshPort(int port) { m_sshPort = port; }

    // Runs the check with the login window's user, password and server: the description over
    // SFTP from the customer's server, else over HTTP from the update server. It ends in
    // checkEnded(); an applicable update starts the updater or asks first (installQuestion()).
    void start(const QString& user, const QString& password, const QString& server);
    // Copies the installation into "NWT_UPDATE" in a fresh private folder, checks the copy and
    // starts the updater from there, handing it the login through a pipe. False when the updater
    // is not installed, or (with a notice, whatever showMessages says) when the copy failed.
    bool openPatcher();
    // Name of the updater program inside the installation.
    static QString updaterProgramName() { return QStringLiteral("update"); }
    // The copy the last openPatcher() made; empty before.
    QString updaterFolder() const { return m_updaterFolder; }

    // Compares the fetched description with the installed one; true when an update applies.
    // Records the installed release date as "lastNWTUpdate".
    bool compareVersions();
    VersionDescription::Entries readVersionFile(const QString& path);

public Q_SLOTS:
    void readVersionXml(QNetworkReply* reply);

Q_SIGNALS:
    // A message for the user (only emitted when showMessages, except that the update was
    // stopped); image names the notice picture.
    void notice(const QString& text, const QString& image);
    // The user must agree first ("There is a new NWT version available..."); agreeing calls
    // openPatcher().
    void installQuestion();
    // Just before the updater starts: every running 4GL program must be closed now (connect
    // directly). After updaterStarted() NWT quits.
    void aboutToStartUpdater();
    void updaterStarted();
    // The check is over: its question is asked, the updater started, or nothing applies.
    void checkEnded();

private:
    bool stopUpdate(const QString& why);

    bool m_autoInstall = true;
    bool m_showMessages = false;
    bool m_forced = false;
    QString m_applicationFolder;
    QString m_user;
    QString m_password;
    QString m_server;
    QString m_updaterFolder;
    int m_sshPort = 0;
    QNetworkAccessManager* m_network = nullptr;
};
