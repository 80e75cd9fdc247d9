// FglForm: statements, registered events, the event queue, accept and cancel, and the window's
// built-in actions.
#include "common/trace.h"
#include "format/keycodes.h"
#include "forms/fglform.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/widgethelper.h"
#include "menus/action.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"

#include <QDebug>
#include <QLineEdit>

// ---- statements --------------------------------------------------------------------------------

void FglForm::pushState(int state)
{
    NWT_TRACE(QString::number(state));
    m_states.append(state);
    m_statementEvents.append(QList<Fgl::Event>());
}

void FglForm::dropState(int state)
{
    NWT_TRACE(QString::number(state));
    const qsizetype at = m_states.lastIndexOf(state);
    if (at < 0)
        return;
    m_states.removeAt(at);
    if (at < m_statementEvents.size())
        m_statementEvents.removeAt(at);
}

QList<Fgl::Event> FglForm::currentEvents() const
{
    return m_statementEvents.isEmpty() ? m_registeredEvents : m_statementEvents.last();
}

void FglForm::clearRegisteredEvents()
{
    m_registeredEvents.clear();
    if (!m_statementEvents.isEmpty())
        m_statementEvents.last().clear();
}

// ---- registering and matching ------------------------------------------------------------------

void FglForm::addFormEvent(const Fgl::Event& event)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(event.type).arg(event.id, event.attribute));
    // The program sorts its rows itself once it asked to hear of a sort.
    if (event.attribute == QLatin1String("3028"))
        m_sortAllowed = false;
    if (m_statementEvents.isEmpty())
        m_statementEvents.append(QList<Fgl::Event>());
    QList<Fgl::Event>& current = m_statementEvents.last();
    for (Fgl::Event& known : current) {
        if (known.type == event.type && known.attribute == event.attribute) {
            known.id = event.id;
            known.attribute = event.attribute;
            known.extra = event.extra;
            for (Fgl::Event& flat : m_registeredEvents) {
                if (flat.type == event.type && flat.attribute == event.attribute)
                    flat = known;
            }
            return;
        }
    }
    m_registeredEvents.append(event);
    current.append(event);
}

Fgl::Event FglForm::getFormEvent(const Fgl::Event& event, QWidget* widget) const
{
    const QList<Fgl::Event> events = currentEvents();
    const QString incoming = event.attribute.toLower();
    for (const Fgl::Event& registered : events) {
        bool match = false;
        switch (event.type) {
        case Fgl::BEFORE_FIELD_EVENT:
        case Fgl::AFTER_FIELD_EVENT:
            if (registered.type == event.type) {
                if (widget)
                    match = registered.attribute == widget->objectName()
                        || registered.attribute == widget->accessibleName() || registered.attribute == event.attribute;
                else
                    match = registered.attribute == event.attribute;
            }
            break;
        case Fgl::MENU_COMMAND_EVENT:
        case Fgl::ACTION_EVENT:
        case Fgl::KEY_EVENT:
        case Fgl::ROW_OPERATION_KEY_EVENT:
            match = !registered.id.isEmpty() && registered.id != QLatin1String("-1")
                && (registered.attribute.toLower() == incoming
                    || Nwt::keyName(registered.attribute).toLower() == incoming
                    || Nwt::keyCode(registered.attribute).toLower() == incoming);
            break;
        default:
            if ((event.type >= Fgl::BEFORE_ROW_EVENT && event.type <= Fgl::AFTER_ROW_EVENT)
                || (event.type >= Fgl::BEFORE_INPUT_EVENT && event.type <= Fgl::AFTER_DELETE_EVENT))
                match = registered.type == event.type;
            break;
        }
        if (match) {
            Fgl::Event found = registered;
            if (!event.extra.isEmpty())
                found.extra = event.extra;
            return found;
        }
    }
    return event;
}

Fgl::Event FglForm::tableOwnerFormEvent(const Fgl::Event& event, QWidget* widget)
{
    return getFormEvent(event, widget);
}

// ---- the queue ---------------------------------------------------------------------------------

void FglForm::fieldEvent(const Fgl::Event& event)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3").arg(event.type).arg(event.id, event.attribute));
    const Fgl::Event found = getFormEvent(event, qobject_cast<QWidget*>(sender()));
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
    m_queue.append(event);
    if (m_queue.size() == 1 && m_serverWaiting)
        Q_EMIT processResponse();
}

void FglForm::addToQueue(const QList<Fgl::Event>& events)
{
    for (const Fgl::Event& event : events)
        addToQueue(event);
}

Fgl::Event FglForm::takeQueuedEvent()
{
    return m_queue.isEmpty() ? Fgl::Event() : m_queue.takeFirst();
}

void FglForm::menuOwnerCommand(const QString& command)
{
    fieldEvent(Fgl::Event { Fgl::MENU_COMMAND_EVENT, QString(), command, QString() });
}

