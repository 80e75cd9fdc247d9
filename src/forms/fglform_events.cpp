// FglForm: statements, registered events, the event queue, accept and cancel, and the window's
// built-in actions.
#include "common/trace.h"
#include "format/keycodes.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "menus/action.h"
#include "menus/menunames.h"

#include <QDebug>
#include <QLineEdit>

// ---- statements --------------------------------------------------------------------------------

void FglForm::pushState(int state)
{
    NWT_TRACE(QString::number(state));
    m_statements.push(state);
}

void FglForm::dropState(int state)
{
    NWT_TRACE(QString::number(state));
    m_statements.drop(state);
}

void FglForm::freeState(int state)
{
    NWT_TRACE(QString::number(state));
    m_statements.free(state);
}

// ---- registering and matching ------------------------------------------------------------------

void FglForm::addFormEvent(const Fgl::Event& event)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(event.type).arg(event.id, event.attribute));
    // The program sorts its rows itself once it asked to hear of a sort.
    if (event.attribute == QString::number(Nwt::KeyCode::SortOrder))
        m_sortAllowed = false;
    // The event belongs to the statement that is current now, and getFormEvent searches the
    // current one as well. Registering and matching therefore have to happen under the same
    // statement.
    m_statements.current().registerEvent(event);
}

// Looks the event up in the current statement, under the widget's object name and its accessible
// name. Empty names are left out; without a widget the event is matched with no names at all.
Fgl::Event FglForm::getFormEvent(const Fgl::Event& event, QWidget* widget) const
{
    QStringList names;
    if (widget) {
        for (const QString& name : { widget->objectName(), widget->accessibleName() }) {
            if (!name.isEmpty())
                names << name;
        }
    }
    return m_statements.current().match(event, names);
}

Fgl::Event FglForm::tableOwnerFormEvent(const Fgl::Event& event, QWidget* widget)
{
    return getFormEvent(event, widget);
}

// ---- the queue ---------------------------------------------------------------------------------

void FglForm::fieldEvent(const Fgl::Event& event)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(event.type).arg(event.id, event.attribute));
    // sender() is the object whose signal is being handled, if there is one. For a direct call
    // outside a signal, or when an action sent it, the cast gives null and the match runs without
    // widget names.
    const Fgl::Event found = getFormEvent(event, qobject_cast<QWidget*>(sender()));
    // An id that differs from the one passed in is the sign of a match. Most callers pass an empty
    // id, so a registered id stands out. An event without a match is not queued; apart from accept
    // and cancel below it simply ends here.
    if (found.id != event.id) {
        addToQueue(found);
        // The program registered the name: accept or cancel are its event now, not the window's.
        return;
    }
    if (event.attribute == QLatin1String("accept"))
        accept();
    else if (event.attribute == QLatin1String("cancel"))
        cancelTriggered();
}

void FglForm::addToQueue(const Fgl::Event& event)
{
    NWT_TRACE(event.id);
    // append() has to stand first in the condition: the event is then stored even while the server
    // is not waiting. With the order turned round, short-circuiting would lose it.
    if (m_statements.queue().append(event) && m_serverWaiting)
        Q_EMIT processResponse();
}

// The events are added singly, so processResponse can go out after the first one, before the rest
// are queued. Events that must travel together are joined into one, as moveFocusToField does.
void FglForm::addToQueue(const QList<Fgl::Event>& events)
{
    for (const Fgl::Event& event : events)
        addToQueue(event);
}

void FglForm::menuOwnerCommand(const QString& command)
{
    fieldEvent(Fgl::Event { Fgl::MENU_COMMAND_EVENT, QString(), command, QString() });
}

// The string is already an id, so it goes straight to the queue. menuOwnerCommand passes a command
// name instead, which has to be matched first.
void FglForm::menuOwnerEvent(const QString& event)
{
    addToQueue(Fgl::Event { Fgl::UNTYPED_EVENT, event, QString(), QString() });
}

void FglForm::exitMenu()
{
    fieldEvent(Fgl::Event { Fgl::MENU_COMMAND_EVENT, QString(), MenuNames::exitMenuCommand, QString() });
}

