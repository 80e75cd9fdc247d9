/*
 * Builds the platform's program and argument list for a path and starts it detached, so success
 * means only that it started, not how it ended.
 */
#include "platform/programstarter.h"

#include <QDir>
#include <QProcess>

namespace Nwt {

ProgramCommand programStartCommand(const QString& path)
{
#ifdef Q_OS_WIN
    return { QStringLiteral("rundll32"),
        { QStringLiteral("url.dll,FileProtocolHandler"), QDir::toNativeSeparators(path) } };
#else
    return { path, {} };
#endif
}

bool startProgram(const QString& path)
{
    if (path.isEmpty())
        return false;
    const ProgramCommand command = programStartCommand(path);
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace Nwt
