#pragma once
// The windows a program opens through front calls (browser, text editor, HTML editor, charts,
// dashboard) are built on the web engine and Qt Charts. The screen handler reaches them only
// through this interface, so the screen library and its tests never load either; the program
// installs the real maker at start-up (AuxiliaryWindowMaker::registerWithScreen()). Without a
// maker every call reports that the window cannot be opened, and the screen handler answers the
// program with the failure.
//
// GUI thread only. The windows are top-level and delete themselves when closed; the pointers
// returned are for the screen handler's QPointers.
#include <QString>
#include <functional>

class QWidget;

class AuxiliaryWindows {
public:
    // Receives a finished reply text (a TRIGGERED element).
    using Reply = std::function<void(const QString& reply)>;

    virtual ~AuxiliaryWindows() = default;

    // The maker in use, or none.
    static AuxiliaryWindows* installed();
    // Installed once at start-up; the maker must live as long as the program (nullptr removes it).
    static void install(AuxiliaryWindows* maker);

    // The text editor on fileName (relative to the temporary folder, already checked), shown.
    // wrapColumns >= 0 wraps the lines at that many characters (0: at the window), < 0 does not
    // wrap. answered gets the program's reply exactly once, when the editor is closed, unless
    // detachTextEditor was called first.
    virtual QWidget* openTextEditor(const QString& fileName, bool iso, int wrapColumns, Reply answered) = 0;
    virtual void detachTextEditor(QWidget* editor) = 0;

    // The HTML editor on fileName, shown; closed runs once when the window is gone, saved or not.
    virtual QWidget* openHtmlEditor(const QString& fileName, std::function<void()> closed) = 0;

    // A new browser window (not yet shown); the first one starts the web engine.
    virtual QWidget* createBrowser() = 0;
    // Shows location (a web page, or a file of the temporary folder) in the browser and shows the
    // window; false when the location may not be shown. Without iso pages default to UTF-8.
    virtual bool showInBrowser(QWidget* browser, const QString& location, bool iso) = 0;

    // Builds and shows a chart of kind ("bar", "line", "pie") from fileName; answered gets the
    // result reply once, before this returns. Returns the window when the chart is shown.
    virtual QWidget* openChart(const QString& kind, const QString& fileName, Reply answered) = 0;

    // A dashboard window, shown; execRequested gets the EXEC reply of every tile clicked.
    virtual QWidget* createDashboard(Reply execRequested) = 0;
    virtual void addDashboardItem(
        QWidget* dashboard, const QString& activity, const QString& icon, const QString& text, const QString& command)
        = 0;
};
