#pragma once
// Files the programs exchange with the editors and the browser through the temporary folder.
// Pure functions without widgets; any thread.
#include <QString>

namespace Nwt {

// Temporary folder + "/" + name (the folder the program's files are saved to).
QString temporaryFile(const QString& name);

// Repairs text written with the DOS code page or encoded twice as UTF-8 and simplifies a few
// characters, so the user sees and saves plain letters:
//   "Gr\u0081\u00e1e"      -> "Grüße"
//   "Ã¤"                   -> "ä"
//   "10 €\tnetto"          -> "10 EUR   netto"
//   "„so“"                 -> "\"so\""
QString convertDosText(const QString& text);

// Writes source (an HTML or text report) under target's name: a target ending in ".html" or
// ".htm" gets source's bytes unchanged, any other the report's plain text in ISO-8859-15 (an HTML
// report rendered to text, a plain-text report as it is, lines and all).
// False when source cannot be read or target cannot be written.
bool saveReportAs(const QString& source, const QString& target);
// Writes text to target in ISO-8859-15; false when target cannot be written.
bool saveTextAs(const QString& text, const QString& target);
// Writes out as target's whole content, replacing it only once all is written.
bool writeFileAtomically(const QString& target, const QByteArray& out);
// Whether a report file holds HTML: by its suffix (".html", ".htm" yes, ".txt" no), else by its text.
//   ("liste.html", "x") -> true     ("liste.txt", "<b>x</b>") -> false     ("liste", "<b>x</b>") -> true
bool isHtmlReport(const QString& name, const QString& text);
// Whether a Save as target asks for the HTML itself rather than its text: its name holds ".htm".
//   "bericht.html" -> true     "bericht.htm.txt" -> true     "bericht.txt" -> false
bool savesAsHtml(const QString& target);

} // namespace Nwt
