// FglForm: the window's commands — its actions, the ring menu stack, the action panel, the
// toolbar — and which of them are available in the running statement.
#include "common/trace.h"
#include "format/keycodes.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/actions.h"
#include "menus/dialog.h"
#include "menus/ringmenu.h"
#include "menus/statementmenu.h"
#include "menus/toolbar.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSplitter>

namespace {
bool isStatement(int state)
{
    // The test is a range over the state enumerators, so it relies on their order: a state placed
    // between Input and InputArray counts as a statement, and one moved outside the range stops
    // counting.
    return state >= FglForm::Input && state <= FglForm::InputArray;
}
} // namespace

// ---- actions -----------------------------------------------------------------------------------

Action* FglForm::formAction(const QString& name) const
{
    for (Action* action : m_actions) {
        if (action && action->name() == name)
            return action;
    }
    return nullptr;
}

// Adds an action to the window or merges it into the one that already bears its name. After a
// merge the passed object may be scheduled for deletion, so callers must go on with
// formAction(name), not with their own pointer.
void FglForm::addFormAction(QAction* qaction)
{
    auto* action = qobject_cast<Action*>(qaction);
    if (!action)
        return;
    NWT_TRACE(action->name());
    Action* existing = formAction(action->name());
    if (!existing) {
        // A new action starts disabled; checkActions turns it on once a menu, the state or a
        // registered event calls for it.
        action->setEnabled(false);
        if (action->parent() != this)
            action->setParent(this);
        addAction(action);
        m_actions.append(action);
        connect(action, &QAction::triggered, this, &FglForm::actionTriggered, Qt::UniqueConnection);
        return;
    }
    // Adding the same object twice must stop here, or the merge below would end by deleting the
    // action the window still holds.
    if (existing == action)
        return;
    // The window keeps one action per name; a later definition only fills in what it says.
    if (!action->text().isEmpty())
        existing->setText(action->text());
    if (!action->comment().isEmpty())
        existing->setComment(action->comment());
    if (!action->image().isEmpty())
        existing->setImage(action->image());
    for (int slot = 1; slot <= Action::AcceleratorCount; ++slot) {
        if (!action->accelerator(slot).isEmpty())
            existing->setAccelerator(slot, action->accelerator(slot));
    }
    if (!action->defaultView().isEmpty())
        existing->setDefaultView(action->defaultView());
    // The merged duplicate goes only if this window or nobody owns it; with another parent it is
    // left to that owner. Deletion is deferred because the caller may still be walking a list that
    // contains it.
    if (action->parent() == this || !action->parent())
        action->deleteLater();
}

Actions* FglForm::actionReader()
{
    if (!m_actionReader)
        m_actionReader = new Actions(this, this);
    return m_actionReader;
}

// Replaces the whole set of actions. A null or childless document leaves the window with none, and
// the built-in ones are not added here but by initActions.
void FglForm::setActions(const QDomDocument& xmlFile)
{
    NWT_TRACE(m_windowName);
    for (Action* action : std::as_const(m_actions)) {
        removeAction(action);
        action->deleteLater();
    }
    // The old objects live on until the event loop deletes them, so the list has to be emptied
    // now; otherwise addFormAction would find the old names and merge new definitions into dying
    // actions.
    m_actions.clear();
    if (xmlFile.isNull() || !xmlFile.hasChildNodes())
        return;
    Actions* reader = actionReader();
    reader->parseFile(xmlFile);
    const QList<Action*> defaults = reader->actions();
    for (Action* action : defaults)
        addFormAction(action);
}

