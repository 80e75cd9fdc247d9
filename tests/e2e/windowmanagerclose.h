#pragma once
// Closes a window the way a window manager's close button does: a WM_DELETE_WINDOW message, which
// the program may refuse (a question about unsaved text) - unlike destroying the window. The test
// X server runs no window manager, so the tests send the message themselves.
namespace E2e {

// window: the X window id (as xdotool prints it). False when the display cannot be opened.
bool closeLikeWindowManager(unsigned long window);

} // namespace E2e