// ---- accept and cancel -------------------------------------------------------------------------

void FglForm::accept()
{
    NWT_TRACE("");
    // Runs before the signal so that the closing events of the field and row are in the queue when
    // accepted() is received.
    clearCurrentFocus();
    Q_EMIT accepted();
}

void FglForm::clearCurrentFocus()
{
    // Read once, so the three blocks below judge the same statement even if handling an event
    // changes the state.
    const int top = state();
    if ((top == Input || top == Construct) && m_currentField) {
        // The value is checked (and mended) before the program reads it.
        if (auto* edit = qobject_cast<LineEdit*>(m_currentField.data()))
            checkLineEdit(edit);
        fieldEvent(Fgl::Event { Fgl::AFTER_FIELD_EVENT, QString(), m_currentField->objectName(), QString() });
        m_currentField->clearFocus();
    }
    if (top == InputArray || top == DisplayArray) {
        if (auto* view = qobject_cast<TableView*>(m_currentField.data())) {
            const QModelIndex index = view->currentIndex();
            auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(index));
            if (editor && view->model()) {
                // closePersistentEditor does not commit the editor's text, so it is written to the
                // model first.
                view->model()->setData(index, editor->text(), Qt::EditRole);
                view->closePersistentEditor(index);
                fieldEvent(Fgl::Event { Fgl::AFTER_FIELD_EVENT, QString(), editor->objectName(), QString() });
            }
        }
        // Comes after the cell's AFTER FIELD and is sent even when no cell editor was open.
        fieldEvent(Fgl::Event { Fgl::AFTER_ROW_EVENT, QString(), QString(), QString() });
    }
    if (top != Input && top != InputArray)
        fieldEvent(Fgl::Event { Fgl::AFTER_INPUT_EVENT, QString(), QString(), QString() });
}

void FglForm::acceptTriggered()
{
    // A query cannot run with a date it cannot read: accept waits until the date is mended or
    // emptied.
    if (state() == Construct && !queryDatesValid()) {
        error(tr("Date Field is not Valid."));
        return;
    }
    // Queued under a fixed id without a lookup, so accept reaches the program whether or not it
    // registered anything.
    addToQueue(Fgl::Event { Fgl::UNTYPED_EVENT, FormNames::acceptId, QString(), QString() });
}

// For a DISPLAY ARRAY the closing event is raised ahead of the interrupt; other statements get the
// interrupt alone.
void FglForm::cancelTriggered()
{
    if (state() == DisplayArray)
        fieldEvent(Fgl::Event { Fgl::AFTER_INPUT_EVENT, QString(), QString(), QString() });
    addToQueue(Fgl::Event { Fgl::UNTYPED_EVENT, FormNames::interruptId, QString(), QString() });
}

// ---- actions -----------------------------------------------------------------------------------

void FglForm::actionTriggered()
{
    auto* action = qobject_cast<Action*>(sender());
    if (!action) {
        nwtCritical().noquote() << "Action error";
        return;
    }
    NWT_TRACE(action->name());
    // Built-in actions are tried first, but handleGuiAction declines a name the program owns, and
    // that name goes on as an action event.
    if (handleGuiAction(action))
        return;
    // Matching by name does not look at the kind, so a menu command finds its menu event too.
    QString extra;
    if (state() == Input && m_currentField)
        extra = FieldValues::getWidgetColName(m_currentField);
    fieldEvent(Fgl::Event { Fgl::ACTION_EVENT, QString(), action->name(), extra });
}

