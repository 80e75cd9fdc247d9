#pragma once
// The names the menus and the form window share about a MENU's commands, and the skin of the
// program's own notices: each written once, here. The texts never change: the runtime sends them,
// and the pictures are named so.
#include <QLatin1String>

namespace MenuNames {

// The command the runtime gives every MENU for its way out; it never shows as a button.
inline constexpr QLatin1String exitMenuCommand { "fgl_exit_menu" };
// HIDEOPTION and SHOWOPTION of every command at once (compared in lower case).
inline constexpr QLatin1String allCommands { "_all_" };
// The picture of a command without one of its own: as an action's image, and as a button's icon.
inline constexpr QLatin1String blankPicture { "blank.png" };
inline constexpr QLatin1String blankIcon { "pics:blank.png" };
// A command button of a ring menu or pulldown: its label stands at the left.
inline constexpr QLatin1String commandButtonStyle { "QPushButton {text-align:left;}" };
// The background of the program's own notices (Dialog::applySkin) and of the login window and its
// tool windows.
inline constexpr QLatin1String skinBackground { "pics:QUENDA_9_alu_1080p.png" };

} // namespace MenuNames
