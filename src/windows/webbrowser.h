#pragma once
// The browser window: web pages and the reports a program saved in the temporary folder, with
// search, zoom, printing of local files and saving a report as text. Creating the first one
// starts the web engine, so nothing of it is paid before a browser is wanted.
#include <QMainWindow>
#include <QUrl>

class BrowserView;
class QLineEdit;
class QPrinter;
class QTextDocument;
class QToolBar;

class WebBrowser : public QMainWindow {
    Q_OBJECT
public:
    explicit WebBrowser(QWidget* parent = nullptr);

    BrowserView* view() const { return m_view; }
    QLineEdit* locationEdit() const { return m_locationEdit; }
    QToolBar* searchBar() const { return m_searchBar; }
    QString location() const { return m_location; }
    int fontSize() const;
    int defaultFontSize() const { return m_defaultFontSize; }
    // The size of the page's proportional text, which zooms along with the fixed-pitch size.
    int textSize() const;
    int defaultTextSize() const { return m_defaultTextSize; }
    // The local file shown, empty for a web page.
    QString currentFile() const;
    // Prints the local file shown in Courier (an HTML report rendered, a text report as it is);
    // false when it cannot be read.
    bool printFile(QPrinter* printer);
    // Saves the local file shown under target's name (see Nwt::saveReportAs); false, and the user
    // told so, for a web page or when it cannot be written.
    bool saveAs(const QString& target);
    // Fills document with what printFile prints; false when the file cannot be read.
    bool printDocument(QTextDocument* document) const;

public Q_SLOTS:
    void adjustLocation();
    void changeLocation();
    void adjustTitle(const QString& title);
    void setProgress(int progress);
    void finishLoading(bool ok);
    // False (and nothing loaded) when the location may not be shown.
    bool loadUrl(const QUrl& url);
    void openSearch();
    void searchForward(const QString& text);
    void searchBackward(const QString& text);
    void forBackSearch(const QString& direction);
    void increaseSize();
    void decreaseSize();
    void resetSize();
    void printpage();
    void saveAsFile();
    void highlightAllLinks();
    void closeBrowser();

private:
    bool showLocation(const QString& text);
    void setFontSize(int size);

    BrowserView* m_view = nullptr;
    QLineEdit* m_locationEdit = nullptr;
    QToolBar* m_searchBar = nullptr;
    QLineEdit* m_searchField = nullptr;
    QString m_location;
    QString m_searchText;
    int m_defaultFontSize = 0;
    int m_defaultTextSize = 0;
    int m_progress = 0;
};
