#pragma once
// The screen handlers of the running 4GL programs, one per (program id, parent id). Handlers live
// on the GUI thread and are children of the registry; a protocol thread that asks for one waits
// while the GUI thread makes it. Every method may be called from any thread unless it says
// otherwise.
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>

class ScreenHandler;

class ScreenHandlerRegistry : public QObject {
    Q_OBJECT
public:
    explicit ScreenHandlerRegistry(QObject* parent = nullptr);
    ~ScreenHandlerRegistry() override;

    // The handler of a new program, made on the GUI thread; from another thread the caller waits.
    ScreenHandler* request(int pid, int p_pid);
    // Takes every handler of (pid, p_pid) out at once, closes its form window and deletes it
    // through the event loop (the caller may be one of its own slots). From another thread the
    // work is queued.
    void remove(int pid, int p_pid);
    // Only this handler, whatever other handlers share its ids.
    void remove(ScreenHandler* handler);
    // Adds a handler made elsewhere; it leaves the registry when it is destroyed.
    void add(ScreenHandler* handler);
    // Registered handlers, oldest first.
    QList<ScreenHandler*> handlers() const;
    // The last registered handler whose form window is the active window, or none.
    ScreenHandler* active() const;

private:
    // Takes the handlers out of the registry, closes their windows and deletes them later.
    void retire(const QList<ScreenHandler*>& victims);
    ScreenHandler* create(int pid, int p_pid);

    mutable QMutex m_lock;
    QList<QPointer<ScreenHandler>> m_handlers;
};
