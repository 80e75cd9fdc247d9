#pragma once
// Keys the user types while the runtime works: the main frame's filter (TypeAheadFilter) holds
// them here and asks about the current window to decide, and they are replayed in order, each in
// the meaning the form gives it, once the runtime waits for the user again. A key that starts the
// runtime's work again (a Tab that raises AFTER FIELD) leaves the rest waiting for the next wait.
//
// GUI thread only.
//
// Example: while the runtime works the user types "M", "ü", Tab, "K"; at the next WAITFOREVENT
// "Mü" lands in the current field and the Tab moves on, raising AFTER FIELD; "K" waits for the
// wait after that.
#include "screen/screenparts.h"

#include <QKeyEvent>
#include <QObject>
#include <memory>
#include <vector>

class FglForm;
class QWidget;

class TypeAhead : public QObject, public TypedKeys {
    Q_OBJECT
public:
    explicit TypeAhead(FormWindows& windows, QObject* parent = nullptr);

    // ---- what the filter asks of the current window ----
    // The form window currently shown for this program, or none (the placeholder is none).
    QWidget* currentFormWidget() const;
    // Top of the current window's state stack (1 = MENU); 0 without a window.
    int currentFormState() const;
    // Whether the window's list of pending events ends with a non-empty entry.
    bool hasPendingFormEvent() const;
    // The runtime waits for the user: keys go straight to the form, nothing needs to wait.
    bool formWaitsForUser() const;

    // ---- the keys ----
    void bufferKey(std::unique_ptr<QKeyEvent> event);
    int bufferedKeyCount() const { return int(m_keyBuffer.size()); }
    // Replays what is held while the runtime waits; without a form window of the program the keys
    // go to whatever has the focus.
    void replayKeyboard() override;

private:
    // One typed-ahead key, in the meaning the form gives it.
    void replayKey(FglForm* form, QKeyEvent* event);

    FormWindows& m_windows;
    std::vector<std::unique_ptr<QKeyEvent>> m_keyBuffer;
    bool m_replaying = false;
};
