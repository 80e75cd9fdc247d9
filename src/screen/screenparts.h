#pragma once
// What the parts of a screen handler see of one another. Each part gets the narrowest of these
// views it needs, never the whole handler, so that it can be built and tested on its own.
//
// GUI thread only, like the parts themselves.
#include <QList>
#include <QMap>
#include <QSet>

class Context;
class FglForm;
class QDomDocument;
class QObject;
class QString;
class QWidget;

// The current window's flag that the runtime waits for an event: set by waitForEvent, cleared by
// every reply sent. The reply path's view of the windows.
class ServerWait {
public:
    virtual ~ServerWait() = default;
    // True once the program has a current window (the hidden placeholder counts).
    virtual bool hasCurrentWindow() const = 0;
    virtual bool serverWaiting() const = 0;
    virtual void setServerWaiting(bool waiting) = 0;
};

// What the desktop operations tell the user: the error line (an error dialog while no window shows
// one) and a message box.
class UserNotices {
public:
    virtual ~UserNotices() = default;
    virtual void displayError(const QString& text) = 0;
    // reply != 0 sends the answer to the runtime.
    virtual void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply)
        = 0;
};

// The windows a program's start and its RUN chain disable, recognise and give the focus to: the
// program start's view of the window stack.
class ProgramWindows {
public:
    virtual ~ProgramWindows() = default;
    // The window commands address (the placeholder counts), none before the program's first.
    virtual QWidget* currentWindowWidget() const = 0;
    // One of this program's windows in the stack.
    virtual bool isProgramWindow(const QObject* window) const = 0;
    // Raises the program's windows and activates the current one.
    virtual void activeFocus() = 0;
};

// The form windows that messages and auxiliary windows stand on, and whose fields the parts that
// work on fields write, read and shape.
class FormWindows {
public:
    virtual ~FormWindows() = default;
    // The window commands address (may be the placeholder), none before the program's first.
    virtual FglForm* currentForm() const = 0;
    // The hidden placeholder "dummy_quenda", none before the program created it.
    virtual FglForm* placeholder() const = 0;
    // The program's windows in stack order, the placeholder first.
    virtual QList<FglForm*> windows() const = 0;
    // The real windows open: 0 while commands address the placeholder.
    virtual int windowCount() const = 0;
    // The program's styles document (".4st"), applied to every new window.
    virtual QDomDocument styles() const = 0;
};

// The window stack as the statements see it: the form windows, and what starting a menu and
// waiting for the user do to them.
class StatementWindows : public FormWindows {
public:
    virtual void setCurrentForm(FglForm* form) = 0;
    // The wait for the user begins in the window opened last.
    virtual void makeLastWindowCurrent() = 0;
    // Set once a real window has been created or shown; before, a MENU without a style is a dialog.
    virtual bool windowShown() const = 0;
    // Makes the windows of that name current (NEXTOPTION of a statement in another window).
    virtual void activeWindow(const QString& name) = 0;
    // Raises the program's windows and activates the current one (a menu window closed).
    virtual void activeFocus() = 0;
    // Gives the focus back to the current window's field.
    virtual void focusFormField() = 0;
    virtual void applyFormColors() = 0;
    // The icon definitions (".4id") of a command: text -> picture.
    virtual QMap<QString, QString> iconDefinition(const QString& command) const = 0;
};

// The statement that runs in the current window, as the parts that work on its fields see it.
class CurrentStatement {
public:
    virtual ~CurrentStatement() = default;
    // The context of the statement started last, none while none runs.
    virtual Context* currentContext() const = 0;
    // The fields of the windows still open: a context keeps plain pointers to its fields, and the
    // program may close their window before it ends the statement.
    virtual QSet<QObject*> liveFields() const = 0;
    // NEXT FIELD: the events queued in the current window are dropped.
    virtual void clearEvents() = 0;
    // HIDEOPTION as a field attribute: hides or shows a command of the current window's menu.
    virtual void setOptionShown(const QString& option, bool shown) = 0;
};

// The keys typed while the runtime worked, replayed when it waits for the user again.
class TypedKeys {
public:
    virtual ~TypedKeys() = default;
    virtual void replayKeyboard() = 0;
};

// The dashboard a form's label may ask for.
class Dashboard {
public:
    virtual ~Dashboard() = default;
    virtual void addDashboardItem(
        const QString& activity, const QString& icon, const QString& text, const QString& command)
        = 0;
};
