#include "common/updatestartrule.h"

namespace Nwt::UpdateStartRule {

AtStartup atProgramStartup(
    const QString& programName, const std::optional<QString>& storedA4glVersion, bool systemTooOld)
{
    if (!storedA4glVersion || storedA4glVersion->isEmpty())
        return AtStartup::Nothing;
    if (programName != QLatin1String("./p_master.4ae"))
        return AtStartup::Nothing;
    return systemTooOld ? AtStartup::NeedsNewerSystem : AtStartup::Check;
}

bool checkRuns(const QString& programPath, bool a4glVersionStored)
{
    return a4glVersionStored && !programPath.contains(QLatin1String("NWT_backup"), Qt::CaseSensitive);
}

} // namespace Nwt::UpdateStartRule
