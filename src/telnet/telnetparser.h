#pragma once
// The Telnet (RFC 854) protocol of the login client without the socket, so it can be tested byte
// by byte: it separates the server's data from its commands, answers the option negotiation and
// tells which prompt the received text shows.
#include <QByteArray>
#include <QString>
#include <bitset>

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
