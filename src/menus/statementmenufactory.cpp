/*
 * Maps a style text through StatementMenu::lookOf to a newly allocated menu with form as its
 * parent; a style that names no menu window ends in the RingMenu after the switch.
 */
#include "menus/statementmenufactory.h"

#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "menus/ringmenupulldown.h"

namespace StatementMenuFactory {

StatementMenu* create(
    const QString& title, const QString& comment, const QString& style, const QString& image, QWidget* form)
{
    switch (StatementMenu::lookOf(style)) {
    case StatementMenu::Look::Dialog:
        return new Dialog(title, comment, style, image, form);
    case StatementMenu::Look::Pulldown: {
        auto* pulldown = new RingMenuPulldown(title, comment, style, image, form);
        // form may be null, and then there is no sheet to copy.
        if (form)
            pulldown->setStyleSheet(form->styleSheet());
        return pulldown;
    }
    case StatementMenu::Look::Ring:
        break;
    }
    return new RingMenu(title, form, style, form);
}

} // namespace StatementMenuFactory
