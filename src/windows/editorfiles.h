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
// ".htm" gets source's bytes unchanged, any other the report's plain text in ISO-8859-15.
// False when source cannot be read or target cannot be written.
bool saveReportAs(const QString& source, const QString& target);

} // namespace Nwt