// Returns true when the name is built in and has been dealt with, false when the caller should
// pass the action on to the program.
bool FglForm::handleGuiAction(Action* fAction)
{
    if (!fAction)
        return false;
    const QString name = fAction->name();
    // A command of the program goes before the built-in one. If it owns "insert", no row operation
    // runs here and actionTriggered sends the event instead.
    if (m_statements.current().ownsCommand(name))
        return false;
    if (name == QLatin1String("accept")) {
        accept();
    } else if (name == QLatin1String("cancel") || name == QLatin1String("ende") || name == QLatin1String("abbruch")) {
        cancelTriggered();
    } else if (name == QLatin1String("insert") || name == QLatin1String("append")) {
        runRowOperation(true);
    } else if (name == QLatin1String("remove") || name == QLatin1String("delete")) {
        runRowOperation(false);
    } else if (name == QLatin1String("editcopy")) {
        FieldValues::copy(m_currentField);
    } else if (name == QLatin1String("editpaste")) {
        FieldValues::paste(m_currentField);
    } else if (name == QLatin1String("editcut")) {
        FieldValues::copy(m_currentField);
        if (auto* edit = qobject_cast<QLineEdit*>(m_currentField.data()))
            edit->clear();
    } else if (name == QLatin1String("nextfield")) {
        moveToNextField(true);
    } else if (name == QLatin1String("prevfield")) {
        moveToPreviousField(true);
    } else if (name == QLatin1String("nextrow")) {
        moveToNextRow(true);
    } else if (name == QLatin1String("prevrow")) {
        moveToPreviousRow(true);
    } else if (name == QLatin1String("firstrow")) {
        moveToFirstRow();
    } else if (name == QLatin1String("lastrow")) {
        moveToLastRow();
    } else if (name == QLatin1String("nexttab")) {
        showNextTab();
    } else if (name == QLatin1String("prevtab")) {
        showPreviousTab();
    } else if (name == QLatin1String("nextpage") || name == QLatin1String("prevpage")) {
        // handled: the table pages itself
    } else {
        return false;
    }
    return true;
}

// Raises the BEFORE event, carries out the operation or hands it to the program, then raises the
// AFTER event. The limits are tested before the first event, and they apply when the context is an
// INPUT ARRAY.
void FglForm::runRowOperation(bool insert)
{
    const int before = insert ? Fgl::BEFORE_INSERT_EVENT : Fgl::BEFORE_DELETE_EVENT;
    const int after = insert ? Fgl::AFTER_INSERT_EVENT : Fgl::AFTER_DELETE_EVENT;
    const QString key = QString::number(insert ? Nwt::KeyCode::InsertRow : Nwt::KeyCode::DeleteRow);
    if (m_context && m_context->type() == Context::InputArray) {
        // ALLOWINSERT, ALLOWDELETE and MAXARRSIZE: a refused operation raises no event at all.
        const Nwt::ArrayRules rules = m_context->arrayRules();
        const int count = m_context->option(FormNames::arrCountOption);
        if (insert && !rules.mayInsert(count)) {
            // The message is about the row limit, so it is shown when inserting is allowed in
            // principle. With inserting switched off the refusal is silent.
            if (rules.allowInsert)
                error(tr("Max rows reached. Insert row failed."));
            return;
        }
        if (!insert && !rules.mayDelete(count))
            return;
    }
    fieldEvent(Fgl::Event { before, FormNames::builtInId, QString(), QString() });
    // A program that registered the key gets the key event in place of the change to the table.
    if (m_statements.current().registersAttribute(key)) {
        fieldEvent(Fgl::Event { Fgl::ROW_OPERATION_KEY_EVENT, FormNames::builtInId, key, QString() });
    } else {
        // Columns of one table share a view; without this list one action would insert or delete a
        // row per column.
        QList<TableView*> done;
        for (QObject* field : std::as_const(m_fieldList)) {
            auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
            TableView* view = delegate ? delegate->view() : nullptr;
            if (!view || done.contains(view) || !view->isEnabled())
                continue;
            done.append(view);
            if (insert)
                view->insertRow();
            else
                view->deleteRow();
        }
    }
    fieldEvent(Fgl::Event { after, FormNames::builtInId, QString(), QString() });
}

// ---- input state -------------------------------------------------------------------------------

void FglForm::error(const QString& text)
{
    // Without a status bar the message is dropped.
    if (m_statusBar)
        m_statusBar->displayError(text);
}

// Takes the position from QLineEdit's signal, which carries the old and the new one. QTextEdit's
// signal carries none and uses the overload without arguments.
void FglForm::setLastCursor(int i_old, int i_new)
{
    Q_UNUSED(i_old)
    m_lastCursor = i_new;
}
