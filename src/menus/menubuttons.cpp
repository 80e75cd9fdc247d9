/*
 * Picks out the button or Action that is meant from a plain list of buttons, keeping no state
 * between calls. Commands are matched by their label once withoutMnemonic() has dropped the "&",
 * and their Action objects are found among the actions attached to each button. The results are
 * what the menus hide, show, focus or trigger.
 */
#include "menus/menubuttons.h"

#include "menus/action.h"
#include "menus/menunames.h"

#include <QAbstractButton>
#include <QMetaObject>
#include <QPointer>

namespace MenuButtons {

Action* attachedAction(const QAbstractButton* button)
{
    if (!button)
        return nullptr;
    const QList<QAction*> list = button->actions();
    for (QAction* a : list) {
        if (auto* action = qobject_cast<Action*>(a))
            return action;
    }
    return nullptr;
}

QString withoutMnemonic(const QString& text)
{
    QString qs_text = text;
    const int i = qs_text.indexOf(QLatin1Char('&'));
    if (i >= 0)
        qs_text.remove(i, 1);
    return qs_text;
}

QAbstractButton* neighbour(const QList<QAbstractButton*>& buttons, const QAbstractButton* current, int step)
{
    const int n = int(buttons.size());
    if (n == 0)
        return nullptr;
    int start = int(buttons.indexOf(const_cast<QAbstractButton*>(current)));
    // A current that is null or not in the list starts just outside it: from -1 a forward step
    // tries index 0 first, from n a backward step tries n - 1.
    if (start < 0)
        start = step > 0 ? -1 : n;
    for (int k = 1; k <= n; ++k) {
        // The second % is needed because C++ keeps the sign: with n = 4, start 0 and step -1 the
        // first % gives -1, and adding 4 makes it 3. The last round, k = n, returns to current
        // itself, so a single shown button is its own neighbour.
        const int i = ((start + step * k) % n + n) % n;
        if (!buttons.at(i)->isHidden())
            return buttons.at(i);
    }
    return nullptr;
}

void focusLater(QWidget* widget)
{
    if (!widget)
        return;
    // The widget may be deleted before the queued call runs; the pointer is then null and the
    // focus is left alone.
    QPointer<QWidget> target(widget);
    QMetaObject::invokeMethod(
            widget,
            [target] {
                if (target)
                    target->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
}

} // namespace MenuButtons

QList<Action*> MenuButtons::actionsOf(const QList<QAbstractButton*>& buttons)
{
    QList<Action*> list;
    for (QAbstractButton* button : buttons) {
        const QList<QAction*> attached = button->actions();
        for (QAction* a : attached) {
            if (auto* action = qobject_cast<Action*>(a))
                list.append(action);
        }
    }
    return list;
}

Action* MenuButtons::actionNamed(const QList<Action*>& actions, const QString& name, QObject* parent)
{
    for (Action* action : actions) {
        if (action->name() == name)
            return action;
    }
    return new Action(parent);
}

QList<QAbstractButton*> MenuButtons::commandsToHide(const QList<QAbstractButton*>& buttons, const QString& name)
{
    // Only the "_all_" keyword ignores case; an ordinary name must match the label exactly.
    if (name.toLower() == MenuNames::allCommands)
        return buttons;
    for (QAbstractButton* button : buttons) {
        if (withoutMnemonic(button->text()) == name)
            return { button };
    }
    return {};
}

QList<QAbstractButton*> MenuButtons::commandsToShow(const QList<QAbstractButton*>& buttons, const QString& name)
{
    const bool all = name.toLower() == MenuNames::allCommands;
    QList<QAbstractButton*> shown;
    for (QAbstractButton* button : buttons) {
        const QString text = withoutMnemonic(button->text());
        if (all ? text.toLower() != MenuNames::exitMenuCommand : text == name)
            shown.append(button);
    }
    return shown;
}
