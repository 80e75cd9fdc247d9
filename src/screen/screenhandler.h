#pragma once
// One ScreenHandler per running 4GL program: the GUI-thread side of the protocol.
#include "protocol/screenoperations.h"

#include <QKeyEvent>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>

class ScreenHandler : public ScreenOperations {
    Q_OBJECT
public:
    explicit ScreenHandler(QObject* parent = nullptr);
    ~ScreenHandler() override;

    // ---- type-ahead (keyboard filter of the main frame) ----
    // The form window currently shown for this program, or none.
    virtual QWidget* currentFormWidget() const;
    // Top of the current form's state stack (1 = MENU); 0 without a form.
    virtual int currentFormState() const;
    void bufferKey(std::unique_ptr<QKeyEvent> event);
    int bufferedKeyCount() const { return int(m_keyBuffer.size()); }
public Q_SLOTS:
    void replayKeyboard();
    virtual void sendBeforeEvents(int key);
    // Tells the runtime that the program ends (the main frame closes NWT).
    virtual void closeProgramm();

    // ---- front calls and replies ----
public:
    // Replies that are not form events: sent at once while the runtime waits for one, otherwise held
    // until the next waitForEvent. Any thread.
    void sendDirect(const QString& qs_replyString) override;
    // Sends the first held reply, if any, and lets the runtime's wait begin.
    void waitForEvent() override;
    // FREE: the held replies belong to a statement that is gone.
    void clearPendingResponses() override;
    int pendingReplyCount() const { return int(m_pendingReplies.size()); }
    // One reply text on its way out: to the reply target when one is set, else as fglFormResponse.
    void sendReply(const QString& text);
    // An asynchronous front-call result, written literally.
    void sendFrontCallValue(const QString& value);
    // Until the window registry exists, a created window (the start-up's hidden placeholder
    // first) only makes the program have a current window that replies can wait on.
    void createWindow(const QString& name, const QString& style, int x, int y, int h, int w, const QString& source,
                      const QString& id) override;
    bool hasCurrentWindow() const override;
    // The current window's flag: the runtime waits for an event (set by waitForEvent, cleared by
    // every reply sent).
    bool serverWaiting() const { return m_serverWaiting; }
    void setServerWaiting(bool waiting) { m_serverWaiting = waiting; }
    // Files (direct, on the protocol thread).
    bool saveFile(const QDomNode& domNode, const QString& fileName) override;
    bool sendFile(const QString& name) override;
    void setClipboard(const QString& text) override;
    void getDashboardAbonnements() override;

private:
    QStringList m_pendingReplies;
    bool m_currentWindowExists = false;
    bool m_serverWaiting = false;
    // ---- end of front calls and replies ----

private:
    std::vector<std::unique_ptr<QKeyEvent>> m_keyBuffer;
};
