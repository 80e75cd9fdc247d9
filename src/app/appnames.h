#pragma once
// What the program calls itself and the font it starts with: each written once, here, for the
// start, the main window and the options that go back to the default.
#include <QLatin1String>

namespace AppNames {

// The application's name, also the main window's title and the tray icon's tooltip.
inline constexpr QLatin1String applicationName { "NWT - Quenda Desktop Client" };
// The font of every window until the user chooses another (Options, "Font").
inline constexpr QLatin1String defaultFontFamily { "Arial" };
inline constexpr int defaultFontPointSize = 8;

} // namespace AppNames