void FglForm::menuOwnerEvent(const QString& event)
{
    addToQueue(Fgl::Event { -1, event, QString(), QString() });
}

void FglForm::exitMenu()
{
    fieldEvent(Fgl::Event { Fgl::MENU_COMMAND_EVENT, QString(), QStringLiteral("fgl_exit_menu"), QString() });
}

// ---- accept and cancel -------------------------------------------------------------------------

void FglForm::accept()
{
    NWT_TRACE("");
    clearCurrentFocus();
    Q_EMIT accepted();
}

void FglForm::clearCurrentFocus()
{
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
                view->model()->setData(index, editor->text(), Qt::EditRole);
                view->closePersistentEditor(index);
                fieldEvent(Fgl::Event { Fgl::AFTER_FIELD_EVENT, QString(), editor->objectName(), QString() });
            }
        }
        fieldEvent(Fgl::Event { Fgl::AFTER_ROW_EVENT, QString(), QString(), QString() });
    }
    if (top != Input && top != InputArray)
        fieldEvent(Fgl::Event { Fgl::AFTER_INPUT_EVENT, QString(), QString(), QString() });
}

void FglForm::acceptTriggered()
{
    addToQueue(Fgl::Event { -1, QStringLiteral("ACCEPT"), QString(), QString() });
}

void FglForm::cancelTriggered()
{
    if (state() == DisplayArray)
        fieldEvent(Fgl::Event { Fgl::AFTER_INPUT_EVENT, QString(), QString(), QString() });
    addToQueue(Fgl::Event { -1, QStringLiteral("INTERRUPT"), QString(), QString() });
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
    if (handleGuiAction(action))
        return;
    // Matching by name does not look at the kind, so a menu command finds its menu event too.
    QString extra;
    if (state() == Input && m_currentField)
        extra = WidgetHelper::getWidgetColName(m_currentField);
    fieldEvent(Fgl::Event { Fgl::ACTION_EVENT, QString(), action->name(), extra });
}

bool FglForm::handleGuiAction(Action* fAction)
{
    if (!fAction)
        return false;
    const QString name = fAction->name();
    const QList<Fgl::Event> events = currentEvents();
    for (const Fgl::Event& event : events) {
        if ((event.type == Fgl::MENU_COMMAND_EVENT || event.type == Fgl::ACTION_EVENT || event.type == Fgl::KEY_EVENT)
            && (event.attribute == name || Nwt::keyName(event.attribute) == name) && event.id != QLatin1String("-1"))
            return false;
    }
    if (name == QLatin1String("accept")) {
        accept();
    } else if (name == QLatin1String("cancel") || name == QLatin1String("ende") || name == QLatin1String("abbruch")) {
        cancelTriggered();
    } else if (name == QLatin1String("insert") || name == QLatin1String("append")) {
        runRowOperation(true);
    } else if (name == QLatin1String("remove") || name == QLatin1String("delete")) {
        runRowOperation(false);
    } else if (name == QLatin1String("editcopy")) {
        WidgetHelper::copy(m_currentField);
    } else if (name == QLatin1String("editpaste")) {
        WidgetHelper::paste(m_currentField);
    } else if (name == QLatin1String("editcut")) {
        WidgetHelper::copy(m_currentField);
        if (auto* edit = qobject_cast<QLineEdit*>(m_currentField.data()))
            edit->clear();
    } else if (name == QLatin1String("nextfield")) {
        nextfield(true);
    } else if (name == QLatin1String("prevfield")) {
        prevfield(true);
    } else if (name == QLatin1String("nextpage") || name == QLatin1String("prevpage")) {
        // handled: the table pages itself
    } else {
        return false;
    }
    return true;
}

void FglForm::runRowOperation(bool insert)
{
    const int before = insert ? Fgl::BEFORE_INSERT_EVENT : Fgl::BEFORE_DELETE_EVENT;
    const int after = insert ? Fgl::AFTER_INSERT_EVENT : Fgl::AFTER_DELETE_EVENT;
    const QString key = insert ? QStringLiteral("2014") : QStringLiteral("2015");
    fieldEvent(Fgl::Event { before, QStringLiteral("-1"), QString(), QString() });
    bool registered = false;
    for (const Fgl::Event& event : std::as_const(m_registeredEvents))
        registered = registered || event.attribute == key;
    if (registered) {
        fieldEvent(Fgl::Event { Fgl::ROW_OPERATION_KEY_EVENT, QStringLiteral("-1"), key, QString() });
    } else {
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
    fieldEvent(Fgl::Event { after, QStringLiteral("-1"), QString(), QString() });
}

// ---- input state -------------------------------------------------------------------------------

void FglForm::error(const QString& text)
{
    if (m_statusBar)
        m_statusBar->displayError(text);
}

void FglForm::setLastCursor(int i_old, int i_new)
{
    Q_UNUSED(i_old)
    m_lastCursor = i_new;
}
