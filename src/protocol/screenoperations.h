#pragma once
// The screen operations the protocol layer drives, one virtual per operation. ScreenHandler
// (one per running program) implements them on the GUI thread; tests record the calls.
//
// The dispatcher invokes them as queued calls on the object's thread, in document order, except
// where a comment says "direct": those run at once on the protocol thread and must be safe there.
// Every operation is pure: ScreenHandler carries out each one, or answers and logs why it cannot.
// setInterfaceText, showOption and hideOption come from FrontCallOperations; the dispatcher uses
// them too.
#include "arrayrows.h"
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
        , m_lifetime(std::make_shared<ScreenLifetime>(this, this))
    {
    }
    ~ScreenOperations() override { m_lifetime->destroyed(); }

    // What a connection's worker holds on to instead of the bare pointer (any thread).
    std::shared_ptr<ScreenLifetime> lifetime() const { return m_lifetime; }

    int pid = 0;   // envelope ID of the program
    int p_pid = 0; // envelope PID (parent program)

    // ---- program start-up ----
    virtual void stopProtocolTimer() = 0;
    // direct: stores the pair in the environment table at once, before the queued setEnv runs
    virtual void storeEnv(const QString& name, const QString& value) = 0;
    virtual void setEnv(const QString& name, const QString& value) = 0;
    // registers the "pics" image search paths again (a program may bring its own folders)
    virtual void refreshImageSearchPaths() = 0;
    virtual void setProgramName(const QString& name) = 0;
    // links programs that started one another with RUN
    virtual void relinkRunChain() = 0;
    virtual void checkForUpdate() = 0;
    virtual void showUpdateError() = 0;
    virtual void handleXMLStyles(const QString& xml) = 0;
    virtual void handleXMLToolBar(const QString& xml) = 0;
    virtual void handleXMLActions(const QString& xml) = 0;
    virtual void handleXMLColors(const QString& xml) = 0;
    virtual void handleXMLStartMenu(const QString& xml) = 0;
    // direct: icon and shortcut definitions
    virtual void parseXmlFile(const QDomDocument& document) = 0;
    // direct: the general icon document ("nwt.4id"), kept unchanged
    virtual void setIconDocument(const QDomDocument& document) = 0;

    // ---- files (direct, on the protocol thread) ----
    // Stores the file of a FILE element; an empty name derives the target from its NAME.
    virtual bool saveFile(const QDomNode& domNode, const QString& fileName) = 0;
    // Answers REQUESTFILE with FILEREQUEST replies written straight to the transport.
    virtual bool sendFile(const QString& name) = 0;

    // ---- windows and forms ----
    virtual void createWindow(const QString& name, const QString& style, int x, int y, int h, int w,
                              const QString& source, const QString& id) = 0;
    virtual void setRuninfo(int mode, const QString& cmd, int runCount, bool start) = 0;
    virtual void openLocalFile(const QString& text) = 0;
    virtual void openEmailWithAttach(const QString& text) = 0;
    virtual void openEmail(const QString& text) = 0;
    virtual void openEmailWithTobit(const QString& text) = 0;
    virtual void fileBrowser(const QString& function, const QString& p1, const QString& p2, const QString& p3,
                             const QString& p4) = 0;
    virtual void handleXMLForm(const QString& formName, const QString& xml, bool openWindow) = 0;
    virtual void handleAubitForm(const QString& formName, const QString& xml, bool openWindow) = 0;
    virtual void displayForm(const QString& formName) = 0;
    virtual void setOptions(const QString& type, const QString& value) = 0;
    virtual void activeWindow(const QString& name) = 0;
    virtual void closeWindow(const QString& name) = 0;

    // ---- statements, menus and events ----
    virtual void startOrEndStatement(const QString& type, bool start, int context) = 0;
    virtual void setStatementOption(const QString& type, const QString& attribute, int value) = 0;
    // empties the list of replies held back until the server waits (FREE)
    virtual void clearPendingResponses() = 0;
    virtual void setWaitCursor() = 0;
    virtual void nextOption(const QString& option, int context) = 0;
    virtual void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style) = 0;
    virtual void setKeyLabel(const QString& label, const QString& text) = 0;
    virtual void checkFglformState() = 0;
    virtual void setCursorPosition(int position) = 0;
    virtual void displayError(const QString& text) = 0;
    virtual void displayMessage(const QString& text) = 0;
    virtual void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image) = 0;
    virtual void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys) = 0;
    virtual void setIconForCommand(const QString& command) = 0;
    virtual void createMenuAction(int id, const QString& action) = 0;
    virtual void createActionMenu() = 0;
    virtual void setEvent(const QString& name, const QString& attribute, const QString& id) = 0;
    virtual void waitForEvent() = 0;
    virtual void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply)
        = 0;

    // ---- fields and arrays ----
    virtual void clearDisplayArrayRows(const QStringList& names) = 0;
    virtual void displayAt(int y, int x, bool clearLine, const QString& text) = 0;
    virtual void setFieldBuffer(int index, const QString& value, int attribute) = 0;
    virtual void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute) = 0;
    virtual void setArrayBuffer(int row, const QStringList& values) = 0;
    virtual void setArrayBuffer(int row, const QString& fieldName, const QStringList& values) = 0;
    // The rows of one ROWS element, in the order sent: each as setArrayBuffer(subscript - 1, values)
    // without a field name, setArrayBuffer(subscript - 1, fieldName, values) with one. The rows are
    // the handler's to keep: a table takes them as they are.
    virtual void setArrayRows(ArrayRows rows, const QString& fieldName) = 0;
    virtual void setScreenRecordEnabled(const QString& name, bool enabled, bool input) = 0;
    virtual void setArrLine(int line) = 0;
    virtual void setScrLine(int line) = 0;
    virtual void setFieldEnabled(const QString& name, bool enabled, bool first, int attribute) = 0;
    virtual void setFieldOrder(const QStringList& names) = 0;
    virtual void setFieldFocus() = 0;
    virtual void setFieldFocus(const QString& name) = 0;

    // ---- reply path ----
    // When set (SSH tunnel connections), replies are handed to the target's ReplySink by direct
    // call instead of through the signal.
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
