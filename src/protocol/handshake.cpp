/*
 * Recognises the fixed words of a login dialogue and supplies the answer to each. match wants
 * exactly one word, isIncompleteWord tells whether further bytes could still complete one, and
 * answer turns a word into reply text, message box fields or both. Nothing is kept between calls,
 * so the caller holds the text received so far.
 */
#include "handshake.h"

#include <array>
#include <utility>

namespace {

// The size must equal the number of entries: a spare one would hold an empty spelling, which match
// would find for blank input.
const std::array<std::pair<QByteArrayView, Handshake::Word>, 8> kWords { {
    { "PROTOCOL?", Handshake::Word::Protocol },
    { "PROGRAMNAME?", Handshake::Word::ProgramName },
    { "USER?", Handshake::Word::User },
    { "PASSWORD?", Handshake::Word::Password },
    { "TIMEOUT", Handshake::Word::Timeout },
    { "START", Handshake::Word::Start },
    { "FAILED TO START", Handshake::Word::FailedToStart },
    { "AUTHFAILED", Handshake::Word::AuthFailed },
} };

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

QByteArrayView trimmed(QByteArrayView text)
{
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isBlank(text.back()))
        text.chop(1);
    return text;
}

} // namespace

std::optional<Handshake::Word> Handshake::match(QByteArrayView text)
{
    const QByteArrayView word = trimmed(text);
    for (const auto& [spelling, value] : kWords)
        if (word == spelling)
            return value;
    return std::nullopt;
}

bool Handshake::isIncompleteWord(QByteArrayView text)
{
    // Trailing blanks stay, since they matter: "USER " can no longer grow into "USER?", while
    // "FAILED TO " can still be completed.
    while (!text.isEmpty() && isBlank(text.front()))
        text = text.sliced(1);
    if (text.isEmpty())
        return false;
    for (const auto& entry : kWords)
        if (entry.first.size() > text.size() && entry.first.startsWith(text))
            return true;
    return false;
}

Handshake::Answer Handshake::answer(Word word, const QString& name, const QString& password, const QString& program)
{
    Answer a;
    switch (word) {
    case Word::Protocol:
        a.reply = QStringLiteral("UIVERSION %1").arg(QStringLiteral("1.0"));
        break;
    case Word::ProgramName:
        a.reply = program;
        break;
    case Word::User:
        a.reply = name;
        break;
    case Word::Password:
        a.reply = password;
        break;
    case Word::Timeout:
        a.reply = QStringLiteral("100");
        a.boxTitle = QStringLiteral("Timeout");
        a.boxText = QStringLiteral("Connection Timeout");
        a.boxIcon = QStringLiteral("Error");
        break;
    case Word::Start:
        // Needs neither reply nor box, so the Answer stays as constructed.
        break;
    case Word::FailedToStart:
        a.boxTitle = QStringLiteral("Start failed");
        a.boxText = QStringLiteral("Program not found");
        a.boxIcon = QStringLiteral("Error");
        break;
    case Word::AuthFailed:
        a.boxTitle = QStringLiteral("Authentication failed");
        a.boxText = QStringLiteral("Wrong Username or Password");
        a.boxIcon = QStringLiteral("Warning");
        break;
    }
    return a;
}
