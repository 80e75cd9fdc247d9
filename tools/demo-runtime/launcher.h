#pragma once
#include <QHash>
#include <QString>
#include <QTcpServer>

// Listens like the server's program launcher: asks the client "USER?", "PASSWORD?" and
// "PROGRAMNAME?", checks them against its configuration and runs the program on the same
// connection, one thread per connection.
class Launcher : public QTcpServer
{
    Q_OBJECT
public:
    struct Program
    {
        QString kind;   // "demo" or "script"
        QString script; // absolute path for "script"
    };

    explicit Launcher(QObject* parent = nullptr);

    // Reads the configuration (see docs/scripted-conversations.md); false with errorString().
    bool loadConfig(const QString& fileName);
    QString configError() const { return m_error; }
    void setVerbose(bool verbose) { m_verbose = verbose; }
    void setCustomerCount(int count) { m_customerCount = count; }
    // Stop after this many connections (0: serve for ever).
    void setMaxConnections(int count) { m_maxConnections = count; }

    // "sha256:<salt>:<hex>" for a password, the form the configuration stores.
    static QString hashPassword(const QString& password);
    static bool checkPassword(const QString& stored, const QString& password);

    // One connection from start to end, on the calling thread; returns the outcome text.
    QString serve(qintptr descriptor);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QHash<QString, QString> m_users;     // user -> stored password hash
    QHash<QString, Program> m_programs;  // program name -> what runs
    QString m_error;
    bool m_verbose = false;
    int m_customerCount = 10000;
    int m_maxConnections = 0;
    int m_served = 0;
};
