#pragma once
// The names the form window, its fields, its tables and the screen handler know one another by,
// and the names of the runtime the forms read and write: each written once, here. The texts never
// change: they are wire names, the names the program's style files select, and what tests and
// the accessibility tree find the windows by.
#include <QLatin1String>

namespace FormNames {

// The accessible and object name of every form window; fields and tables find their window by it.
inline constexpr QLatin1String formWindow { "FGLFORM" };

// Dynamic properties of the field widgets (and of the delegates of screen-array columns).
inline constexpr char fieldIdProperty[] = "fieldId"; // the place in the form's field list
inline constexpr char posXProperty[] = "posX"; // a label's column (its fieldId holds its line)
inline constexpr char touchedProperty[] = "touched"; // 1 once the user changed the value
inline constexpr char noEntryProperty[] = "noEntry"; // the field never takes input
inline constexpr char styleProperty[] = "style"; // what the style files select ("[style=...]")
// Properties of the form window.
inline constexpr char windowIdProperty[] = "windowId"; // its settings group
inline constexpr char sortAllowedProperty[] = "sortAllowed"; // may its tables sort on the client

// The integer options of a running statement that the runtime sets and the replies report.
inline constexpr QLatin1String arrCountOption { "ARRCOUNT" };
inline constexpr QLatin1String arrLineOption { "ARRLINE" };
inline constexpr QLatin1String scrLineOption { "SCRLINE" };
inline constexpr QLatin1String maxArrSizeOption { "MAXARRSIZE" };
inline constexpr QLatin1String allowInsertOption { "ALLOWINSERT" };
inline constexpr QLatin1String allowDeleteOption { "ALLOWDELETE" };
inline constexpr QLatin1String wrapOption { "WRAP" };
inline constexpr QLatin1String withoutDefaultsOption { "WITHOUT_DEFAULTS" };

// The ids of events that are no event the program registered: the user ends the statement, or a
// command of the window's own (insert, delete) raises the events registered around it.
inline constexpr QLatin1String acceptId { "ACCEPT" };
inline constexpr QLatin1String interruptId { "INTERRUPT" };
inline constexpr QLatin1String builtInId { "-1" };

// The reply: <TRIGGERED ID="..."><SVS><SV>value</SV>...</SVS></TRIGGERED>.
inline constexpr QLatin1String triggeredElement { "TRIGGERED" };
inline constexpr QLatin1String idAttribute { "ID" };
inline constexpr QLatin1String valuesElement { "SVS" };
inline constexpr QLatin1String valueElement { "SV" };

} // namespace FormNames
