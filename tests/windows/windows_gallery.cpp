// Shows one of the auxiliary windows with the fixtures of tests/fixtures/windows, for looking at
// them by eye: windows_gallery editor|chart|html|preview|browser|dashboard
#include "common/fileutils.h"
#include "common/settings.h"
#include "windows/chartwidget.h"
#include "windows/dashboardview.h"
#include "windows/editorfiles.h"
#include "windows/htmleditor.h"
#include "windows/texteditorwidget.h"
#include "windows/webbrowser.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTextStream>

// Refreshes the fixtures in the temporary folder, builds the one window named by the first
// argument and runs the event loop on it. The copying comes before the argument is checked, so an
// unknown kind still leaves the fixtures there and then ends with the usage text and exit code 2.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // As the program does at start: the dialogs find their pictures under "pics:".
    Nwt::setPictureSearchPaths();
    // value(1) gives an empty string when no argument was passed, which matches none of the kinds
    // and so ends in the usage branch.
    const QString kind = app.arguments().value(1);
    const QDir fixtures(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/windows"));
    for (const QString& name : fixtures.entryList(QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so the copy of an earlier run has to go
        // first; otherwise changes made during that run would be shown again.
        QFile::remove(Nwt::temporaryFile(name));
        QFile::copy(fixtures.filePath(name), Nwt::temporaryFile(name));
    }
    if (kind == QLatin1String("editor")) {
        auto* editor = new TextEditorWidget(QStringLiteral("note.txt"), true);
        editor->loadFile();
        editor->show();
        editor->resize(800, 500);
        editor->openSearch();
        editor->searchField()->setText(QStringLiteral("Montag"));
    } else if (kind == QLatin1String("chart")) {
        auto* chart = new ChartWidget;
        // The optional second argument selects the kind of chart; without it a bar chart is shown.
        chart->showChart(app.arguments().value(2, QStringLiteral("bar")), QStringLiteral("orders.txt"));
    } else if (kind == QLatin1String("html") || kind == QLatin1String("preview")) {
        auto* editor = new HtmlEditor(QStringLiteral("letter.html"));
        editor->loadFile();
        editor->show();
        if (kind == QLatin1String("preview"))
            editor->showPreview();
    } else if (kind == QLatin1String("browser")) {
        auto* browser = new WebBrowser;
        browser->loadUrl(QUrl(QStringLiteral("report.html")));
        browser->show();
        browser->openSearch();
    } else if (kind == QLatin1String("dashboard")) {
        // The demo application's tiles, all subscribed but the chart, which "Neue Aufgabe" offers.
        const struct {
            const char* activity;
            const char* text;
        } tiles[] = { { "auftraege", "Order entry" }, { "bericht", "Customer report" }, { "notiz", "Customer note" },
            { "diagramm", "Order chart" }, { "blatt", "Customer sheet" } };
        auto* view = new DashboardView;
        view->addItem(QStringLiteral("neue-aufgabe"), QStringLiteral("neu"), QStringLiteral("Neue Aufgabe"), QString());
        for (const auto& tile : tiles) {
            const QString activity = QLatin1String(tile.activity);
            // The subscription is set before the tile is added. Four of the five tiles are
            // subscribed this way.
            Nwt::setDashboardSubscribed(activity, activity != QLatin1String("diagramm"));
            view->addItem(activity, activity, QLatin1String(tile.text), QStringLiteral("demo ") + activity);
        }
        // A requested command is only printed to standard output, since no program is connected
        // here that could run it.
        QObject::connect(view, &DashboardView::execRequested,
            [](const QString& reply) { QTextStream(stdout) << reply << Qt::endl; });
        view->show();
    } else {
        QTextStream(stderr) << "usage: windows_gallery editor|chart [bar|line|pie]|html|preview|browser|dashboard\n";
        return 2;
    }
    return app.exec();
}
