/*
 * Builds packages from XML fragments and takes them apart again. On the way out, row() yields the
 * rows that spreadsheetContent() wraps, and the two document writers bundle such content with
 * type, manifest and styles into a zip. On the way back, readZip() or zipEntry() returns the
 * bytes, parse() turns them into a DOM and tableRows() into cell texts. The functions share no
 * state. Texts are inserted into the XML as they are, so callers must pass them already escaped.
 */
#pragma once
// Small OpenDocument packages for the document tests, written and read with QuaZip directly so the
// tests do not depend on the packing code they check.
#include <QByteArray>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

namespace OdfTest {

using Entries = QList<QPair<QString, QByteArray>>;

// Entries are stored in list order, which matters for OpenDocument: the mimetype entry is meant to
// come first. False is returned if the archive or an entry can't be opened.
inline bool writeZip(const QString& path, const Entries& entries)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        file.write(data);
        file.close();
    }
    zip.close();
    // close() writes the archive's directory, so an error there shows only afterwards.
    return zip.getZipError() == 0;
}

struct ZipEntry {
    QString name;
    // The compression method from the zip header, 0 for stored and 8 for deflated. -1 is neither
    // and marks an entry that was not filled.
    int method = -1;
    QByteArray data;
};

// Returns the entries in archive order. A file that can't be opened gives an empty list, the same
// as an archive without entries.
inline QList<ZipEntry> readZip(const QString& path)
{
    QList<ZipEntry> result;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return result;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        zip.getCurrentFileInfo(&info);
        // The file object reads whatever entry the archive is positioned on, so it has to be
        // finished before the loop moves to the next one.
        QuaZipFile file(&zip);
        file.open(QIODevice::ReadOnly);
        result.append({ info.name, info.method, file.readAll() });
        file.close();
    }
    return result;
}

// Unpacks the whole archive for each call, which is fine for small test files. With duplicate
// names the first entry wins.
inline QByteArray zipEntry(const QString& path, const QString& name)
{
    for (const ZipEntry& entry : readZip(path)) {
        if (entry.name == name)
            return entry.data;
    }
    // A missing entry can't be told from an empty one here. Use readZip() where the difference
    // matters.
    return QByteArray();
}

// Attributes for a root element's start tag, shared by the content and styles parts. Without them
// the prefixes used in the fragments would be undeclared.
inline const char* namespaces()
{
    return "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
           "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
           "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
           "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
           "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
           "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
           "xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
           "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
           "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";
}

// A spreadsheet row; each cell text becomes one paragraph, "" an empty cell. A cell text of the
// form "style|text" gets that cell style.
inline QString row(const QStringList& cells)
{
    QString xml = QStringLiteral("<table:table-row>");
    for (const QString& cell : cells) {
        QString text = cell;
        QString style;
        // Only the first "|" separates: "ce1|a|b" gives the style ce1 and the text "a|b". A text
        // that contains "|" but needs no style has to start with one.
        if (text.contains(QLatin1Char('|'))) {
            style = text.section(QLatin1Char('|'), 0, 0);
            text = text.section(QLatin1Char('|'), 1);
        }
        // The leading blank belongs to the attribute, so a cell without a style gets neither.
        const QString styleAttribute
            = style.isEmpty() ? QString() : QStringLiteral(" table:style-name=\"%1\"").arg(style);
        // Tested after the style was split off, so "ce1|" gives an empty cell that still has its
        // style.
        if (text.isEmpty())
            xml += QStringLiteral("<table:table-cell%1/>").arg(styleAttribute);
        else
            xml += QStringLiteral(
                "<table:table-cell%1 office:value-type=\"string\"><text:p>%2</text:p></table:table-cell>")
                       .arg(styleAttribute, text);
    }
    return xml + QStringLiteral("</table:table-row>");
}

