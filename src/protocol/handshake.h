#pragma once
// The words a program launcher or a starting program sends before (and between) envelopes, and
// what the client answers to each. Pure logic: the connection sends the reply and shows the box.
#include <QByteArrayView>
#include <QString>
#include <optional>

class Handshake {
public:
    enum class Word { Protocol, ProgramName, User, Password, Timeout, Start, FailedToStart, AuthFailed };

    struct Answer {
        std::optional<QString> reply; // sent back as one reply
        QString boxTitle; // a notice for the user when not empty
        QString boxText;
        QString boxIcon;
    };

    // The word that text is, blanks around it ignored.
    static std::optional<Word> match(QByteArrayView text);
    // Whether text, blanks before it ignored, is the beginning of a word that has not fully
    // arrived yet ("STA" of "START").
    static bool isIncompleteWord(QByteArrayView text);
    // The longest word; anything longer than this (and its blanks) is no word.
    static constexpr qsizetype kLongestWord = 15;

    // The answer of a connection logged in as name/password asking for program.
    static Answer answer(Word word, const QString& name, const QString& password, const QString& program);
};
