#pragma once
// The window of the `update` program: fetches the newest release's description (SFTP from the
// customer's server first, HTTP from the update server second), decides whether it replaces the
// installed release, downloads and verifies the signed package, puts it in place with a backup
// and starts NWT again. Each step shows in the status line and the progress bar and is appended
// to logs/patchlog.log. Lives in the GUI thread; only the SFTP transfers run in their own thread.
#include "update/versiondescription.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QNetworkAccessManager;
class QNetworkReply;
class QProgressBar;
class QPushButton;
class QFile;
class ScpConnector;

class NWTUpdate : public QWidget {
    Q_OBJECT
public:
    // applicationFolder: the folder of the running updater (a copy of the installation).
    NWTUpdate(const QString& user, const QString& password, const QString& server, const QString& applicationFolder,
        QWidget* parent = nullptr);
    ~NWTUpdate() override;

    // SSH port of the customer's server; 0 keeps the reader's default.
    void setSshPort(int port) { m_sshPort = port; }

    QString status() const;
    int progress() const;
    bool isRunning() const { return m_running; }

    void startUpdate();
    bool compareVersions();
    VersionDescription::Entries readVersionFile(const QString& path);
    void writeLog(const QString& text);
    QString workingFolder() const;
    QString logFilePath() const;

    static QString packageName() { return QStringLiteral("NWTUpdateWin.zip"); }
    // The program started again after the update, inside the installation folder.
    static QString restartProgramName() { return QStringLiteral("nwt"); }

Q_SIGNALS:
    // Every ending of the update: installed is true only when the new release is in place.
    void updateEnded(bool installed);

public Q_SLOTS:
    void loadServerXmlFinished(QNetworkReply* reply);
    void loadBinarieFinished(QNetworkReply* reply);
    void updateDownloadProgress(qint64 received, qint64 total);
    void updateProgressValue();
    void unzipPackage();
    void abort();

private:
    void probeProxy();
    void fetchVersionFromWebServer();
    void downloadPackage();
    void downloadFromMirror();
    void fetchSignatureFromMirror();
    void downloadFromWebServer();
    void fetchFromWebServer(const QUrl& url, const QString& target, void (NWTUpdate::*done)(QNetworkReply*));
    void loadSignatureFinished(QNetworkReply* reply);
    void copyToInstallDir(const QString& unpackFolder);
    void restartNwt(const QString& installFolder);
    void setStatus(const QString& text, bool failure = false);
    void end(bool installed, const QString& text, bool failure);

    QString m_user;
    QString m_password;
    QString m_server;
    QString m_applicationFolder;
    int m_sshPort = 0;
    bool m_remoteMode = false;
    bool m_running = false;
    QString m_descriptionPath;
    QString m_packagePath;
    QString m_signaturePath;

    QLabel* m_status = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_button = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<ScpConnector> m_reader;
    QFile* m_download = nullptr;
};
