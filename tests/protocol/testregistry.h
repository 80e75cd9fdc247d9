/*
 * Stands in for the program's screen registry: constructing one installs it as the ScreenRegistry
 * instance, and destroying it takes it out again and deletes the screens that are left. The
 * protocol side calls the overrides, possibly from a thread of its own, and they record what was
 * asked. The test reads those records as copies taken under the same mutex, so it can poll them
 * while the protocol is still running.
 */
#pragma once
// A screen registry for protocol tests: creates recording screens, remembers what the protocol
// asked of it (message boxes, traffic lines, deleted programs).
#include "protocol/screenregistry.h"
#include "recordingscreen.h"

#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QThread>

class TestRegistry : public ScreenRegistry {
public:
    TestRegistry() { ScreenRegistry::setInstance(this); }
    ~TestRegistry() override
    {
        // Taken out first, so that a lookup no longer finds the registry while its screens go. The
        // lock is not held here because onDestroy takes it and a QMutex is not recursive.
        ScreenRegistry::setInstance(nullptr);
        for (const auto& screen : std::as_const(m_screens))
            delete screen.data();
    }

    ScreenOperations* requestScreenHandler(int pid, int p_pid) override
    {
        auto* screen = new RecordingScreen;
        screen->pid = pid;
        screen->p_pid = p_pid;
        // Called without the lock, so the hook may use the registry's own accessors.
        if (onCreate)
            onCreate(screen);
        // Qt lets an object be pushed to another thread only from the one it lives in, so the
        // creating thread has to do this itself.
        screen->moveToThread(QCoreApplication::instance()->thread());
        screen->onDestroy = [this](const QStringList& calls) {
            QMutexLocker locker(&m_lock);
            m_deletedCalls.append(calls);
        };
        QMutexLocker locker(&m_lock);
        m_screens.append(screen);
        m_requests.append(QStringLiteral("%1/%2").arg(pid).arg(p_pid));
        return screen;
    }
    void deleteScreenHandler(int pid, int p_pid) override
    {
        QMutexLocker locker(&m_lock);
        m_deleted.append(QStringLiteral("%1/%2").arg(pid).arg(p_pid));
        for (auto& screen : m_screens)
            if (screen && screen->pid == pid && screen->p_pid == p_pid) {
                // Deferred to the screen's own thread, so the deletion does not happen under this
                // lock.
                screen->deleteLater();
            }
    }
    void debugText(const QString& text) override
    {
        QMutexLocker locker(&m_lock);
        m_traffic.append(text);
    }
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons) override
    {
        QMutexLocker locker(&m_lock);
        m_boxes.append(QStringList { title, text, icon, buttons }.join(QLatin1Char('|')));
    }
    QList<ScreenOperations*> screenHandlers() const override
    {
        QMutexLocker locker(&m_lock);
        QList<ScreenOperations*> result;
        for (const auto& screen : m_screens)
            if (screen)
                result.append(screen.data());
        return result;
    }

    // Runs for every screen it creates, before the protocol gets it.
    std::function<void(RecordingScreen*)> onCreate;

    // The first live screen with this pid; p_pid is not compared.
    RecordingScreen* screen(int pid) const
    {
        QMutexLocker locker(&m_lock);
        for (const auto& screen : m_screens)
            if (screen && screen->pid == pid)
                return screen.data();
        return nullptr;
    }
    QStringList requests() const
    {
        QMutexLocker locker(&m_lock);
        return m_requests;
    }
    // Calls a screen had received when it was deleted.
    QStringList deletedCalls() const
    {
        QMutexLocker locker(&m_lock);
        return m_deletedCalls;
    }
    QStringList deleted() const
    {
        QMutexLocker locker(&m_lock);
        return m_deleted;
    }
    QStringList traffic() const
    {
        QMutexLocker locker(&m_lock);
        return m_traffic;
    }
    QStringList boxes() const
    {
        QMutexLocker locker(&m_lock);
        return m_boxes;
    }

private:
    mutable QMutex m_lock;
    // Entries stay after a screen is deleted and turn null, hence the null checks in the loops.
    QList<QPointer<RecordingScreen>> m_screens;
    QStringList m_requests;
    QStringList m_deleted;
    QStringList m_deletedCalls;
    QStringList m_traffic;
    QStringList m_boxes;
};
