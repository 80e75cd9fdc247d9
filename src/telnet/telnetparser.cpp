#include "telnet/telnetparser.h"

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
