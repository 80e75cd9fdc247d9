// The browser window: which locations it shows (web pages, the program's files in the temporary
// folder, nothing else), zoom, printing only local files, saving a report as text or HTML, and the
// page that introduces itself as "Chrome/1.0".
#include "menus/dialog.h"
#include "windows/browserlocation.h"
#include "windows/browserview.h"
#include "windows/editorfiles.h"
#include "windows/webbrowser.h"
#include "windows/webpage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWebEngineProfile>
#include <QtTest>

namespace {

// Creates or truncates the file, so a test may reuse a name with other content. The file closes
// when the function returns, which flushes the bytes before the browser reads them. A failing
// QVERIFY leaves only this helper: the failure is recorded, but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Returns "<missing>" when the file cannot be opened, so a file that was never written differs
// from one that is empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

// QtTest runs initTestCase() first, then the private slots in the order declared here, calling a
// test once per row of its _data slot. One object serves the whole run, so files written by one
// test are still there for the next; tests that depend on a file's content write it themselves.
class TestWebBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void resolve_data();
    void resolve();
    void saveReportAs_data();
    void saveReportAs();
    void loadsBareNameFromTemporaryFolder();
    void refusedLocationLoadsNothing();
    void typedLocation_data();
    void typedLocation();
    void zoomAndReset();
    void zoomByKeys();
    void printingWebPageOnlyShowsNotice();
    void saveAsTellsWhatFailed_data();
    void saveAsTellsWhatFailed();
    void printedDocument_data();
    void printedDocument();
    void printerFailureIsReported();
    void webPageUserAgent();

private:
    // Deleted with all its content when the test object goes. It is the parent of the folder the
    // browser may read, which makes it the place for files that must be refused and for save
    // targets.
    QTemporaryDir m_dir;
    QString m_tmp;
};

void TestWebBrowser::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tmp = m_dir.path() + QStringLiteral("/tmp");
    QDir().mkpath(m_tmp);
    // On Unix, QDir::tempPath() reads TMPDIR, so this has to be set before the first browser is
    // made. The later tests expect bare names to be found in m_tmp.
    qputenv("TMPDIR", QFile::encodeName(m_tmp));
    // Byte A4 is the euro sign in ISO-8859-15. The space after it also ends the hex escape; a
    // digit or a letter from a to f directly behind it would be read as part of the number.
    writeFile(m_tmp + QStringLiteral("/report.html"), "<html><body><p>Umsatz \xA4 12</p></body></html>");
    // A file that does exist, one level above the permitted folder: the rows that reach for it are
    // refused because of where it lies, not because nothing is found.
    writeFile(m_dir.path() + QStringLiteral("/outside.html"), "<p>secret</p>");
}

// The folder's path differs with each run, so the rows carry the marks "tmp:", "tmp-url:" and
// "outside", which resolve() replaces with real paths.
void TestWebBrowser::resolve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: refused
    QTest::newRow("bare name in temporary folder") << "report.html"
                                                   << "tmp:report.html";
    QTest::newRow("https page") << "https://www.quenda.de/doc"
                                << "https://www.quenda.de/doc";
    QTest::newRow("host without scheme") << "www.quenda.de"
                                         << "http://www.quenda.de";
    QTest::newRow("file url into temporary folder") << "tmp-url:report.html"
                                                    << "tmp:report.html";
    QTest::newRow("absolute path outside") << "outside"
                                           << "";
    QTest::newRow("system file") << "/etc/passwd"
                                 << "";
    QTest::newRow("climbing out") << "../outside.html"
                                  << "";
    QTest::newRow("climbing out of a file url") << "tmp-url:../outside.html"
                                                << "";
    QTest::newRow("javascript") << "javascript:alert(1)"
                                << "";
    QTest::newRow("other scheme") << "smb://server/share/x.exe"
                                  << "";
    // Not a file the program saved: taken as a host name, as any browser does.
    QTest::newRow("missing bare name") << "nothere.html"
                                       << "http://nothere.html";
    QTest::newRow("empty") << ""
                           << "";
}

