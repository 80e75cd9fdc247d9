#pragma once
// Names the auxiliary windows give their parts in more than one window, and the dashboard's own
// activity: each written once, here. Tests and the accessibility tree find the parts by them.
#include <QLatin1String>

namespace WindowNames {

// The object names of an editor's or the browser's parts.
inline constexpr QLatin1String searchBar { "searchBar" };
inline constexpr QLatin1String saveNotice { "saveNotice" }; // a Save or Save as that failed
inline constexpr QLatin1String modifiedQuestion { "modifiedQuestion" }; // close a changed text?

// The dashboard's tile that opens the list of activities instead of starting a program; it is
// always shown, whatever the user subscribed to.
inline constexpr QLatin1String newTaskActivity { "neue-aufgabe" };

} // namespace WindowNames
