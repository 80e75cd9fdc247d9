#pragma once
// The program's HTML texts use classes and ids of its web style sheet, which the rich-text editor
// does not know; they become inline styles the editor shows (and saves) as they look. Pure.
//
//   "<h1>Titel</h1>"               -> "<p style=\"font-size:24px; ...\">Titel</p>"
//   "<span class=\"rot\">x</span>"  -> "<span style=\"color:#FF0000;\">x</span>"
//   "<li>a</li>"                    -> "<ul><li>a</li></ul>"
#include <QString>

namespace Nwt {

QString inlineHtmlStyles(const QString& html);
// The content between <body ...> and </body> of a rich-text document (the whole text without them).
QString htmlBodyContent(const QString& html);
// The HTML in ISO-8859-1, the encoding of the program's HTML files; a character that has no byte
// there is written as a character reference, so it is kept rather than turned into "?":
//   "Preis 5 € für Ä"  ->  "Preis 5 &#8364; f\xFCr \xC4"
// The head's <meta charset="utf-8" /> becomes <meta charset="iso-8859-1" />, the encoding written.
QByteArray htmlToLatin1(const QString& html);

} // namespace Nwt
