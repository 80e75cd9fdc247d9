/*
 * Turns the content part of an unpacked template into a DOM tree and sorts its repeatable elements
 * into one list per marker level. The file name alone decides the package folder and the document
 * type, and the type decides which elements may carry markers. Loading rewrites blanks in the raw
 * XML first, because the parser would lose them.
 */
#include "templatedocument.h"

#include "common/trace.h"
#include "documents/odfnames.h"
#include "logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

TemplateDocument::TemplateDocument(const QString& qs_folder, const QString& qs_filename)
    : m_folder(qs_folder)
    , m_fileName(QFileInfo(qs_filename).fileName())
{
}

QString TemplateDocument::packageFolder() const
{
    // Only the last suffix goes: "a.b.ods" is unpacked in "a.b".
    return m_folder + QLatin1Char('/') + QFileInfo(m_fileName).completeBaseName();
}

QString TemplateDocument::templateType() const
{
    return QFileInfo(m_fileName).suffix().toLower();
}

bool TemplateDocument::loadContent()
{
    NWT_TRACE(m_fileName);
    const QString path = QDir::toNativeSeparators(packageFolder() + OdfNames::contentPart);
    QFile file(path);
    if (!file.exists()) {
        Logger::instance()->log(3, QStringLiteral("file doesnt exists."));
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Logger::instance()->log(3, QStringLiteral("Cannot open content xml"));
        return false;
    }
    // The blanks must be rewritten before parsing: by default setContent drops text nodes that
    // hold only whitespace, so words in neighbouring spans would run together.
    if (!m_content.setContent(keepInlineBlanks(file.readAll()))) {
        Logger::instance()->log(3, QStringLiteral("Failed to setContent!"));
        return false;
    }
    return true;
}

bool TemplateDocument::qualifies(const QDomElement& element) const
{
    const QString tag = element.tagName();
    if (templateType() == OdfNames::spreadsheetType)
        return tag.contains(QLatin1String("table:table-row"));
    return tag == OdfNames::paragraphElement || tag == OdfNames::spanElement;
}

void TemplateDocument::collectRegions(const QDomElement& parent)
{
    const bool ods = templateType() == OdfNames::spreadsheetType;
    // The flags belong to one list of siblings, so a region left open here ends with its parent
    // and does not reach into other branches.
    bool open[kLevels] = { false, false, false, false, false };
    for (QDomElement element = parent.firstChildElement(); !element.isNull(); element = element.nextSiblingElement()) {
        const bool qualified = qualifies(element);
        // The text includes that of all descendants, so a marker split over several spans is still
        // found.
        const QString text = qualified ? element.text() : QString();
        if (qualified) {
            for (int level = 1; level <= kLevels; ++level) {
                if (text.contains(QStringLiteral("[P%1[").arg(level)))
                    open[level - 1] = true;
            }
        }
        bool collected = false;
        // In a text document, anything between the markers is collected, such as a table; in a
        // spreadsheet only rows are.
        if (!ods || qualified) {
            // Opening before and closing after this step keeps the marker elements in their
            // region. With rows "[P1[", "[P2[ ]P2]" and "]P1]", list 0 gets all three and list 1
            // the middle one.
            for (int level = 0; level < kLevels; ++level) {
                if (open[level]) {
                    m_regions[level].append(element);
                    collected = true;
                }
            }
        }
        if (qualified) {
            for (int level = 1; level <= kLevels; ++level) {
                if (text.contains(QStringLiteral("]P%1]").arg(level)))
                    open[level - 1] = false;
            }
        }
        // A collected element travels with everything below it; collecting its descendants as
        // well (a marker formatted in a span of a collected paragraph) would copy them twice.
        if (!collected)
            collectRegions(element);
    }
}

QByteArray TemplateDocument::keepInlineBlanks(const QByteArray& xml)
{
    // The lookahead leaves the "<" unconsumed, so the tag that ends one match can begin the next.
    static const QRegularExpression blanks(
        QStringLiteral("(</text:span>|</text:a>|<text:span(?: [^>]*)?>|<text:a(?: [^>]*)?>|<text:s(?: [^>]*)?/>|"
                       "<text:tab(?: [^>]*)?/>|<text:line-break/>)( +)(?=<)"));
    const QString text = QString::fromUtf8(xml);
    if (!text.contains(blanks))
        return xml;
    QString result;
    result.reserve(text.size());
    qsizetype last = 0;
    QRegularExpressionMatchIterator it = blanks.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(last, match.capturedStart(2) - last);
        const qsizetype count = match.capturedLength(2);
        // Three blanks become one text:s element with a text:c of 3.
        result += count == 1 ? QStringLiteral("<text:s/>") : QStringLiteral("<text:s text:c=\"%1\"/>").arg(count);
        last = match.capturedEnd(2);
    }
    result += QStringView(text).mid(last);
    return result.toUtf8();
}
