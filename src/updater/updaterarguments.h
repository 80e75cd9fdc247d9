#pragma once
// How the `update` program learns the SSH login: NWT passes "-stdin" and writes user, password
// and server as three lines to its standard input, so the password never shows on a command line;
// a manual start may still give "update user password server".
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

struct UpdaterArguments {
    QString user;
    QString password;
    QString server;

    // Example: {"update", "-stdin"} with "anna\nsecret\nhost\n" -> anna, secret, host;
    // {"update", "anna", "pw", "host"} -> anna, pw, host; fewer than three arguments -> empty.
    static UpdaterArguments parse(const QStringList& arguments, const QByteArray& input);
    // Reads the input only with "-stdin", and gives up on it after timeoutMs so a pipe that is
    // never closed cannot hold the program.
    static UpdaterArguments fromCommandLine(const QStringList& arguments, FILE* input, int timeoutMs = 10000);
};
