#pragma once
// Makes the menu of a MENU statement in the look its style asks for (StatementMenu::lookOf): a
// Dialog, a RingMenuPulldown, or the RingMenu of the form window. Apart from the base class, so
// that the base and its looks do not include each other.
#include <QString>

class QWidget;
class StatementMenu;

namespace StatementMenuFactory {

// The menu a MENU with that style shows for form (its parent). A ring menu still has to be placed
// in its form window; the menu windows wait hidden until the program first waits.
StatementMenu* create(
    const QString& title, const QString& comment, const QString& style, const QString& image, QWidget* form);

} // namespace StatementMenuFactory
