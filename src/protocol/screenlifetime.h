#pragma once
// Keeps a screen handler alive while a connection's worker uses it on its own thread. The GUI
// thread deletes screen handlers with deleteLater (a stopped program, a closing connection, a new
// program with the same IDs); a deletion that comes while the worker holds a Use is put off until
// the Use ends, so the GUI thread never waits for the worker and the worker never touches a
// deleted handler. Once deletion was asked for, no new Use starts and queued operations that have
// not run yet are dropped.
//
// Thread rules: every member may be called from any thread.
//
//   ScreenLifetime::Use use(screen->lifetime());
//   if (use) use->saveFile(...);   // the handler stays alive until `use` ends
#include <QMutex>
#include <memory>

class QObject;
class ScreenOperations;

class ScreenLifetime {
public:
    // screen: the handler as the worker uses it; object: the same handler as the object that is
    // deleted (and receives the deferred deletion).
    ScreenLifetime(ScreenOperations* screen, QObject* object)
        : m_screen(screen)
        , m_object(object)
    {
    }

    class Use {
    public:
        Use() = default;
        explicit Use(std::shared_ptr<ScreenLifetime> lifetime);
        Use(Use&& other) noexcept;
        Use& operator=(Use&& other) noexcept;
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        ~Use();
        explicit operator bool() const { return m_screen != nullptr; }
        ScreenOperations* operator->() const { return m_screen; }
        ScreenOperations* get() const { return m_screen; }
        const std::shared_ptr<ScreenLifetime>& lifetime() const { return m_lifetime; }
        void reset();

    private:
        std::shared_ptr<ScreenLifetime> m_lifetime;
        ScreenOperations* m_screen = nullptr;
    };

    // Deletion was asked for (or done): the handler takes no more work.
    bool retired() const;

    // Called by the handler when a deferred deletion reaches it: true when it may be deleted now.
    bool deletionAllowed();
    // Called by the handler's destructor.
    void destroyed();
    // The deletion put off until the last Use ended (on the handler's thread).
    void deleteNow();
    // Runs fn with the handler if it still exists, however far its deletion has come.
    template <typename Fn> void withScreen(Fn&& fn)
    {
        QMutexLocker locker(&m_lock);
        if (m_screen)
            fn(m_screen);
    }

private:
    mutable QMutex m_lock;
    ScreenOperations* m_screen;
    QObject* m_object;
    int m_users = 0;
    bool m_retired = false;
    bool m_deletionDeferred = false;
};
