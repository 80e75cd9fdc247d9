// The update check at a 4GL main program's start, and the notice where Windows is too old for it.
#include "screenhandler.h"
#include "updatenotice.h"

#include "common/settings.h"
#include "common/trace.h"
#include "common/updatestartrule.h"
#include "menus/dialog.h"
#include "screen/programstartupdate.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPushButton>

namespace {
std::function<void()>& programStartCheck()
{
    // Created on first use, so a check can be installed at any point of start-up, whatever the
    // order in which static objects are built.
    static std::function<void()> check;
    return check;
}
} // namespace

namespace Nwt {

void setProgramStartUpdateCheck(std::function<void()> check)
{
    // A later call replaces the earlier check, and an empty function removes it.
    programStartCheck() = std::move(check);
}

// The result tells whether a check was installed and called, not what it found.
bool runProgramStartUpdateCheck()
{
    if (!programStartCheck())
        return false;
    programStartCheck()();
    return true;
}

} // namespace Nwt

void ScreenHandler::checkForUpdate()
{
    NWT_TRACE("");
    const QString programPath = QCoreApplication::arguments().value(0);
    const bool hasA4glVersion = Nwt::storedSetting(Nwt::Settings::a4glVersion).has_value();
    if (!Nwt::UpdateStartRule::checkRuns(programPath, hasA4glVersion))
        return;
    if (!Nwt::runProgramStartUpdateCheck())
        nwtDebug() << "No update check is installed";
}

void ScreenHandler::showUpdateError()
{
    NWT_TRACE("");
    UpdateNotice::show();
}