void FglForm::initActions()
{
    NWT_TRACE("");
    const auto add = [this](const QString& name, const QString& text, const QString& key, bool keyFirst) {
        auto* action = new Action(name, text, this);
        // With keyFirst the key is set before addFormAction, so the merge can carry it over to an
        // action that already exists. That is how F12 and Escape reach an accept or cancel defined
        // earlier.
        if (keyFirst && !key.isEmpty())
            action->setAcceleratorName2(key);
        // Has to be read before addFormAction, since afterwards the name is found in either case.
        const bool isNew = !formAction(name);
        addFormAction(action);
        // F3 and F4 reach only an insert or delete the window did not have before.
        if (!keyFirst && !key.isEmpty() && isNew)
            action->setAcceleratorName2(key);
    };
    add(QStringLiteral("accept"), QStringLiteral("Accept"), QStringLiteral("F12"), true);
    add(QStringLiteral("cancel"), QStringLiteral("Cancel"), QStringLiteral("Escape"), true);
    add(QStringLiteral("nextrow"), QStringLiteral("Next Row"), QString(), true);
    add(QStringLiteral("prevrow"), QStringLiteral("Previous Row"), QString(), true);
    add(QStringLiteral("nextfield"), QStringLiteral("Next Field"), QString(), true);
    add(QStringLiteral("prevfield"), QStringLiteral("Previous Field"), QString(), true);
    add(QStringLiteral("insert"), QStringLiteral("Insert"), QStringLiteral("F3"), false);
    add(QStringLiteral("delete"), QStringLiteral("Delete"), QStringLiteral("F4"), false);
}

// ---- ring menus and panels ---------------------------------------------------------------------

RingMenu* FglForm::topMenu() const
{
    return m_ringMenus.isEmpty() ? nullptr : m_ringMenus.last().data();
}

// Searches from the newest window back and passes over entries that yield no StatementMenu, so
// leftovers of closed windows in the list do no harm.
StatementMenu* FglForm::menuWindow() const
{
    for (auto it = m_menuWindows.crbegin(); it != m_menuWindows.crend(); ++it) {
        if (StatementMenu* menu = StatementMenu::of(it->data()))
            return menu;
    }
    return nullptr;
}

// An open menu window takes precedence over the ring menu in the form.
StatementMenu* FglForm::statementMenu() const
{
    if (StatementMenu* window = menuWindow())
        return window;
    return topMenu();
}

// Of the ring menus only the top one is included, since those below it are hidden, but every menu
// window still held is, from oldest to newest.
QList<StatementMenu*> FglForm::heldMenus() const
{
    QList<StatementMenu*> menus;
    if (RingMenu* ring = topMenu())
        menus.append(ring);
    for (const QPointer<QWidget>& window : m_menuWindows) {
        if (StatementMenu* menu = StatementMenu::of(window.data()))
            menus.append(menu);
    }
    return menus;
}

// Looks at the newest menu window only: a dialog lying under another menu window is not returned.
Dialog* FglForm::dialog() const
{
    StatementMenu* window = menuWindow();
    return window ? qobject_cast<Dialog*>(window->widget()) : nullptr;
}

void FglForm::setStatementMenu(StatementMenu* menu)
{
    if (!menu)
        return;
    if (!menu->hasOwnWindow()) {
        setMenu(qobject_cast<RingMenu*>(menu->widget()));
        return;
    }
    m_menuWindows.removeAll(nullptr);
    m_menuWindows.append(menu->widget());
}

// Returns true when a menu window was closed and false when the call fell to the ring menus, even
// if removeMenu had nothing to take away.
bool FglForm::endStatementMenu()
{
    StatementMenu* window = menuWindow();
    if (!window) {
        removeMenu();
        return false;
    }
    window->closeByProgram();
    m_menuWindows.removeAll(window->widget());
    return true;
}

// Puts a menu on top of the stack. The former top is hidden and taken out of the splitter but
// stays in the list, so removeMenu can bring it back: from [A], setMenu(B) gives [A, B] with only
// B in the form.
void FglForm::setMenu(RingMenu* p_menu)
{
    if (!p_menu)
        return;
    NWT_TRACE(p_menu->title());
    if (RingMenu* top = topMenu(); top && top != p_menu) {
        top->hide();
        top->setParent(nullptr);
    }
    m_ringMenus.removeAll(nullptr);
    m_ringMenus.append(p_menu);
    m_splitter->addWidget(p_menu);
    // The splitter adds a widget at its end, so the stored position has to be applied again for
    // each menu.
    setRingMenuPosition(m_ringMenuPosition);
}

void FglForm::removeMenu()
{
    m_ringMenus.removeAll(nullptr);
    // The last remaining ring menu is never removed; it stays in place until setMenu puts another
    // above it.
    if (m_ringMenus.size() < 2)
        return;
    RingMenu* top = m_ringMenus.takeLast();
    top->hide();
    top->setParent(nullptr);
    top->deleteLater();
    // The previous menu is taken off the list too, because setMenu appends it again. With [A, B],
    // B is deleted, A is taken, and setMenu(A) leaves [A].
    RingMenu* previous = m_ringMenus.takeLast();
    setMenu(previous);
}