// Expects finished table rows, as row() makes them, and puts them in a single table. The style ce1
// is defined here so that cells such as "ce1|text" have something to refer to.
inline QByteArray spreadsheetContent(const QString& rows)
{
    // Both values are filled in by one arg() call. A "%1" inside the rows is therefore left alone,
    // which chained calls would not guarantee.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                          "<office:automatic-styles>"
                          "<style:style style:name=\"ce1\" style:family=\"table-cell\">"
                          "<style:table-cell-properties fo:border=\"0.5pt solid #000000\"/></style:style>"
                          "</office:automatic-styles><office:body><office:spreadsheet>"
                          "<table:table table:name=\"T\">%2</table:table>"
                          "</office:spreadsheet></office:body></office:document-content>")
        .arg(QLatin1String(namespaces()), rows)
        .toUtf8();
}

// The body goes straight into the text element, so it must consist of whole elements such as
// text:p.
inline QByteArray textContent(const QString& body)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                          "<office:automatic-styles/><office:body><office:text>%2</office:text></office:body>"
                          "</office:document-content>")
        .arg(QLatin1String(namespaces()), body)
        .toUtf8();
}

// Puts the text into the page header, the place for content that lives outside content.xml.
// Without an argument the header is still there, with an empty paragraph.
inline QByteArray styles(const QString& headerText = QString())
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>"
                          "<office:master-styles><style:master-page style:name=\"Default\">"
                          "<style:header><text:p>%2</text:p></style:header>"
                          "</style:master-page></office:master-styles></office:document-styles>")
        .arg(QLatin1String(namespaces()), headerText)
        .toUtf8();
}

// The type is given for "/", the package as a whole. It has to agree with the mimetype entry, so
// both writers below use one string for both.
inline QByteArray manifest(const QString& mime)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                          "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\"%1\"/>"
                          "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
                          "</manifest:manifest>")
        .arg(mime)
        .toUtf8();
}

inline bool writeSpreadsheet(const QString& path, const QString& rows, const QString& headerText = QString())
{
    const QString mime = QStringLiteral("application/vnd.oasis.opendocument.spreadsheet");
    return writeZip(path,
        { { QStringLiteral("mimetype"), mime.toUtf8() }, { QStringLiteral("META-INF/manifest.xml"), manifest(mime) },
            { QStringLiteral("content.xml"), spreadsheetContent(rows) },
            { QStringLiteral("styles.xml"), styles(headerText) } });
}

inline bool writeTextDocument(const QString& path, const QString& body, const QString& headerText = QString())
{
    const QString mime = QStringLiteral("application/vnd.oasis.opendocument.text");
    return writeZip(path,
        { { QStringLiteral("mimetype"), mime.toUtf8() }, { QStringLiteral("META-INF/manifest.xml"), manifest(mime) },
            { QStringLiteral("content.xml"), textContent(body) },
            { QStringLiteral("styles.xml"), styles(headerText) } });
}

// Creates missing parent folders first. The result of mkpath() needs no check, because opening the
// file fails if the folder is not there. A partial write counts as failure.
inline bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// A parse error is not reported; it shows up later as missing elements. Namespace processing stays
// off, so elements are looked up by their prefixed names.
inline QDomDocument parse(const QByteArray& xml)
{
    QDomDocument doc;
    doc.setContent(xml);
    return doc;
}

// Cell texts of every table row, row by row (line breaks as "\n").
inline QList<QStringList> tableRows(const QDomDocument& doc)
{
    QList<QStringList> rows;
    // Finds rows at any depth, in document order, so the rows of several tables end up in one
    // list.
    const QDomNodeList rowNodes = doc.elementsByTagName(QStringLiteral("table:table-row"));
    for (int i = 0; i < rowNodes.count(); ++i) {
        QStringList cells;
        // Takes direct children only, one text per element. A cell with a repeat count is listed
        // once.
        for (QDomElement cell = rowNodes.at(i).firstChildElement(QStringLiteral("table:table-cell")); !cell.isNull();
             cell = cell.nextSiblingElement(QStringLiteral("table:table-cell")))
            cells << cell.text();
        // A row without cells is kept as an empty list, so an index in the result is still the
        // row's position.
        rows << cells;
    }
    return rows;
}

} // namespace OdfTest
