#include "typeaheadfilter.h"

#include "common/statementkind.h"

#include "screen/screenhandler.h"
#include "screenhandlerregistry.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

// X11 keysym of the left Shift key: a bare Shift press must never wait in the key buffer.
constexpr quint32 kNativeShiftLeft = 65505;

// Keys that may be held down in a busy input form and still be queued.
bool isNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

} // namespace

TypeAheadFilter::TypeAheadFilter(ScreenHandlerRegistry* registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
}

bool TypeAheadFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        ScreenHandler* handler = m_registry->active();
        if (!handler)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return && (key->modifiers() & Qt::ShiftModifier))
            || key->nativeVirtualKey() == kNativeShiftLeft)
            return false;
        m_repeat = key->isAutoRepeat();
        // Only real input waits: a replayed copy is not spontaneous, and holding it back again would
        // keep a held navigation key circling through the buffer for ever.
        // While the runtime waits and nothing is held, a key goes straight to the form; once one key
        // waits, the ones after it wait as well, so none overtakes another.
        const bool formBusy = handler->currentFormState() != Nwt::Menu && key->spontaneous()
            && (!handler->formWaitsForUser() || handler->bufferedKeyCount() > 0);
        const bool hold = key->isAutoRepeat() ? formBusy && isNavigationKey(key->key()) : formBusy;
        if (!hold)
            return false;
        // A copy: the original dies with this delivery. The copy is not spontaneous, so it passes
        // this filter when it is replayed.
        handler->bufferKey(std::make_unique<QKeyEvent>(
            key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count()));
        QTimer::singleShot(50, handler, &ScreenHandler::replayKeyboard);
        return true;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // A key with a shortcut (F12, Escape, an ON KEY) typed ahead waits in line like any other:
        // taken as the form's own key, it comes here again as a key press and is held. The replay
        // triggers its action in its turn.
        ScreenHandler* handler = m_registry->active();
        if (handler && handler->currentFormState() != Nwt::Menu
            && (!handler->formWaitsForUser() || handler->bufferedKeyCount() > 0)) {
            event->accept();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyRelease && m_repeat) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->isAutoRepeat()) {
            m_repeat = false;
            // Holding a key down skipped the field events the form would have sent; catch up.
            if (ScreenHandler* handler = m_registry->active()) {
                if (!handler->hasPendingFormEvent()) {
                    handler->focusFormField();
                    const int code = key->key();
                    QMetaObject::invokeMethod(
                        handler, [handler, code] { handler->sendBeforeEvents(code); }, Qt::QueuedConnection);
                }
            }
        }
    }
    return QObject::eventFilter(watched, event);
}
