#pragma once
// The statements a program runs in its windows (MENU, INPUT, CONSTRUCT, DISPLAY ARRAY, INPUT
// ARRAY): their contexts, kept by the runtime's context number, the events they register, their
// menus and action panels, and the wait for the user with the replies built from the events the
// user raises.
//
// GUI thread only.
//
// Example: startOrEndStatement("MENU", true, 0), createMenu("Kunden", ...), createMenuButton(1, "Suchen",
// ...), waitForEvent(): the menu shows and the runtime waits; the user chooses "Suchen" and the
// window's queued event leaves as <TRIGGERED ID="1" ENVELOPEID="5" .../> through the reply path;
// startOrEndStatement("MENU", false, 0) ends the statement and frees context 0.
#include "format/clientenvironment.h"
#include "forms/statement/fglevent.h"
#include "screen/screenparts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

class Context;
class FglForm;
class ReplyPath;

class Statements : public QObject, public CurrentStatement {
    Q_OBJECT
public:
    // environment: what the statements' contexts format with (they find it through this part).
    Statements(StatementWindows& windows, ReplyPath& replies, TypedKeys& keys,
        std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent = nullptr);
    ~Statements() override;

    // ---- contexts, by the runtime's context number ----
    // The context of that number, made (with those before it) when missing: the statement that
    // ran keeps its queued events aside and its fields stop taking input.
    Context* getContext(int i_context, int type = 0);
    Context* currentContext() const override;
    // Ends a context: its fields stop taking input, and the statement under it runs again.
    void freeContext(int i_context);
    QSet<QObject*> liveFields() const override;

    // ---- statements and their events ----
    // Starts (start true) or ends the statement of that type in context number n.
    void startOrEndStatement(const QString& type, bool start, int context);
    // An option of the current context (ARRCOUNT, MAXARRSIZE, WITHOUT_DEFAULTS, ...); a negative
    // value changes nothing.
    void setStatementOption(const QString& attribute, int value);
    // FREE: what a statement of that type left behind goes.
    void free(const QString& type);
    void setEvent(const QString& name, const QString& attribute, const QString& id);
    void clearEvents() override;
    // The window's clearEventsRequested signal.
    void setClearEvents() { m_clearEvents = true; }

    // ---- menus and the action panel ----
    void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image);
    void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys);
    void createMenuAction(int id, const QString& action);
    void createActionMenu();
    // A key's button on the action panel, or its removal when the text is empty.
    void setKeyLabel(const QString& label, const QString& text);
    void hideOption(const QString& option);
    void showOption(const QString& option);
    void setOptionShown(const QString& option, bool shown) override;
    void nextOption(const QString& option, int context);
    void setMenuEnabled(bool enable);
    void checkFglformState();

    // ---- the wait for the user ----
    // Sends the first held reply, if any, and lets the runtime's wait begin.
    void waitForEvent();
    // The current window's first queued event leaves as a reply while the runtime waits.
    void processResponse();

Q_SIGNALS:
    // A window shown for the first time by waitForEvent.
    void windowCreated();
    // The program ended or freed its PROMPT, which runs in a window of its own.
    void promptEnded();

private:
    FglForm* currentForm() const { return m_windows.currentForm(); }
    // A real window is open: menus and panels need one (the placeholder is never shown).
    bool realWindowOpen() const { return m_windows.windowCount() > 0; }
    void createMenuCommand(int id, const QString& text, const QString& description, bool visible);
    void restoreQueryFields(Context* context);
    QString buildReply(const Fgl::Event& event, bool withValues, int part, int parts);

    StatementWindows& m_windows;
    ReplyPath& m_replies;
    TypedKeys& m_keys;
    QList<QPointer<Context>> m_contexts;
    bool m_formStateSynced = false;
    bool m_clearEvents = false;
    bool m_cursorPosition = false;
};
