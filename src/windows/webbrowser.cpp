/*
 * Runs a browser window around one web view. Typed text and URLs handed in by the program both
 * pass through showLocation(), which resolves them against the temporary folder and refuses what
 * gives no valid URL. The accepted address is kept as text in m_location: set when a load starts,
 * corrected when it finishes, and read by currentFile() to find the file that printing and saving
 * work on. Printing reads that file from disk again and does not use the rendered page. Zooming
 * changes the view's font settings, measured against the sizes read in the constructor.
 */
#include "windows/webbrowser.h"

#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "windows/browserlocation.h"
#include "windows/browserview.h"
#include "windows/editorfiles.h"
#include "windows/latin9.h"
#include "windows/windownames.h"

#include <QAction>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextDocument>
#include <QToolBar>
#include <QWebEngineSettings>

namespace {
const QString kTitle = QStringLiteral("QUENDA.browser");
}

WebBrowser::WebBrowser(QWidget* parent)
    : QMainWindow(parent)
{
    NWT_TRACE("");
    // The window deletes itself when it is closed, so a pointer kept elsewhere is dangling
    // afterwards unless it is a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kTitle);
    m_view = new BrowserView(this);
    setCentralWidget(m_view);
    // Both sizes are read before anything can zoom; setFontSize() and resetSize() use them as the
    // fixed reference and would drift if they were taken later.
    m_defaultFontSize = m_view->settings()->fontSize(QWebEngineSettings::DefaultFixedFontSize);
    m_defaultTextSize = m_view->settings()->fontSize(QWebEngineSettings::DefaultFontSize);
    // Slots run in the order they are connected, so m_location already holds the final address
    // when finishLoading() logs a failure.
    connect(m_view, &QWebEngineView::loadFinished, this, &WebBrowser::adjustLocation);
    connect(m_view, &QWebEngineView::loadFinished, this, &WebBrowser::finishLoading);
    connect(m_view, &QWebEngineView::titleChanged, this, &WebBrowser::adjustTitle);
    connect(m_view, &QWebEngineView::loadProgress, this, &WebBrowser::setProgress);

    QToolBar* bar = addToolBar(tr("Navigation"));
    bar->setObjectName(QStringLiteral("navigation"));
    m_locationEdit = new QLineEdit(bar);
    m_locationEdit->setSizePolicy(QSizePolicy::Expanding, m_locationEdit->sizePolicy().verticalPolicy());
    m_locationEdit->resize(500, 25);
    connect(m_locationEdit, &QLineEdit::returnPressed, this, &WebBrowser::changeLocation);
    bar->addWidget(m_locationEdit);
    // These actions belong to the page, which triggers them and enables or disables them itself;
    // here they get an icon and a place in the bar, and need no connect().
    auto pageAction = [this, bar](QWebEnginePage::WebAction which, const QString& icon) {
        QAction* action = m_view->pageAction(which);
        action->setIcon(QIcon(QStringLiteral(":pics/") + icon));
        bar->addAction(action);
    };
    pageAction(QWebEnginePage::Back, QStringLiteral("browser-zurueck.png"));
    pageAction(QWebEnginePage::Forward, QStringLiteral("browser-vor.png"));
    m_view->pageAction(QWebEnginePage::Reload)->setText(tr("Neu laden"));
    pageAction(QWebEnginePage::Reload, QStringLiteral("browser-neuladen.png"));
    pageAction(QWebEnginePage::Stop, QStringLiteral("browser-abbrechen.png"));
    // The toolbar's commands also have the keys users know from other browsers, so a report can
    // be zoomed, printed and saved without the mouse.
    auto add = [this, bar](const QString& text, const QString& icon, auto slot, const QList<QKeySequence>& keys) {
        QAction* action = bar->addAction(QIcon(QStringLiteral(":pics/") + icon), text);
        action->setShortcuts(keys);
        connect(action, &QAction::triggered, this, slot);
    };
    add(tr("Print"), QStringLiteral("browser-drucken.png"), &WebBrowser::printpage, { QKeySequence::Print });
    add(tr("Zoom -"), QStringLiteral("browser-kleiner.png"), &WebBrowser::decreaseSize,
        { QKeySequence(Qt::CTRL | Qt::Key_Minus) });
    // Two keys for one command: on many keyboards plus is the shifted equals key, so Ctrl and that
    // key zoom in without Shift as well.
    add(tr("Zoom +"), QStringLiteral("browser-groesser.png"), &WebBrowser::increaseSize,
        { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) });
    add(tr("Reset zoom"), QStringLiteral("browser-reset.png"), &WebBrowser::resetSize,
        { QKeySequence(Qt::CTRL | Qt::Key_0) });
    add(tr("Save As"), QStringLiteral("editor-speichern-unter.png"), &WebBrowser::saveAsFile, { QKeySequence::Save });
    // No keys here, because the separate search action below owns Ctrl+F and F9; the same key on
    // two actions of one window would be ambiguous and trigger neither.
    add(tr("Search"), QStringLiteral("browser-suchen.png"), &WebBrowser::openSearch, {});

    menuBar()->addMenu(tr("&Select"))->addAction(tr("Mark all links..."), this, &WebBrowser::highlightAllLinks);
    // This action appears in no menu or toolbar. Adding it to the window is what makes its
    // shortcuts work, also while the search bar is hidden.
    auto* search = new QAction(tr("Search"), this);
    search->setShortcuts({ QKeySequence(Qt::CTRL | Qt::Key_F), QKeySequence(Qt::Key_F9) });
    connect(search, &QAction::triggered, this, &WebBrowser::openSearch);
    addAction(search);

    m_searchBar = new QToolBar(tr("Search"), this);
    m_searchBar->setObjectName(WindowNames::searchBar);
    m_searchField = new QLineEdit(m_searchBar);
    m_searchBar->addWidget(m_searchField);
    // Searches while the user types: each change of the field starts a forward search, which also
    // stores the text that the two arrow buttons repeat.
    connect(m_searchField, &QLineEdit::textChanged, this, &WebBrowser::searchForward);
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/vor.png")), tr("Vorwaerts")), &QAction::triggered, this,
        [this] { forBackSearch(QStringLiteral("forward")); });
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/zurueck.png")), tr("Backward")), &QAction::triggered,
        this, [this] { forBackSearch(QStringLiteral("backward")); });
    connect(m_searchBar->addAction(QIcon(QStringLiteral(":pics/abbrechen_rot.png")), tr("Close")), &QAction::triggered,
        m_searchBar, &QWidget::hide);
    addToolBar(Qt::BottomToolBarArea, m_searchBar);
    m_searchBar->hide();
    resize(1000, 700);
}

