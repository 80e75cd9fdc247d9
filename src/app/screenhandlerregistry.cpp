/*
 * Keeps the live screen handlers in one mutex-guarded list and moves their creation and removal to
 * the registry's own thread. A foreign caller of request() blocks until create() has run there,
 * whereas its remove() is queued and returns at once. Both removals end in retire(), which takes
 * handlers off the list before closing and deleting them. Entries are QPointers, so a handler
 * destroyed elsewhere reads as null and is skipped.
 */
#include "screenhandlerregistry.h"

#include "common/trace.h"
#include "screen/screenhandler.h"

#include <QThread>
#include <QWidget>

ScreenHandlerRegistry::ScreenHandlerRegistry(QObject* parent)
    : QObject(parent)
{
}

ScreenHandlerRegistry::~ScreenHandlerRegistry()
{
    // The handlers are children; their destruction must not reach back into a half-destroyed registry.
    QMutexLocker lock(&m_lock);
    for (const QPointer<ScreenHandler>& handler : std::as_const(m_handlers)) {
        if (handler)
            disconnect(handler, &QObject::destroyed, this, nullptr);
    }
    m_handlers.clear();
}

ScreenHandler* ScreenHandlerRegistry::create(int pid, int p_pid)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(pid).arg(p_pid));
    auto* handler = new ScreenHandler(this);
    handler->pid = pid;
    handler->p_pid = p_pid;
    add(handler);
    return handler;
}

void ScreenHandlerRegistry::add(ScreenHandler* handler)
{
    if (!handler)
        return;
    {
        QMutexLocker lock(&m_lock);
        m_handlers.append(handler);
    }
    // The QPointer is already cleared when destroyed is emitted, so null entries are dropped as
    // well. The captured handler serves only as an address to compare and is not dereferenced.
    // After retire() this finds nothing left to remove.
    connect(handler, &QObject::destroyed, this, [this, handler] {
        QMutexLocker lock(&m_lock);
        m_handlers.removeIf([handler](const QPointer<ScreenHandler>& p) { return !p || p == handler; });
    });
}

ScreenHandler* ScreenHandlerRegistry::request(int pid, int p_pid)
{
    // A blocking queued call to one's own thread would deadlock, so the registry's thread creates
    // directly.
    if (QThread::currentThread() == thread())
        return create(pid, p_pid);
    // Widgets and screen handlers belong to the GUI thread; the protocol thread waits for it.
    ScreenHandler* created = nullptr;
    // Capturing by reference is sound only because the caller's stack frame waits here. The caller
    // must hold no lock that the registry's thread needs meanwhile.
    QMetaObject::invokeMethod(
        this, [&] { created = create(pid, p_pid); }, Qt::BlockingQueuedConnection);
    return created;
}

void ScreenHandlerRegistry::remove(int pid, int p_pid)
{
    if (QThread::currentThread() != thread()) {
        QMetaObject::invokeMethod(
            this, [this, pid, p_pid] { remove(pid, p_pid); }, Qt::QueuedConnection);
        return;
    }
    NWT_TRACE(QStringLiteral("%1, %2").arg(pid).arg(p_pid));
    QList<ScreenHandler*> victims;
    {
        // The lock ends with this block because retire() takes it again and QMutex is not
        // recursive.
        QMutexLocker lock(&m_lock);
        for (const QPointer<ScreenHandler>& handler : std::as_const(m_handlers)) {
            if (handler && handler->pid == pid && handler->p_pid == p_pid)
                victims.append(handler);
        }
    }
    retire(victims);
}

void ScreenHandlerRegistry::remove(ScreenHandler* handler)
{
    if (!handler)
        return;
    if (QThread::currentThread() != thread()) {
        // The handler may be deleted before the queued call runs; the QPointer then yields null
        // and remove() returns early.
        QMetaObject::invokeMethod(
            this, [this, gone = QPointer<ScreenHandler>(handler)] { remove(gone.data()); }, Qt::QueuedConnection);
        return;
    }
    retire({ handler });
}

void ScreenHandlerRegistry::retire(const QList<ScreenHandler*>& victims)
{
    {
        // Released before any window closes, so code run by the closing can call handlers() or
        // active() without deadlock.
        QMutexLocker lock(&m_lock);
        m_handlers.removeIf([&victims](const QPointer<ScreenHandler>& p) { return !p || victims.contains(p.data()); });
    }
    for (ScreenHandler* handler : victims) {
        // The program is gone: its windows close without asking its statements.
        handler->closeAllWindows();
        // Later, not now: the caller may be one of the handler's own slots.
        handler->deleteLater();
    }
}

QList<ScreenHandler*> ScreenHandlerRegistry::handlers() const
{
    QMutexLocker lock(&m_lock);
    // A snapshot of plain pointers: the lock guards the list, not the lifetime of the handlers
    // returned.
    QList<ScreenHandler*> result;
    for (const QPointer<ScreenHandler>& handler : m_handlers) {
        if (handler)
            result.append(handler.data());
    }
    return result;
}

ScreenHandler* ScreenHandlerRegistry::active() const
{
    QMutexLocker lock(&m_lock);
    // Searched from the newest entry back, so the last registered handler wins when several match.
    for (auto it = m_handlers.crbegin(); it != m_handlers.crend(); ++it) {
        ScreenHandler* handler = it->data();
        if (!handler)
            continue;
        QWidget* form = handler->currentFormWidget();
        if (form && form->isActiveWindow())
            return handler;
    }
    return nullptr;
}
