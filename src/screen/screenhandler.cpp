#include "screenhandler.h"

#include "common/trace.h"
#include "forms/context.h"
#include "forms/fglform.h"

#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/statementmenu.h"

#include <QApplication>
#include <QComboBox>
#include <QKeySequence>

namespace {
// Each handler takes the next number as its object name.
int g_handlerCount = 0;
} // namespace

ScreenHandler::ScreenHandler(QObject* parent)
    : ScreenOperations(parent)
    , m_environment(std::make_shared<Nwt::ClientEnvironment>())
    , m_windowStack(m_environment, this)
    , m_start(
          m_environment, m_windowStack, [this] { return pid; },
          [] {
              QList<ProgramStart*> programs;
              for (ScreenHandler* handler : registryList())
                  programs.append(&handler->m_start);
              return programs;
          },
          this)
    , m_replies(m_windowStack, [this] { return replyTarget(); }, [this] { return pid; }, this)
    , m_messages(m_windowStack, m_replies, m_environment, this)
    , m_desktop(m_replies, m_messages, [this] { return m_windowStack.currentForm(); }, this)
    , m_auxWindows(
          m_windowStack, m_replies,
          [] {
              QList<AuxiliaryWindowSet*> programs;
              for (ScreenHandler* handler : registryList())
                  programs.append(&handler->m_auxWindows);
              return programs;
          },
          this)
{
    setObjectName(QString::number(++g_handlerCount));
    Nwt::setProgramEnvironment(this, m_environment);
    connect(&m_windowStack, &WindowStack::windowAdded, this, &ScreenHandler::connectWindow);
    connect(&m_replies, &ReplyPath::replyReady, this, &ScreenOperations::fglFormResponse);
    connect(&m_replies, &ReplyPath::replyLeaving, &m_messages, &Messages::startProtocolTimer, Qt::QueuedConnection);
    connect(this, &ScreenHandler::windowCreated, &m_messages, &Messages::raisePrompt);
    // The registry is the list registry() returns; construction and destruction keep it.
    registryList().append(this);
}

ScreenHandler::~ScreenHandler()
{
    registryList().removeAll(this);
    m_auxWindows.release();
    m_messages.closeMessageWindows();
    closeAllWindows();
    for (const QPointer<Context>& context : std::as_const(m_contexts))
        delete context.data();
    m_contexts.clear();
}

QList<ScreenHandler*>& ScreenHandler::registryList()
{
    static QList<ScreenHandler*> list;
    return list;
}

QList<ScreenHandler*> ScreenHandler::registry()
{
    return registryList();
}

void ScreenHandler::connectWindow(FglForm* form)
{
    form->installEventFilter(&m_start);
    connect(form, &FglForm::processResponse, this, &ScreenHandler::processResponse);
    connect(form, &FglForm::sendDirect, this, [this](const QString& text) { sendDirect(text); });
    connect(form, &FglForm::clearEventsRequested, this, &ScreenHandler::setClearEvents);
    connect(form, &FglForm::arrLineChanged, this, &ScreenHandler::setArrLineFromWindow);
    connect(form, &FglForm::fieldHiddenChanged, this, &ScreenHandler::setFieldHidden);
}

void ScreenHandler::closeProgramm()
{
    NWT_TRACE("");
    if (!m_currentForm)
        return;
    sendReply(QStringLiteral("<TRIGGERED ID=\"-999\" ENVELOPEID=\"%1\"/>").arg(pid));
}

QWidget* ScreenHandler::currentFormWidget() const
{
    return m_currentForm && m_currentForm != placeholderWindow() ? m_currentForm.data() : nullptr;
}

int ScreenHandler::currentFormState() const
{
    return m_currentForm ? m_currentForm->state() : 0;
}

bool ScreenHandler::hasPendingFormEvent() const
{
    return m_currentForm && m_currentForm->hasPendingEvent();
}

bool ScreenHandler::formWaitsForUser() const
{
    return m_currentForm && m_currentForm->serverWaiting();
}

void ScreenHandler::bufferKey(std::unique_ptr<QKeyEvent> event)
{
    m_keyBuffer.push_back(std::move(event));
}

void ScreenHandler::replayKeyboard()
{
    NWT_TRACE(QString::number(m_keyBuffer.size()));
    FglForm* form = m_currentForm;
    if (m_replaying || m_keyBuffer.empty())
        return;
    if (!form || form == placeholderWindow()) {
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

void ScreenHandler::replayKey(FglForm* form, QKeyEvent* event)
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

void ScreenHandler::sendBeforeEvents(int key)
{
    NWT_TRACE(QString::number(key));
}
