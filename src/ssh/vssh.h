#pragma once
// One SSH login: connects, checks the host key, authenticates, asks the server for a remote port
// forwarding on a port of its choosing, starts the 4GL program in a shell with AFGLPORT set to that
// port, and serves every connection the program opens through the forwarding with its own
// SSHTunnel. The login window listens to the signals (all emitted from the session thread).
// Every session of the process is known, so that the client can end them all before the SSH
// library goes away (endAllSessions).
#include <QList>
#include <QMutex>
#include <QString>
#include <QThread>
#include <atomic>
#include <libssh/libssh.h>

class SSHTunnel;
class SshUserInterface;

class VSSH : public QThread {
    Q_OBJECT
public:
    VSSH(const QString& host, const QString& user, const QString& password, const QString& application,
         QObject* parent = nullptr);
    ~VSSH() override;

    bool hasSession() const { return m_session != nullptr; }
    // The server's SSH port; defaults to the local setting "sshport", else 22.
    void setPort(int port) { m_port = port; }
    int port() const { return m_port; }
    // Where host-key and keyboard-interactive questions go; defaults to SshUserInterface::instance().
    void setUserInterface(SshUserInterface* userInterface) { m_userInterface = userInterface; }
    // The remote port the server granted for the forwarding (-1 before or when refused).
    int boundPort() const { return m_boundPort.load(); }
    // Tunnels created so far, in creation order (thread-safe snapshot).
    QList<SSHTunnel*> tunnels() const;
    // What the key exchange agreed on ("kex ..., cipher in/out ..., MAC in/out ..."), empty before
    // (thread-safe).
    QString algorithms() const;

    // Thread-safe: ends the session in order: the tunnels write what they still hold and close
    // their channels, the shell is logged out and closed, and the server is told goodbye.
    void requestStop();
    bool stopRequested() const { return m_stop.load(); }

    // Ends every session of the process as requestStop() does and waits until their threads (and
    // with them the tunnels' threads) have ended, at most timeoutMs. Call it on the GUI thread
    // before the SSH library is finalised: it keeps serving that thread's events meanwhile, since
    // a protocol batch that is finishing may wait for an answer there. Returns false when a thread
    // is still running at the deadline (a server that no longer answers); the library must then
    // stay as it is.
    static bool endAllSessions(int timeoutMs);

Q_SIGNALS:
    void connection_established();
    void authsuccess();
    void enviorment_set();
    void command_executed(QString command);
    void connectionfailed(int rc, QString host);
    void authfailed(int rc, QString user);
    void commandnotfound(int rc, QString command);
    void error(QString text);
    void fail();
    // The forwarding is up and the program starts: the main window may step aside.
    void closeMainWindow();
    // A forwarded connection got its tunnel (emitted from the session thread before it starts).
    void tunnelCreated(SSHTunnel* tunnel);

protected:
    void run() override;

private:
    void applyDemoAccount();
    bool setOptions();
    int connectSession();
    bool checkHostKey();
    void noteAlgorithms();
    int authenticate();
    int authenticateKbdint();
    void runShell();
    void requestNewThread(ssh_channel channel);
    void stopTunnels();
    bool allTunnelsFinished() const;
    void endSession();
    void sshError(int number) const;
    bool waitForServer(int timeoutMs) const;
    SshUserInterface* userInterface() const;

    ssh_session m_session = nullptr;
    QString m_host;
    QString m_user;
    QString m_password;
    QString m_application;
    int m_port = 22;
    SshUserInterface* m_userInterface = nullptr;
    // Serialises every libssh call on the session and its channels across the session thread and
    // all its tunnels.
    QMutex m_sessionLock;
    int m_tunnelCounter = 0;
    mutable QMutex m_tunnelListLock;
    QList<SSHTunnel*> m_tunnels;
    QString m_algorithms; // guarded by m_tunnelListLock
    std::atomic<int> m_boundPort { -1 };
    std::atomic<bool> m_stop { false };
};