void TestWebBrowser::resolve()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    if (text == QLatin1String("outside"))
        text = m_dir.path() + QStringLiteral("/outside.html");
    text.replace(QStringLiteral("tmp-url:"), QUrl::fromLocalFile(m_tmp).toString() + QLatin1Char('/'));
    expected.replace(QStringLiteral("tmp:"), QUrl::fromLocalFile(m_tmp).toString() + QLatin1Char('/'));
    const QUrl url = BrowserLocation::resolve(text, m_tmp);
    // A refusal is reported as an invalid QUrl, so callers have to test isValid() before using the
    // result.
    if (expected.isEmpty()) {
        QVERIFY2(!url.isValid(), qPrintable(url.toString()));
    } else {
        QCOMPARE(url.toString(), expected);
        // The two functions have to agree: whatever resolve() hands out must also pass isAllowed()
        // for the same folder.
        QVERIFY(BrowserLocation::isAllowed(url, m_tmp));
    }
}

// The target's suffix selects between plain text and a byte copy, while the source decides whether
// there is markup to remove. Only HTML saved as .txt changes its bytes.
void TestWebBrowser::saveReportAs_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray html("<html><body><p>Umsatz \xA4 12</p><p>netto</p></body></html>");
    const QByteArray text("Zeile 1\nZeile 2: a <b> c \xA4\n");
    // Two paragraphs become two lines with one newline between them and none at the end. The euro
    // sign must leave as the same single byte A4 it came in as; UTF-8 output would give three
    // bytes.
    QTest::newRow("html to txt: plain text in ISO-8859-15")
        << "report.html" << html << "out.txt" << QByteArray("Umsatz \xA4 12\nnetto");
    QTest::newRow("html to html: bytes copied") << "report.html" << html << "out.html" << html;
    QTest::newRow("html to htm: bytes copied") << "report.html" << html << "out.htm" << html;
    // Here the name says nothing about the type, so the content has to show that this is HTML. The
    // last row is the counterpart, a nameless type that must stay text.
    QTest::newRow("HTML without suffix to txt")
        << "bericht" << html << "out.txt" << QByteArray("Umsatz \xA4 12\nnetto");
    // A text report keeps its lines and its angle brackets.
    QTest::newRow("text to txt: unchanged") << "liste.txt" << text << "out.txt" << text;
    QTest::newRow("text to html: bytes copied") << "liste.txt" << text << "out.html" << text;
    QTest::newRow("text without suffix to txt: unchanged")
        << "liste" << QByteArray("a\nb\n") << "out.txt" << QByteArray("a\nb\n");
}

void TestWebBrowser::saveReportAs()
{
    QFETCH(QString, source);
    QFETCH(QByteArray, content);
    QFETCH(QString, target);
    QFETCH(QByteArray, expected);
    writeFile(m_tmp + QLatin1Char('/') + source, content);
    const QString path = m_dir.path() + QLatin1Char('/') + target;
    // Several rows share out.txt, so a save must also replace a target left by the row before.
    QVERIFY(Nwt::saveReportAs(m_tmp + QLatin1Char('/') + source, path));
    QCOMPARE(readFile(path), expected);
    // A missing source must fail without touching the target: the file saved just before still has
    // to hold its full content.
    QVERIFY(!Nwt::saveReportAs(m_tmp + QStringLiteral("/missing.html"), path));
    QCOMPARE(readFile(path), expected);
}

void TestWebBrowser::loadsBareNameFromTemporaryFolder()
{
    WebBrowser browser;
    // The browser lives on the stack. With this attribute set, closing the window would delete it
    // a second time.
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(browser.windowTitle(), QStringLiteral("QUENDA.browser"));
    // Set up before loadUrl() so that no signal can be missed.
    QSignalSpy finished(browser.view(), &QWebEngineView::loadFinished);
    QVERIFY(browser.loadUrl(QUrl(QStringLiteral("report.html"))));
    QCOMPARE(browser.currentFile(), m_tmp + QStringLiteral("/report.html"));
    QCOMPARE(browser.locationEdit()->text(), QUrl::fromLocalFile(m_tmp + QStringLiteral("/report.html")).toString());
    // loadUrl() returns as soon as the location is accepted; the page itself loads later in the
    // event loop. The 20 seconds are an upper limit, as wait() returns on the first signal.
    QVERIFY(finished.wait(20000));
    QVERIFY(finished.at(0).at(0).toBool());
}

