#pragma once
// Names of the protocol that more than one part of the reading and dispatch compares: each written
// once, here. They are the runtime's and never change.
#include <QLatin1String>

namespace ProtocolNames {

// The rows of a screen array: read as compact rows, not as a document, and handed on at once.
inline constexpr QLatin1String rowsElement { "ROWS" };
// A file the runtime sends, its content in Base64.
inline constexpr QLatin1String fileElement { "FILE" };
// The name the runtime gives the user's settings file: sent, requested and hashed, it is the one in
// the settings folder, not a file of the temporary folder.
inline constexpr QLatin1String userSettingsFile { "settings.ini" };

} // namespace ProtocolNames
