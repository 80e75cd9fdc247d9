#pragma once
// The names of an OpenDocument package that the report generator, the template reader, the
// variable listing and the substitution file all read or write: each written once, here. They are
// the format's (and, for the line break, the substitution file's) and never change.
#include <QLatin1String>

namespace OdfNames {

// The parts of an unpacked package, below its folder.
inline constexpr QLatin1String contentPart { "/content.xml" };
inline constexpr QLatin1String stylesPart { "/styles.xml" };
inline constexpr QLatin1String picturesFolder { "Pictures/" };
// A spreadsheet template ("ods") fills cells, not paragraphs.
inline constexpr QLatin1String spreadsheetType { "ods" };

inline constexpr QLatin1String paragraphElement { "text:p" };
inline constexpr QLatin1String spanElement { "text:span" };
inline constexpr QLatin1String imageElement { "draw:image" };
inline constexpr QLatin1String linkAttribute { "xlink:href" };
inline constexpr QLatin1String pngMediaType { "image/png" };

// Where a value of the substitution file breaks its line; a paragraph gets a line break there.
inline constexpr QLatin1String lineBreakMark { "<line-break>" };

} // namespace OdfNames
