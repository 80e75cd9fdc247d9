/*
 * Stands in for the screen in dispatcher tests: an overridden operation turns its arguments into
 * text, appends one line to calls through rec() and, where a result is due, returns a field the
 * test set beforehand. Replies take a separate path through sendDirect() into replies, so a test
 * can compare what the screen was asked to do with what the program was told. Two countdown fields
 * let a state change after a set number of questions, which makes waiting calls testable without
 * real windows. Set the fields before dispatching, and compare the lists once queued work has run.
 */
#pragma once
// A screen that records the front-call operations it receives, as "name(arg, arg)" texts, and the
// replies handed to sendDirect. Readers answer from settable fields.
#include "../support/nullscreenoperations.h"

#include <QHash>
#include <QStringList>
#include <QThread>

// The texts in calls are compared literally by the tests, so changing a name, the order of
// arguments or the separator here changes what those tests must expect. A new operation needs its
// own override to leave a trace in calls.
class RecordingScreen : public NullScreenOperations {
public:
    QStringList calls;
    QStringList replies; // sendDirect texts, in order

    // Answers both getCurrWindow() and getCurrForm(); neither question is recorded, so tests that
    // use them look at the replies alone.
    int currentWindow = -1;
    int windowQueriesUntilWindow = 0; // hasCurrentWindow turns true after this many questions
    QHash<QString, int> fieldIds;
    // Number of polls answered "still open" before htmlEditorClosed() turns true. With 0 the first
    // poll already reports a closed editor.
    int editorPollsUntilClosed = 0;
    bool editorOpens = true;
    QString convertedPdf;
    int executeResult = 1;
    int listingResult = 1;
    bool reportWritten = true;
    bool officeWindowOpen = true; // the office selection window stays open until a choice

