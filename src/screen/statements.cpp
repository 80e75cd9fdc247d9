/*
 * Turns the runtime's statement calls into state on the current window and answers its waits from
 * that window's event queue. Contexts sit in one list indexed by the runtime's number; starting an
 * inner statement sets the outer one's events and field aside, and freeContext brings them back.
 * Calls that start, end or free a statement or create a menu clear m_formStateSynced, so the next
 * waitForEvent checks the form again. waitForEvent shows the window and marks the runtime as
 * waiting; processResponse needs that mark, clears it and sends one reply. A context's field
 * pointers are tested against liveFields before use.
 */
#include "screen/statements.h"

#include "common/trace.h"
#include "format/keycodes.h"
#include "format/programenvironment.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/response.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/statementmenu.h"
#include "menus/statementmenufactory.h"
#include "screen/replypath.h"

#include <QApplication>
#include <QDebug>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTextEdit>

Statements::Statements(StatementWindows& windows, ReplyPath& replies, TypedKeys& keys,
    std::shared_ptr<const Nwt::ClientEnvironment> environment, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_replies(replies)
    , m_keys(keys)
{
    // Contexts get this object as parent and look the environment up through it, so it is attached
    // before getContext can make one.
    Nwt::setProgramEnvironment(this, environment);
}

Statements::~Statements()
{
    // Contexts are also QObject children of this object. Deleting them here ends them while the
    // members still exist, not later in the QObject destructor; an entry already destroyed reads
    // as null, and deleting null does nothing.
    for (const QPointer<Context>& context : std::as_const(m_contexts))
        delete context.data();
}

// ---- contexts ----------------------------------------------------------------------------------

QSet<QObject*> Statements::liveFields() const
{
    // A context keeps plain pointers to its fields; the program may close their window before it
    // ends the statement, so only fields of windows still open are touched.
    QSet<QObject*> alive;
    const QList<FglForm*> stack = m_windows.windows();
    for (FglForm* form : stack) {
        const QList<QObject*> fields = form->fieldList();
        for (QObject* field : fields)
            alive.insert(field);
    }
    return alive;
}

namespace {
// A table is not itself in its window's field list, its columns' editors are: the tables of the
// live fields, to know a table of a statement is still there before touching it.
QSet<QObject*> tablesOf(const QSet<QObject*>& alive)
{
    // The pointers come from the delegates themselves, so a caller may cast a member of this set
    // straight to TableView.
    QSet<QObject*> tables;
    for (QObject* field : alive) {
        if (auto* delegate = qobject_cast<FieldEditorDelegate*>(field); delegate && delegate->view())
            tables.insert(delegate->view());
    }
    return tables;
}
} // namespace

// Numbers are positions in m_contexts: with one context in the list, getContext(1, type) appends a
// second and returns it, while getContext(0, type) returns the first as it is, whatever type is
// passed. A negative number gives null, and so does an entry whose context has been destroyed.
Context* Statements::getContext(int i_context, int type)
{
    if (i_context < 0)
        return nullptr;
    while (m_contexts.size() < i_context + 1) {
        if (currentForm() && currentForm()->currentContext()) {
            // The suspended statement keeps its queued events until it runs again.
            currentForm()->currentContext()->setSavedEvents(currentForm()->eventQueue());
            currentForm()->currentContext()->setSavedField(currentForm()->currentField());
            currentForm()->clearQueue();
        }
        auto* context = new Context(type, this);
        if (!m_contexts.isEmpty() && m_contexts.last()) {
            // Focus goes to the form first. Disabling a widget that has the focus makes Qt pass it
            // on to the next one in the tab chain, which could be another field of the suspended
            // statement.
            if (currentForm())
                currentForm()->setFocus(Qt::OtherFocusReason);
            const QList<QObject*> fields = m_contexts.last()->fieldList();
            const QSet<QObject*> alive = liveFields();
            for (QObject* field : fields) {
                // The set compares addresses only, while qobject_cast reads the object. The
                // membership test must therefore come first, or a field of a closed window would
                // be read after its deletion.
                auto* widget = alive.contains(field) ? qobject_cast<QWidget*>(field) : nullptr;
                if (!widget)
                    continue;
                // The widget's signals are held back so that this change is not reported as
                // something the user did; the earlier blocking state is put back afterwards.
                const bool blocked = widget->blockSignals(true);
                if (auto* view = qobject_cast<TableView*>(widget))
                    view->closePersistentEditor(view->currentIndex());
                widget->setEnabled(false);
                widget->blockSignals(blocked);
            }
        }
        m_contexts.append(context);
    }
    return m_contexts.at(i_context);
}

Context* Statements::currentContext() const
{
    // Searched from the end, so the innermost statement wins. Entries whose context was destroyed
    // elsewhere are skipped.
    for (auto it = m_contexts.crbegin(); it != m_contexts.crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

void Statements::freeContext(int i_context)
{
    NWT_TRACE(QString::number(i_context));
    if (i_context < 0 || i_context >= m_contexts.size())
        return;
    // Taking the entry out moves later contexts down by one: after freeContext(0) on a list of
    // two, the former number 1 is found under 0. The runtime is expected to end the innermost
    // statement first, which moves nothing.
    QPointer<Context> context = m_contexts.takeAt(i_context);
    if (context) {
        const QList<QObject*> fields = context->fieldList();
        const QSet<QObject*> alive = liveFields();
        for (QObject* field : fields) {
            auto* widget = alive.contains(field) ? qobject_cast<QWidget*>(field) : nullptr;
            if (!widget)
                continue;
            const bool blocked = widget->blockSignals(true);
            widget->setEnabled(false);
            widget->clearFocus();
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                widget->setProperty(FormNames::touchedProperty, false);
                // A field out of the statement shows no leftover selection.
                edit->deselect();
            } else if (auto* text = qobject_cast<QTextEdit*>(widget)) {
                QTextCursor cursor = text->textCursor();
                cursor.clearSelection();
                text->setTextCursor(cursor);
            }
            widget->blockSignals(blocked);
        }
        // Tables stay enabled (a click on one still asks the program for input), but nothing in
        // them is edited any more.
        const QSet<QObject*> tables = tablesOf(alive);
        for (QObject* field : fields) {
            // The static cast holds because the set contains only views taken from delegates, and
            // the test compares addresses without reading a field that may be gone.
            if (tables.contains(field))
                static_cast<TableView*>(field)->endStatement();
        }
        delete context;
    }
    if (!currentForm())
        return;
    // The ended context has left the list by now, so this finds the statement around it. Without
    // one, the window keeps neither a context nor a current field.
    Context* previous = currentContext();
    if (!previous) {
        currentForm()->setCurrentContext(nullptr);
        currentForm()->markCurrentField(nullptr);
        return;
    }
    currentForm()->addToQueue(previous->savedEvents());
    // Cleared once handed over, so that coming back to this context a second time does not queue
    // the same events again.
    previous->setSavedEvents({});
    currentForm()->setCurrentContext(previous);
    // The field of the ended statement is no longer current: a MENU has none, and keys must not
    // reach a field that takes no input any more.
    QWidget* saved = previous->savedField();
    // A saved field in another window is not made current here, since the current form would then
    // direct input to a widget it does not contain.
    currentForm()->markCurrentField(saved && saved->window() == currentForm() ? saved : nullptr);
    const QList<QObject*> fields = previous->fieldList();
    const QSet<QObject*> alive = liveFields();
    for (QObject* field : fields) {
        if (auto* widget = alive.contains(field) ? qobject_cast<QWidget*>(field) : nullptr)
            widget->setEnabled(!widget->property(FormNames::noEntryProperty).toBool());
    }
}

// ---- statements --------------------------------------------------------------------------------

namespace {
// Maps the runtime's statement name to a form state. The comparison is exact and case-sensitive;
// DISPLAY and DISPLAYARRAY share one state, and a name not listed here, such as PROMPT, gives
// NoState.
int stateOf(const QString& type)
{
    if (type == QLatin1String("MENU"))
        return FglForm::Menu;
    if (type == QLatin1String("INPUT"))
        return FglForm::Input;
    if (type == QLatin1String("CONSTRUCT"))
        return FglForm::Construct;
    if (type == QLatin1String("DISPLAYARRAY") || type == QLatin1String("DISPLAY"))
        return FglForm::DisplayArray;
    if (type == QLatin1String("INPUTARRAY"))
        return FglForm::InputArray;
    return FglForm::NoState;
}
} // namespace

void Statements::startOrEndStatement(const QString& type, bool start, int context)
{
    if (!start && type == QLatin1String("PROMPT")) {
        // A PROMPT runs in a window of its own: ending it must leave the statement it interrupted
        // (a MENU, with its commands) running.
        Q_EMIT promptEnded();
        return;
    }
    // A statement needs a real window or a form that serves as a menu window; without either, no
    // context is created and no state changes.
    if (!currentForm() || (!realWindowOpen() && !currentForm()->menuWindow()))
        return;
    const int state = stateOf(type);
    Context* running = getContext(context, state);
    currentForm()->setCurrentContext(running);
    // Makes the next waitForEvent run checkFglformState again, because the actions on offer depend
    // on the statement that runs.
    m_formStateSynced = false;
    FglForm* form = currentForm();

    if (start) {
        if (state == FglForm::NoState)
            return;
        form->pushState(state);
        // A MENU gets no built-in actions, as its commands register their own events. INPUT,
        // CONSTRUCT and DISPLAY ARRAY get accept and cancel, and INPUT ARRAY gets insert and
        // delete as well, so four in all.
        if (state != FglForm::Menu) {
            const auto builtIn = [form](const QString& name) {
                form->addFormEvent(Fgl::Event { Fgl::ACTION_EVENT, QStringLiteral("-1"), name, QString() });
            };
            builtIn(QStringLiteral("accept"));
            builtIn(QStringLiteral("cancel"));
            if (state == FglForm::InputArray) {
                builtIn(QStringLiteral("insert"));
                builtIn(QStringLiteral("delete"));
            }
            form->initActions();
        }
        return;
    }

    if (state == FglForm::Menu) {
        const bool ownWindow = form->endStatementMenu();
        if (ownWindow)
            form->setEnabled(true);
        form->dropState(FglForm::Menu);
        freeContext(context);
        form->menuCommands().clear();
        // A menu with a window of its own leaves the form's queue alone, including events that
        // freeContext has just put back there.
        if (!ownWindow)
            form->clearQueue();
        return;
    }
    // An INPUT that is not the form's present state falls through to the end of the method: its
    // context is still freed, but the state of whatever else runs is not dropped.
    if (state == FglForm::Input && form->state() == FglForm::Input) {
        // The statement's own events go with it; those of the MENU around it stay.
        form->dropState(FglForm::Input);
        freeContext(context);
        form->clearQueue();
        return;
    }
    if (state == FglForm::InputArray && form->state() == FglForm::InputArray) {
        form->dropState(FglForm::InputArray);
        freeContext(context);
        form->clearQueue();
        if (ActionMenu* panel = form->actionMenu()) {
            const QList<Action*> actions = form->formActions();
            for (Action* action : actions) {
                const QString name = action->name();
                if (name == QLatin1String("accept") || name == QLatin1String("cancel"))
                    continue;
                // The panel may show a different action under the same name, so only a button that
                // belongs to this very action is removed. The default view "no" then keeps the
                // next check of the panel from placing it again.
                if (panel->getAction(name) == action) {
                    panel->removeButton(action->text());
                    action->setDefaultView(QStringLiteral("no"));
                }
            }
        }
        return;
    }
    if (state == FglForm::Construct || state == FglForm::DisplayArray)
        form->dropState(state);
    // Must run before freeContext, which deletes the context whose field list is read here.
    if (state == FglForm::Construct)
        restoreQueryFields(running);
    // Emptied before the context is freed: freeContext adds the outer statement's saved events to
    // this queue, and clearing it afterwards would lose them.
    form->clearQueue();
    freeContext(context);
}

void Statements::restoreQueryFields(Context* context)
{
    // A later INPUT on the same form validates and converts by the column's type again.
    if (!context)
        return;
    const QList<QObject*> fields = context->fieldList();
    const QSet<QObject*> alive = liveFields();
    for (QObject* field : fields) {
        if (auto* edit = alive.contains(field) ? qobject_cast<LineEdit*>(field) : nullptr)
            edit->restoreInput();
    }
}

void Statements::setStatementOption(const QString& attribute, int value)
{
    // The option goes to the innermost live context, so the statement must have been started
    // first. Zero is a valid value.
    Context* context = currentContext();
    if (!context || value < 0)
        return;
    context->setOption(attribute, value);
}

void Statements::free(const QString& type)
{
    if (type == QLatin1String("PROMPT")) {
        Q_EMIT promptEnded();
        return;
    }
    if (!currentForm())
        return;
    m_formStateSynced = false;
    const int state = stateOf(type);
    if (state == FglForm::Menu)
        currentForm()->endStatementMenu();
    // FREE carries no context number, so the innermost context supplies the fields. The context
    // itself stays in the list; only freeContext removes it.
    if (state == FglForm::Construct)
        restoreQueryFields(currentContext());
    currentForm()->freeState(state);
}

void Statements::clearEvents()
{
    NWT_TRACE("");
    m_clearEvents = false;
    if (currentForm())
        currentForm()->clearQueue();
}

void Statements::setEvent(const QString& name, const QString& attribute, const QString& id)
{
    FglForm* form = currentForm();
    if (!form)
        return;
    // Events that need no action object, built once on the first call. BEFORE_MENU_EVENT and
    // BEFORE_INPUT_EVENT deliberately lead to the same event type.
    static const QHash<QString, int> simple = {
        { QStringLiteral("BEFORE_FIELD_EVENT"), Fgl::BEFORE_FIELD_EVENT },
        { QStringLiteral("AFTER_FIELD_EVENT"), Fgl::AFTER_FIELD_EVENT },
        { QStringLiteral("BEFORE_ROW_EVENT"), Fgl::BEFORE_ROW_EVENT },
        { QStringLiteral("AFTER_ROW_EVENT"), Fgl::AFTER_ROW_EVENT },
        { QStringLiteral("BEFORE_INSERT_DELETE_EVENT"), Fgl::BEFORE_INSDEL_EVENT },
        { QStringLiteral("AFTER_INSERT_DELETE_EVENT"), Fgl::AFTER_INSDEL_EVENT },
        { QStringLiteral("BEFORE_INSERT_EVENT"), Fgl::BEFORE_INSERT_EVENT },
        { QStringLiteral("AFTER_INSERT_EVENT"), Fgl::AFTER_INSERT_EVENT },
        { QStringLiteral("BEFORE_DELETE_EVENT"), Fgl::BEFORE_DELETE_EVENT },
        { QStringLiteral("AFTER_DELETE_EVENT"), Fgl::AFTER_DELETE_EVENT },
        { QStringLiteral("BEFORE_MENU_EVENT"), Fgl::BEFORE_INPUT_EVENT },
        { QStringLiteral("BEFORE_INPUT_EVENT"), Fgl::BEFORE_INPUT_EVENT },
        { QStringLiteral("BEFORE_CONSTRUCT_EVENT"), Fgl::BEFORE_CONSTRUCT_EVENT },
        { QStringLiteral("BEFORE_DISPLAY_EVENT"), Fgl::BEFORE_DISPLAY_EVENT },
        { QStringLiteral("AFTER_INPUT_EVENT"), Fgl::AFTER_INPUT_EVENT },
        { QStringLiteral("AFTER_CONSTRUCT_EVENT"), Fgl::AFTER_CONSTRUCT_EVENT },
        { QStringLiteral("AFTER_DISPLAY_EVENT"), Fgl::AFTER_DISPLAY_EVENT },
    };
    const auto found = simple.constFind(name);
    if (found != simple.constEnd()) {
        // Only field events keep the attribute, which names the field: BEFORE_FIELD_EVENT with
        // "kunde" and id "7" is registered under both, while BEFORE_ROW_EVENT with the same
        // arguments keeps just the id.
        const bool named = *found == Fgl::BEFORE_FIELD_EVENT || *found == Fgl::AFTER_FIELD_EVENT;
        form->addFormEvent(Fgl::Event { *found, id, named ? attribute : QString(), QString() });
        return;
    }
    if (name == QLatin1String("ONKEY_EVENT")) {
        auto* action = new Action(attribute, QString(), form);
        action->setAcceleratorName(Nwt::keyName(attribute));
        if (!Nwt::alternateKeyName(attribute).isEmpty())
            action->setAcceleratorName2(Nwt::alternateKeyName(attribute));
        // A key works through its accelerator alone and asks for no button by default, unlike
        // ON_ACTION_EVENT below.
        action->setDefaultView(QStringLiteral("no"));
        form->addFormAction(action);
        // Looked up again by name, so that the action enabled is the one the form holds under that
        // name, whether it is this one or an earlier one.
        if (Action* kept = form->formAction(action->name()))
            kept->setEnabled(true);
        form->addFormEvent(Fgl::Event { Fgl::KEY_EVENT, id, attribute, QString() });
    } else if (name == QLatin1String("ON_ACTION_EVENT")) {
        auto* action = new Action(attribute, QString(), form);
        action->setDefaultView(QStringLiteral("yes"));
        // Asked before adding, because afterwards the lookup could find the action just added.
        const bool isNew = !form->formAction(action->name());
        form->addFormAction(action);
        // Qt treats the main Return key and the keypad's Enter as different keys, so an action on
        // Return gets the second one too.
        if (isNew && Nwt::keyName(attribute).toLower() == QLatin1String("return"))
            action->setAcceleratorName2(QStringLiteral("Enter"));
        if (Action* kept = form->formAction(action->name()))
            kept->setEnabled(true);
        form->addFormEvent(Fgl::Event { Fgl::ACTION_EVENT, id, attribute, QString() });
    }
    // MENUACTION_EVENT and unknown names: menu commands register their own events.
}

// ---- menus -------------------------------------------------------------------------------------

void Statements::createMenu(const QString& title, const QString& comment, const QString& style, const QString& image)
{
    if (!currentForm())
        return;
    QString menuStyle = style;
    // With no window on screen there is nothing to place a menu in, so an unstyled menu becomes a
    // dialog. A style the program gave is kept.
    if (!m_windows.windowShown() && menuStyle.isEmpty())
        menuStyle = QStringLiteral("dialog");
    FglForm* form = currentForm();
    // A ring menu is a panel of a real window.
    if (StatementMenu::lookOf(menuStyle) == StatementMenu::Look::Ring && !realWindowOpen())
        return;
    StatementMenu* menu = StatementMenuFactory::create(title, comment, menuStyle, image, form);
    form->setStatementMenu(menu);
    // When the menu's own window goes away, the focus has to return to a program window. Naming
    // this object as the receiver ends the connection if it is destroyed first.
    if (menu->hasOwnWindow())
        connect(menu->widget(), &QObject::destroyed, this, [this] { m_windows.activeFocus(); });
    m_formStateSynced = false;
}

void Statements::createMenuCommand(int id, const QString& text, const QString& description, bool visible)
{
    FglForm* form = currentForm();
    if (!form)
        return;
    StatementMenu* menu = form->statementMenu();
    // A ring menu takes commands only while a real window is open.
    if (!menu || (!menu->hasOwnWindow() && !realWindowOpen()))
        return;
    QPushButton* button = menu->addCommand(id, text, description, visible);
    // A button emits pressed before clicked, so the context hears of the focus change before the
    // command is carried out.
    if (Context* context = currentContext())
        connect(button, &QPushButton::pressed, context, &Context::focusChanged);
    const QList<QAction*> attached = button->actions();
    // The unique connection keeps an action that is already connected to this form from being
    // handled twice for one trigger.
    for (QAction* action : attached)
        connect(action, &QAction::triggered, form, &FglForm::actionTriggered, Qt::UniqueConnection);
    // The text is registered in lower case: command 1 with "Suchen" becomes id "1" and name
    // "suchen". The id is also listed in menuCommands, which is cleared when the MENU ends.
    form->addFormEvent(Fgl::Event { Fgl::MENU_COMMAND_EVENT, QString::number(id), text.toLower(), QString() });
    form->menuCommands().append(QString::number(id));
}

void Statements::createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys)
{
    Q_UNUSED(keys)
    createMenuCommand(id, text, description, true);
}

void Statements::createMenuAction(int id, const QString& action)
{
    // The action becomes a menu command with a hidden button, so it registers the same kind of
    // event as a visible command.
    createMenuCommand(id, action, QString(), false);
}

void Statements::createActionMenu()
{
    if (!currentForm() || !realWindowOpen())
        return;
    auto* panel = new ActionMenu(QString(), QString(), currentForm());
    currentForm()->setActionMenu(panel);
    // A new panel starts disabled and stays so until setMenuEnabled(true) is called.
    currentForm()->setMenuEnabled(false);
}

void Statements::hideOption(const QString& option)
{
    setOptionShown(option, false);
}

void Statements::showOption(const QString& option)
{
    setOptionShown(option, true);
}

void Statements::setOptionShown(const QString& option, bool shown)
{
    StatementMenu* menu = currentForm() ? currentForm()->statementMenu() : nullptr;
    if (!menu)
        return;
    if (shown)
        menu->showButton(option);
    else
        menu->hideButton(option);
}

void Statements::nextOption(const QString& option, int context)
{
    // A number outside the list, or a context already destroyed, gives null. No window is then
    // activated and the option is selected in the current window's menu.
    Context* wanted = context >= 0 && context < m_contexts.size() ? m_contexts.at(context).data() : nullptr;
    const QList<FglForm*> stack = m_windows.windows();
    for (FglForm* form : stack) {
        if (wanted && form->currentContext() == wanted)
            m_windows.activeWindow(form->windowName());
    }
    // The current form is read again here because activating a window above may have changed it.
    // Blanks around the option are dropped, so " Suchen " selects "Suchen".
    if (StatementMenu* menu = currentForm() ? currentForm()->statementMenu() : nullptr)
        menu->selectCommand(option.trimmed());
}

void Statements::setMenuEnabled(bool enable)
{
    if (!currentForm() || !realWindowOpen())
        return;
    currentForm()->setMenuEnabled(enable);
}

void Statements::checkFglformState()
{
    if (!currentForm())
        return;
    currentForm()->checkState();
    currentForm()->checkActions();
}

// ---- key labels --------------------------------------------------------------------------------

void Statements::setKeyLabel(const QString& label, const QString& text)
{
    FglForm* form = currentForm();
    if (!form || !realWindowOpen())
        return;
    if (!form->actionMenu())
        createActionMenu();
    ActionMenu* panel = form->actionMenu();
    if (!text.isEmpty()) {
        auto* action = new Action(label, text, form);
        const QString lower = label.trimmed().toLower();
        // Insert and delete, however they are capitalised or padded, get no accelerator from their
        // label; other labels serve as the key name too.
        if (lower != QLatin1String("insert") && lower != QLatin1String("delete"))
            action->setAcceleratorName(label);
        action->setDefaultView(QStringLiteral("yes"));
        action->setVisible(false);
        const QMap<QString, QString> icons = m_windows.iconDefinition(label);
        // first() must not be called on an empty map. With several icons it gives the one with the
        // lowest key.
        if (!icons.isEmpty())
            action->setImage(icons.first());
        form->addFormAction(action);
        return;
    }
    const QString key = Nwt::keyName(label).toLower();
    const QList<Action*> actions = form->formActions();
    for (Action* action : actions) {
        // An action matches by the translated key name or by the label as given, ignoring case,
        // since setEvent stores the translated name and the branch above stores the label itself.
        if (action->acceleratorName().toLower() != key && action->acceleratorName().toLower() != label.toLower())
            continue;
        if (panel && panel->getAction(action->name()) == action)
            panel->removeButton(action->text());
        // Also when the panel has not placed it yet: the next check of the panel must not.
        action->setDefaultView(QStringLiteral("no"));
    }
}

// ---- waiting and sending -----------------------------------------------------------------------

void Statements::waitForEvent()
{
    // A held reply already answers this wait, so nothing is shown, focused or marked as waiting.
    if (m_replies.sendHeldReply())
        return;
    if (!currentForm())
        return;
    // A guarded pointer, because the form may be destroyed while windows are shown below. It is
    // made current again afterwards if it still exists.
    QPointer<FglForm> previous = currentForm();
    Context* context = currentContext();
    if (context && context != currentForm()->currentContext()) {
        currentForm()->setCurrentContext(context);
        // This runs on repeated waits, so the connection is unique; otherwise one field event
        // could arrive several times.
        connect(context, &Context::fieldEvent, currentForm(), &FglForm::fieldEvent, Qt::UniqueConnection);
    }
    m_windows.makeLastWindowCurrent();
    FglForm* form = currentForm();
    // A window with a top menu or action panel is not shown for the first time while the form that
    // was current on entry has no statement state. Without such panels it is shown at once.
    const bool hasPanels = form->topMenu() || form->actionMenu();
    if (form->notYetShown() && !form->menuWindow() && !form->isHiddenWindow()
        && (!hasPanels || !previous || previous->state() != FglForm::NoState)) {
        form->setNotYetShown(false);
        // Colours, state and actions are settled before the window is shown, so the user does not
        // see it change.
        m_windows.applyFormColors();
        checkFglformState();
        m_formStateSynced = true;
        form->showWithSavedGeometry();
        if (Context* current = form->currentContext())
            current->checkOptions();
        Q_EMIT windowCreated();
    } else {
        if (!m_formStateSynced) {
            checkFglformState();
            m_formStateSynced = true;
        }
        if (StatementMenu* menu = form->statementMenu()) {
            // The menu is placed relative to the window if that can be seen, otherwise to the
            // primary screen's free area. Qt returns no primary screen when none is connected, and
            // the area is then empty.
            const QRect area = form->isVisible() && !form->isHiddenWindow()
                ? form->frameGeometry()
                : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
            menu->present(area);
        }
    }
    if (previous)
        m_windows.setCurrentForm(previous);
    QWidget* companion = currentForm()->companion();
    const bool companionInFront = companion && companion->isVisible();
    if (companionInFront) {
        companion->activateWindow();
        companion->raise();
    }

    if (!currentForm()->eventQueue().isEmpty()) {
        // processResponse does nothing unless the runtime is marked as waiting, so the mark comes
        // first. With an event ready to answer, focus and typed keys are left for a later wait.
        currentForm()->setServerWaiting(true);
        processResponse();
        return;
    }
    if (currentForm()->currentField()) {
        // The user types into the window that waits for input, not into the one last clicked.
        if (!companionInFront && currentForm()->isVisible() && !currentForm()->isHiddenWindow()
            && !currentForm()->isActiveWindow() && !currentForm()->menuWindow()
            && currentForm()->state() != FglForm::NoState) {
            currentForm()->raise();
            currentForm()->activateWindow();
        }
        m_windows.focusFormField();
    }
    currentForm()->setServerWaiting(true);
    // The cursor of an INPUT ARRAY never waits on a column the user cannot type in (one hidden
    // meanwhile): it goes on to the next editable cell, whose events go out at once.
    if (currentForm()->state() == FglForm::InputArray) {
        auto* view = qobject_cast<TableView*>(currentForm()->currentField());
        const QModelIndex at = view ? view->currentIndex() : QModelIndex();
        if (at.isValid() && (view->isColumnHidden(at.column()) || view->isReadOnlyColumn(at.column()))) {
            currentForm()->moveToNextField(true);
            // The move can raise an event that is sent at once, which clears the mark. The wait is
            // then over, and going on would handle clicks and keys for a runtime that is working
            // again.
            if (!currentForm()->serverWaiting())
                return;
        }
    }
    // A click on a field's button made while the runtime worked is carried out now; what it
    // raises goes out at once.
    if (QWidget* clicked = currentForm()->deferredClick()) {
        // The click counts only if its field is still the current one; a click on any other field
        // is dropped instead of being kept for a later wait.
        if (clicked == currentForm()->currentField())
            currentForm()->performDeferredClick(clicked);
        else
            currentForm()->setDeferredClick(nullptr);
        if (!currentForm()->eventQueue().isEmpty()) {
            processResponse();
            return;
        }
    }
    // Typed keys come last, after focus, cursor cell and deferred click are settled, so they reach
    // the field that now takes input.
    m_keys.replayKeyboard();
    currentForm()->setCursor(Qt::ArrowCursor);
}

QString Statements::buildReply(const Fgl::Event& event, bool withValues, int part, int parts)
{
    FglForm* form = currentForm();
    // The flag lives on the form, so it is set for building this one response and switched back on
    // before the validity check can return.
    form->setSendValues(withValues);
    const Response response(event, form, m_cursorPosition);
    form->setSendValues(true);
    if (!response.isValid())
        return QString();
    QDomDocument document = response.document();
    QDomElement root = document.documentElement();
    root.setAttribute(QStringLiteral("ENVELOPEID"), m_replies.programId());
    // Numbering appears only on split replies: the second of three parts carries CNT 2 and MAXCNT
    // 3.
    if (parts > 1) {
        root.setAttribute(QStringLiteral("CNT"), part);
        root.setAttribute(QStringLiteral("MAXCNT"), parts);
    }
    // Line breaks are removed because processResponse separates the parts of a split reply with
    // them.
    return Response::toText(root).remove(QLatin1Char('\n'));
}

void Statements::processResponse()
{
    FglForm* form = currentForm();
    if (!form || form->eventQueue().isEmpty() || !form->serverWaiting())
        return;
    // Cleared before the reply is built, so one wait gets one reply; events that remain stay
    // queued until the runtime waits again.
    form->setServerWaiting(false);
    const Fgl::Event event = form->takeQueuedEvent();
    NWT_TRACE(event.id);
    form->setCursor(Qt::BusyCursor);
    QString reply;
    if (!event.id.contains(QLatin1Char(','))) {
        reply = buildReply(event, true, 1, 1);
    } else {
        const QStringList ids = event.id.split(QLatin1Char(','));
        QStringList parts;
        for (int k = 0; k < ids.size(); ++k) {
            const bool last = k == ids.size() - 1;
            // An event registered under ids "3,7" leaves as two parts: id 3 with the field values,
            // then id 7 without them but with the event's extra data. The values are thus sent
            // just once.
            const Fgl::Event part { event.type, ids.at(k), QString(), last ? event.extra : QString() };
            const QString text = buildReply(part, k == 0, k + 1, int(ids.size()));
            if (!text.isEmpty())
                parts.append(text);
        }
        reply = parts.join(QLatin1Char('\n'));
    }
    if (reply.isEmpty()) {
        // Nothing the runtime could match: it keeps waiting for the next event.
        nwtWarning().noquote() << "No reply for event" << event.id;
        form->setServerWaiting(true);
        form->setCursor(Qt::ArrowCursor);
        // The unmatched event has already left the queue, so each repeated call has one fewer to
        // try and the recursion ends at the latest when the queue is empty, with the runtime still
        // marked as waiting.
        processResponse();
        return;
    }
    m_replies.sendReply(reply);
}
