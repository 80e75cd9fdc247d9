#pragma once
// The reply texts of the desktop operations (file choosers, sounds), kept apart from the dialogs
// so that every case is tested without showing one. Thread-safe: no state.
#include <QString>

namespace Nwt::DesktopReplies {

// The CALL file chooser's answer: TRIGGERED ID "RETURN" with the program's id and the chosen path
// (empty when cancelled, XML-escaped), laid out as a DOM indented by 1 would be.
QString fileBrowserReply(int programId, const QString& path);

// Outcome of "ui.nwt.filebrowser" "savefile": 404 when the file is not in the temporary folder
// (whatever the user chose), 2 when no target was chosen, 500 when the copy failed, else 0.
struct SaveOutcome {
    int code = 0;
    QString message;
};
SaveOutcome saveOutcome(bool sourceExists, bool targetChosen, bool copied);
// <TRIGGERED ID="-123"><SVS><SV>code</SV><SV>message</SV></SVS></TRIGGERED>
QString twoValueReply(const QString& first, const QString& second);

} // namespace Nwt::DesktopReplies
