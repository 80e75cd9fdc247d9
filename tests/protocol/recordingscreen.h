/*
 * Stands in for the real screen in protocol tests, so that a batch of commands can be checked as a
 * plain list of strings. The command dispatcher calls the overrides, some on the protocol worker's
 * thread and some queued to the screen's own thread, and the tests then compare the text of those
 * calls with what they expect. Both threads can reach the recorded lists, so a mutex belongs to
 * them. Wait until the protocol handler is idle before reading, or queued calls may still be
 * missing.
 */
#pragma once
// Screen operations that only write down what they were asked to do, in order, with their
// arguments: "createWindow(w1|default|1|2|0|0|src|5)". Lists are written as [a,b].
#include "../support/nullscreenoperations.h"

#include <QMutex>
#include <QStringList>

class RecordingScreen : public NullScreenOperations {
    Q_OBJECT
public:
    using NullScreenOperations::NullScreenOperations;
    // The callback and the lists are members, so they still exist while the destructor's body runs
    // and are destroyed only after it.
    ~RecordingScreen() override;
    // Receives the calls when the screen is deleted.
    std::function<void(const QStringList&)> onDestroy;

    // Returns a list by value, so a caller can filter its copy, as run() in test_dispatch.cpp
    // does, without changing the record.
    QStringList calls() const;
    void clear();
    // Calls that ran on a thread other than the object's own (the dispatcher's direct calls).
    QStringList directCalls() const;
    // saveFile/sendFile answers
    bool fileResult = true;
    // Runs inside saveFile, on the caller's thread, before the call is written down.
    std::function<void()> whileSavingFile;

    // The tests expect the file name followed by an empty part, as in "saveFile(report.pdf|)".
    bool saveFile(const QDomNode& domNode, const QString& fileName) override;
    bool sendFile(const QString& name) override;
    void sendDirect(const QString& qs_replyString) override;
    void stopProtocolTimer() override;
    void storeEnv(const QString& name, const QString& value) override;
    void setEnv(const QString& name, const QString& value) override;
    void refreshImageSearchPaths() override;
    void setProgramName(const QString& name) override;
    void relinkRunChain() override;
    void checkForUpdate() override;
    void showUpdateError() override;
    void handleXMLStyles(const QString& xml) override;
    void handleXMLToolBar(const QString& xml) override;
    void handleXMLActions(const QString& xml) override;
    void handleXMLColors(const QString& xml) override;
    void handleXMLStartMenu(const QString& xml) override;
    void parseXmlFile(const QDomDocument& document) override;
    void setIconDocument(const QDomDocument& document) override;
    void setRuninfo(int mode, const QString& cmd, int runCount, bool start) override;
    void openLocalFile(const QString& text) override;
    void openEmailWithAttach(const QString& text) override;
    void openEmail(const QString& text) override;
    void openEmailWithTobit(const QString& text) override;
    void fileBrowser(
        const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4) override;
    void handleXMLForm(const QString& formName, const QString& xml, bool openWindow) override;
    void handleAubitForm(const QString& formName, const QString& xml, bool openWindow) override;
    void displayForm(const QString& formName) override;
    void setOptions(const QString& type, const QString& value) override;
    void setInterfaceText(const QString& text) override;
    void activeWindow(const QString& name) override;
    void closeWindow(const QString& name) override;
    void startOrEndStatement(const QString& type, bool start, int context) override;
    void setStatementOption(const QString& type, const QString& attribute, int value) override;
    void setWaitCursor() override;
    void nextOption(const QString& option, int context) override;
    void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style) override;
    void setKeyLabel(const QString& label, const QString& text) override;
    void checkFglformState() override;
    void setCursorPosition(int position) override;
    void displayError(const QString& text) override;
    void displayMessage(const QString& text) override;
    void hideOption(const QString& option) override;
    void showOption(const QString& option) override;
    void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image) override;
    void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys) override;
    void setIconForCommand(const QString& command) override;
    void createMenuAction(int id, const QString& action) override;
    void createActionMenu() override;
    void setEvent(const QString& name, const QString& attribute, const QString& id) override;
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply) override;
    void clearDisplayArrayRows(const QStringList& names) override;
    // The row comes before the column, unlike createWindow, which takes x first.
    void displayAt(int y, int x, bool clearLine, const QString& text) override;
    void setFieldBuffer(int index, const QString& value, int attribute) override;
    // Shares its name with the overload above; the record tells them apart by the first part:
    // "setFieldBuffer(1|b|3)" for an index, "setFieldBuffer([a,b]|[1,2]|0)" for names.
    void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute) override;
    void setArrayBuffer(int row, const QStringList& values) override;
    void setArrayBuffer(int row, const QString& fieldName, const QStringList& values) override;
    // The record puts the field name first although it is the second parameter, then one part for
    // each row with its number: "setArrayRows(sa.b|1:[x,]|2:[y,z])". An empty value keeps its
    // place in the list, as after "x," in row 1.
    void setArrayRows(ArrayRows rows, const QString& fieldName) override;
    void setScreenRecordEnabled(const QString& name, bool enabled, bool input) override;
    void setArrLine(int line) override;
    void setScrLine(int line) override;
    void setFieldEnabled(const QString& name, bool enabled, bool first, int attribute) override;
    void setFieldOrder(const QStringList& names) override;
    void setFieldFocus() override;
    // With a name the record reads "setFieldFocus(f)"; the overload without one leaves the
    // brackets empty.
    void setFieldFocus(const QString& name) override;
    void clearPendingResponses() override;
    void waitForEvent() override;
    // Height comes before width, here and in the record: X=1, Y=2, H=3, W=4 reads "1|2|3|4".
    // Swapping the two would still compile, since both are int.
    void createWindow(const QString& name, const QString& style, int x, int y, int h, int w, const QString& source,
        const QString& id) override;

private:
    void record(const QString& call);
    // Mutable so that the const readers calls() and directCalls() are able to lock it.
    mutable QMutex m_lock;
    QStringList m_calls;
    // Kept apart from m_calls because the order between direct and queued calls depends on thread
    // timing, while the order within the direct ones is fixed.
    QStringList m_directCalls;
};
