/*
 * Decides whether a report is HTML, repairs wrongly encoded text and writes reports under a name
 * the user chose. saveReportAs() reads the source and picks between copying its bytes and
 * rendering them to text; both save functions end in writeFileAtomically(), whose result they
 * return. No state is kept between calls.
 */
#include "windows/editorfiles.h"

#include "common/trace.h"

#include "windows/latin9.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextDocument>

namespace Nwt {

bool isHtmlReport(const QString& name, const QString& text)
{
    // Only the part after the last dot counts, in either case: "bericht.htm.txt" is text and
    // "LISTE.HTM" is HTML. Any other suffix, or none, leaves the decision to the content.
    const QString suffix = QFileInfo(name).suffix().toLower();
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return true;
    if (suffix == QLatin1String("txt"))
        return false;
    return Qt::mightBeRichText(text);
}

bool savesAsHtml(const QString& target)
{
    // ".html" contains ".htm": one test covers both names.
    return target.contains(QLatin1String(".htm"));
}

QString temporaryFile(const QString& name)
{
    return QDir::tempPath() + QLatin1Char('/') + name;
}

QString convertDosText(const QString& text)
{
    static const struct {
        char16_t code;
        char16_t letter;
    } dos[] = {
        { 129, u'ü' },
        { 130, u'é' },
        { 131, u'â' },
        { 132, u'ä' },
        { 133, u'à' },
        { 134, u'å' },
        { 135, u'ç' },
        { 136, u'ê' },
        { 137, u'ë' },
        { 138, u'è' },
        { 139, u'ï' },
        { 140, u'î' },
        { 141, u'ì' },
        { 142, u'Ä' },
        { 145, u'æ' },
        { 146, u'Æ' },
        { 147, u'ô' },
        { 148, u'ö' },
        { 149, u'ò' },
        { 150, u'û' },
        { 153, u'Ö' },
        { 154, u'Ü' },
        { 225, u'ß' },
        { 245, u'ä' },
    };
    QString result = text;
    for (QChar& c : result) {
        for (const auto& d : dos) {
            if (c.unicode() == d.code) {
                c = QChar(d.letter);
                break;
            }
        }
    }
    // Order matters: the twice-encoded letters first, before their parts could be touched.
    static const struct {
        const char16_t* from;
        const char16_t* to;
    } repairs[] = {
        { u"Ã¤", u"ä" },
        { u"Ã–", u"Ö" },
        { u"Ã¶", u"ö" },
        { u"Ãœ", u"Ü" },
        { u"Ã¼", u"ü" },
        { u"ÃŸ", u"ß" },
        { u"€", u"EUR" },
        { u"„", u"\"" },
        { u"“", u"\"" },
        { u"\t", u"   " },
    };
    for (const auto& r : repairs)
        result.replace(QString::fromUtf16(r.from), QString::fromUtf16(r.to));
    return result;
}

// The target's name is asked first: an HTML target gets the bytes untouched, so their encoding
// cannot suffer. Only an HTML source with another target is rendered.
bool saveReportAs(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        nwtDebug().noquote() << "cannot open file for saving: " + source;
        return false;
    }
    const QByteArray bytes = in.readAll();
    QByteArray out;
    if (savesAsHtml(target)) {
        out = bytes;
    } else if (isHtmlReport(source, fromLatin9(bytes))) {
        QTextDocument document;
        document.setHtml(fromLatin9(bytes));
        out = toLatin9(document.toPlainText());
    } else {
        // A plain-text report is already what is wanted (its bytes are read as ISO-8859-15 and
        // stay so); read as HTML it would lose its line breaks and everything between "<" and ">".
        out = bytes;
    }
    return writeFileAtomically(target, out);
}

bool saveTextAs(const QString& text, const QString& target)
{
    return writeFileAtomically(target, toLatin9(text));
}

bool writeFileAtomically(const QString& target, const QByteArray& out)
{
    QSaveFile file(target);
    // The order counts: commit() replaces the target and is reached only after a complete write.
    // If a step fails, the new content is dropped and an existing target stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        nwtDebug().noquote() << "cannot write file: " + target;
        return false;
    }
    return true;
}

} // namespace Nwt
