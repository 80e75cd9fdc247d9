#pragma once
// Starts a program that outlives its starter and hands it a few bytes on its standard input
// through a pipe, so that a secret never appears on a command line where other users of the
// machine can read it.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Nwt {

// input must be small (a few lines); it is written before the program starts and the pipe is
// closed, so the program reads it to its end without waiting. False when the program could not
// be started.
bool startDetachedWithInput(const QString& program, const QStringList& arguments, const QString& workingFolder,
    const QByteArray& input, qint64* pid = nullptr);

} // namespace Nwt
