#pragma once
// The notice that a newer NWT exists but needs a newer system than this one. It stays on top
// until the user presses its button (or F12) and deletes itself.
//
// GUI thread only.
class Dialog;

namespace UpdateNotice {
// Shows the notice at (600, 400) and returns it (it deletes itself when closed).
Dialog* show();
} // namespace UpdateNotice
