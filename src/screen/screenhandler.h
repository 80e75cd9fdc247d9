#pragma once
// One ScreenHandler per running 4GL program: the GUI-thread side of the protocol, and the front of
// the program's screen. It carries out the screen operations through its parts, each a class of
// its own that sees the others through the narrow views of screenparts.h: WindowStack, ReplyPath,
// Messages, AuxiliaryWindowSet, DesktopOperations, ProgramStart, TypeAhead, Statements,
// FieldBuffers, ScreenArrays, FieldAttributes, ComboBoxes and FileExchange.
// screenhandler_operations.cpp puts them together and hands the operations to them,
// screenhandler_statements.cpp those on statements, fields, screen arrays, field looks and combo
// boxes.
//
// GUI thread only, except where a comment says otherwise.
#include "format/programenvironment.h"
#include "format/valueformat.h"
#include "forms/context.h"
#include "forms/fglform.h"
#include "forms/progresswindow.h"
#include "forms/prompt.h"
#include "forms/statement/fglevent.h"
#include "forms/statusbar.h"
#include "protocol/screenoperations.h"
#include "screen/auxiliarywindowset.h"
#include "screen/comboboxes.h"
#include "screen/desktopoperations.h"
#include "screen/fieldattributes.h"
#include "screen/fieldbuffers.h"
#include "screen/fileexchange.h"
#include "screen/messages.h"
#include "screen/programstart.h"
#include "screen/replypath.h"
#include "screen/screenarrays.h"
#include "screen/screenparts.h"
#include "screen/statements.h"
#include "screen/typeahead.h"
#include "screen/windowstack.h"

#include <QDomDocument>
#include <QHash>
#include <QKeyEvent>
#include <QList>
#include <QMap>
#include <QMessageBox>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <memory>

class ScreenHandler : public ScreenOperations {
    Q_OBJECT
public:
    explicit ScreenHandler(QObject* parent = nullptr);
    ~ScreenHandler() override;

    // Every live screen handler, in creation order.
    static QList<ScreenHandler*> registry();

    // ---- type-ahead (TypeAhead; the keyboard filter of the main frame) ----
    // The form window currently shown for this program, or none.
    virtual QWidget* currentFormWidget() const { return m_typeAhead.currentFormWidget(); }
    // Top of the current form's state stack (1 = MENU); 0 without a form.
    virtual int currentFormState() const { return m_typeAhead.currentFormState(); }
    // Whether the form window's list of pending events ends with a non-empty entry.
    virtual bool hasPendingFormEvent() const { return m_typeAhead.hasPendingFormEvent(); }
    // Gives the focus back to the form's current field.
    virtual void focusFormField() { m_windowStack.focusFormField(); }
    // The runtime waits for the user: keys go straight to the form, nothing needs to wait.
    virtual bool formWaitsForUser() const { return m_typeAhead.formWaitsForUser(); }
    void bufferKey(std::unique_ptr<QKeyEvent> event) { m_typeAhead.bufferKey(std::move(event)); }
    int bufferedKeyCount() const { return m_typeAhead.bufferedKeyCount(); }
public Q_SLOTS:
    void replayKeyboard();
    virtual void sendBeforeEvents(int key);
    // Asks the runtime to end the program, as NWT closes or starts its updater (nothing without a
    // window of the program).
    virtual void askProgramToClose();

    // ---- windows, forms and configuration documents (WindowStack) ----
public:
    void createWindow(const QString& name, const QString& style, int x, int y, int h, int w, const QString& source,
        const QString& id) override;
    void closeWindow(const QString& name) override;
    void activeWindow(const QString& name) override;
    void handleXMLForm(const QString& formName, const QString& xml, bool openWindow) override;
    void handleAubitForm(const QString& formName, const QString& xml, bool openWindow) override;
    void displayForm(const QString& formName) override;
    void setWindowTitle(const QString& title) override;
    void setInterfaceText(const QString& text) override;
    void setWaitCursor() override;
    void setOptions(const QString& type, const QString& value) override;
    void handleXMLStyles(const QString& xml) override;
    void handleXMLToolBar(const QString& xml) override;
    void handleXMLActions(const QString& xml) override;
    void handleXMLColors(const QString& xml) override;
    void handleXMLStartMenu(const QString& xml) override;
    // Direct, on the protocol thread: icon and shortcut definitions.
    void parseXmlFile(const QDomDocument& document) override;
    void setIconForCommand(const QString& command) override;
    bool hasCurrentWindow() const override { return m_windowStack.hasCurrentWindow(); }
    // The current window's index: -1 while only the placeholder exists, 0 for the first real window.
    int getCurrForm() const override { return m_windowStack.windowCount() - 1; }
    int getCurrWindow() const override { return m_windowStack.windowCount() - 1; }
    FglForm* currForm() const { return m_windowStack.currentForm(); }
    FglForm* placeholderWindow() const { return m_windowStack.placeholder(); }
    // The windows in stack order, the placeholder first.
    QList<FglForm*> windows() const { return m_windowStack.windows(); }
    QString formDefinition(const QString& formName) const { return m_windowStack.formDefinition(formName); }
    void showWindow() { m_windowStack.showWindow(); }
    // Closes every window (the program is gone); nothing is asked of the running statements.
    void closeAllWindows() { m_windowStack.closeAllWindows(); }
    QDomDocument actionDefaults(int slot) const { return m_windowStack.actionDefaults(slot); }
    // The current window's flag: the runtime waits for an event (set by waitForEvent, cleared by
    // every reply sent).
    bool serverWaiting() const { return m_windowStack.serverWaiting(); }

Q_SIGNALS:
    // A window shown for the first time by waitForEvent.
    void windowCreated();

