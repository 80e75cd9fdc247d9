#pragma once
// What NWT's command line asks for. Reading it has no side effects, so the rules can be checked
// without starting anything; the main frame applies the result.
#include <QString>
#include <QStringList>

class CommandLineOptions {
public:
    // arguments: the program's command line, argument 0 included. Unknown switches are ignored.
    static CommandLineOptions parse(const QStringList& arguments);

    // Argument 0: where the program was started from.
    QString programPath() const { return m_programPath; }
    // "-p PORT": a port to listen on besides the standard one; 0 without or when PORT is not a port.
    int extraPort() const { return m_extraPort; }
    // "-a": set again; it has no other effect.
    bool startFlag() const { return m_startFlag; }
    // "-D": call tracing.
    bool trace() const { return m_trace; }
    // "-squish" or "-nwt2backup": the program runs under a test or backup harness, so a listener
    // that cannot open its port is no reason for a notice.
    bool quietListenErrors() const { return m_quietListenErrors; }

    // "-user USER" and "-server SERVER": the login handed over by the updater when it restarts NWT
    // (the password follows as one line on the standard input).
    QString loginUser() const { return m_loginUser; }
    QString loginServer() const { return m_loginServer; }

private:
    QString m_programPath;
    int m_extraPort = 0;
    bool m_startFlag = true;
    bool m_trace = false;
    bool m_quietListenErrors = false;
    QString m_loginUser;
    QString m_loginServer;
};
