#pragma once
// Reads what a starting program hands over on the standard input (the updater's password line).
// A terminal is never read: a person who starts the program by hand is not asked for anything.
#include <QString>

namespace Nwt {

// The first line of the standard input without its line end, when the input is a pipe or a file;
// empty otherwise (a terminal, nothing there, or Windows, where the updater passes no input).
QString readPipedInputLine();

} // namespace Nwt