void TestWebBrowser::refusedLocationLoadsNothing()
{
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    // Has to be announced before the call. QtTest also fails the test if the message never comes,
    // so this checks the log line as well.
    QTest::ignoreMessage(QtDebugMsg, "WEBBROWSER: Cannot open file /etc/passwd");
    QVERIFY(!browser.loadUrl(QUrl(QStringLiteral("/etc/passwd"))));
    QVERIFY(browser.view()->url().isEmpty());
    QVERIFY(browser.location().isEmpty());
}

void TestWebBrowser::typedLocation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("shown");
    QTest::newRow("report of the program") << "report.html" << true;
    QTest::newRow("system file") << "/etc/passwd" << false;
    QTest::newRow("script") << "javascript:alert(1)" << false;
}

void TestWebBrowser::typedLocation()
{
    QFETCH(QString, typed);
    QFETCH(bool, shown);
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    browser.show();
    // Focus and key events need a window that is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(&browser));
    browser.locationEdit()->setFocus();
    QTest::keyClicks(browser.locationEdit(), typed);
    if (!shown)
        QTest::ignoreMessage(QtDebugMsg, qPrintable("WEBBROWSER: Cannot open file " + typed));
    QTest::keyClick(browser.locationEdit(), Qt::Key_Return);
    // Both checks work in both directions: an accepted location leaves no notice behind, and a
    // refused one leaves the location empty.
    QCOMPARE(browser.location().isEmpty(), !shown);
    auto* notice = browser.findChild<Dialog*>(QStringLiteral("locationNotice"));
    QCOMPARE(notice != nullptr, !shown);
    if (notice)
        QVERIFY(notice->messageText().startsWith(typed + QStringLiteral(" cannot be shown here")));
}

// One step is 2 points, for the font size and the text size alike: two steps up give +4, one step
// down leaves +2, and a reset returns to the default.
void TestWebBrowser::zoomAndReset()
{
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    const int initial = browser.fontSize();
    QCOMPARE(initial, browser.defaultFontSize());
    browser.increaseSize();
    browser.increaseSize();
    QCOMPARE(browser.fontSize(), initial + 4);
    QCOMPARE(browser.textSize(), browser.defaultTextSize() + 4);
    browser.decreaseSize();
    QCOMPARE(browser.fontSize(), initial + 2);
    QCOMPARE(browser.textSize(), browser.defaultTextSize() + 2);
    browser.resetSize();
    QCOMPARE(browser.fontSize(), initial);
    QCOMPARE(browser.textSize(), browser.defaultTextSize());
}

