#pragma once
// What the protocol layer needs from the layer that owns the screen handlers (the main frame).
// The main frame implements it; tests use their own implementation.
#include <QList>
#include <QString>

class ScreenOperations;

class ScreenRegistry {
public:
    virtual ~ScreenRegistry() = default;

    // Creates the screen handler of program (pid, p_pid) on the GUI thread and returns it.
    // Called from a protocol thread: the implementation blocks until the handler exists.
    virtual ScreenOperations* requestScreenHandler(int pid, int p_pid) = 0;
    // Closes the windows of every screen handler of (pid, p_pid) and deletes the handlers.
    virtual void deleteScreenHandler(int pid, int p_pid) = 0;
    // Closes and deletes exactly this screen handler: when a connection ends, a newer connection may
    // already run a program under the same ids, and that one must live on.
    virtual void deleteScreenHandler(ScreenOperations* screen);
    // One line of protocol traffic for the debug window (dropped while it is hidden).
    virtual void debugText(const QString& text) = 0;
    // Whether debugText would show anything now; lets the protocol skip building big traffic lines.
    virtual bool debugTextWanted() const { return true; }
    // A notice box on the GUI thread: icon is "Error", "Warning", "Information" or "Question".
    virtual void showMessageBox(const QString& title, const QString& text, const QString& icon,
                                const QString& buttons) = 0;
    // Registered screen handlers, oldest first.
    virtual QList<ScreenOperations*> screenHandlers() const = 0;

    static ScreenRegistry* instance();
    static void setInstance(ScreenRegistry* registry);
};
