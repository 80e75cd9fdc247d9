#include "screenhandler.h"

#include "common/trace.h"
#include "forms/context.h"
#include "forms/fglform.h"

#include <QApplication>

namespace {
// Each handler takes the next number as its object name.
int g_handlerCount = 0;
} // namespace

ScreenHandler::ScreenHandler(QObject* parent)
    : ScreenOperations(parent)
{
    setObjectName(QString::number(++g_handlerCount));
    // The registry is the list registry() returns; construction and destruction keep it.
    registryList().append(this);
}

ScreenHandler::~ScreenHandler()
{
    registryList().removeAll(this);
    releaseAuxiliaryWindows();
    closeMessageWindows();
    closeAllWindows();
    for (const QPointer<Context>& context : std::as_const(m_contexts))
        delete context.data();
    m_contexts.clear();
}

QWidget* ScreenHandler::currentFormWidget() const
{
    return m_currentForm && m_currentForm != m_placeholder ? m_currentForm.data() : nullptr;
}

int ScreenHandler::currentFormState() const
{
    return m_currentForm ? m_currentForm->state() : 0;
}

bool ScreenHandler::hasPendingFormEvent() const
{
    return m_currentForm && !m_currentForm->eventQueue().isEmpty() && !m_currentForm->eventQueue().last().id.isEmpty();
}

void ScreenHandler::focusFormField()
{
    if (m_currentForm && m_currentForm->currentField())
        m_currentForm->currentField()->setFocus(Qt::OtherFocusReason);
}

void ScreenHandler::bufferKey(std::unique_ptr<QKeyEvent> event)
{
    m_keyBuffer.push_back(std::move(event));
}

void ScreenHandler::replayKeyboard()
{
    NWT_TRACE("");
    // Deliver what was typed ahead, in order, to whatever has the focus now.
    auto pending = std::move(m_keyBuffer);
    m_keyBuffer.clear();
    for (auto& event : pending) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            target = currentFormWidget();
        if (target)
            QApplication::sendEvent(target, event.get());
    }
}

void ScreenHandler::sendBeforeEvents(int key)
{
    NWT_TRACE(QString::number(key));
}
