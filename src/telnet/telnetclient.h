#pragma once
// A Telnet (RFC 854) client that does one thing: log in to a server. It answers the server's
// option negotiation, recognises the login and password prompts and reports whether the login
// succeeded.
#include "telnet/telnetparser.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringDecoder>

class QTcpSocket;

class TelnetClient : public QObject {
    Q_OBJECT
public:
    explicit TelnetClient(QObject* parent = nullptr);
    ~TelnetClient() override;

    void connectToHost(const QString& host, quint16 port = 23);
    // Sends the user name at the login prompt (now, if it is already there) and the password at
    // the password prompt that follows. The password is forgotten once sent.
    void login(const QString& user, const QString& password);
    bool isLoggedIn() const { return m_stage == Stage::LoggedIn; }

public Q_SLOTS:
    // Drops the connection.
    void close();
    // Ends the shell politely when logged in, then drops the connection.
    void logout();

Q_SIGNALS:
    void loginRequired();
    void loginFailed();
    void loggedIn();
    void connectionError(QAbstractSocket::SocketError error);
    void message(const QString& text);

private:
    enum class Stage {
        Idle,
        Connecting,
        AwaitingLogin, // connected, no login prompt yet
        LoginPrompt, // login prompt shown, user name not yet sent
        UserSent,
        PasswordSent,
        Failed, // refused; waiting for the server's next login prompt
        LoggedIn,
    };

    void readSocket();
    void socketError(QAbstractSocket::SocketError error);
    void examine();
    void sendUser();
    void sendLine(const QByteArray& line);
    void fail();
    void forgetPassword();

    QTcpSocket* m_socket = nullptr;
    TelnetParser m_parser;
    QStringDecoder m_decoder { QStringDecoder::Utf8 };
    // What the server sent since our last line: the prompts are read from it.
    QString m_text;
    QString m_user;
    QByteArray m_password;
    bool m_haveCredentials = false; // login() was called and its user name is not sent yet
    Stage m_stage = Stage::Idle;
};
