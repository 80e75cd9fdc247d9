/*
 * Opens the program's extra windows and hands each back as a plain QWidget pointer, so the caller
 * needs none of their classes. Calls that act on an existing window cast the pointer back with
 * qobject_cast, and a null or foreign widget then changes nothing. The reply and close callbacks
 * are connected before a window loads its file, so an answer given during loading still arrives.
 */
#include "windows/auxiliarywindowmaker.h"

#include "common/trace.h"
#include "platform/systeminfo.h"
#include "windows/browserview.h"
#include "windows/chartwidget.h"
#include "windows/dashboardview.h"
#include "windows/htmleditor.h"
#include "windows/texteditorwidget.h"
#include "windows/webbrowser.h"

#include <QUrl>
#include <QWebEngineSettings>

void AuxiliaryWindowMaker::registerWithScreen()
{
    // The static is built on the first call and lives until the program ends, so the installed
    // pointer stays valid. A second call installs the same object again.
    static AuxiliaryWindowMaker maker;
    AuxiliaryWindows::install(&maker);
}

QWidget* AuxiliaryWindowMaker::openTextEditor(const QString& fileName, bool iso, int wrapColumns, Reply answered)
{
    auto* editor = new TextEditorWidget(fileName, iso);
    // The editor is also the context object of the connection, so the callback is dropped together
    // with the editor.
    QObject::connect(editor, &TextEditorWidget::answered, editor, answered);
    const bool loaded = editor->loadFile();
    if (!loaded)
        nwtWarning().noquote() << "The text editor starts empty:" << fileName;
    // A negative wrapColumns keeps the editor's own wrapping, while 0 is passed on like a column
    // number.
    if (wrapColumns >= 0)
        editor->setWrapColumn(wrapColumns);
    editor->setAuthorName(Nwt::workstationUserName());
    // The stored geometry, when there is one, replaces this size once the window is shown.
    editor->resize(800, 500);
    editor->show();
    editor->raise();
    editor->activateWindow();
    if (!loaded)
        editor->reportLoadFailure();
    return editor;
}

void AuxiliaryWindowMaker::detachTextEditor(QWidget* editor)
{
    if (auto* textEditor = qobject_cast<TextEditorWidget*>(editor))
        textEditor->detachFromProgram();
}

QWidget* AuxiliaryWindowMaker::openHtmlEditor(const QString& fileName, std::function<void()> closed)
{
    auto* editor = new HtmlEditor(fileName);
    QObject::connect(editor, &HtmlEditor::closed, editor, closed);
    if (!editor->loadFile())
        nwtDebug().noquote() << "The HTML editor starts empty:" << fileName;
    editor->resize(900, 600);
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

QWidget* AuxiliaryWindowMaker::createBrowser()
{
    return new WebBrowser;
}

bool AuxiliaryWindowMaker::showInBrowser(QWidget* browser, const QString& location, bool iso)
{
    auto* webBrowser = qobject_cast<WebBrowser*>(browser);
    if (!webBrowser)
        return false;
    // The default encoding counts only for pages that declare none themselves, and with iso set it
    // is left alone.
    if (!iso)
        webBrowser->view()->settings()->setDefaultTextEncoding(QStringLiteral("UTF-8"));
    // The text goes to the browser as it came: the browser decides whether it names a page or a
    // file of the temporary folder, and refuses anything else.
    if (!webBrowser->loadUrl(QUrl(location)))
        return false;
    // Sized only while hidden, so a window the user has resized keeps its size when the next page
    // is loaded into it.
    if (!webBrowser->isVisible())
        webBrowser->resize(1000, 700);
    webBrowser->show();
    webBrowser->raise();
    webBrowser->activateWindow();
    return true;
}

QWidget* AuxiliaryWindowMaker::openChart(const QString& kind, const QString& fileName, Reply answered)
{
    auto* chart = new ChartWidget;
    QObject::connect(chart, &ChartWidget::answered, chart, answered);
    // Named before it is shown, so the user tells it from the program's windows.
    chart->setWindowTitle(QStringLiteral("QUENDA - Chart - ") + fileName);
    // showChart() answers by itself, so the caller has the -1 through answered before it gets the
    // null pointer. Nobody else holds the chart yet, so it can be deleted at once.
    if (chart->showChart(kind, fileName) != 0) {
        delete chart;
        return nullptr;
    }
    return chart;
}

QWidget* AuxiliaryWindowMaker::createDashboard(Reply execRequested)
{
    auto* view = new DashboardView;
    // Closing the dashboard destroys it, so a pointer kept by the caller has to be guarded, for
    // example with a QPointer.
    view->setAttribute(Qt::WA_DeleteOnClose);
    view->setWindowTitle(QStringLiteral("Dashboard"));
    QObject::connect(view, &DashboardView::execRequested, view, execRequested);
    view->show();
    return view;
}

void AuxiliaryWindowMaker::addDashboardItem(
    QWidget* dashboard, const QString& activity, const QString& icon, const QString& text, const QString& command)
{
    if (auto* view = qobject_cast<DashboardView*>(dashboard))
        view->addItem(activity, icon, text, command);
}
