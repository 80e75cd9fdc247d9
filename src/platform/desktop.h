#pragma once
// The desktop's services for the desktop operations: the default program of a file (started
// detached or waited for), the mail program, the handlers of "tic:" and "tel:" links. Linux asks
// xdg-utils (xdg-open, xdg-email, xdg-mime) and the desktop entries; Windows the registry and
// url.dll. The commands come from DesktopCommands; this layer only starts them, always with
// argument lists and never through a shell.
//
// Any thread; every function blocks only as long as it says.
#include <QString>
#include <QStringList>
#include <functional>

namespace Nwt::Desktop {

// Hands a local file (absolute path) or a link to the desktop's handler and returns at once.
// False when the handler could not be started.
bool openDetached(const QString& fileOrLink);

// The command (program and arguments) of the program registered for the file's type; empty when
// the desktop knows none. Blocks a few seconds at most (a query of the desktop's settings).
QStringList defaultProgram(const QString& file);

// Starts command and waits until the started program ends or stop() returns true (checked five
// times a second); a program whose wait was stopped keeps running. False when it did not start.
bool runAndWait(const QStringList& command, const std::function<bool()>& stop);

// A mail with attachments (the program's mail text), with the registered mail program. The
// command is logged. False when it could not be started.
bool sendMail(const QString& text, const QString& tempFolder);

// A "tic://" link to the Tobit client. False when the handler could not be started.
bool openTobitLink(const QString& text, const QString& tempFolder);

// Dials number with the desktop's telephony handler ("tel:" link). False when none started.
bool dial(const QString& number);

} // namespace Nwt::Desktop
