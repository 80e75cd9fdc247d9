/*
 * Counts the uses of a screen handler under one mutex and holds back its deferred deletion while
 * any remain. A Use raises the count and reset() lowers it. deletionAllowed() retires the handler;
 * if it had to refuse, the last reset() queues deleteNow() on the handler's thread.
 */
#include "screenlifetime.h"

#include <QObject>
#include <QTimer>

ScreenLifetime::Use::Use(std::shared_ptr<ScreenLifetime> lifetime)
{
    if (!lifetime)
        return;
    QMutexLocker locker(&lifetime->m_lock);
    if (!lifetime->m_screen || lifetime->m_retired)
        return;
    ++lifetime->m_users;
    m_screen = lifetime->m_screen;
    m_lifetime = std::move(lifetime);
}

ScreenLifetime::Use::Use(Use&& other) noexcept
    : m_lifetime(std::move(other.m_lifetime))
    , m_screen(std::exchange(other.m_screen, nullptr))
{
}

ScreenLifetime::Use& ScreenLifetime::Use::operator=(Use&& other) noexcept
{
    if (this != &other) {
        reset();
        m_lifetime = std::move(other.m_lifetime);
        m_screen = std::exchange(other.m_screen, nullptr);
    }
    return *this;
}

ScreenLifetime::Use::~Use()
{
    reset();
}

void ScreenLifetime::Use::reset()
{
    if (!m_lifetime)
        return;
    {
        QMutexLocker locker(&m_lifetime->m_lock);
        // With two uses, going from 2 to 1 leaves the deletion pending; 1 to 0 queues it.
        if (--m_lifetime->m_users == 0 && m_lifetime->m_deletionDeferred && m_lifetime->m_screen) {
            m_lifetime->m_deletionDeferred = false;
            // Not deleteLater(): Qt drops a second deferred deletion of the same object. The timer,
            // not the handler, receives the event, so deleting the handler in it is safe.
            std::shared_ptr<ScreenLifetime> lifetime = m_lifetime;
            QTimer::singleShot(0, m_lifetime->m_object, [lifetime] { lifetime->deleteNow(); });
        }
    }
    // Released after the lock, since the last reference takes the mutex with it.
    m_lifetime.reset();
    m_screen = nullptr;
}

bool ScreenLifetime::retired() const
{
    QMutexLocker locker(&m_lock);
    return m_retired;
}

bool ScreenLifetime::deletionAllowed()
{
    QMutexLocker locker(&m_lock);
    // Set even when refusing, so no new Use starts and the count can only fall.
    m_retired = true;
    if (m_users > 0) {
        m_deletionDeferred = true;
        return false;
    }
    return true;
}

void ScreenLifetime::destroyed()
{
    QMutexLocker locker(&m_lock);
    m_screen = nullptr;
    m_object = nullptr;
    m_retired = true;
}

void ScreenLifetime::deleteNow()
{
    QObject* object;
    {
        QMutexLocker locker(&m_lock);
        if (!m_object || m_users > 0)
            return;
        object = m_object;
    }
    // Outside the lock: the handler's destructor calls destroyed(), which locks the same
    // non-recursive mutex.
    delete object;
}
