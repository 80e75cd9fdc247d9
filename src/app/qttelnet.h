#pragma once
// A Telnet (RFC 854) client that does one thing: log in to a server. It answers the server's
// option negotiation, recognises the login and password prompts and reports whether the login
// succeeded. TelnetParser is the protocol without the socket, so it can be tested byte by byte.
#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <bitset>

class QTcpSocket;

class TelnetParser {
public:
    enum Command : quint8 {
        SE = 240,
        NOP = 241,
        DM = 242,
        GA = 249,
        SB = 250,
        WILL = 251,
        WONT = 252,
        DO = 253,
        DONT = 254,
        IAC = 255,
    };
    enum Option : quint8 {
        Echo = 1,
        SuppressGoAhead = 3,
        TerminalType = 24,
        WindowSize = 31,
    };

    // What the text received since our last line asks for, strongest first.
    enum class Prompt {
        None, // nothing to act on yet
        Output, // at least one complete line that is neither a prompt nor a refusal
        Shell, // an unfinished line ending like a shell prompt ("$", "#", ">", "%")
        Password, // "Password:"
        Login, // "login:"
        Failure, // "Login incorrect" and the like
    };

    // Takes received bytes, in pieces of any size; returns the data among them without the
    // Telnet commands. Answers to the server's negotiation wait in takeReply().
    QByteArray feed(const QByteArray& bytes);
    QByteArray takeReply();
    void reset();

    // Whether the server performs the option (it offered WILL and we agreed).
    bool remoteEnabled(quint8 option) const { return m_remote.test(option); }
    // Whether we perform the option (the server asked DO and we agreed).
    bool localEnabled(quint8 option) const { return m_local.test(option); }

    // Data for the wire: a 0xFF byte must be doubled or the server reads it as a command.
    static QByteArray escape(const QByteArray& data);
    // text: what arrived since our last line, line ends as "\n".
    static Prompt classify(const QString& text);

private:
    enum class State { Data, Iac, Negotiation, Sub, SubIac };
    void negotiate(quint8 command, quint8 option);
    void answer(quint8 command, quint8 option);

    State m_state = State::Data;
    quint8 m_command = 0;
    std::bitset<256> m_local;
    std::bitset<256> m_remote;
    QByteArray m_reply;
};

class QtTelnet : public QObject {
    Q_OBJECT
public:
    explicit QtTelnet(QObject* parent = nullptr);
    ~QtTelnet() override;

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
