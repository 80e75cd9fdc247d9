#pragma once
// The path a program's replies take back to its runtime. A reply that is not a form event (a front
// call's result, a tile's EXEC, a PROMPT's value) waits while the runtime is busy and goes out
// first when it waits again; every reply goes to the reply target when the connection set one (a
// direct call into the protocol layer, which serialises writing) and is emitted otherwise.
//
// GUI thread, except sendDirect: any thread may call it, and it moves to this object's thread,
// behind the operations queued there before it.
//
// Example: the runtime is busy (the current window's flag is clear); sendDirect("<A/>") holds the
// reply; the next waitForEvent calls sendHeldReply(), which sets the flag and sends "<A/>".
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class ServerWait;

class ReplyPath : public QObject {
    Q_OBJECT
public:
    // replyTarget: the connection's target at the moment a reply leaves, or none; programId: the
    // program's envelope id, written into the replies that carry it.
    ReplyPath(ServerWait& wait, std::function<QObject*()> replyTarget, std::function<int()> programId,
        QObject* parent = nullptr);

    int programId() const { return m_programId(); }

    // A reply that is not a form event: sent at once while the runtime waits for one (or the
    // program has no window yet), otherwise held. Any thread.
    void sendDirect(const QString& text);
    // The start of a wait: the first held reply goes out (and the runtime waits again once it has
    // read it); false when none is held.
    bool sendHeldReply();
    // FREE: the held replies belong to a statement that is gone.
    void clearHeldReplies() { m_held.clear(); }
    int heldReplyCount() const { return int(m_held.size()); }

    // One reply text on its way out, now, whatever the runtime does.
    void sendReply(const QString& text);
    // An asynchronous front-call result, written literally.
    void sendFrontCallValue(const QString& value);
    // A reply the runtime waits for alone (a message box's answer, the path a file chooser gave):
    // never held, and the wait for an event ends with it.
    void sendAnswer(const QString& text);

Q_SIGNALS:
    // Before each reply leaves. The waiting indicator is started from it by a queued connection,
    // so that it is armed before the runtime's answer can stop it (the stop is queued too).
    void replyLeaving();
    // A reply while no reply target is set.
    void replyReady(const QString& text);

private:
    ServerWait& m_wait;
    const std::function<QObject*()> m_replyTarget;
    const std::function<int()> m_programId;
    QStringList m_held;
};
