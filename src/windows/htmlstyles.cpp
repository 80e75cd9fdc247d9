/*
 * Turns headings, classes and ids of an HTML text into inline styles, cuts out a document's body,
 * and encodes text as Latin-1 bytes. The styling is literal text replacement on a copy, not
 * parsing, so only tags spelled exactly as in the tables are found. The three functions do not
 * call each other and share no state.
 */
#include "windows/htmlstyles.h"

#include <QRegularExpression>

namespace Nwt {

QString inlineHtmlStyles(const QString& input)
{
    QString html = input;
    static const struct {
        const char* tag;
        const char* style;
    } headings[] = {
        { "h1", "font-size:24px; color:#224488; font-family:'Open Sans'; font-weight:350; margin-top:30;" },
        { "h2", "font-size:20px; color:#224488; font-family:'Open Sans'; margin-top:20;" },
        { "h3", "font-size:18px; color:#445599; font-style:italic; margin-bottom:5px;" },
        { "h4", " font-size:18px; color:#ee0000; font-style:italic; font-weight:800;" },
    };
    // The search text includes the closing bracket, so a text whose h1 tags all carry attributes
    // is left as it is, closing tags included.
    for (const auto& h : headings) {
        const QString open = QStringLiteral("<%1>").arg(QLatin1String(h.tag));
        if (!html.contains(open))
            continue;
        html.replace(open, QStringLiteral("<p style=\"%1\">").arg(QLatin1String(h.style)));
        html.replace(QStringLiteral("</%1>").arg(QLatin1String(h.tag)), QStringLiteral("</p>"));
    }
    static const struct {
        const char* element;
        const char* attribute;
        const char* style;
    } rules[] = {
        { "span", "class=\"rot\"", "color:#FF0000;" },
        { "span", "class=\"blau\"", "color:#0000FF;" },
        { "span", "class=\"gelb\"", "color:#eecc00;" },
        { "span", "class=\"gruen\"", "color:#00aa00;" },
        { "span", "class=\"butt\"", "color:#008989;font-weight:800;" },
        { "span", "class=\"schwarz\"", "color:#000000;" },
        { "span", "class=\"logolink\"", "text-decoration:underline; color:#006699;" },
        { "div", "id=\"text\"",
            "margin-left:30px; color:#000000; text-decoration:none; font-family:'Open Sans'; font-weight:400;" },
        { "div", "id=\"achtung\"", "color:#FF0000; font-size:18px; font-weight:800; font-style:italic;" },
        { "div", "id=\"hinweis\"", "color:#335599; font-size:18px; font-weight:500; font-style:italic;" },
        { "div", "id=\"logo\"", "border-top:1px solid #FFdd00;" },
    };
    // The element only decides whether a rule applies, and it must have this attribute alone. The
    // replacement then works on the attribute text wherever it stands.
    for (const auto& r : rules) {
        const QString attribute = QLatin1String(r.attribute);
        if (!html.contains(QStringLiteral("<%1 %2>").arg(QLatin1String(r.element), attribute)))
            continue;
        html.replace(attribute, QStringLiteral("style=\"%1\"").arg(QLatin1String(r.style)));
    }
    // Each item becomes a list of its own. The result still contains plain li tags, so a second
    // pass over the same text would nest the lists once more.
    if (html.contains(QLatin1String("<li>"))) {
        html.replace(QStringLiteral("<li>"), QStringLiteral("<ul><li>"));
        html.replace(QStringLiteral("</li>"), QStringLiteral("</li></ul>"));
    }
    return html;
}

QString htmlBodyContent(const QString& html)
{
    static const QRegularExpression bodyStart(QStringLiteral("<body[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    QString content = html;
    const QRegularExpressionMatch start = bodyStart.match(content);
    if (start.hasMatch())
        content = content.mid(start.capturedEnd());
    // Searched from the end, after the head is cut off, so an earlier closing tag inside the
    // content does not shorten it.
    const int end = content.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (end >= 0)
        content.truncate(end);
    return content;
}

QByteArray htmlToLatin1(const QString& html)
{
    // The rich text engine's head announces UTF-8; a browser or mail program that believed it
    // would show every umlaut of these bytes as a broken character.
    QString text = html;
    text.replace(QLatin1String("<meta charset=\"utf-8\" />"), QLatin1String("<meta charset=\"iso-8859-1\" />"));
    QByteArray out;
    out.reserve(text.size());
    // Whole code points, not UTF-16 units: U+1F600 becomes the one reference &#128512; instead of
    // two for its surrogate halves. Below 0x100 the code point is the Latin-1 byte.
    for (const char32_t c : text.toUcs4()) {
        if (c < 0x100)
            out += char(c);
        else
            out += "&#" + QByteArray::number(uint(c)) + ';';
    }
    return out;
}

} // namespace Nwt