void FglForm::setActionMenu(ActionMenu* menu)
{
    if (!menu || menu == m_actionMenu)
        return;
    if (m_actionMenu)
        m_actionMenu->deleteLater();
    m_actionMenu = menu;
    m_splitter->addWidget(menu);
    setActionPanelPosition(m_actionPanelPosition);
    // A panel that arrives late takes the opposite of the ring menu's last recorded state, as the
    // two are not meant to be active together.
    setActionMenuEnabled(!m_menuEnabled);
}

// Switches between ring menu and action panel: enabling one disables the other. Without a ring
// menu it returns early, leaving both the panel and m_menuEnabled as they were.
void FglForm::setMenuEnabled(bool enable)
{
    RingMenu* menu = topMenu();
    if (!menu)
        return;
    setActionMenuEnabled(!enable);
    // A position or style of "none" only hides the menu; it is still enabled below, so its
    // commands are not switched off by being invisible.
    menu->setVisible(
        enable && m_ringMenuPosition != QLatin1String("none") && menu->menuStyle() != QLatin1String("none"));
    menu->setEnabled(enable);
    if (enable)
        menu->setFocus(Qt::OtherFocusReason);
    m_menuEnabled = enable;
}

void FglForm::setActionMenuEnabled(bool enable)
{
    if (!m_actionMenu)
        return;
    m_actionMenu->setVisible(enable && m_actionPanelPosition != QLatin1String("none"));
    m_actionMenu->setEnabled(enable);
}

void FglForm::setFormInputEnabled(bool enable)
{
    if (!enable && m_context) {
        const QList<QObject*> fields = m_context->fieldList();
        for (QObject* field : fields) {
            // NoFocus keeps both Tab and clicks from moving the focus into the field, while the
            // widget itself stays enabled.
            if (auto* widget = qobject_cast<QWidget*>(field))
                widget->setFocusPolicy(Qt::NoFocus);
        }
    }
    if (m_actionMenu)
        m_actionMenu->setFocusPolicy(enable ? Qt::StrongFocus : Qt::NoFocus);
    if (RingMenu* menu = topMenu())
        menu->setEnabled(enable);
}

// ---- availability ------------------------------------------------------------------------------

void FglForm::checkState()
{
    NWT_TRACE(QString::number(state()));
    // While a menu window is open the ring menu and the panel are left alone and only the actions
    // are refreshed.
    if (menuWindow()) {
        checkActions();
        return;
    }
    const bool menu = state() == Menu;
    setActionMenuEnabled(m_actionPanelPosition == QLatin1String("none") ? false : !menu);
    // With the ring menu placed at "none", setMenuEnabled(false) turns the action panel on, even
    // in the Menu state, provided a ring menu exists. Without one, the panel keeps what the line
    // above gave it.
    if (m_ringMenuPosition == QLatin1String("none")) {
        setMenuEnabled(false);
        return;
    }
    setMenuEnabled(menu);
    setActionMenuEnabled(!menu);
}

// Sets the actions with built-in meaning from the state alone. In DisplayArray, for example,
// nextrow is enabled while insert and nextfield are not. Names not listed keep their value, which
// is why checkActions disables everything first.
void FglForm::checkGuiActions()
{
    const int top = state();
    const StatementMenu* window = menuWindow();
    const bool dialogOpen = window && window->look() == StatementMenu::Look::Dialog;
    for (Action* action : std::as_const(m_actions)) {
        const QString name = action->name();
        if (name == QLatin1String("accept") || name == QLatin1String("cancel"))
            action->setEnabled(isStatement(top));
        else if (name == QLatin1String("insert") || name == QLatin1String("append") || name == QLatin1String("delete"))
            action->setEnabled(top == InputArray);
        else if (name == QLatin1String("editcopy") || name == QLatin1String("editcut")
            || name == QLatin1String("editpaste"))
            action->setEnabled(isStatement(top) || dialogOpen);
        else if (name == QLatin1String("nextfield") || name == QLatin1String("prevfield"))
            action->setEnabled(top == Input || top == Construct || top == InputArray);
        else if (name == QLatin1String("nextrow") || name == QLatin1String("prevrow")
            || name == QLatin1String("firstrow") || name == QLatin1String("lastrow")
            || name == QLatin1String("nextpage") || name == QLatin1String("prevpage"))
            action->setEnabled(top == DisplayArray || top == InputArray);
        else if (name == QLatin1String("nexttab") || name == QLatin1String("prevtab"))
            action->setEnabled(top != NoState);
    }
}

