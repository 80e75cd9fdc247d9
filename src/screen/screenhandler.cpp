#include "screenhandler.h"

#include "common/trace.h"

#include <QApplication>

ScreenHandler::ScreenHandler(QObject* parent)
    : ScreenOperations(parent)
{
}

ScreenHandler::~ScreenHandler() = default;

QWidget* ScreenHandler::currentFormWidget() const { return nullptr; }

int ScreenHandler::currentFormState() const { return 0; }

bool ScreenHandler::hasPendingFormEvent() const { return false; }

void ScreenHandler::focusFormField() { }

void ScreenHandler::bufferKey(std::unique_ptr<QKeyEvent> event) { m_keyBuffer.push_back(std::move(event)); }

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

void ScreenHandler::sendBeforeEvents(int key) { NWT_TRACE(QString::number(key)); }

void ScreenHandler::closeProgramm() { NWT_TRACE(""); }
