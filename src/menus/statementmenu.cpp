/*
 * Holds what the menus of a MENU statement share, working on the widget that each concrete menu
 * also is. A command is a button in m_buttonGroup with an Action attached; a click triggers the
 * Action, and that calls the virtual reportChosen(), where the concrete menu sends its own signal.
 * Lookup, hiding, showing and focus moves start from the group's buttons, and setCommandShown() is
 * the one step a menu overrides to change how a command appears.
 */
#include "menus/statementmenu.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QPushButton>

StatementMenu::Look StatementMenu::lookOf(const QString& style)
{
    if (style == QLatin1String("dialog"))
        return Look::Dialog;
    if (style == QLatin1String("pulldown"))
        return Look::Pulldown;
    // An empty or unknown style ends here too; the comparison is case-sensitive.
    return Look::Ring;
}

StatementMenu* StatementMenu::of(QWidget* widget)
{
    // A cast across to the other base class, which needs the object's real type; null for a null
    // widget or one that is no menu.
    return dynamic_cast<StatementMenu*>(widget);
}

// The group becomes a child of widget here, so a derived class must list its QWidget base before
// StatementMenu. The widget then deletes the group.
StatementMenu::StatementMenu(QWidget* widget)
    : m_widget(widget)
    , m_buttonGroup(new QButtonGroup(widget))
{
}

QList<QAbstractButton*> StatementMenu::buttons() const
{
    return m_buttonGroup->buttons();
}

QList<Action*> StatementMenu::actions() const
{
    return MenuButtons::actionsOf(buttons());
}

Action* StatementMenu::getAction(const QString& name)
{
    NWT_TRACE(name);
    // An unknown name yields a fresh action that is attached to no button, so asking again creates
    // another one.
    return MenuButtons::actionNamed(actions(), name, m_widget);
}

void StatementMenu::setCommandShown(QAbstractButton* button, bool shown)
{
    // The mode should be set before commands are hidden: a button hidden in one mode is only
    // enabled, not shown again, in the other.
    if (m_hideButtons)
        button->setVisible(shown);
    else
        button->setEnabled(shown);
}

void StatementMenu::hideButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> hidden = MenuButtons::commandsToHide(buttons(), name);
    for (QAbstractButton* button : hidden)
        setCommandShown(button, false);
}

void StatementMenu::showButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> shown = MenuButtons::commandsToShow(buttons(), name);
    for (QAbstractButton* button : shown)
        setCommandShown(button, true);
}

void StatementMenu::selectButton(const QString& name)
{
    NWT_TRACE(name);
    // This default does not look at the name; it focuses the first command that is not hidden.
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        if (!button->isHidden()) {
            MenuButtons::focusLater(button);
            return;
        }
    }
}

void StatementMenu::selectCommand(const QString&) { }

void StatementMenu::setHideButtons(const QString& text)
{
    NWT_TRACE(text);
    // Only the exact text "disable" makes commands grey out; an empty or other text makes them
    // disappear.
    m_hideButtons = text != QLatin1String("disable");
}

QString StatementMenu::hideButtonsText() const
{
    return m_hideButtons ? QString() : QStringLiteral("disable");
}

void StatementMenu::replayKey(const QKeyEvent& event)
{
    const int key = event.key();
    const QKeySequence sequence(QKeyCombination(event.modifiers(), Qt::Key(key)));
    const QList<QAbstractButton*> all = m_widget->findChildren<QAbstractButton*>();
    // An event sent by hand does not pass through Qt's shortcut handling, so matching shortcuts
    // are looked up here first. Modifiers count: a button with the shortcut "E" does not answer to
    // Ctrl+E.
    for (QAbstractButton* button : all) {
        if (!button->isHidden() && button->isEnabled() && button->shortcut() == sequence) {
            button->click();
            return;
        }
    }
    // focusWidget() is null while no child has been given the focus; the menu itself then receives
    // the key.
    QWidget* target = m_widget->focusWidget() ? m_widget->focusWidget() : m_widget;
    QKeyEvent copy(event.type(), key, event.modifiers(), event.text(), false, event.count());
    QApplication::sendEvent(target, &copy);
}

void StatementMenu::adoptImage(Action*, const QString&) { }

void StatementMenu::addCommandButton(int id, QPushButton* button, Action* action, bool clickChooses)
{
    button->addAction(action);
    // When clickChooses is false the caller must trigger the action itself, otherwise a click is
    // not reported.
    if (clickChooses)
        QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::triggered, m_widget, [this, action] { reportChosen(action); });
    m_buttonGroup->addButton(button, id);
}

bool StatementMenu::moveFocus(const QAbstractButton* from, int key)
{
    if (key != Qt::Key_Down && key != Qt::Key_Up)
        return false;
    if (QAbstractButton* next = MenuButtons::neighbour(buttons(), from, key == Qt::Key_Down ? 1 : -1))
        next->setFocus(Qt::TabFocusReason);
    // Up and Down count as handled even when there is no shown button to go to.
    return true;
}

void StatementMenu::clickFocused(QAbstractButton* fallback)
{
    // This is the focus of the whole application, so the button need not belong to this menu.
    // animateClick() returns at once and the click follows a moment later, so the button must live
    // until then.
    auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
    if (focused)
        focused->animateClick();
    else if (fallback)
        fallback->animateClick();
}

QAbstractButton* StatementMenu::commandLabelled(const QStringList& labels, bool lastFirst) const
{
    const QList<QAbstractButton*> all = buttons();
    if (lastFirst) {
        for (auto it = all.crbegin(); it != all.crend(); ++it) {
            // Labels are compared whole, with "&" and case, and hidden buttons count as well.
            if (labels.contains((*it)->text()))
                return *it;
        }
        return nullptr;
    }
    for (QAbstractButton* button : all) {
        if (labels.contains(button->text()))
            return button;
    }
    return nullptr;
}

const QStringList& StatementMenu::exitWords()
{
    static const QStringList words = { QStringLiteral("Ende"), QStringLiteral("Cancel"), QStringLiteral("Abbrechen"),
        QStringLiteral("Abbruch"), QStringLiteral("Nein"), QStringLiteral("Beenden") };
    return words;
}
