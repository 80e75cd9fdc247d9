#include "qttelnet.h"

#include "common/trace.h"

#include <QTcpSocket>

namespace {
// Options we perform ourselves: suppressing go-ahead costs nothing.
bool weWill(quint8 option)
{
    return option == TelnetParser::SuppressGoAhead;
}
// Options we let the server perform: it echoes (and stops echoing for the password).
bool weAccept(quint8 option)
{
    return option == TelnetParser::Echo || option == TelnetParser::SuppressGoAhead;
}

// Enough for any banner's last lines and a prompt; a chatty server cannot make it grow.
constexpr qsizetype kTextLimit = 4096;
} // namespace

QByteArray TelnetParser::feed(const QByteArray& bytes)
{
    QByteArray data;
    data.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto byte = quint8(ch);
        switch (m_state) {
        case State::Data:
            if (byte == IAC)
                m_state = State::Iac;
            else if (byte != 0) // NUL only pads a bare CR
                data.append(ch);
            break;
        case State::SubIac:
            if (byte == SE) {
                m_state = State::Data;
                break;
            }
            if (byte == IAC) { // a doubled 0xFF inside the subnegotiation
                m_state = State::Sub;
                break;
            }
            // A command inside a subnegotiation ends it: a server that never sends SE must not
            // swallow the rest of the session.
            [[fallthrough]];
        case State::Iac:
            m_state = State::Data;
            switch (byte) {
            case IAC:
                data.append(ch);
                break;
            case WILL:
            case WONT:
            case DO:
            case DONT:
                m_command = byte;
                m_state = State::Negotiation;
                break;
            case SB:
                m_state = State::Sub;
                break;
            default: // NOP, GA, DM and the rest carry nothing a login needs
                break;
            }
            break;
        case State::Negotiation:
            negotiate(m_command, byte);
            m_state = State::Data;
            break;
        case State::Sub:
            if (byte == IAC)
                m_state = State::SubIac;
            break;
        }
    }
    return data;
}

void TelnetParser::negotiate(quint8 command, quint8 option)
{
    // Answer only a change of state; confirming what already holds would start a loop (RFC 1143).
    switch (command) {
    case DO:
        if (m_local.test(option))
            break;
        if (weWill(option)) {
            m_local.set(option);
            answer(WILL, option);
        } else {
            answer(WONT, option);
        }
        break;
    case DONT:
        if (m_local.test(option)) {
            m_local.reset(option);
            answer(WONT, option);
        }
        break;
    case WILL:
        if (m_remote.test(option))
            break;
        if (weAccept(option)) {
            m_remote.set(option);
            answer(DO, option);
        } else {
            answer(DONT, option);
        }
        break;
    case WONT:
        if (m_remote.test(option)) {
            m_remote.reset(option);
            answer(DONT, option);
        }
        break;
    }
}

void TelnetParser::answer(quint8 command, quint8 option)
{
    m_reply.append(char(IAC));
    m_reply.append(char(command));
    m_reply.append(char(option));
}

QByteArray TelnetParser::takeReply()
{
    QByteArray reply;
    reply.swap(m_reply);
    return reply;
}

void TelnetParser::reset()
{
    m_state = State::Data;
    m_command = 0;
    m_local.reset();
    m_remote.reset();
    m_reply.clear();
}

QByteArray TelnetParser::escape(const QByteArray& data)
{
    QByteArray escaped = data;
    return escaped.replace(QByteArray(1, char(IAC)), QByteArray(2, char(IAC)));
}

TelnetParser::Prompt TelnetParser::classify(const QString& text)
{
    const QString lower = text.toLower();
    const qsizetype lastBreak = lower.lastIndexOf(QLatin1Char('\n'));
    // A prompt is the unfinished last line: "Last login: ..." further up is no prompt.
    const QString last = lower.mid(lastBreak + 1).trimmed();
    if (last.endsWith(QLatin1String("login:")) || last.endsWith(QLatin1String("username:")))
        return Prompt::Login;
    if (last.endsWith(QLatin1String("password:")) || last.endsWith(QLatin1String("passwort:")))
        return Prompt::Password;
    for (const char* refusal : { "login incorrect", "permission denied", "authentication failure", "access denied" }) {
        if (lower.contains(QLatin1String(refusal)))
            return Prompt::Failure;
    }
    if (!last.isEmpty() && QStringView(u"$#>%").contains(last.back()))
        return Prompt::Shell;
    if (lastBreak >= 0 && !QStringView(lower).left(lastBreak).trimmed().isEmpty())
        return Prompt::Output;
    return Prompt::None;
}

QtTelnet::QtTelnet(QObject* parent)
    : QObject(parent)
    , m_socket(new QTcpSocket(this))
{
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        NWT_TRACE(m_socket->peerName());
        m_stage = Stage::AwaitingLogin;
    });
    connect(m_socket, &QTcpSocket::readyRead, this, &QtTelnet::readSocket);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &QtTelnet::socketError);
}

QtTelnet::~QtTelnet()
{
    forgetPassword();
}

void QtTelnet::connectToHost(const QString& host, quint16 port)
{
    NWT_TRACE(host + QLatin1String(", ") + QString::number(port));
    m_socket->abort();
    m_parser.reset();
    m_decoder.resetState();
    m_text.clear();
    m_stage = Stage::Connecting;
    m_socket->connectToHost(host, port);
}

void QtTelnet::login(const QString& user, const QString& password)
{
    NWT_TRACE(user); // never the password
    forgetPassword();
    m_user = user;
    m_password = password.toUtf8();
    m_haveCredentials = true;
    if (m_stage == Stage::LoginPrompt)
        sendUser();
}

void QtTelnet::close()
{
    NWT_TRACE("");
    forgetPassword();
    m_stage = Stage::Idle;
    m_socket->disconnectFromHost();
}

void QtTelnet::logout()
{
    NWT_TRACE("");
    if (m_stage == Stage::LoggedIn && m_socket->state() == QAbstractSocket::ConnectedState)
        sendLine("exit");
    close();
}

void QtTelnet::readSocket()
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

void QtTelnet::examine()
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

void QtTelnet::sendUser()
{
    m_stage = Stage::UserSent;
    m_haveCredentials = false; // the password stays until its prompt
    sendLine(m_user.toUtf8());
}

void QtTelnet::sendLine(const QByteArray& line)
{
    // What the server said before belongs to the question just answered.
    m_text.clear();
    m_socket->write(TelnetParser::escape(line) + "\r\n");
}

void QtTelnet::fail()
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

void QtTelnet::socketError(QAbstractSocket::SocketError error)
{
    NWT_TRACE(m_socket->errorString());
    // The server ending a finished session (after "exit" or close()) is no error.
    const bool sessionOver = m_stage == Stage::LoggedIn || m_stage == Stage::Idle;
    m_stage = Stage::Idle;
    forgetPassword();
    if (!(sessionOver && error == QAbstractSocket::RemoteHostClosedError))
        Q_EMIT connectionError(error);
}

void QtTelnet::forgetPassword()
{
    m_password.fill('\0');
    m_password.clear();
    m_haveCredentials = false;
}
