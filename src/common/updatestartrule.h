#pragma once
// When a 4GL program's start looks for a newer NWT: the one rule, in its two steps. The command
// dispatcher applies the first when a program starts (PROGRAMSTARTUP), the screen handler the
// second when it is asked to check; the options menu's "&Search for Update" follows neither.
// Pure and thread-safe.
//
// 1. A start asks for anything only for the main program "./p_master.4ae" and only when
//    settings.ini holds a 4GL version ("a4gl_version") that is not empty. It then shows the notice
//    that the system is too old for updates, or asks for the check.
// 2. The check runs unless NWT runs from a backup installation ("NWT_backup" in its program path,
//    case-sensitive) or settings.ini holds no 4GL version at all; a stored empty version counts.
//
// Example: "./p_master.4ae", version "7.1", program "/opt/NWT/nwt" -> Check, and the check runs;
// the same from "/opt/NWT_backup/nwt" asks for the check, which then does nothing.
#include <QString>
#include <optional>

namespace Nwt::UpdateStartRule {

enum class AtStartup {
    Nothing,
    NeedsNewerSystem, // the notice "NWT update available. Windows 7 or higher needed."
    Check,
};

// Step 1. storedA4glVersion: settings.ini's "a4gl_version", empty when the key is missing.
AtStartup atProgramStartup(
    const QString& programName, const std::optional<QString>& storedA4glVersion, bool systemTooOld);

// Step 2.
bool checkRuns(const QString& programPath, bool a4glVersionStored);

} // namespace Nwt::UpdateStartRule
