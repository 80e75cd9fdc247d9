#pragma once
// Keeps the updater program itself current: compares the update server's "patcherwin.xml" with
// the installation's "update.ini" and, when they differ, fetches the signed updater package
// "masterwin.zip" and unpacks it into the installation. run() only issues the request and
// returns; the replies arrive in the GUI thread's event loop and the refresh ends in finished().
#include <QObject>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

class MasterUpdate : public QObject {
    Q_OBJECT
public:
    explicit MasterUpdate(QObject* parent = nullptr);

    // The installation that receives the updater; the program's folder by default.
    void setApplicationFolder(const QString& folder) { m_applicationFolder = folder; }
    static QString packageName() { return QStringLiteral("masterwin.zip"); }

    void run();

public Q_SLOTS:
    void finish(QNetworkReply* reply);
    void extractPatcher(QNetworkReply* reply);

Q_SIGNALS:
    // refreshed: a new updater was unpacked into the installation.
    void finished(bool refreshed);

private:
    void fetchSignature(QNetworkReply* packageReply);

    QString m_applicationFolder;
    QNetworkAccessManager* m_network = nullptr;
};