    static QString b(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
    // The arguments are joined without quoting, so a call with none reads "createBrowser()" and an
    // argument that itself holds ", " looks like two.
    void rec(const QString& name, const QStringList& args = {}) { calls << name + '(' + args.join(", ") + ')'; }

    // Like the real screen, a reply from another thread is taken over on the screen's own thread.
    void sendDirect(const QString& s) override
    {
        // The list is touched on the screen's thread alone, so it needs no lock. The lambda copies
        // s because the caller's string may be gone by the time the event loop of the screen's
        // thread runs it.
        if (QThread::currentThread() != thread()) {
            QMetaObject::invokeMethod(this, [this, s] { replies << s; }, Qt::QueuedConnection);
            return;
        }
        replies << s;
    }
    int getCurrWindow() const override { return currentWindow; }
    int getCurrForm() const override { return currentWindow; }
    bool hasCurrentWindow() const override
    {
        // The question is const in the interface but must count down, hence the cast. The old
        // value is compared before it drops: with 3 the answers are false, false, false, then true
        // from the fourth question on.
        auto* self = const_cast<RecordingScreen*>(this);
        return self->windowQueriesUntilWindow-- <= 0;
    }
    void setWindowTitle(const QString& t) override { rec("setWindowTitle", { t }); }
    void setInterfaceText(const QString& t) override { rec("setInterfaceText", { t }); }
    void setElementHidden(const QString& n, bool h) override { rec("setElementHidden", { n, b(h) }); }
    void setFieldHidden(const QString& n, bool h) override { rec("setFieldHidden", { n, b(h) }); }
    void setNewTabName(const QString& o, const QString& n) override { rec("setNewTabName", { o, n }); }
    void setAttributes(const QString& f, const QString& a, const QString& v) override
    {
        rec("setAttributes", { f, a, v });
    }
    void showOption(const QString& n) override { rec("showOption", { n }); }
    void hideOption(const QString& n) override { rec("hideOption", { n }); }
    int fieldIdByName(const QString& n) const override
    {
        // Look-ups are recorded although the method is const, so a test can count repeated tries.
        // A name that is not in fieldIds answers -1.
        const_cast<RecordingScreen*>(this)->rec("fieldIdByName", { n });
        return fieldIds.value(n, -1);
    }
    void comboBoxAddItem(int id, const QString& v, const QString& t) override
    {
        rec("comboBoxAddItem", { QString::number(id), v, t });
    }
    void comboBoxRemoveItem(int id, const QString& t) override { rec("comboBoxRemoveItem", { QString::number(id), t }); }
    void comboBoxClear(int id) override { rec("comboBoxClear", { QString::number(id) }); }
    void comboBoxGetItemCount(int id) override { rec("comboBoxGetItemCount", { QString::number(id) }); }
    void comboBoxGetItemName(int id, int i) override
    {
        rec("comboBoxGetItemName", { QString::number(id), QString::number(i) });
    }
    void comboBoxGetItemText(int id, int i) override
    {
        rec("comboBoxGetItemText", { QString::number(id), QString::number(i) });
    }
    void comboBoxGetIndexOf(int id, const QString& t) override { rec("comboBoxGetIndexOf", { QString::number(id), t }); }
    void comboBoxGetColumnName(int id) override { rec("comboBoxGetColumnName", { QString::number(id) }); }
    void comboBoxGetTableName(int id) override { rec("comboBoxGetTableName", { QString::number(id) }); }
    void createProgressWindow(int r) override { rec("createProgressWindow", { QString::number(r) }); }
    void setProgressVisible(int id, bool v) override { rec("setProgressVisible", { QString::number(id), b(v) }); }
    void setProgressTitle(int id, const QString& t) override { rec("setProgressTitle", { QString::number(id), t }); }
    void setProgressText(int id, const QString& t, int v) override
    {
        rec("setProgressText", { QString::number(id), t, QString::number(v) });
    }
    void closeProgressWindow(int id) override { rec("closeProgressWindow", { QString::number(id) }); }
    void createBrowser() override { rec("createBrowser"); }
    void setUrl(int id, const QString& u, bool iso) override { rec("setUrl", { QString::number(id), u, b(iso) }); }
    void closeBrowser(int id) override { rec("closeBrowser", { QString::number(id) }); }
    void createTextEditor(const QString& f, const QString& m, int w, bool iso) override
    {
        rec("createTextEditor", { f, m, QString::number(w), b(iso) });
    }
    bool createEditor(const QString& f) override
    {
        rec("createEditor", { f });
        return editorOpens;
    }
    bool htmlEditorClosed() const override
    {
        // Each poll is recorded before it is answered. With editorPollsUntilClosed at 2, calls
        // gains three entries: two answered false and a last one answered true.
        auto* self = const_cast<RecordingScreen*>(this);
        self->rec("htmlEditorClosed");
        return self->editorPollsUntilClosed-- <= 0;
    }
    void openChartWindow(const QString& k, const QString& d) override { rec("openChartWindow", { k, d }); }
    void addDashboardItem(const QString& a, const QString& i, const QString& t, const QString& c) override
    {
        rec("addDashboardItem", { a, i, t, c });
    }
    void getDashboardAbonnements() override { rec("getDashboardAbonnements"); }
    void getFileBrowser(const QString& f, const QString& n) override { rec("getFileBrowser", { f, n }); }
    int openFileWithProgram(int w, const QString& n) override
    {
        rec("openFileWithProgram", { QString::number(w), n });
        return executeResult;
    }
    void createStdProgWindow() override { rec("createStdProgWindow"); }
    bool generateReport(const QString& t, const QString& s, const QString& d) override
    {
        rec("generateReport", { t, s, d });
        return reportWritten;
    }
    // Not recorded, so repeated questions during a wait leave calls with just the
    // createStdProgWindow() entry.
    bool officeSelectionOpen() const override { return officeWindowOpen; }
    int listTemplateVariables(const QString& d, const QString& o) override
    {
        rec("listTemplateVariables", { d, o });
        return listingResult;
    }
    QString convertToPdf(const QString& d) override
    {
        rec("convertToPdf", { d });
        return convertedPdf;
    }
    void printpdf(const QString& f) override { rec("printpdf", { f }); }
    void setClipboard(const QString& t) override { rec("setClipboard", { t }); }
    void dial(const QString& n) override { rec("dial", { n }); }
    void playSound(const QString& f) override { rec("playSound", { f }); }
};
