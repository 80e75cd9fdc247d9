#pragma once
// The windows one program opens through front calls (browsers by id, text editors, the HTML
// editor, charts, the dashboard). The windows themselves are made by the installed
// AuxiliaryWindows; this part decides which program they belong to, and that each waiting program
// gets exactly one answer, also when a window cannot be opened.
//
// GUI thread only.
//
// Example: createBrowser answers "0", the next one "1"; setUrl(1, page) shows the page in the
// second and makes it the current window's companion, brought to the front while the program
// waits in that window; setUrl(5, page) answers "408".
#include "screen/screenparts.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class FormWindows;
class QWidget;
class ReplyPath;

class AuxiliaryWindowSet : public QObject, public Dashboard {
    Q_OBJECT
public:
    // programs: every live program's set, in the order the programs began (they share one
    // dashboard).
    AuxiliaryWindowSet(FormWindows& windows, ReplyPath& replies, std::function<QList<AuxiliaryWindowSet*>()> programs,
        QObject* parent = nullptr);

    // The file of the temporary folder a name the program sent stands for: its folders are dropped,
    // as for the files it sends; empty when no file is named.
    static QString temporaryFileName(const QString& name);

    void createBrowser();
    void setUrl(int id, const QString& url, bool iso);
    void closeBrowser(int id);
    // The browser of that id, none when it was never created or is closed.
    QWidget* browser(int id) const;
    void createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso);
    bool createEditor(const QString& file);
    bool htmlEditorClosed() const;
    void openChartWindow(const QString& kind, const QString& data);
    void addDashboardItem(
        const QString& activity, const QString& icon, const QString& text, const QString& command) override;
    QWidget* dashboard() const { return m_dashboard; }
    // Replies every key of the settings group "Dashboard", each followed by "|".
    void getDashboardAbonnements();

    // The program is gone: open editors answer no one any more, the dashboard closes.
    void release();

private:
    void windowShownOverCompanion();

    FormWindows& m_windows;
    ReplyPath& m_replies;
    const std::function<QList<AuxiliaryWindowSet*>()> m_programs;
    QList<QPointer<QWidget>> m_browsers;
    QList<QPointer<QWidget>> m_textEditors;
    QPointer<QWidget> m_htmlEditor;
    bool m_htmlEditorOpen = false;
    QPointer<QWidget> m_dashboard;
};