// Rebuilds availability from nothing: all off, then on by state, by the commands of held menus and
// by registered events. The steps after checkGuiActions only enable, so they can add to its result
// but not take from it.
void FglForm::checkActions()
{
    NWT_TRACE(QString::number(state()));
    for (Action* action : std::as_const(m_actions))
        action->setEnabled(false);
    checkGuiActions();

    // A command named like a key ("Help") takes what the action defaults give that key.
    const QList<StatementMenu*> menus = heldMenus();
    for (StatementMenu* menu : menus) {
        const QList<Action*> commands = menu->actions();
        for (Action* command : commands) {
            Action* windowAction = formAction(command->name());
            if (!windowAction)
                windowAction = formAction(Nwt::keyCode(command->name()));
            if (!windowAction)
                continue;
            windowAction->setEnabled(true);
            if (!windowAction->image().isEmpty())
                menu->adoptImage(command, windowAction->image());
        }
    }

    const int top = state();
    if (isStatement(top)) {
        const QList<Fgl::Event> events = currentEvents();
        for (Action* action : std::as_const(m_actions)) {
            bool registered = false;
            for (const Fgl::Event& event : events) {
                if ((event.type == Fgl::ACTION_EVENT || event.type == Fgl::KEY_EVENT
                        || event.type == Fgl::ROW_OPERATION_KEY_EVENT)
                    && event.attribute == action->name()) {
                    registered = true;
                    break;
                }
            }
            if (!registered)
                continue;
            action->setEnabled(true);
            // A default view of "yes" asks for a panel button in any case, "auto" only if no
            // visible item of a visible toolbar has the same name, and other values never.
            bool wantsButton = action->defaultView() == QLatin1String("yes");
            if (action->defaultView() == QLatin1String("auto")) {
                wantsButton = true;
                if (m_toolBar && m_toolBar->isVisible()) {
                    const QList<Action*> items = m_toolBar->items();
                    for (Action* item : items)
                        wantsButton = wantsButton && !(item->isVisible() && item->name() == action->name());
                }
            }
            // This runs again on each refresh, so the lookup keeps an action that already has its
            // button from getting a second one.
            if (wantsButton && m_actionMenu && m_actionMenu->getAction(action->name()) != action)
                m_actionMenu->createButton(-1, action->text(), action->comment(), action);
        }
        // Comes after all enabling, because only enabled actions compete for a key.
        checkShortcuts();
    }
    // Comes last, because toolbar items copy the enabled state of the window's actions.
    if (m_toolBar)
        checkToolBar();
}

// Settles which enabled action answers to a key that several claim. If the actions at positions 0
// and 3 both have F5 in slot 1, position 3 is handled first and disarms slot 1 of position 0,
// which is then skipped as an owner.
void FglForm::checkShortcuts()
{
    for (Action* action : std::as_const(m_actions)) {
        action->setAcceleratorArmed(1, true);
        action->checkAccelerators();
    }
    // The later action keeps a contested key.
    for (qsizetype p = m_actions.size() - 1; p >= 0; --p) {
        Action* owner = m_actions.at(p);
        // An action that has lost its first slot does not contest keys with its other slots
        // either.
        if (!owner->isEnabled() || !owner->isAcceleratorArmed(1))
            continue;
        for (int slot = 1; slot <= Action::AcceleratorCount; ++slot) {
            const QString key = owner->accelerator(slot);
            if (key.isEmpty())
                continue;
            const QString code = Nwt::keyCode(key).toLower();
            for (Action* other : std::as_const(m_actions)) {
                if (other == owner || !other->isEnabled())
                    continue;
                bool changed = false;
                // Starting at the owner's slot lets a key in a lower slot win over position. If
                // the owner has F5 in slot 2 and an earlier action has it armed in slot 1, that
                // one is spared here and disarms the owner's slot 2 on its own turn.
                for (int otherSlot = slot; otherSlot <= Action::AcceleratorCount; ++otherSlot) {
                    const QString otherKey = other->accelerator(otherSlot);
                    if (!otherKey.isEmpty() && Nwt::keyCode(otherKey).toLower() == code
                        && other->isAcceleratorArmed(otherSlot)) {
                        other->setAcceleratorArmed(otherSlot, false);
                        changed = true;
                    }
                }
                if (changed)
                    other->checkAccelerators();
            }
        }
    }
}

