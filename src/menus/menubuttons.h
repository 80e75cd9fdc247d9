#pragma once
// Helpers shared by the button menus.
#include <QList>
#include <QSize>
#include <QString>

class QAbstractButton;
class QObject;
class QPushButton;
class QWidget;
class Action;

namespace MenuButtons {
// Every command icon is shown at this size.
inline QSize iconSize() { return QSize(40, 25); }
// The first attached Action of a button, or none.
Action* attachedAction(const QAbstractButton* button);
// Text without its first "&" ("Sp&eichern" -> "Speichern").
QString withoutMnemonic(const QString& text);
// The next (step 1) or previous (step -1) shown (not hidden) button after current, wrapping around; none when no button is visible.
QAbstractButton* neighbour(const QList<QAbstractButton*>& buttons, const QAbstractButton* current, int step);
// Every Action attached to the buttons, in button order.
QList<Action*> actionsOf(const QList<QAbstractButton*>& buttons);
// The first action with that name; a new empty action owned by parent when none matches, never null.
Action* actionNamed(const QList<Action*>& actions, const QString& name, QObject* parent);
// The commands hideButton(name) hides: all with "_all_", else the first whose text is name.
QList<QAbstractButton*> commandsToHide(const QList<QAbstractButton*>& buttons, const QString& name);
// The commands showButton(name) shows: all but "fgl_exit_menu" with "_all_", else every one named name.
QList<QAbstractButton*> commandsToShow(const QList<QAbstractButton*>& buttons, const QString& name);
// Gives the focus to the widget once the current event is finished.
void focusLater(QWidget* widget);
} // namespace MenuButtons
