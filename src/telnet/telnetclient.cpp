#include "telnet/telnetclient.h"

#include "common/trace.h"

#include <QTcpSocket>

namespace {
// Enough for any banner's last lines and a prompt; a chatty server cannot make it grow.
constexpr qsizetype kTextLimit = 4096;
} // namespace

TelnetClient::TelnetClient(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        NWT_TRACE(m_socket->peerName());
        m_stage = Stage::AwaitingLogin;
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &TelnetClient::readSocket);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &TelnetClient::socketError);
}

TelnetClient::~TelnetClient()
{
    forgetPassword();
}

void TelnetClient::connectToHost(const QString& host, quint16 port)
{
    NWT_TRACE(host + QLatin1String(", ") + QString::number(port));
    m_socket->abort();
    m_parser.reset();
    m_decoder.resetState();
    m_text.clear();
    m_stage = Stage::Connecting;
    m_socket->connectToHost(host, port);
}

void TelnetClient::login(const QString& user, const QString& password)
{
    NWT_TRACE(user); // never the password
    forgetPassword();
    m_user = user;
    m_password = password.toUtf8();
    m_haveCredentials = true;
    if (m_stage == Stage::LoginPrompt)
        sendUser();
}

void TelnetClient::close()
{
    NWT_TRACE("");
    forgetPassword();
    m_stage = Stage::Idle;
    m_socket->disconnectFromHost();
}

void TelnetClient::logout()
{
    NWT_TRACE("");
    if (m_stage == Stage::LoggedIn && m_socket->state() == QAbstractSocket::ConnectedState)
        sendLine("exit");
    close();
}

void TelnetClient::readSocket()
{
    const QByteArray data = m_parser.feed(m_socket->readAll());
    const QByteArray reply = m_parser.takeReply();
    if (!reply.isEmpty())
        m_socket->write(reply);
    if (data.isEmpty())
        return;
    QString text = m_decoder.decode(data);
    text.remove(QLatin1Char('\r'));
    if (text.isEmpty())
        return;
    Q_EMIT message(text);
    if (m_stage == Stage::Idle || m_stage == Stage::LoggedIn)
        return;
    m_text += text;
    if (m_text.size() > kTextLimit)
        m_text.remove(0, m_text.size() - kTextLimit);
    examine();
}

void TelnetClient::examine()
{
    const TelnetParser::Prompt prompt = TelnetParser::classify(m_text);
    switch (m_stage) {
    case Stage::AwaitingLogin:
        if (prompt == TelnetParser::Prompt::Login) {
            m_stage = Stage::LoginPrompt;
            Q_EMIT loginRequired();
            // Credentials given before the prompt came are used now.
            if (m_stage == Stage::LoginPrompt && m_haveCredentials)
                sendUser();
        }
        break;
    case Stage::Failed:
        // The server asks again; asking the user is the login window's business, and repeating
        // the refused password on our own would only lock the account.
        if (prompt == TelnetParser::Prompt::Login) {
            m_stage = Stage::LoginPrompt;
            if (m_haveCredentials)
                sendUser();
        }
        break;
    case Stage::UserSent:
        if (prompt == TelnetParser::Prompt::Password) {
            m_stage = Stage::PasswordSent;
            sendLine(m_password);
            forgetPassword();
        } else if (prompt == TelnetParser::Prompt::Login || prompt == TelnetParser::Prompt::Failure) {
            fail();
        }
        break;
    case Stage::PasswordSent:
        switch (prompt) {
        case TelnetParser::Prompt::Login:
        case TelnetParser::Prompt::Password:
        case TelnetParser::Prompt::Failure:
            fail();
            break;
        case TelnetParser::Prompt::Shell:
        case TelnetParser::Prompt::Output:
            m_stage = Stage::LoggedIn;
            m_text.clear();
            Q_EMIT loggedIn();
            break;
        case TelnetParser::Prompt::None:
            break;
        }
        break;
    case Stage::Idle:
    case Stage::Connecting:
    case Stage::LoginPrompt:
    case Stage::LoggedIn:
        break;
    }
}

void TelnetClient::sendUser()
{
    m_stage = Stage::UserSent;
    m_haveCredentials = false; // the password stays until its prompt
    sendLine(m_user.toUtf8());
}

void TelnetClient::sendLine(const QByteArray& line)
{
    // What the server said before belongs to the question just answered.
    m_text.clear();
    m_socket->write(TelnetParser::escape(line) + "\r\n");
}

void TelnetClient::fail()
{
    NWT_TRACE(m_user);
    m_stage = Stage::Failed;
    forgetPassword();
    Q_EMIT loginFailed();
    // The refusal and the next login prompt often come together: the prompt must not be lost,
    // or the next login() would wait for it forever.
    if (m_stage == Stage::Failed)
        examine();
}

void TelnetClient::socketError(QAbstractSocket::SocketError error)
{
    NWT_TRACE(m_socket->errorString());
    // The server ending a finished session (after "exit" or close()) is no error.
    const bool sessionOver = m_stage == Stage::LoggedIn || m_stage == Stage::Idle;
    m_stage = Stage::Idle;
    forgetPassword();
    if (!(sessionOver && error == QAbstractSocket::RemoteHostClosedError))
        Q_EMIT connectionError(error);
}

void TelnetClient::forgetPassword()
{
    m_password.fill('\0');
    m_password.clear();
    m_haveCredentials = false;
}
