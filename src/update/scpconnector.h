#pragma once
// Fetches one file from the update folder of the customer's server (local setting "updateFolder")
// over SFTP, with the SSH login of the user, into the system temp folder. Runs in its own thread;
// bytesChanged() reports progress, finished() the end, resultFlag() whether it failed.
#include <QString>
#include <QThread>
#include <atomic>

class ScpConnector : public QThread {
    Q_OBJECT
public:
    ScpConnector(const QString& user, const QString& password, const QString& server, const QString& fileName,
        QObject* parent = nullptr);
    ~ScpConnector() override;

    // The server's SSH port; defaults to the local setting "sshport", else 22.
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    // How long the server may keep any one step (connecting, logging in, reading) waiting, in
    // seconds; a mirror that stops answering fails the transfer, and the check goes on by HTTP.
    void setTimeout(int seconds) { m_timeoutSeconds = seconds; }
    int timeout() const { return m_timeoutSeconds; }

    // 0 until the transfer fails, then 1.
    int resultFlag() const { return m_result.load(); }
    // Reads the file in the thread while the caller's window stays live; returns resultFlag().
    int readServingEvents();
    qint64 bytesRead() const { return m_bytesRead.load(); }
    qint64 totalSize() const { return m_totalSize.load(); }
    QString localPath() const;
    QString remotePath() const { return m_remoteFolder + m_fileName; }
    // "nwtupdate.xml" is stored as "nwt.xml"; every other name unchanged.
    static QString localName(const QString& fileName);

Q_SIGNALS:
    void bytesChanged();

protected:
    void run() override;

private:
    bool transfer();

    QString m_user;
    QString m_password;
    QString m_server;
    QString m_fileName;
    QString m_localFolder;
    QString m_remoteFolder;
    int m_port = 22;
    int m_timeoutSeconds = 20;
    std::atomic<int> m_result { 0 };
    // Written by the transfer thread, read by the GUI for the progress display.
    std::atomic<qint64> m_bytesRead { 0 };
    std::atomic<qint64> m_totalSize { 0 };
};