// The common way in for typed and program-supplied locations. A refused one leaves the page,
// m_location and the address field as they were, so the user can still correct what was typed.
bool WebBrowser::showLocation(const QString& text)
{
    const QUrl url = BrowserLocation::resolve(text, QDir::tempPath());
    if (!url.isValid()) {
        nwtDebug().noquote() << "WEBBROWSER: Cannot open file " + text;
        return false;
    }
    // Set before the load has finished, so printing and saving already refer to the new location
    // while the page is still being fetched.
    m_location = url.toString();
    m_view->load(url);
    m_locationEdit->setText(m_location);
    return true;
}

// Takes the same check as typed text by going through the URL's string form. Unlike
// changeLocation() it shows no notice; the caller learns of a refusal from the result.
bool WebBrowser::loadUrl(const QUrl& url)
{
    NWT_TRACE(url.toString());
    return showLocation(url.toString());
}

void WebBrowser::changeLocation()
{
    // The user typed it: a refused location is said, not only logged.
    if (!showLocation(m_locationEdit->text())) {
        Nwt::showInformation(this, QStringLiteral("locationNotice"),
            tr("%1 cannot be shown here: only web pages and the program's files are shown.")
                .arg(m_locationEdit->text().trimmed()));
        return;
    }
    m_view->setFocus();
}

// Follows redirects and clicked links, which never pass through showLocation(). An empty URL is
// ignored so that the last known address is not wiped.
void WebBrowser::adjustLocation()
{
    if (!m_view->url().isEmpty()) {
        m_location = m_view->url().toString();
        m_locationEdit->setText(m_location);
    }
}

void WebBrowser::adjustTitle(const QString& title)
{
    setWindowTitle(title.isEmpty() ? kTitle : title);
}

void WebBrowser::setProgress(int progress)
{
    m_progress = progress;
}

void WebBrowser::finishLoading(bool ok)
{
    m_progress = 100;
    if (!ok)
        nwtDebug().noquote() << "WEBBROWSER: loading failed " + m_location;
}

