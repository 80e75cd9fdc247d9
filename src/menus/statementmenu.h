#pragma once
// The menu of a running MENU statement, in the look its style asks for: a dialog window (Dialog),
// a pulldown window (RingMenuPulldown) or the ring menu inside the form window (RingMenu). The
// screen handler and the form window speak to a statement's menu only through this class, and
// what the looks share lives here once: commands as buttons that each carry one Action, hiding and
// showing commands by name, the arrows between commands, a key typed ahead, and how a chosen
// command is reported.
#include <QList>
#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class Action;
class QAbstractButton;
class QButtonGroup;
class QKeyEvent;
class QObject;
class QPushButton;
class QWidget;

class StatementMenu {
public:
    enum class Look { Dialog, Pulldown, Ring };

    // "dialog" and "pulldown" are windows of their own; any other style is the ring menu. The menu
    // of a look is made by StatementMenuFactory::create.
    static Look lookOf(const QString& style);
    // The statement menu a widget is, or none.
    static StatementMenu* of(QWidget* widget);

    StatementMenu(const StatementMenu&) = delete;
    StatementMenu& operator=(const StatementMenu&) = delete;
    virtual ~StatementMenu() = default;

    virtual Look look() const = 0;
    bool hasOwnWindow() const { return look() != Look::Ring; }
    QWidget* widget() const { return m_widget; }

    // A command of the statement: with its button (MENUCOMMAND), or, not visible, one the user
    // reaches only through its action's keys (MENUACTION).
    virtual QPushButton* addCommand(int id, const QString& text, const QString& description, bool visible) = 0;
    // The command buttons in the order they were made.
    QList<QAbstractButton*> buttons() const;
    QButtonGroup* buttonGroup() const { return m_buttonGroup; }
    // The commands' actions, in button order.
    virtual QList<Action*> actions() const;
    // Never null: an unknown name gives a fresh empty action.
    virtual Action* getAction(const QString& name);
    // HIDEOPTION and SHOWOPTION: "_all_" stands for every command; with hideButtons "disable"
    // a hidden command stays in view, disabled.
    virtual void hideButton(const QString& name);
    virtual void showButton(const QString& name);
    // Focuses the first command in view once the current event is done; the name is not used.
    virtual void selectButton(const QString& name = QString());
    // NEXTOPTION: the program moves the menu's cursor to a command. Only the ring menu follows;
    // a menu window keeps its focus where the user left it.
    virtual void selectCommand(const QString& name);

    void setHideButtons(const QString& text);
    QString hideButtonsText() const;
    bool hidesButtons() const { return m_hideButtons; }

    // A key typed while the program worked, given when it waits again: the command whose own
    // shortcut the key is is chosen as if typed live (shortcuts answer only to the keyboard
    // itself); any other key (Return, arrows, a pulldown's numbers) goes to the focused command.
    void replayKey(const QKeyEvent& event);
    // The command that leaves the menu ("Ende", "Abbrechen", ...), or none.
    virtual QAbstractButton* exitCommand() const = 0;

    // The program waits in the statement. A menu window not yet in view opens centred on area
    // (its form window, or the screen when the form is not in view) and takes the focus; the
    // ring menu gives its focus back to the command last used.
    virtual void present(const QRect& area) = 0;
    // The program's windows take the focus back: a pulldown comes to the front.
    virtual void bringToFront() { }
    // Whether the user cannot reach the form's fields while the menu runs; a reply then names no field.
    virtual bool blocksFields() const = 0;
    // The program ends the statement: a menu window closes without choosing its way out. The ring
    // menu stays with its form window, which takes it out of its panel.
    virtual void closeByProgram() = 0;
    // A window action of the same name gives the command its picture.
    virtual void adoptImage(Action* command, const QString& image);

    // Calls slot with the command's action each time the user chooses a command, as long as context lives.
    virtual QMetaObject::Connection onChosen(QObject* context, std::function<void(Action*)> slot) = 0;

protected:
    explicit StatementMenu(QWidget* widget);

    // Gives the command's button its action and puts it in the group under id; when clickChooses,
    // a click triggers the action. A triggered action is reported through reportChosen.
    void addCommandButton(int id, QPushButton* button, Action* action, bool clickChooses = true);
    virtual void reportChosen(Action* action) = 0;
    // Hidden commands disappear, or only go grey with hideButtons "disable".
    virtual void setCommandShown(QAbstractButton* button, bool shown);
    // Up and Down move the focus among the commands in view, wrapping round; true when the key was one.
    bool moveFocus(const QAbstractButton* from, int key);
    // Return and Enter press the focused command, else fallback.
    static void clickFocused(QAbstractButton* fallback = nullptr);
    // The first command labelled with one of labels (the last first when lastFirst).
    QAbstractButton* commandLabelled(const QStringList& labels, bool lastFirst = false) const;
    // The words a menu is left by, in the order they are looked for.
    static const QStringList& exitWords();

private:
    QWidget* m_widget;
    QButtonGroup* m_buttonGroup;
    bool m_hideButtons = true;
};
