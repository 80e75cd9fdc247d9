#include "screen/typeahead.h"

#include "forms/fglform.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/statementmenu.h"

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>

TypeAhead::TypeAhead(FormWindows& windows, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
{
}

QWidget* TypeAhead::currentFormWidget() const
{
    FglForm* form = m_windows.currentForm();
    return form && form != m_windows.placeholder() ? form : nullptr;
}

int TypeAhead::currentFormState() const
{
    FglForm* form = m_windows.currentForm();
    return form ? form->state() : 0;
}

bool TypeAhead::hasPendingFormEvent() const
{
    FglForm* form = m_windows.currentForm();
    return form && form->hasPendingEvent();
}

bool TypeAhead::formWaitsForUser() const
{
    FglForm* form = m_windows.currentForm();
    return form && form->serverWaiting();
}

void TypeAhead::bufferKey(std::unique_ptr<QKeyEvent> event)
{
    m_keyBuffer.push_back(std::move(event));
}

void TypeAhead::replayKeyboard()
{
    FglForm* form = m_windows.currentForm();
    if (m_replaying || m_keyBuffer.empty())
        return;
    if (!form || form == m_windows.placeholder()) {
        // No form window of ours: the keys go to whatever has the focus.
        auto pending = std::move(m_keyBuffer);
        m_keyBuffer.clear();
        for (auto& event : pending) {
            QWidget* target = QApplication::focusWidget();
            if (!target)
                target = currentFormWidget();
            if (target)
                QApplication::sendEvent(target, event.get());
        }
        return;
    }
    if (!form->currentField() && form->state() != FglForm::Menu)
        return;
    // Keys wait while the runtime works; each one may start that work again (a Tab that sends
    // AFTER FIELD), so the rest wait for the next WAITFOREVENT.
    m_replaying = true;
    while (!m_keyBuffer.empty() && form && form->serverWaiting()) {
        std::unique_ptr<QKeyEvent> event = std::move(m_keyBuffer.front());
        m_keyBuffer.erase(m_keyBuffer.begin());
        replayKey(form, event.get());
    }
    m_replaying = false;
}

void TypeAhead::replayKey(FglForm* form, QKeyEvent* event)
{
    const int key = event->key();
    if (form->state() == FglForm::Menu) {
        if (StatementMenu* menu = form->statementMenu())
            menu->replayKey(*event);
        return;
    }
    // A key that stands for an action (F12, Escape, an ON KEY) triggers it as typed live.
    const QKeySequence sequence(QKeyCombination(event->modifiers(), Qt::Key(key)));
    const QList<Action*> actions = form->formActions();
    for (Action* action : actions) {
        if (action->isEnabled() && action->shortcuts().contains(sequence)) {
            action->trigger();
            return;
        }
    }
    QWidget* field = form->currentField();
    if (!field)
        return;
    // In a screen array the keys belong to the open cell editor, whose own Tab, Return, Up and
    // Down move between the cells with their events; the table itself ignores them.
    bool cellEditor = false;
    if (auto* view = qobject_cast<TableView*>(field)) {
        if (QWidget* editor = view->indexWidget(view->currentIndex())) {
            field = editor;
            cellEditor = true;
        }
    }
    auto* text = qobject_cast<TextEdit*>(field);
    const bool takesReturn = text && text->wantReturns();
    const bool combo = qobject_cast<QComboBox*>(field) != nullptr;
    const bool array = form->state() == FglForm::InputArray || form->state() == FglForm::DisplayArray;
    const auto post = [field, event] {
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), false, event->count());
        QApplication::sendEvent(field, &copy);
    };
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if ((takesReturn && key != Qt::Key_Tab) || combo || (array && cellEditor))
            post();
        else
            form->moveToNextField(!(event->modifiers() & Qt::ShiftModifier));
        return;
    case Qt::Key_Backtab:
        if (array && cellEditor)
            post();
        else
            form->moveToPreviousField(true);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (array || takesReturn || combo)
            post();
        else if (key == Qt::Key_Up)
            form->moveToPreviousField(true);
        else
            form->moveToNextField(true);
        return;
    default:
        break;
    }
    post();
}
