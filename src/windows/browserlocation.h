#pragma once
// Decides what a location the program or the user gives the browser may show. Web pages (http,
// https) are shown; local files only from the temporary folder the program's files are saved to;
// everything else (other folders, "javascript:", programs, unknown schemes) is refused, so a name
// from the server can never make the workstation open or run something else. Pure; any thread.
//
//   "report.html" (exists in the temporary folder)  -> file:///tmp/report.html
//   "https://www.quenda.de/doc"                      -> that URL
//   "/etc/passwd", "file:///home/u/x.html"           -> refused (invalid QUrl)
//   "../report.html", "javascript:alert(1)"          -> refused
#include <QString>
#include <QUrl>

class BrowserLocation {
public:
    // Resolves text as typed or sent; an invalid QUrl when it may not be shown.
    static QUrl resolve(const QString& text, const QString& temporaryFolder);
    // Whether the browser may go to url (also for links followed inside a page).
    static bool isAllowed(const QUrl& url, const QString& temporaryFolder);
};