// Worked out anew from m_location on each call: a file URL for /tmp/a.txt gives /tmp/a.txt, a web
// address gives an empty string. Callers take empty to mean that there is nothing local to print
// or save.
QString WebBrowser::currentFile() const
{
    const QUrl url(m_location);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

int WebBrowser::fontSize() const
{
    return m_view->settings()->fontSize(QWebEngineSettings::DefaultFixedFontSize);
}

// Sets the fixed-pitch size and moves the proportional size by the same distance from its default.
// With defaults of 13 and 16, a size of 15 gives 16 + 15 - 13 = 18. Both are held at 1 or more, so
// repeated zooming out stops there.
void WebBrowser::setFontSize(int size)
{
    size = qMax(1, size);
    m_view->settings()->setFontSize(QWebEngineSettings::DefaultFixedFontSize, size);
    // The page's running text grows and shrinks by the same steps: a zoom that changed only the
    // fixed-pitch text would leave an HTML report looking untouched.
    m_view->settings()->setFontSize(
        QWebEngineSettings::DefaultFontSize, qMax(1, m_defaultTextSize + size - m_defaultFontSize));
}

int WebBrowser::textSize() const
{
    return m_view->settings()->fontSize(QWebEngineSettings::DefaultFontSize);
}

void WebBrowser::increaseSize()
{
    setFontSize(fontSize() + 2);
}
void WebBrowser::decreaseSize()
{
    setFontSize(fontSize() - 2);
}
// Passing the fixed-pitch default makes the distance zero, which brings the proportional text back
// to its own default too.
void WebBrowser::resetSize()
{
    setFontSize(m_defaultFontSize);
}

// Selecting the old text lets the user type a new search over it at once, or keep it and use the
// arrow buttons.
void WebBrowser::openSearch()
{
    m_searchBar->show();
    m_searchField->setFocus();
    m_searchField->selectAll();
}

// Also runs when the field is emptied; findText() with an empty string clears the highlighted
// match.
void WebBrowser::searchForward(const QString& text)
{
    m_searchText = text;
    m_view->findText(text);
}

void WebBrowser::searchBackward(const QString& text)
{
    m_searchText = text;
    m_view->findText(text, QWebEnginePage::FindBackward);
}

// Repeats the last stored search text. Anything other than "backward" searches forward.
void WebBrowser::forBackSearch(const QString& direction)
{
    if (direction == QLatin1String("backward"))
        searchBackward(m_searchText);
    else
        searchForward(m_searchText);
}

bool WebBrowser::printDocument(QTextDocument* document) const
{
    QFile file(currentFile());
    if (currentFile().isEmpty() || !file.open(QIODevice::ReadOnly)) {
        nwtDebug() << "cannot open file for printing";
        return false;
    }
    // Printed text is 8 points below the zoomed screen size and at least 1: a screen size of 13
    // prints at 5, one of 8 or less at 1. Zooming the window therefore changes the printout as
    // well.
    document->setDefaultFont(QFont(QStringLiteral("Courier"), qMax(1, fontSize() - 8)));
    const QString text = Nwt::fromLatin9(file.readAll());
    // A plain-text report prints as it is shown; read as HTML its lines would run together.
    if (Nwt::isHtmlReport(currentFile(), text))
        document->setHtml(text);
    else
        document->setPlainText(text);
    return true;
}

// Builds a fresh document for each print. False covers two cases, an unreadable file and a printer
// in its error state, and printpage() answers both with one notice.
bool WebBrowser::printFile(QPrinter* printer)
{
    QTextDocument document;
    if (!printDocument(&document))
        return false;
    document.print(printer);
    // The printer reports a failure only through its state; print() itself returns nothing.
    if (printer->printerState() == QPrinter::Error) {
        nwtWarning() << "printing failed on" << printer->printerName();
        return false;
    }
    return true;
}

void WebBrowser::printpage()
{
    const QString scheme = QUrl(m_location).scheme();
    if (m_location.contains(QLatin1String("www")) || scheme == QLatin1String("http")
        || scheme == QLatin1String("https")) {
        Nwt::showInformation(this, QStringLiteral("printNotice"), tr("Printing is only allowed for local files."));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(-0.6, -0.4, -0.8, -0.8), QPageLayout::Inch);
    // The dialog works on the same printer object that printFile() then uses, so the user's
    // choices take effect. Cancelling ends here without a notice, since printFile() is not called.
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted && !printFile(&printer))
        Nwt::showInformation(this, QStringLiteral("printNotice"),
            tr("The page could not be printed: the file cannot be read or the printer refused it."));
}

void WebBrowser::saveAsFile()
{
    const QString target = QFileDialog::getSaveFileName(
        this, tr("Save File"), QStringLiteral("ASCII-Report.txt"), tr("Text Files(*.txt *.html)"));
    // An empty name means that the user cancelled the dialog; nothing is saved and nothing is
    // reported.
    if (!target.isEmpty())
        saveAs(target);
}

bool WebBrowser::saveAs(const QString& target)
{
    NWT_TRACE(target);
    // A web page has no file of its own; a failed save must not pass for a saved one.
    if (!currentFile().isEmpty() && Nwt::saveReportAs(currentFile(), target))
        return true;
    Nwt::showInformation(this, WindowNames::saveNotice, tr("The file %1 could not be saved.").arg(target));
    return false;
}

// The script calls jQuery's $, so it depends on the page having loaded jQuery. It runs
// asynchronously and its result is not collected.
void WebBrowser::highlightAllLinks()
{
    m_view->page()->runJavaScript(
        QStringLiteral("$('a').each( function () { $(this).css('background-color', 'yellow') } )"));
}

void WebBrowser::closeBrowser()
{
    close();
}
