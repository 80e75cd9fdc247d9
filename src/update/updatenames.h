#pragma once
// Names of the update servers' files that the check, the download and the updater share: each
// written once, here. The servers publish them so; they never change.
#include <QLatin1String>

namespace UpdateNames {

// The version description of the newest release, on the update server and in the SFTP folder.
inline constexpr QLatin1String versionDescriptionFile { "nwtupdate.xml" };
// Its entry with the release date ("dd.MM.yyyy").
inline constexpr QLatin1String releaseDateEntry { "NWT_RELEASE_DATE" };

} // namespace UpdateNames
