#pragma once
// The screen operations the protocol layer drives, one virtual per operation. ScreenHandler
// (one per running program) implements them on the GUI thread; tests record the calls.
//
// The dispatcher invokes them as queued calls on the object's thread, in document order, except
// where a comment says "direct": those run at once on the protocol thread and must be safe there.
// Every operation has a default that does nothing, so a test double overrides only what it checks.
// setInterfaceText, showOption and hideOption come from FrontCallOperations; the dispatcher uses
// them too.
#include "frontcalloperations.h"
#include "screenlifetime.h"

#include <QDomDocument>
#include <QDomNode>
#include <QEvent>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ScreenOperations : public QObject, public FrontCallOperations {
    Q_OBJECT
public:
    explicit ScreenOperations(QObject* parent = nullptr)
        : QObject(parent)
        , m_lifetime(std::make_shared<ScreenLifetime>(this))
    {
    }
    ~ScreenOperations() override { m_lifetime->destroyed(); }

    // What a connection's worker holds on to instead of the bare pointer (any thread).
    std::shared_ptr<ScreenLifetime> lifetime() const { return m_lifetime; }

    int pid = 0;   // envelope ID of the program
    int p_pid = 0; // envelope PID (parent program)

    // ---- program start-up ----
    virtual void stopProtocolTimer() { }
    // direct: stores the pair in the environment table at once, before the queued setEnv runs
    virtual void storeEnv(const QString& name, const QString& value) { Q_UNUSED(name) Q_UNUSED(value) }
    virtual void setEnv(const QString& name, const QString& value) { Q_UNUSED(name) Q_UNUSED(value) }
    // registers the "pics" image search paths again (a program may bring its own folders)
    virtual void refreshImageSearchPaths() { }
    virtual void setProgramName(const QString& name) { Q_UNUSED(name) }
    // links programs that started one another with RUN
    virtual void relinkRunChain() { }
    virtual void checkForUpdate() { }
    virtual void showUpdateError() { }
    virtual void handleXMLStyles(const QString& xml) { Q_UNUSED(xml) }
    virtual void handleXMLToolBar(const QString& xml) { Q_UNUSED(xml) }
    virtual void handleXMLActions(const QString& xml) { Q_UNUSED(xml) }
    virtual void handleXMLColors(const QString& xml) { Q_UNUSED(xml) }
    virtual void handleXMLStartMenu(const QString& xml) { Q_UNUSED(xml) }
    // direct: icon and shortcut definitions
    virtual void parseXmlFile(const QDomDocument& document) { Q_UNUSED(document) }
    // direct: the general icon document ("nwt.4id"), kept unchanged
    virtual void setIconDocument(const QDomDocument& document) { Q_UNUSED(document) }

    // ---- files (direct, on the protocol thread) ----
    // Stores the file of a FILE element; an empty name derives the target from its NAME.
    virtual bool saveFile(const QDomNode& domNode, const QString& fileName)
    {
        Q_UNUSED(domNode) Q_UNUSED(fileName) return false;
    }
    // Answers REQUESTFILE with FILEREQUEST replies written straight to the transport.
    virtual bool sendFile(const QString& name) { Q_UNUSED(name) return false; }

    // ---- windows and forms ----
    virtual void createWindow(const QString& name, const QString& style, int x, int y, int h, int w,
                              const QString& source, const QString& id)
    {
        Q_UNUSED(name) Q_UNUSED(style) Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(h) Q_UNUSED(w) Q_UNUSED(source) Q_UNUSED(id)
    }
    virtual void setRuninfo(int mode, const QString& cmd, int runCount, bool start)
    {
        Q_UNUSED(mode) Q_UNUSED(cmd) Q_UNUSED(runCount) Q_UNUSED(start)
    }
    virtual void openLocalFile(const QString& text) { Q_UNUSED(text) }
    virtual void openEmailWithAttach(const QString& text) { Q_UNUSED(text) }
    virtual void openEmail(const QString& text) { Q_UNUSED(text) }
    virtual void openEmailWithTobit(const QString& text) { Q_UNUSED(text) }
    virtual void fileBrowser(const QString& function, const QString& p1, const QString& p2, const QString& p3,
                             const QString& p4)
    {
        Q_UNUSED(function) Q_UNUSED(p1) Q_UNUSED(p2) Q_UNUSED(p3) Q_UNUSED(p4)
    }
    virtual void handleXMLForm(const QString& formName, const QString& xml, bool openWindow)
    {
        Q_UNUSED(formName) Q_UNUSED(xml) Q_UNUSED(openWindow)
    }
    virtual void handleAubitForm(const QString& formName, const QString& xml, bool openWindow)
    {
        Q_UNUSED(formName) Q_UNUSED(xml) Q_UNUSED(openWindow)
    }
    virtual void displayForm(const QString& formName) { Q_UNUSED(formName) }
    virtual void setOptions(const QString& type, const QString& value) { Q_UNUSED(type) Q_UNUSED(value) }
    virtual void activeWindow(const QString& name) { Q_UNUSED(name) }
    virtual void closeWindow(const QString& name) { Q_UNUSED(name) }

    // ---- statements, menus and events ----
    virtual void setFormOpts(const QString& type, bool start, int context)
    {
        Q_UNUSED(type) Q_UNUSED(start) Q_UNUSED(context)
    }
    virtual void setFormOpts(const QString& type, const QString& attribute, int value)
    {
        Q_UNUSED(type) Q_UNUSED(attribute) Q_UNUSED(value)
    }
    // empties the list of replies held back until the server waits (FREE)
    virtual void clearPendingResponses() { }
    virtual void setWaitCursor() { }
    virtual void nextOption(const QString& option, int context) { Q_UNUSED(option) Q_UNUSED(context) }
    virtual void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
    {
        Q_UNUSED(text) Q_UNUSED(charMode) Q_UNUSED(fieldAttribute) Q_UNUSED(style)
    }
    virtual void setKeyLabel(const QString& label, const QString& text) { Q_UNUSED(label) Q_UNUSED(text) }
    virtual void checkFglformState() { }
    virtual void setCursorPosition(int position) { Q_UNUSED(position) }
    virtual void displayError(const QString& text) { Q_UNUSED(text) }
    virtual void displayMessage(const QString& text) { Q_UNUSED(text) }
    virtual void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image)
    {
        Q_UNUSED(title) Q_UNUSED(comment) Q_UNUSED(style) Q_UNUSED(image)
    }
    virtual void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys)
    {
        Q_UNUSED(id) Q_UNUSED(text) Q_UNUSED(description) Q_UNUSED(keys)
    }
    virtual void setIconForCommand(const QString& command) { Q_UNUSED(command) }
    virtual void createMenuAction(int id, const QString& action) { Q_UNUSED(id) Q_UNUSED(action) }
    virtual void createActionMenu() { }
    virtual void setEvent(const QString& name, const QString& attribute, const QString& id)
    {
        Q_UNUSED(name) Q_UNUSED(attribute) Q_UNUSED(id)
    }
    virtual void waitForEvent() { }
    virtual void MsgBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
                        const QString& defaultButton, int reply)
    {
        Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(icon) Q_UNUSED(buttons) Q_UNUSED(defaultButton) Q_UNUSED(reply)
    }

    // ---- fields and arrays ----
    virtual void clearDisplayArrayRows(const QStringList& names) { Q_UNUSED(names) }
    virtual void displayAt(int y, int x, bool clearLine, const QString& text)
    {
        Q_UNUSED(y) Q_UNUSED(x) Q_UNUSED(clearLine) Q_UNUSED(text)
    }
    virtual void setFieldBuffer(int index, const QString& value, int attribute)
    {
        Q_UNUSED(index) Q_UNUSED(value) Q_UNUSED(attribute)
    }
    virtual void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute)
    {
        Q_UNUSED(names) Q_UNUSED(values) Q_UNUSED(attribute)
    }
    virtual void setArrayBuffer(int row, const QStringList& values) { Q_UNUSED(row) Q_UNUSED(values) }
    virtual void setArrayBuffer(int row, const QString& fieldName, const QStringList& values)
    {
        Q_UNUSED(row) Q_UNUSED(fieldName) Q_UNUSED(values)
    }
    virtual void setScreenRecordEnabled(const QString& name, bool enabled, bool input)
    {
        Q_UNUSED(name) Q_UNUSED(enabled) Q_UNUSED(input)
    }
    virtual void setArrLine(int line) { Q_UNUSED(line) }
    virtual void setScrLine(int line) { Q_UNUSED(line) }
    virtual void setFieldEnabled(const QString& name, bool enabled, bool first, int attribute)
    {
        Q_UNUSED(name) Q_UNUSED(enabled) Q_UNUSED(first) Q_UNUSED(attribute)
    }
    virtual void setFieldOrder(const QStringList& names) { Q_UNUSED(names) }
    virtual void setFieldFocus() { }
    virtual void setFieldFocus(const QString& name) { Q_UNUSED(name) }

    // ---- reply path ----
    // When set (SSH tunnel connections), replies are handed to the target's
    // fglFormResponse(QString) slot by direct call instead of through the signal.
    void setReplyTarget(QObject* target) { m_replyTarget = target; }
    QObject* replyTarget() const { return m_replyTarget; }
    // Writes a text straight to the connection, past fglFormResponse (FILEREQUEST chunks): the
    // protocol handler installs the writer when it adopts the screen handler. Any thread.
    // The writer runs under the lock, so once a new one is set no call is still inside the old one.
    void setTransportWriter(std::function<void(const QString&)> writer)
    {
        QMutexLocker locker(&m_transportLock);
        m_transportWriter = std::move(writer);
    }
    void writeToTransport(const QString& text) const
    {
        QMutexLocker locker(&m_transportLock);
        if (m_transportWriter)
            m_transportWriter(text);
    }

protected:
    // A deletion asked for while a connection's worker uses the handler waits for the end of that use.
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::DeferredDelete && !m_lifetime->deletionAllowed())
            return true;
        return QObject::event(event);
    }

Q_SIGNALS:
    // A finished reply for the runtime; the protocol handler writes it to the connection.
    void fglFormResponse(const QString& qs_id);

private:
    QPointer<QObject> m_replyTarget;
    mutable QMutex m_transportLock;
    std::function<void(const QString&)> m_transportWriter;
    std::shared_ptr<ScreenLifetime> m_lifetime;
};