// The same steps by key, as a user zooms a report without the mouse.
void TestWebBrowser::zoomByKeys()
{
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    browser.show();
    browser.activateWindow();
    // Shortcuts reach only the active window, so keys sent earlier could be lost.
    QVERIFY(QTest::qWaitForWindowActive(&browser));
    const int initial = browser.fontSize();
    QTest::keyClick(&browser, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(&browser, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(browser.fontSize(), initial + 4);
    QTest::keyClick(&browser, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(browser.fontSize(), initial + 2);
    QTest::keyClick(&browser, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(browser.fontSize(), initial);
}

void TestWebBrowser::printingWebPageOnlyShowsNotice()
{
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    // True means only that a web address is accepted. The test does not wait for the page, so no
    // server has to answer.
    QVERIFY(browser.loadUrl(QUrl(QStringLiteral("http://127.0.0.1:9/report"))));
    browser.printpage();
    auto* notice = browser.findChild<Dialog*>(QStringLiteral("printNotice"));
    QVERIFY(notice);
    // The notice is still open after printpage() has returned, so it must not block until the user
    // closes it; otherwise the test would hang in that call.
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->messageText(), QStringLiteral("Printing is only allowed for local files."));
}

void TestWebBrowser::saveAsTellsWhatFailed_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("saved");
    QTest::newRow("local report") << "report.html"
                                  << "kopie.txt" << true;
    QTest::newRow("web page: no file to save") << "http://127.0.0.1:9/page"
                                               << "seite.txt" << false;
    QTest::newRow("target not writable") << "report.html"
                                         << "no/such/folder/kopie.txt" << false;
}

void TestWebBrowser::saveAsTellsWhatFailed()
{
    QFETCH(QString, location);
    QFETCH(QString, target);
    QFETCH(bool, saved);
    // saveReportAs() has written other content under this name, so the report is set up afresh.
    writeFile(m_tmp + QStringLiteral("/report.html"), "<p>Umsatz</p>");
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(browser.loadUrl(QUrl(location)));
    const QString path = m_dir.path() + QLatin1Char('/') + target;
    // Removes what an earlier run of the row may have left, so that the existence check below
    // speaks for this save alone.
    QFile::remove(path);
    QCOMPARE(browser.saveAs(path), saved);
    QCOMPARE(QFile::exists(path), saved);
    auto* notice = browser.findChild<Dialog*>(QStringLiteral("saveNotice"));
    QCOMPARE(notice != nullptr, !saved);
    if (notice)
        QCOMPARE(notice->messageText(), QStringLiteral("The file %1 could not be saved.").arg(path));
}

void TestWebBrowser::printedDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("printed");
    // Byte A4 is decoded to U+20AC, and the paragraphs end up as two lines.
    QTest::newRow("HTML report rendered")
        << "druck.html" << QByteArray("<p>Umsatz \xA4</p><p>netto</p>") << QStringLiteral("Umsatz \u20ac\nnetto");
    // Read as HTML, this text would lose its indentation, its line breaks and the "<b>".
    QTest::newRow("text report as it is")
        << "druck.txt" << QByteArray("Zeile 1\n  Zeile 2 <b>\n") << QStringLiteral("Zeile 1\n  Zeile 2 <b>\n");
}

void TestWebBrowser::printedDocument()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, printed);
    writeFile(m_tmp + QLatin1Char('/') + name, content);
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(browser.loadUrl(QUrl(name)));
    // Moves the size off its default, so the font check below shows that printing follows the
    // current zoom.
    browser.increaseSize();
    QTextDocument document;
    QVERIFY(browser.printDocument(&document));
    QCOMPARE(document.toPlainText(), printed);
    QCOMPARE(document.defaultFont().family(), QStringLiteral("Courier"));
    // Print is 8 points smaller than the screen but never below 1, since QFont needs a size above
    // zero: 14 gives 6, and 7 gives 1 instead of -1.
    QCOMPARE(document.defaultFont().pointSize(), qMax(1, browser.fontSize() - 8));
    // A web page has no file to print.
    QVERIFY(browser.loadUrl(QUrl(QStringLiteral("http://127.0.0.1:9/page"))));
    QTest::ignoreMessage(QtDebugMsg, "cannot open file for printing");
    // Loading the web page must also drop the earlier report as the file to print, or this call
    // would print the old one again.
    QVERIFY(!browser.printDocument(&document));
}

void TestWebBrowser::printerFailureIsReported()
{
    writeFile(m_tmp + QStringLiteral("/print.txt"), "Zeile 1\n");
    WebBrowser browser;
    browser.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(browser.loadUrl(QUrl(QStringLiteral("print.txt"))));
    QPrinter good(QPrinter::HighResolution);
    // PDF output goes to a file, so the test needs no printer on the machine.
    good.setOutputFormat(QPrinter::PdfFormat);
    good.setOutputFileName(m_tmp + QStringLiteral("/print.pdf"));
    QVERIFY(browser.printFile(&good));
    // Checked while the printer object still exists: the job has to be complete when printFile()
    // returns.
    QVERIFY(QFileInfo(m_tmp + QStringLiteral("/print.pdf")).size() > 0);
    // A printer that cannot take the job: printing must not pass for done.
    QPrinter refusing(QPrinter::HighResolution);
    refusing.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the output file cannot be created and printing cannot start.
    refusing.setOutputFileName(m_tmp + QStringLiteral("/no/such/folder/print.pdf"));
    QVERIFY(!browser.printFile(&refusing));
}

void TestWebBrowser::webPageUserAgent()
{
    WebPage page;
    QCOMPARE(page.profile()->httpUserAgent(), QStringLiteral("Chrome/1.0"));
    // An off-the-record profile keeps cookies and cache in memory only, so nothing from visited
    // pages stays on disk.
    QVERIFY(page.profile()->isOffTheRecord());
}

// Supplies main() with the application object that widgets need before the first one is built.
QTEST_MAIN(TestWebBrowser)
#include "test_webbrowser.moc"
