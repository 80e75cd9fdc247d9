/*
 * Accepts every screen operation it overrides and drops the arguments, so protocol code can run in
 * a test or benchmark without any window. Operations with a result give a fixed one that means
 * "nothing open, nothing found, nothing done": -1, 0, false or an empty string. The one exception
 * is htmlEditorClosed(), where true is the answer that means nothing is open. The class keeps no
 * state, so a value set through one method is never seen through another. A derived screen that
 * needs such a connection must override both sides.
 */
#pragma once
// Screen operations that do nothing and answer "nothing there": the base of the tests' and
// benchmarks' recording screens, which override only what they look at. The client's own
// ScreenHandler implements every operation itself.
#include "../../src/protocol/screenoperations.h"

// The inherited constructors let a derived screen be built exactly like the interface itself. The
// override on each method makes the compiler reject it when the signature in the interface
// changes; otherwise a stale method would stay behind, never called.
class NullScreenOperations : public ScreenOperations {
public:
    using ScreenOperations::ScreenOperations;

    // The reply is dropped here. A test that wants to see it has to override this method.
    void sendDirect(const QString& qs_replyString) override { (void)qs_replyString; }
    // The -1 here and in getCurrForm() fits hasCurrentWindow(), which answers false. A recording
    // screen that pretends to have a window should override the three together, so that callers
    // don't get contradictory answers.
    int getCurrWindow() const override { return -1; }
    int getCurrForm() const override { return -1; }
    bool hasCurrentWindow() const override { return false; }
    void setWindowTitle(const QString& title) override { (void)title; }
    void setInterfaceText(const QString& text) override { (void)text; }
    // The casts to void keep the compiler quiet about unused parameters, and the comma joins
    // several of them in one statement.
    void setElementHidden(const QString& name, bool hidden) override { (void)name, (void)hidden; }
    void setFieldHidden(const QString& name, bool hidden) override { (void)name, (void)hidden; }
    void setNewTabName(const QString& oldName, const QString& newName) override { (void)oldName, (void)newName; }
    void setAttributes(const QString& field, const QString& attribute, const QString& value) override { (void)field, (void)attribute, (void)value; }
    void showOption(const QString& name) override { (void)name; }
    void hideOption(const QString& name) override { (void)name; }
    // -1 stands for "no such field". Code that looks a field up by name before it fills a combo
    // box gets this for every name, so a test of that path must override this method first.
    int fieldIdByName(const QString& name) const override { (void)name; return -1; }
    void comboBoxAddItem(int fieldId, const QString& value, const QString& text) override { (void)fieldId, (void)value, (void)text; }
    void comboBoxRemoveItem(int fieldId, const QString& text) override { (void)fieldId, (void)text; }
    void comboBoxClear(int fieldId) override { (void)fieldId; }
    // The combo box queries return void, so a caller gets no value from the call itself. With
    // these empty bodies no answer is produced in any other way either.
    void comboBoxGetItemCount(int fieldId) override { (void)fieldId; }
    void comboBoxGetItemName(int fieldId, int index) override { (void)fieldId, (void)index; }
    void comboBoxGetItemText(int fieldId, int index) override { (void)fieldId, (void)index; }
    void comboBoxGetIndexOf(int fieldId, const QString& text) override { (void)fieldId, (void)text; }
    void comboBoxGetColumnName(int fieldId) override { (void)fieldId; }
    void comboBoxGetTableName(int fieldId) override { (void)fieldId; }
    // The reply number is ignored and no window comes into being, so the id that the other
    // progress methods take is never handed out here.
    void createProgressWindow(int reply) override { (void)reply; }
    void setProgressVisible(int id, bool visible) override { (void)id, (void)visible; }
    void setProgressTitle(int id, const QString& title) override { (void)id, (void)title; }
    void setProgressText(int id, const QString& text, int value) override { (void)id, (void)text, (void)value; }
    void closeProgressWindow(int id) override { (void)id; }
    void createBrowser() override { }
    void setUrl(int id, const QString& url, bool iso) override { (void)id, (void)url, (void)iso; }
    void closeBrowser(int id) override { (void)id; }
    void createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso) override { (void)fileOrText, (void)mode, (void)width, (void)iso; }
    // False tells the caller that no editor was opened. This goes together with htmlEditorClosed()
    // below: since none was opened, none is left to wait for.
    bool createEditor(const QString& file) override
    {
        (void)file;
        return false;
    }
    // True rather than false, because a caller that repeats this question until the editor is gone
    // would otherwise never get on.
    bool htmlEditorClosed() const override { return true; }
    void openChartWindow(const QString& kind, const QString& data) override { (void)kind, (void)data; }
    void addDashboardItem(const QString& activity, const QString& icon, const QString& text, const QString& command) override { (void)activity, (void)icon, (void)text, (void)command; }
    void getDashboardAbonnements() override { }
    void getFileBrowser(const QString& function, const QString& name) override { (void)function, (void)name; }
    // Returns 0 at once, whatever wait says, and starts no program. A test cannot tell from this
    // value that a file was opened.
    int openFileWithProgram(int wait, const QString& name) override { (void)wait, (void)name; return 0; }
    void createStdProgWindow() override { }
    bool officeSelectionOpen() const override { return false; }
    // False, and no destination file is written. A test must not look for the report afterwards.
    bool generateReport(const QString& templateFile, const QString& sedFile, const QString& destination) override { (void)templateFile, (void)sedFile, (void)destination; return false; }
    // Reports 0 variables and leaves the output file uncreated.
    int listTemplateVariables(const QString& documentFile, const QString& outputFile) override { (void)documentFile, (void)outputFile; return 0; }
    // The empty path means that there is no PDF. Nothing is converted, so tests need no office
    // program.
    QString convertToPdf(const QString& document) override { (void)document; return QString(); }
    void printpdf(const QString& file) override { (void)file; }
    void setClipboard(const QString& text) override { (void)text; }
    void dial(const QString& number) override { (void)number; }
    void playSound(const QString& file) override { (void)file; }
    void stopProtocolTimer() override { }
    // From here on Q_UNUSED takes the place of the casts. The macro brings its own semicolon,
    // which is why several can stand in a row without one.
    void storeEnv(const QString& name, const QString& value) override { Q_UNUSED(name) Q_UNUSED(value) }
    void setEnv(const QString& name, const QString& value) override { Q_UNUSED(name) Q_UNUSED(value) }
    void refreshImageSearchPaths() override { }
    void setProgramName(const QString& name) override { Q_UNUSED(name) }
    void relinkRunChain() override { }
    void checkForUpdate() override { }
    void showUpdateError() override { }
    // The XML reaches this class unparsed and is dropped, so malformed text passes without notice.
    // A test of the parsing needs a screen that does more.
    void handleXMLStyles(const QString& xml) override { Q_UNUSED(xml) }
    void handleXMLToolBar(const QString& xml) override { Q_UNUSED(xml) }
    void handleXMLActions(const QString& xml) override { Q_UNUSED(xml) }
    void handleXMLColors(const QString& xml) override { Q_UNUSED(xml) }
    void handleXMLStartMenu(const QString& xml) override { Q_UNUSED(xml) }
    void parseXmlFile(const QDomDocument& document) override { Q_UNUSED(document) }
    void setIconDocument(const QDomDocument& document) override { Q_UNUSED(document) }
    // Both file operations answer false, since nothing is stored or sent. Code under test
    // therefore takes its failure path unless the derived screen overrides them.
    bool saveFile(const QDomNode& domNode, const QString& fileName) override { Q_UNUSED(domNode) Q_UNUSED(fileName) return false; }
    bool sendFile(const QString& name) override { Q_UNUSED(name) return false; }
    // The order is x, y, h, w, with h before w. All four are int, so an override or a call that
    // swaps them still compiles.
    void createWindow(const QString& name, const QString& style, int x, int y, int h, int w, const QString& source, const QString& id) override { Q_UNUSED(name) Q_UNUSED(style) Q_UNUSED(x) Q_UNUSED(y) Q_UNUSED(h) Q_UNUSED(w) Q_UNUSED(source) Q_UNUSED(id) }
    void setRuninfo(int mode, const QString& cmd, int runCount, bool start) override { Q_UNUSED(mode) Q_UNUSED(cmd) Q_UNUSED(runCount) Q_UNUSED(start) }
    void openLocalFile(const QString& text) override { Q_UNUSED(text) }
    void openEmailWithAttach(const QString& text) override { Q_UNUSED(text) }
    void openEmail(const QString& text) override { Q_UNUSED(text) }
    void openEmailWithTobit(const QString& text) override { Q_UNUSED(text) }
    void fileBrowser(const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4) override { Q_UNUSED(function) Q_UNUSED(p1) Q_UNUSED(p2) Q_UNUSED(p3) Q_UNUSED(p4) }
    void handleXMLForm(const QString& formName, const QString& xml, bool openWindow) override { Q_UNUSED(formName) Q_UNUSED(xml) Q_UNUSED(openWindow) }
    void handleAubitForm(const QString& formName, const QString& xml, bool openWindow) override { Q_UNUSED(formName) Q_UNUSED(xml) Q_UNUSED(openWindow) }
    void displayForm(const QString& formName) override { Q_UNUSED(formName) }
    void setOptions(const QString& type, const QString& value) override { Q_UNUSED(type) Q_UNUSED(value) }
    void activeWindow(const QString& name) override { Q_UNUSED(name) }
    void closeWindow(const QString& name) override { Q_UNUSED(name) }
    void startOrEndStatement(const QString& type, bool start, int context) override { Q_UNUSED(type) Q_UNUSED(start) Q_UNUSED(context) }
    void setStatementOption(const QString& type, const QString& attribute, int value) override { Q_UNUSED(type) Q_UNUSED(attribute) Q_UNUSED(value) }
    void clearPendingResponses() override { }
    void setWaitCursor() override { }
    void nextOption(const QString& option, int context) override { Q_UNUSED(option) Q_UNUSED(context) }
    void createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style) override { Q_UNUSED(text) Q_UNUSED(charMode) Q_UNUSED(fieldAttribute) Q_UNUSED(style) }
    void setKeyLabel(const QString& label, const QString& text) override { Q_UNUSED(label) Q_UNUSED(text) }
    void checkFglformState() override { }
    void setCursorPosition(int position) override { Q_UNUSED(position) }
    void displayError(const QString& text) override { Q_UNUSED(text) }
    void displayMessage(const QString& text) override { Q_UNUSED(text) }
    void createMenu(const QString& title, const QString& comment, const QString& style, const QString& image) override { Q_UNUSED(title) Q_UNUSED(comment) Q_UNUSED(style) Q_UNUSED(image) }
    void createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys) override { Q_UNUSED(id) Q_UNUSED(text) Q_UNUSED(description) Q_UNUSED(keys) }
    void setIconForCommand(const QString& command) override { Q_UNUSED(command) }
    void createMenuAction(int id, const QString& action) override { Q_UNUSED(id) Q_UNUSED(action) }
    void createActionMenu() override { }
    void setEvent(const QString& name, const QString& attribute, const QString& id) override { Q_UNUSED(name) Q_UNUSED(attribute) Q_UNUSED(id) }
    // Returns at once. No event is waited for, so a test cannot hang here.
    void waitForEvent() override { }
    // No box appears and nothing is sent for the reply number. A test whose program waits for the
    // chosen button must supply that answer itself.
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons, const QString& defaultButton, int reply) override { Q_UNUSED(title) Q_UNUSED(text) Q_UNUSED(icon) Q_UNUSED(buttons) Q_UNUSED(defaultButton) Q_UNUSED(reply) }
    void clearDisplayArrayRows(const QStringList& names) override { Q_UNUSED(names) }
    // Here y comes before x, the other way round than in createWindow().
    void displayAt(int y, int x, bool clearLine, const QString& text) override { Q_UNUSED(y) Q_UNUSED(x) Q_UNUSED(clearLine) Q_UNUSED(text) }
    // There are two overloads of this name, one by index and one by lists of names. In C++ a
    // derived class that overrides only one hides the other for calls through its own type; a
    // using declaration brings it back. The same holds for setArrayBuffer() and setFieldFocus().
    void setFieldBuffer(int index, const QString& value, int attribute) override { Q_UNUSED(index) Q_UNUSED(value) Q_UNUSED(attribute) }
    void setFieldBuffer(const QStringList& names, const QStringList& values, int attribute) override { Q_UNUSED(names) Q_UNUSED(values) Q_UNUSED(attribute) }
    void setArrayBuffer(int row, const QStringList& values) override { Q_UNUSED(row) Q_UNUSED(values) }
    void setArrayBuffer(int row, const QString& fieldName, const QStringList& values) override { Q_UNUSED(row) Q_UNUSED(fieldName) Q_UNUSED(values) }
    void setArrayRows(ArrayRows rows, const QString& fieldName) override { Q_UNUSED(rows) Q_UNUSED(fieldName) }
    void setScreenRecordEnabled(const QString& name, bool enabled, bool input) override { Q_UNUSED(name) Q_UNUSED(enabled) Q_UNUSED(input) }
    void setArrLine(int line) override { Q_UNUSED(line) }
    void setScrLine(int line) override { Q_UNUSED(line) }
    void setFieldEnabled(const QString& name, bool enabled, bool first, int attribute) override { Q_UNUSED(name) Q_UNUSED(enabled) Q_UNUSED(first) Q_UNUSED(attribute) }
    void setFieldOrder(const QStringList& names) override { Q_UNUSED(names) }
    void setFieldFocus() override { }
    void setFieldFocus(const QString& name) override { Q_UNUSED(name) }
};