    // ---- the reply path (ReplyPath) ----
public:
    // Replies that are not form events: sent at once while the runtime waits for one, otherwise held
    // until the next waitForEvent. Any thread.
    void sendDirect(const QString& qs_replyString) override;
    // FREE: the held replies belong to a statement that is gone.
    void clearPendingResponses() override;
    int pendingReplyCount() const { return m_replies.heldReplyCount(); }
    // An asynchronous front-call result, written literally.
    void sendFrontCallValue(const QString& value) { m_replies.sendFrontCallValue(value); }

    // ---- messages, questions, prompts, progress and the waiting indicator (Messages) ----
public:
    void displayError(const QString& text) override;
    void displayMessage(const QString& text) override;
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply) override;
    void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style) override;
    void createProgressWindow(int reply) override;
    void setProgressVisible(int id, bool visible) override;
    void setProgressTitle(int id, const QString& title) override;
    void setProgressText(int id, const QString& text, int value) override;
    void closeProgressWindow(int id) override;
    void stopProtocolTimer() override;
    Dialog* errorDialog() const { return m_messages.errorDialog(); }
    QMessageBox* messageBox() const { return m_messages.messageBox(); }
    Prompt* prompt() const { return m_messages.prompt(); }
    ProgressWindow* progressWindow() const { return m_messages.progressWindow(); }
    int isProgressWindowOpen() const { return m_messages.isProgressWindowOpen(); }
    // How long the runtime may keep the client waiting before "Waiting for Server." appears.
    static constexpr int kProtocolTimeoutMs = Messages::kProtocolTimeoutMs;
    static QString waitingText() { return Messages::waitingText(); }
    bool protocolTimerArmed() const { return m_messages.protocolTimerArmed(); }
public Q_SLOTS:
    void startProtocolTimer() { m_messages.startProtocolTimer(); }
    void protocolTimeout() { m_messages.protocolTimeout(); }

    // ---- auxiliary windows (AuxiliaryWindowSet) ----
public:
    void createBrowser() override;
    void setUrl(int id, const QString& url, bool iso) override;
    void closeBrowser(int id) override;
    void createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso) override;
    bool createEditor(const QString& file) override;
    bool htmlEditorClosed() const override { return m_auxWindows.htmlEditorClosed(); }
    void openChartWindow(const QString& kind, const QString& data) override;
    void addDashboardItem(
        const QString& activity, const QString& icon, const QString& text, const QString& command) override;
    void getDashboardAbonnements() override;
    // The browser of that id, none when it was never created or is closed.
    QWidget* browser(int id) const { return m_auxWindows.browser(id); }
    QWidget* dashboard() const { return m_auxWindows.dashboard(); }
    // The file of the temporary folder a name the program sent stands for: its folders are dropped,
    // as for the files it sends; empty when no file is named.
    static QString temporaryFileName(const QString& name) { return AuxiliaryWindowSet::temporaryFileName(name); }

    // ---- desktop operations (DesktopOperations) ----
public:
    void openLocalFile(const QString& text) override;
    void openEmailWithAttach(const QString& text) override;
    void openEmail(const QString& text) override;
    void openEmailWithTobit(const QString& text) override;
    void setClipboard(const QString& text) override;
    void fileBrowser(
        const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4) override;
    void getFileBrowser(const QString& function, const QString& name) override;
    // Protocol thread.
    int openFileWithProgram(int wait, const QString& name) override;
    void createStdProgWindow() override;
    bool officeSelectionOpen() const override;
    int officeChoice() const { return m_desktop.officeChoice(); }
    QWidget* officeSelectionWindow() const { return m_desktop.officeSelectionWindow(); }
    // Protocol thread: the generator runs there, the progress window on this thread.
    bool generateReport(const QString& templateFile, const QString& sedFile, const QString& destination) override;
    int listTemplateVariables(const QString& documentFile, const QString& outputFile) override;
    QString convertToPdf(const QString& document) override;
    void dial(const QString& number) override;
    void playSound(const QString& file) override;
    void printpdf(const QString& file) override;

    // ---- the program's start (ProgramStart) ----
