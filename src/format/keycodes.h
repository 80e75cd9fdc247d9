#pragma once
// Key codes of the runtime (decimal text on the wire) and the key names used for accelerators.
#include <QString>

namespace Nwt {

namespace KeyCode {
constexpr int Tab = 9; // CONTROL-I; CONTROL-A to CONTROL-Z are 1 to 26
constexpr int Return = 13;
constexpr int Escape = 27;
constexpr int Up = 2000;
constexpr int Down = 2001;
constexpr int Left = 2002;
constexpr int Right = 2003;
constexpr int PrevPage = 2006;
constexpr int Help = 2008;
constexpr int InsertRow = 2014; // a registered key that stands for the built-in insert of a row
constexpr int DeleteRow = 2015; // the same for the delete of a row
constexpr int Accept = 2016;
constexpr int F1 = 3000; // function key n is F1 + n - 1
constexpr int SortOrder = 3028; // a screen array's rows were sorted by the user
} // namespace KeyCode

// "3000" -> "f1", "2016" -> "accept", "65" -> "A", "1" -> "control-a", "9" -> "tab"; any other text
// comes back unchanged.
QString keyName(const QString& qs_keyCode);
// "F12" -> "3011", "enter" -> "2016", "esc" -> "27", "Control-S" -> "19"; any other name comes back
// unchanged.
QString keyCode(const QString& qs_keyName);
// "3012" (F13) -> "shift-f1", "3035" (F36) -> "control-f12": the second key a PC keyboard offers for
// a terminal's function keys above F12; empty for every other code.
QString alternateKeyName(const QString& qs_keyCode);

} // namespace Nwt
