#pragma once
// The workstation functions that front calls reach. ScreenHandler implements them; tests record
// the calls. Every operation is pure: ScreenHandler carries out each one, or answers the failure
// and logs why; the tests' recording screens start from their own NullScreenOperations.
//
// Threads: the front-call dispatcher runs on the protocol thread. It invokes these operations
// queued on the object's own thread, in the order of the calls, unless an operation says
// otherwise:
//   [any thread]      may be called from any thread; the implementation moves to its own thread.
//   [protocol thread] called directly on the protocol thread; must not touch widgets.
//   [replies]         the operation itself sends the front-call result (FrontCallDispatcher::
//                     asyncReply, or syncReply for the few that answer synchronously).
// Readers (getCurrWindow, fieldIdByName, ...) run on the object's thread; the dispatcher waits for
// them without blocking that thread.
#include <QString>

class FrontCallOperations {
public:
    virtual ~FrontCallOperations() = default;

    // ---- reply path ----
    // [any thread] A reply that is not a form event: sent at once while the runtime waits for
    // one, otherwise held until the next waitForEvent.
    virtual void sendDirect(const QString& qs_replyString) = 0;

    // ---- windows and forms ----
    // Index of the current window (window count - 1); -1 without a real window.
    virtual int getCurrWindow() const = 0;
    virtual int getCurrForm() const = 0;
    // True once the program has a current window (the hidden placeholder counts).
    virtual bool hasCurrentWindow() const = 0;
    virtual void setWindowTitle(const QString& title) = 0;
    virtual void setInterfaceText(const QString& text) = 0;
    virtual void setElementHidden(const QString& name, bool hidden) = 0;
    virtual void setFieldHidden(const QString& name, bool hidden) = 0;
    virtual void setNewTabName(const QString& oldName, const QString& newName) = 0;
    virtual void setAttributes(const QString& field, const QString& attribute, const QString& value) = 0;
    virtual void showOption(const QString& name) = 0;
    virtual void hideOption(const QString& name) = 0;

    // ---- combo boxes (the field is given by its field id) ----
    // Field id of the field of that name in the current window, -1 when there is none.
    virtual int fieldIdByName(const QString& name) const = 0;
    virtual void comboBoxAddItem(int fieldId, const QString& value, const QString& text) = 0;
    virtual void comboBoxRemoveItem(int fieldId, const QString& text) = 0;
    virtual void comboBoxClear(int fieldId) = 0;
    // [replies] item count, "-1" for no combo box
    virtual void comboBoxGetItemCount(int fieldId) = 0;
    // [replies] data of item index - 1 (index counts from 1), empty for no combo box
    virtual void comboBoxGetItemName(int fieldId, int index) = 0;
    // [replies] text of item index - 1, empty for no combo box
    virtual void comboBoxGetItemText(int fieldId, int index) = 0;
    // [replies] index (from 0) of the first item whose text equals text, "-1" when none
    virtual void comboBoxGetIndexOf(int fieldId, const QString& text) = 0;
    // [replies] the field's column name / table name
    virtual void comboBoxGetColumnName(int fieldId) = 0;
    virtual void comboBoxGetTableName(int fieldId) = 0;

    // ---- progress window ----
    // [replies] "0" when reply is not 0
    virtual void createProgressWindow(int reply) = 0;
    virtual void setProgressVisible(int id, bool visible) = 0;
    virtual void setProgressTitle(int id, const QString& title) = 0;
    virtual void setProgressText(int id, const QString& text, int value) = 0;
    virtual void closeProgressWindow(int id) = 0;

    // ---- browser, editors, charts, dashboard ----
    // [replies] the new browser's id
    virtual void createBrowser() = 0;
    // [replies] "0", or "408" when no browser has that id
    virtual void setUrl(int id, const QString& url, bool iso) = 0;
    virtual void closeBrowser(int id) = 0;
    // [replies] when the editor is closed
    virtual void createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso) = 0;
    // Opens the HTML editor; the dispatcher waits for it and then polls htmlEditorClosed. False when
    // no editor opened (no file name, no editor window available).
    virtual bool createEditor(const QString& file) = 0;
    virtual bool htmlEditorClosed() const = 0;
    // [replies] the chart kind's result
    virtual void openChartWindow(const QString& kind, const QString& data) = 0;
    virtual void addDashboardItem(const QString& activity, const QString& icon, const QString& text,
                                  const QString& command) = 0;
    // [replies] every key of the settings group "Dashboard", each followed by "|"
    virtual void getDashboardAbonnements() = 0;

    // ---- workstation ----
    // [replies]
    virtual void getFileBrowser(const QString& function, const QString& name) = 0;
    // [protocol thread] Opens a received file (temporary folder) with its program. wait 1 waits
    // until the program ends. Returns the execute result: 1 started (and ended), 0 failed to start.
    virtual int openFileWithProgram(int wait, const QString& name) = 0;
    // Shows the office selection window unless a choice is stored.
    virtual void createStdProgWindow() = 0;
    // True while an office selection window is open; the dispatcher stops waiting for a choice
    // once the user closed it without one.
    virtual bool officeSelectionOpen() const = 0;
    // [protocol thread] Fills the office template (in the temporary folder) with the report data;
    // the names are passed as the runtime sent them. True when the document was written.
    virtual bool generateReport(const QString& templateFile, const QString& sedFile, const QString& destination) = 0;
    // [protocol thread] Writes the variables of the template into outputFile (both absolute paths);
    // 1 written, 0 failed.
    virtual int listTemplateVariables(const QString& documentFile, const QString& outputFile) = 0;
    // [protocol thread] Makes a PDF of the office document (named as the runtime sent it) beside
    // it; the PDF's path, empty when none was made.
    virtual QString convertToPdf(const QString& document) = 0;
    virtual void printpdf(const QString& file) = 0;
    virtual void setClipboard(const QString& text) = 0;
    virtual void dial(const QString& number) = 0;
    // [replies] "1" when playback started, else "0"
    virtual void playSound(const QString& file) = 0;
};