// In the Menu state items follow the commands of the top ring menu by name; in other states they
// copy the window action of the same name. Items without a match stay disabled, as do all items in
// NoState.
void FglForm::checkToolBar()
{
    if (!m_toolBar)
        return;
    const QList<Action*> items = m_toolBar->items();
    for (Action* item : items)
        item->setEnabled(false);
    const int top = state();
    if (top == NoState)
        return;
    if (top == Menu) {
        RingMenu* menu = topMenu();
        if (!menu)
            return;
        const QList<Action*> commands = menu->actions();
        for (Action* item : items) {
            for (Action* command : commands) {
                if (command->name() == item->name())
                    item->setEnabled(true);
            }
        }
        return;
    }
    for (Action* item : items) {
        if (Action* windowAction = formAction(item->name()))
            item->setEnabled(windowAction->isEnabled());
    }
}

// True only if an enabled action carries the key, modifiers included, and the program registered
// an event under that action's name. Events with the built-in id do not count, nor do row
// operation keys, which checkActions does accept.
bool FglForm::isProgramKey(const QKeyEvent* event) const
{
    const QKeySequence key(event->keyCombination());
    const QList<Fgl::Event> events = currentEvents();
    for (const Action* action : m_actions) {
        if (!action->isEnabled() || !action->shortcuts().contains(key))
            continue;
        for (const Fgl::Event& registered : events) {
            if ((registered.type == Fgl::KEY_EVENT || registered.type == Fgl::ACTION_EVENT)
                && registered.attribute == action->name() && registered.id != FormNames::builtInId)
                return true;
        }
    }
    return false;
}

void FglForm::sendactivateinputevent()
{
    fieldEvent(Fgl::Event { Fgl::ACTION_EVENT, QString(), QStringLiteral("activateinput"), QString() });
}

void FglForm::dragSuccess()
{
    fieldEvent(Fgl::Event { Fgl::ACTION_EVENT, QString(), QStringLiteral("drag"), QString() });
}

void FglForm::dropSuccess()
{
    fieldEvent(Fgl::Event { Fgl::ACTION_EVENT, QString(), QStringLiteral("drop"), QString() });
}

void FglForm::fieldDropped(QWidget* dragSourceForm)
{
    // The window the row was dragged out of first, then the one it was dropped in (they may be one).
    if (auto* source = qobject_cast<FglForm*>(dragSourceForm))
        source->dragSuccess();
    dropSuccess();
}

void FglForm::checkActivateInputClick(QWidget* widget, const QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Text fields and tables take their clicks on their viewport.
    QWidget* field = widget;
    // Goes up one level only, which is enough to get from a viewport to its field. If the parent
    // is not a text field or table either, the click is ignored.
    if (!qobject_cast<LineEdit*>(field) && !qobject_cast<TextEdit*>(field) && !qobject_cast<TableView*>(field)
        && field->parentWidget())
        field = field->parentWidget();
    auto* lineEdit = qobject_cast<LineEdit*>(field);
    auto* textEdit = qobject_cast<TextEdit*>(field);
    const bool table = qobject_cast<TableView*>(field) != nullptr;
    if (!lineEdit && !textEdit && !table)
        return;
    const int top = state();
    const bool statement = top == Input || top == Construct || top == InputArray || top == DisplayArray;
    bool activate = false;
    // In a statement the press decides, otherwise the release; a double-click event matches
    // neither branch.
    if (event->type() == QEvent::MouseButtonPress && statement) {
        const bool readOnly = lineEdit ? lineEdit->isReadOnly() : textEdit ? textEdit->isReadOnly() : false;
        // A table reports the press unless the state is InputArray. A text field does so only when
        // disabled or read-only, so pressing in a writable field during Input sends nothing.
        activate = table ? top != InputArray : (!field->isEnabled() || readOnly);
    } else if (event->type() == QEvent::MouseButtonRelease && !statement) {
        // Outside a statement a table always qualifies, but a text field must be disabled; being
        // read-only is not enough here.
        activate = table || !field->isEnabled();
    }
    if (activate)
        sendactivateinputevent();
}