public:
    // Direct, on the protocol thread.
    void storeEnv(const QString& name, const QString& value) override;
    void setEnv(const QString& name, const QString& value) override;
    void refreshImageSearchPaths() override;
    void setProgramName(const QString& name) override;
    void relinkRunChain() override;
    void setRuninfo(int mode, const QString& cmd, int runCount, bool start) override;
    void checkForUpdate() override;
    void showUpdateError() override;
    // Direct, on the protocol thread.
    void setIconDocument(const QDomDocument& document) override;
    std::shared_ptr<const Nwt::ClientEnvironment> clientEnvironment() const { return m_environment; }
    QString runWord() const { return m_start.runWord(); }
    int childPid() const { return m_start.childPid(); }

    // ---- statements, events, menus and the wait for the user (Statements) ----
public:
    void startOrEndStatement(const QString& type, bool start, int context) override;
    void setStatementOption(const QString& type, const QString& attribute, int value) override;
    void setEvent(const QString& name, const QString& attribute, const QString& id) override;
    void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image) override;
    void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys) override;
    void createMenuAction(int id, const QString& action) override;
    void createActionMenu() override;
    void setKeyLabel(const QString& label, const QString& text) override;
    void hideOption(const QString& option) override;
    void showOption(const QString& option) override;
    void nextOption(const QString& option, int context) override;
    void checkFglformState() override;
    // Sends the first held reply, if any, and lets the runtime's wait begin.
    void waitForEvent() override;
    // FREE: what a statement of that type left behind goes.
    void free(const QString& type);
    Context* getCurrentContext() const { return m_statements.currentContext(); }

    // ---- fields (FieldBuffers) ----
public:
    void setFieldBuffer(int index, const QString& value, int attribute) override;
    void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute) override;
    void setFieldEnabled(const QString& name, bool enabled, bool first, int attribute) override;
    void setFieldOrder(const QStringList& names) override;
    void setFieldFocus() override;
    void setFieldFocus(const QString& name) override;
    void setCursorPosition(int position) override;
    void displayAt(int y, int x, bool clearLine, const QString& text) override;

    // ---- screen arrays (ScreenArrays) ----
public:
    void clearDisplayArrayRows(const QStringList& names) override;
    void setArrayBuffer(int row, const QStringList& values) override;
    void setArrayBuffer(int row, const QString& fieldName, const QStringList& values) override;
    void setArrayRows(ArrayRows rows, const QString& fieldName) override;
    void setScreenRecordEnabled(const QString& name, bool enabled, bool input) override;
    void setArrLine(int line) override;
    void setScrLine(int line) override;

    // ---- field looks (FieldAttributes) ----
public:
    void setFieldHidden(const QString& name, bool hidden) override;
    void setElementHidden(const QString& name, bool hidden) override;
    void setNewTabName(const QString& oldName, const QString& newName) override;
    void setAttributes(const QString& field, const QString& attribute, const QString& value) override;

    // ---- combo boxes of the current window (ComboBoxes) ----
public:
    int fieldIdByName(const QString& name) const override;
    void comboBoxAddItem(int fieldId, const QString& value, const QString& text) override;
    void comboBoxRemoveItem(int fieldId, const QString& text) override;
    void comboBoxClear(int fieldId) override;
    void comboBoxGetItemCount(int fieldId) override;
    void comboBoxGetItemName(int fieldId, int index) override;
    void comboBoxGetItemText(int fieldId, int index) override;
    void comboBoxGetIndexOf(int fieldId, const QString& text) override;
    void comboBoxGetColumnName(int fieldId) override;
    void comboBoxGetTableName(int fieldId) override;

    // ---- files (FileExchange; direct, on the protocol thread) ----
public:
    bool saveFile(const QDomNode& domNode, const QString& fileName) override;
    bool sendFile(const QString& name) override;

private:
    static QList<ScreenHandler*>& registryList();
    // A new window's signals reach the statements and the RUN chain.
    void connectWindow(FglForm* form);

    // ---- the parts ----
    // This program's DBDATE, DBMONEY, A4GL_NUMERIC and other start-up variables: written by the
    // protocol thread (storeEnv is direct), carried by the handler itself (and so by its parts),
    // its windows, its statements and its PROMPT, through which every field and table finds it.
    const std::shared_ptr<Nwt::ClientEnvironment> m_environment;
    WindowStack m_windowStack;
    ProgramStart m_start;
    ReplyPath m_replies;
    Messages m_messages;
    DesktopOperations m_desktop;
    AuxiliaryWindowSet m_auxWindows;
    TypeAhead m_typeAhead;
    Statements m_statements;
    ScreenArrays m_arrays;
    FieldBuffers m_fields;
    FieldAttributes m_attributes;
    ComboBoxes m_comboBoxes;
    FileExchange m_files;
};
