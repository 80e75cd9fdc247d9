/*
 * Fills an ODF template with the values of a data file and packs the result as a new document. The
 * constructor copies both inputs into a working folder; generate() unpacks the template, takes the
 * record block out of the content tree, fills it once per record into position.xml, fills the
 * remaining tree with header values and joins the two. Records are handled as node indices in a
 * RecordBlock, the text around them as a QDom tree, so several helpers come in two forms. Filling
 * records also adds cell styles to that tree and pictures to the package, so the content part and
 * the archive must be written afterwards.
 */
#include "reportgenerator.h"

#include "common/trace.h"
#include "documents/odfnames.h"
#include "logger.h"
#include "zipunzip.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <QVarLengthArray>

namespace {

// The texts below are looked at once per text node of every record, so they are scanned by hand.
bool isCapital(QChar c)
{
    // ASCII capitals only: an umlaut does not count and therefore ends a variable name.
    return c >= u'A' && c <= u'Z';
}

bool isNameCharacter(QChar c)
{
    return isCapital(c) || (c >= u'0' && c <= u'9') || c == u'_';
}

// A block marker standing alone: "[P1[" to "[P5[" (bracket "[", opening) or "]P1]" to "]P5]"
// (bracket "]", closing).
bool isMarker(QStringView text, QChar bracket)
{
    // The size is tested first, which keeps the four index accesses in range. It also means that a
    // marker with other text around it is no match; removeMarkersFrom therefore passes windows of
    // four characters.
    return text.size() == 4 && text[0] == bracket && text[1] == u'P' && text[2] >= u'1' && text[2] <= u'5'
        && text[3] == bracket;
}

// Removes every block marker of the text in one pass from left to right, as replacing the pattern
// "\[P[1-5]\[|\]P[1-5]\]" does: what the removal joins is not looked at again.
void removeMarkersFrom(QString& text)
{
    // A marker has a bracket before its "P", so a "P" at index 0 cannot belong to one and the
    // search starts at 1. Most texts leave here without a copy being made.
    if (text.indexOf(u'P', 1) < 0)
        return;
    QString result;
    qsizetype copied = 0;
    // `copied` is the end of the last marker found, and what lies between it and the next marker
    // is kept. For "a[P1[b]P1]c" the marker at 1 adds "a" and sets `copied` to 5, the marker at 6
    // adds "b" and sets it to 10, and the rest adds "c", which gives "abc".
    for (qsizetype i = 0; i + 4 <= text.size();) {
        const QChar bracket = text[i];
        if ((bracket == u'[' || bracket == u']') && isMarker(QStringView(text).mid(i, 4), bracket)) {
            result += QStringView(text).mid(copied, i - copied);
            i += 4;
            copied = i;
        } else {
            ++i;
        }
    }
    // A marker found moves `copied` to 4 or more, so 0 means that there was none and the text
    // stays untouched.
    if (copied == 0)
        return;
    result += QStringView(text).mid(copied);
    text = result;
}

// The end of the variable name "@NAME" (a capital, then at least one more of A-Z, 0-9 and "_")
// whose "@" is at `at`; `at` itself when there is none.
qsizetype variableEnd(const QString& text, qsizetype at)
{
    // Two characters must follow the "@": "@A" is no variable, "@AB" is one. The size test comes
    // first because both characters are read right after it.
    if (at + 2 >= text.size() || !isCapital(text[at + 1]) || !isNameCharacter(text[at + 2]))
        return at;
    // The first two characters are already checked, so the scan goes on at the third. For "@NAME1
    // x" with `at` 0 it stops at the blank and returns 6, one past the name.
    qsizetype end = at + 3;
    while (end < text.size() && isNameCharacter(text[end]))
        ++end;
    return end;
}

// The value of a number cell: the German notation's thousands dots go, its decimal comma becomes a
// point.
QString officeValue(const QString& text)
{
    // The dots have to go before the comma is changed, or the new decimal point would be removed
    // with them: "1.234,50" becomes "1234,50" and then "1234.50".
    QString number = text;
    number.remove(QLatin1Char('.'));
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    return number.simplified();
}

// The working folder's name depends only on the process id, so all generators of one process share
// the folder; this one mutex is what they have in common to take turns. It is recursive, so the
// thread that holds it can lock it again without blocking itself.
QRecursiveMutex& workingFolderMutex()
{
    static QRecursiveMutex mutex;
    return mutex;
}

// QDir::filePath returns an absolute name unchanged, so only relative names are looked up in the
// temporary folder.
QString fromTempFolder(const QString& name)
{
    return QDir(QDir::tempPath()).filePath(name);
}

bool copyReplacing(const QString& source, const QString& target)
{
    // Without this test a file copied onto itself would be deleted by the remove below before it
    // could be read.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return true;
    // QFile::copy does not overwrite an existing file, so the old target has to go first. The
    // result of the removal is not needed: a target that is still there makes the copy fail.
    QFile::remove(target);
    return QFile::copy(source, target);
}

} // namespace

ReportGenerator::ReportGenerator(const QString& qs_template, const QString& qs_sedFile, const QString& qs_destination)
    : m_workingFolderLock(workingFolderMutex())
    , m_workingFolder(
          QDir::tempPath() + QStringLiteral("/repgen_") + QString::number(QCoreApplication::applicationPid()))
    , m_destination(qs_destination)
{
    NWT_TRACE(qs_template + QLatin1String(", ") + qs_sedFile + QLatin1String(", ") + qs_destination);
    Logger::instance()->log(1, QStringLiteral("Working directory: %1").arg(m_workingFolder));
    QDir().mkpath(m_workingFolder);

    const QString sedName = QFileInfo(qs_sedFile).fileName();
    const QString templateName = QFileInfo(qs_template).fileName();
    // A failed copy is only logged and construction goes on; the caller learns of a failure
    // through the result of generate().
    if (!copyReplacing(fromTempFolder(qs_sedFile), m_workingFolder + QLatin1Char('/') + sedName))
        Logger::instance()->log(3, QStringLiteral("Cannot copy %1").arg(qs_sedFile));
    if (!copyReplacing(fromTempFolder(qs_template), m_workingFolder + QLatin1Char('/') + templateName))
        Logger::instance()->log(3, QStringLiteral("Cannot copy %1").arg(qs_template));

    // Both objects are given the working folder and a bare file name, so they are created after
    // the copies have been made.
    m_template = std::make_unique<TemplateDocument>(m_workingFolder, templateName);
    m_data = std::make_unique<SedParser>(m_workingFolder, sedName);
    // Decides later whether numbers set cell attributes and whether block elements that do not
    // qualify are skipped.
    m_ods = m_template->templateType() == OdfNames::spreadsheetType;
}

ReportGenerator::~ReportGenerator() = default;

QString ReportGenerator::destinationPath() const
{
    if (m_destination.contains(QLatin1Char('/')) || m_destination.contains(QLatin1Char('\\')))
        return m_destination;
    // A bare name would end up in the working folder, which is removed afterwards; the temporary
    // folder is where the server's own files lie and where it can be fetched from.
    return fromTempFolder(m_destination);
}

// True only when the content was loaded, records and content were written and the archive reached
// its destination. A failure to update the styles part does not change the result.
bool ReportGenerator::generate()
{
    NWT_TRACE(QString());
    Logger* logger = Logger::instance();
    const QString packageFolder = m_template->packageFolder();
    // Leftovers of an earlier run must not travel into this document.
    QDir(packageFolder).removeRecursively();
    if (!ZipUnzip().unzipArchiv(m_workingFolder, m_template->fileName(), packageFolder)) {
        logger->log(3, QStringLiteral("Failed to extract Template. ABORT!"));
        m_data->close();
        // The copies of the server's files do not stay behind in the temporary folder either.
        if (logger->levelSetting() <= 1)
            QDir(m_workingFolder).removeRecursively();
        return false;
    }

    bool written = false;
    if (m_template->loadContent()) {
        QDomDocument& content = m_template->content();
        // Comes before the regions are collected and copied, so that the records' copies already
        // hold picture frames in place of the barcode texts.
        replaceBarcodes(content.documentElement());
        m_template->collectRegions(content.documentElement());

        const QList<QDomElement>& records = m_template->region(1);
        QDomElement placeholder;
        if (!records.isEmpty()) {
            // The placeholder keeps the block's place in the tree, and writeContent looks for it
            // in the written text. The removed elements live on through the handles in region(1),
            // from which fillRecords still clones them. With the block gone, the header pass below
            // cannot touch the records' variables.
            placeholder = content.createElement(QStringLiteral("POSITION-1"));
            records.first().parentNode().insertBefore(placeholder, records.first());
            for (QDomElement element : records)
                element.parentNode().removeChild(element);
        }
        const QString positionFile = packageFolder + QStringLiteral("/position.xml");
        // Has to run before the content is written: colourCell adds the derived cell styles to
        // this same tree while the records are filled.
        const bool positionsWritten = fillRecords(positionFile);
        substituteDocument(content.documentElement());
        removeUnfilledPictures(content.documentElement());
        written = positionsWritten && writeContent(positionFile);
        QFile::remove(positionFile);
    }
    replaceVarsInStylesFile();
    const bool packed = written && pack();
    // The data is closed before the working folder, which holds its file, is removed.
    m_data->close();

    if (logger->levelSetting() <= 1)
        QDir(m_workingFolder).removeRecursively();
    return packed;
}

void ReportGenerator::replaceBarcodes(QDomNode node)
{
    QDomNode child = node.firstChild();
    while (!child.isNull()) {
        // Taken before the replacement, because `child` has no siblings any more once it has left
        // the tree. It also keeps the walk from entering the new frame.
        QDomNode next = child.nextSibling();
        if (child.isText() && child.nodeValue().contains(QLatin1String("BARCODE_"))) {
            QDomDocument& doc = m_template->content();
            // An ISSN text contains "BARCODE_" as well, so the outer test covers both kinds and
            // this one only picks the size: 30 by 5 mm for ISSN, 11.01 by 1.06 cm otherwise.
            const bool issn = child.nodeValue().contains(QLatin1String("BARCODE_ISSN"));
            QDomElement frame = doc.createElement(QStringLiteral("draw:frame"));
            frame.setAttribute(
                QStringLiteral("svg:height"), issn ? QStringLiteral("5.00 mm") : QStringLiteral("1.06 cm"));
            frame.setAttribute(
                QStringLiteral("svg:width"), issn ? QStringLiteral("30.00 mm") : QStringLiteral("11.01 cm"));
            frame.setAttribute(QStringLiteral("text:anchor-type"), QStringLiteral("paragraph"));
            frame.setAttribute(QStringLiteral("draw:name"), QStringLiteral("Barcode"));
            frame.setAttribute(QStringLiteral("draw:z-index"), QStringLiteral("0"));
            QDomElement image = doc.createElement(OdfNames::imageElement);
            image.setAttribute(QStringLiteral("xlink:actuate"), QStringLiteral("onLoad"));
            image.setAttribute(QStringLiteral("xlink:show"), QStringLiteral("embed"));
            image.setAttribute(QStringLiteral("xlink:type"), QStringLiteral("simple"));
            // The whole text becomes the link. insertPicture looks it up in the data for each
            // record, and if it starts with "@" and is not replaced, removeUnfilledPictures takes
            // the frame out.
            image.setAttribute(OdfNames::linkAttribute, child.nodeValue());
            frame.appendChild(image);
            node.replaceChild(frame, child);
        } else {
            replaceBarcodes(child);
        }
        child = next;
    }
}

bool ReportGenerator::fillRecords(const QString& qs_positionFile)
{
    NWT_TRACE(qs_positionFile);
    // Each filled record goes straight to the position file, so a long report never holds more
    // than one record block in memory. A record is written out of a text that keeps its room from
    // one record to the next: a stream on the file would convert its buffer into a new block of
    // some 48 KB at every flush, and those blocks, between the record's small lasting allocations,
    // left the heap in pieces that grew with the report (290 MB for 100,000 records).
    QFile file(qs_positionFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        Logger::instance()->log(3, QStringLiteral("Cannot open file positions.xml"));
        return false;
    }
    QString record;
    bool written = true;

    // The records are copies of the block's elements as the document holds them after barcodes
    // were replaced; sub-blocks repeat the template's own elements.
    QDomDocument& content = m_template->content();
    // This element is never put into the document; it only makes the clones siblings, so that they
    // can be walked in order below.
    QDomElement blockElements = content.createElement(QStringLiteral("root"));
    for (const QDomElement& element : m_template->region(1))
        blockElements.appendChild(element.cloneNode(true));
    RecordBlock block;
    QList<int> recordTemplates;
    for (QDomElement element = blockElements.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement())
        recordTemplates << addBlockTemplate(block, element);
    for (int level = 2; level <= 4; ++level) {
        // Level n is kept at index n - 1, so the "[P2[" block is at index 1; fillBlock uses the
        // same offset.
        for (const QDomElement& element : m_template->region(level))
            m_regionTemplates[level - 1] << addBlockTemplate(block, element);
    }

    const QString type = m_template->templateType();
    m_data->readHeader(type);
    const bool haveBlock = !recordTemplates.isEmpty();
    while (m_data->nextRecord(type)) {
        // Without a record block the data is still read to its end, but nothing is written and the
        // position file stays empty.
        if (!haveBlock)
            continue;
        block.clear();
        // -1 puts the first copy at the front and each further one goes after the copy before it,
        // which keeps the template's order.
        int last = -1;
        for (int handle : std::as_const(recordTemplates))
            last = block.appendCopy(handle, last);
        m_data->forgetOtherRecordsAttributes();
        fillBlock(block, m_data->currentRecord());
        // Only after filling: until then every picture that is to come from the data still carries
        // its variable.
        removeUnfilledPictures(block);
        block.write(record);
        // After a failed write no further record is written, though the loop still runs through
        // the data.
        written = written && file.write(record.toUtf8()) >= 0;
        // write() appends, so the text must be emptied here; resize(0) does that and keeps the
        // allocated room.
        record.resize(0);
    }
    // generate() fills the rest of the document and the styles with header values next, so the
    // parser is put back to the header after the last record.
    m_data->readHeader(type);
    return written && file.error() == QFileDevice::NoError;
}

// Registers a template element and notes what fillBlock needs to know about it, so that the texts
// are searched for markers once per template and not once per record. The handle is the index into
// m_blockElements, and a copy's templateHandle leads back to it.
int ReportGenerator::addBlockTemplate(RecordBlock& block, const QDomElement& element)
{
    const int handle = block.addTemplate(element);
    BlockElement info;
    info.qualifies = m_template->qualifies(element);
    const QString& text = block.templateText(handle);
    for (int level = 2; level <= 4; ++level) {
        // Levels 2 to 4 are stored at 0 to 2. The text searched is that of the element with all
        // its descendants, so a marker in a nested paragraph is found too.
        info.opens[level - 2] = text.contains(QStringLiteral("[P%1[").arg(level));
        info.closes[level - 2] = text.contains(QStringLiteral("]P%1]").arg(level));
    }
    if (m_blockElements.size() <= size_t(handle))
        m_blockElements.resize(size_t(handle) + 1);
    m_blockElements[size_t(handle)] = info;
    return handle;
}

// Walks the top-level elements of one record, keeps the position in the nested sub-blocks and
// fills each element with the key of that position. Suppose record 7 has three level 2 entries:
// the first pass uses "7_1", its closing marker inserts two more copies behind it, and the same
// loop reaches those and fills them with "7_2" and "7_3".
void ReportGenerator::fillBlock(RecordBlock& block, int i_record)
{
    Position pos;
    pos.record = i_record;
    int level = 1;
    int markers = 0;
    // Starts at 1 because the sub-block just walked is the first entry already; a count of 0 or 1
    // adds nothing. `anchor` moves along, so the copies stand behind one another in order.
    // Appending may move the nodes in memory, so nodes are held by index here and not by
    // reference.
    auto insertCopies = [&](int after, int level, int count) {
        int anchor = after;
        for (int i = 1; i < count; ++i) {
            for (int handle : std::as_const(m_regionTemplates[level - 1]))
                anchor = block.appendCopy(handle, anchor);
        }
    };

    for (int element = block.firstTopLevel(); element >= 0; element = block.node(element).next) {
        const BlockElement info = m_blockElements[size_t(block.node(element).templateHandle)];
        // A skipped element neither moves the position nor changes the marker depth; its markers
        // are still removed by the last loop.
        if (m_ods && !info.qualifies)
            continue;
        // The outer level is tested first, so an element that opens several levels ends at the
        // innermost. Each opening sets the counters of the levels below it back to 0, so they
        // count afresh within the new entry.
        if (info.opens[0]) {
            ++pos.a;
            pos.b = pos.c = 0;
            level = 2;
        }
        if (info.opens[1]) {
            ++pos.b;
            pos.c = 0;
            level = 3;
        }
        if (info.opens[2]) {
            ++pos.c;
            level = 4;
        }

        // The key says which entry the values come from: record 7, second entry, third below it
        // gives "7_2_3". Level 4 ends in an extra underscore, as in "7_2_3_1_". substitute() puts
        // "@" before the key and the variable's name directly after it.
        QString key;
        if (level == 4 && pos.c > 0)
            key = QStringLiteral("%1_%2_%3_%4_").arg(pos.record).arg(pos.a).arg(pos.b).arg(pos.c);
        else if (level == 3 && pos.b > 0)
            key = QStringLiteral("%1_%2_%3").arg(pos.record).arg(pos.a).arg(pos.b);
        else if (level == 2 && pos.a > 0)
            key = QStringLiteral("%1_%2").arg(pos.record).arg(pos.a);
        else if (level == 1 && pos.record > 0)
            key = QString::number(pos.record);

        // The marker depth is carried from one element to the next, because a block may open in
        // one element and close in a later one.
        markers = fillElement(block, element, key, level, markers);

        // Closing markers are looked at after filling, since the element that holds one still
        // belongs to the sub-block.
        if (info.closes[0]) {
            // Only the first entry inserts copies. The copies hold the closing marker too, and
            // without this test each of them would add the whole set again.
            if (pos.a == 1)
                insertCopies(element, 2, m_data->subRecordCount(pos.record, 0, 0, 0));
            pos.b = pos.c = 0;
            level = 1;
        }
        if (info.closes[1]) {
            // The count is asked for the current level 2 entry. Since pos.b starts at 0 in every
            // such entry, each one gets its own number of level 3 copies.
            if (pos.b == 1)
                insertCopies(element, 3, m_data->subRecordCount(pos.record, pos.a, 0, 0));
            pos.c = 0;
            level = 2;
        }
        if (info.closes[2]) {
            if (pos.c == 1)
                insertCopies(element, 4, m_data->subRecordCount(pos.record, pos.a, pos.b, 0));
            level = 3;
        }
    }

    // A second walk, because fillElement still needs the markers to follow the depth. It reaches
    // the inserted copies as well.
    for (int element = block.firstTopLevel(); element >= 0; element = block.node(element).next)
        removeMarkers(block, element);
}

void ReportGenerator::removeMarkers(RecordBlock& block, int node) const
{
    // The markers go from the texts of paragraphs and spans, wherever they are in the block.
    const bool holder
        = block.isElement(node, OdfNames::paragraphElement) || block.isElement(node, OdfNames::spanElement);
    for (int child = block.node(node).firstChild; child >= 0; child = block.node(child).next) {
        if (block.isText(child)) {
            if (!holder)
                continue;
            removeMarkersFrom(block.node(child).value);
        } else if (block.node(child).firstChild >= 0) {
            removeMarkers(block, child);
        }
    }
}

// Fills the texts below an element and returns the marker depth after it, which the caller hands
// to the next element. Depth runs in document order, through nested elements too.
int ReportGenerator::fillElement(RecordBlock& block, int element, const QString& qs_key, int i_level, int i_markers)
{
    // Line breaks add siblings while we walk; they hold values already filled and must not be
    // visited again.
    QVarLengthArray<int, 32> children;
    for (int child = block.node(element).firstChild; child >= 0; child = block.node(child).next)
        children.append(child);

    for (int child : children) {
        if (block.node(child).firstChild >= 0)
            i_markers = fillElement(block, child, qs_key, i_level, i_markers);
        if (block.isElement(child, QLatin1String("draw:frame"))) {
            insertPicture(block, child, qs_key);
        } else if (block.isText(child)) {
            // A copy, not a reference: the node's value is replaced below and compared with this
            // one.
            const QString value = block.node(child).value;
            if (isMarker(value, u'[')) {
                ++i_markers;
            } else if (isMarker(value, u']')) {
                --i_markers;
            } else if (i_markers == i_level) {
                QString attribute;
                const QString filled = substitute(value, qs_key, &attribute);
                if (filled != value)
                    block.node(child).value = filled;
                if (!attribute.isEmpty())
                    colourCell(block, child, attribute);
                // Reads the node's value anew, so it works on the filled text.
                lineBreaksAndNumbers(block, child);
            }
        }
    }
    return i_markers;
}

// Replaces the variables of a text. `attribute` also picks the source: with a pointer the names
// are looked up in the record under qs_key, with null in the header and without a key. Key "7_2"
// and the text "No. @ITEM" ask for "@7_2ITEM".
QString ReportGenerator::substitute(const QString& qs_value, const QString& qs_key, QString* attribute) const
{
    // One pass over the text as written: a value that itself contains "@NAME" stays as it is
    // instead of being looked up again (which could loop for ever).
    if (!qs_value.contains(QLatin1Char('@')))
        return qs_value;
    QString result;
    qsizetype last = 0;
    for (qsizetype at = qs_value.indexOf(u'@'); at >= 0; at = qs_value.indexOf(u'@', at + 1)) {
        const qsizetype end = variableEnd(qs_value, at);
        // An "@" without a name is ordinary text: `last` does not move, so it is copied with the
        // next piece.
        if (end == at)
            continue;
        result += QStringView(qs_value).mid(last, at - last);
        const QStringView name = QStringView(qs_value).mid(at + 1, end - at - 1);
        QString key(QLatin1Char('@'));
        if (attribute) {
            key += qs_key;
            key += name;
            result += m_data->recordValue(key);
            // When several variables of one text have an attribute, the last one found counts.
            const QString found = m_data->attribute(key);
            if (!found.isEmpty())
                *attribute = found;
        } else {
            key += name;
            result += m_data->headerValue(key);
        }
        last = end;
        // The search goes on at at + 1, which is exactly the end of the name just replaced.
        at = end - 1;
    }
    result += QStringView(qs_value).mid(last);
    return result;
}

void ReportGenerator::substituteDocument(QDomNode node)
{
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (child.isText()) {
            const QString value = child.nodeValue();
            const QString filled = substitute(value, QString(), nullptr);
            if (filled != value)
                child.setNodeValue(filled);
            // Skip the nodes that line breaks add: they hold header values already filled.
            QDomNode next = child.nextSibling();
            lineBreaksAndNumbers(child);
            // Steps to the last node that now stands in place of the text: the last one added, or
            // the text itself when there was no line break. The loop's nextSibling() then leads to
            // `next`, or ends the walk when there is none.
            child = next.isNull() ? node.lastChild() : next.previousSibling();
        } else if (child.hasChildNodes()) {
            substituteDocument(child);
        }
    }
}

void ReportGenerator::lineBreaksAndNumbers(QDomNode textNode)
{
    const QString value = textNode.nodeValue();
    if (value.contains(OdfNames::lineBreakMark)) {
        nwtDebug() << "LINEBRK";
        const QStringList parts = value.split(OdfNames::lineBreakMark);
        textNode.setNodeValue(parts.first());
        QDomNode parent = textNode.parentNode();
        // Taken from the node and not from the template, because the styles document is filled
        // through this method too and new nodes must come from the document they go into.
        QDomDocument doc = textNode.ownerDocument();
        QDomNode anchor = textNode;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            QDomNode lineBreak = parent.insertAfter(doc.createElement(QStringLiteral("text:line-break")), anchor);
            anchor = parent.insertAfter(doc.createTextNode(parts.at(i)), lineBreak);
        }
        // A text with line breaks is never treated as a number, even if one of its lines is one.
        return;
    }
    if (!m_ods || !SedParser::isNumber(value))
        return;
    QDomElement cell = cellOf(textNode);
    if (cell.isNull())
        return;
    cell.setAttribute(QStringLiteral("office:value-type"), QStringLiteral("float"));
    cell.setAttribute(QStringLiteral("calcext:value-type"), QStringLiteral("float"));
    // The cell's visible text keeps the German notation; only the attribute gets the plain form,
    // such as "1234.5" for "1.234,5".
    cell.setAttribute(QStringLiteral("office:value"), officeValue(value));
}

void ReportGenerator::lineBreaksAndNumbers(RecordBlock& block, int textNode)
{
    // As above, on a record.
    const QString value = block.node(textNode).value;
    if (value.contains(OdfNames::lineBreakMark)) {
        nwtDebug() << "LINEBRK";
        const QStringList parts = value.split(OdfNames::lineBreakMark);
        block.node(textNode).value = parts.first();
        int anchor = textNode;
        for (qsizetype i = 1; i < parts.size(); ++i) {
            // The anchor moves to each new node, so "a", "b", "c" become text, break, text, break,
            // text in that order.
            anchor = block.insertElementAfter(anchor, QStringLiteral("text:line-break"));
            anchor = block.insertTextAfter(anchor, parts.at(i));
        }
        return;
    }
    if (!m_ods || !SedParser::isNumber(value))
        return;
    const int cell = cellOf(block, textNode);
    if (cell < 0)
        return;
    block.setAttribute(cell, QStringLiteral("office:value-type"), QStringLiteral("float"));
    block.setAttribute(cell, QStringLiteral("calcext:value-type"), QStringLiteral("float"));
    block.setAttribute(cell, QStringLiteral("office:value"), officeValue(value));
}

QDomElement ReportGenerator::cellOf(QDomNode node) const
{
    // Normally the text's grandparent (text, paragraph, cell); a span in between moves it up.
    for (QDomNode parent = node.parentNode(); !parent.isNull(); parent = parent.parentNode()) {
        const QDomElement element = parent.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("table:table-cell"))
            return element;
    }
    return QDomElement();
}

int ReportGenerator::cellOf(const RecordBlock& block, int node) const
{
    for (int parent = block.node(node).parent; parent >= 0; parent = block.node(parent).parent) {
        if (block.isElement(parent, QLatin1String("table:table-cell")))
            return parent;
    }
    return -1;
}

// Looks a style up by name and returns a null element when there is none. The index is built on
// first use and not again, so derivedStyle has to enter each style it adds.
QDomElement ReportGenerator::styleNamed(const QString& name)
{
    if (!m_stylesIndexed) {
        const QDomNodeList styles = m_template->content().elementsByTagName(QStringLiteral("style:style"));
        for (int i = 0; i < styles.count(); ++i) {
            const QDomElement style = styles.at(i).toElement();
            m_styles.insert(style.attribute(QStringLiteral("style:name")), style);
        }
        m_stylesIndexed = true;
    }
    return m_styles.value(name);
}

void ReportGenerator::colourCell(RecordBlock& block, int textNode, const QString& qs_attribute)
{
    const int cell = cellOf(block, textNode);
    if (cell < 0)
        return;
    // The name is read from the cell as it stands now, so a second coloured text in the same cell
    // derives from the first result: "ce1" becomes "ce1-R" and then "ce1-R-G".
    const QString derivedName = derivedStyle(block.attribute(cell, QStringLiteral("table:style-name")), qs_attribute);
    block.setAttribute(cell, QStringLiteral("table:style-name"), derivedName);
}

QString ReportGenerator::derivedStyle(const QString& baseName, const QString& qs_attribute)
{
    const QString derivedName
        = (baseName.isEmpty() ? QStringLiteral("Default") : baseName) + QLatin1Char('-') + qs_attribute;
    // Each pair of base style and attribute is created once; later cells and records only get the
    // name back.
    if (styleNamed(derivedName).isNull()) {
        QString colour;
        if (qs_attribute == QLatin1String("R"))
            colour = QStringLiteral("#ff8080");
        else if (qs_attribute == QLatin1String("G"))
            colour = QStringLiteral("#94bd5e");
        else if (qs_attribute == QLatin1String("O"))
            colour = QStringLiteral("#ffcc99");

        QDomDocument& doc = m_template->content();
        const QDomElement base = styleNamed(baseName);
        QDomElement derived;
        if (!base.isNull()) {
            nwtDebug().noquote() << "No element found using " + base.tagName();
            // The clone keeps the base style's other settings, so the cell differs from its
            // neighbours in name and background only. An attribute other than R, G and O leaves
            // the colour empty, and the clone then differs in name alone.
            derived = base.cloneNode(true).toElement();
        } else {
            // A cell without a style of its own: derive from the default cell style.
            derived = doc.createElement(QStringLiteral("style:style"));
            derived.setAttribute(QStringLiteral("style:family"), QStringLiteral("table-cell"));
            derived.setAttribute(QStringLiteral("style:parent-style-name"), QStringLiteral("Default"));
        }
        derived.setAttribute(QStringLiteral("style:name"), derivedName);
        nwtDebug().noquote() << "parentStyleElement.attribute: " + derivedName;
        QDomElement properties = derived.firstChildElement(QStringLiteral("style:table-cell-properties"));
        if (properties.isNull() && !colour.isEmpty())
            properties = derived
                             .insertBefore(
                                 doc.createElement(QStringLiteral("style:table-cell-properties")), derived.firstChild())
                             .toElement();
        if (!colour.isEmpty())
            properties.setAttribute(QStringLiteral("fo:background-color"), colour);
        if (!base.isNull()) {
            // Next to its base the new style is sure to stand in a section that holds cell styles.
            base.parentNode().insertBefore(derived, base);
        } else {
            QDomElement root = doc.documentElement();
            QDomElement automatic = root.firstChildElement(QStringLiteral("office:automatic-styles"));
            if (automatic.isNull())
                automatic = root.insertBefore(doc.createElement(QStringLiteral("office:automatic-styles")),
                                    root.firstChildElement(QStringLiteral("office:body")))
                                .toElement();
            automatic.appendChild(derived);
        }
        m_styles.insert(derivedName, derived);
    }
    return derivedName;
}

void ReportGenerator::insertPicture(RecordBlock& block, int frame, const QString& qs_key)
{
    // As SedParser::pictureEntry does for a frame of the document model.
    QStringList entry { OdfNames::pngMediaType };
    for (int child = block.node(frame).firstChild; child >= 0; child = block.node(child).next) {
        if (!block.isElement(child, OdfNames::imageElement))
            continue;
        // Three outcomes: no value means that this image is passed over, an empty one leaves the
        // link as it is, and a name replaces the link and is copied into the package.
        const std::optional<QString> source
            = m_data->pictureSource(block.attribute(child, OdfNames::linkAttribute), qs_key);
        if (!source)
            continue;
        entry << *source;
        // A frame the data does not name (the template's own picture) keeps its reference.
        if (!source->isEmpty())
            block.setAttribute(child, OdfNames::linkAttribute, SedParser::pictureReference(*source));
    }
    copyPicture(entry);
}

void ReportGenerator::copyPicture(const QStringList& entry)
{
    // An entry with the media type alone, or with an empty source, has no file to copy.
    if (entry.size() < 2 || entry.at(1).isEmpty())
        return;
    const QString source = fromTempFolder(entry.at(1));
    // Without a slash lastIndexOf gives -1 and the whole name is taken; "img/logo.png" becomes
    // "logo.png".
    const QString fileName = entry.at(1).mid(entry.at(1).lastIndexOf(QLatin1Char('/')) + 1);
    // A picture that every record shows is copied and listed once.
    if (m_copiedPictures.value(fileName) == source)
        return;
    const QString pictures = m_template->packageFolder() + QStringLiteral("/Pictures");
    QDir().mkpath(pictures);
    if (!copyReplacing(source, pictures + QLatin1Char('/') + fileName)) {
        // Listing a file the package lacks would make office suites call the document broken.
        Logger::instance()->log(3, QStringLiteral("Cannot copy picture %1").arg(source));
        return;
    }
    // Entered only after a successful copy, so a picture that failed is tried again when the next
    // record names it.
    m_copiedPictures.insert(fileName, source);
    addManifestEntry(entry.at(0), OdfNames::picturesFolder + fileName);
}

void ReportGenerator::addManifestEntry(const QString& qs_mediaType, const QString& qs_fullPath)
{
    QFile file(m_template->packageFolder() + QStringLiteral("/META-INF/manifest.xml"));
    if (!file.open(QIODevice::ReadWrite)) {
        nwtDebug() << "cannot open manifest file.";
        return;
    }
    QDomDocument manifest;
    // A manifest that cannot be parsed, or has another root element, is left as it is on disk.
    if (!manifest.setContent(&file))
        return;
    QDomElement root = manifest.documentElement();
    if (root.tagName() != QLatin1String("manifest:manifest"))
        return;
    // A picture used by several records is listed once; office suites reject a package whose
    // manifest names a file twice.
    for (QDomElement entry = root.firstChildElement(QStringLiteral("manifest:file-entry")); !entry.isNull();
         entry = entry.nextSiblingElement(QStringLiteral("manifest:file-entry"))) {
        if (entry.attribute(QStringLiteral("manifest:full-path")) == qs_fullPath)
            return;
    }
    QDomElement entry = manifest.createElement(QStringLiteral("manifest:file-entry"));
    entry.setAttribute(QStringLiteral("manifest:media-type"), qs_mediaType);
    entry.setAttribute(QStringLiteral("manifest:full-path"), qs_fullPath);
    root.appendChild(entry);
    // Parsing has moved the read position to the end of the file. Emptying the file and going back
    // to 0 lets the new text start at the beginning, with no remains of the old one behind it.
    file.resize(0);
    file.seek(0);
    file.write(manifest.toByteArray(-1));
}

void ReportGenerator::removeUnfilledPictures(const QDomElement& root)
{
    // A picture the data did not name still points at its variable; office suites refuse to open
    // a document with such a reference, so the empty frame goes.
    const QDomNodeList frames = root.elementsByTagName(QStringLiteral("draw:frame"));
    // The frames are collected first and removed afterwards, because removing them while the node
    // list is being read could shift its entries.
    QList<QDomElement> unfilled;
    for (int i = 0; i < frames.count(); ++i) {
        const QDomElement frame = frames.at(i).toElement();
        const QDomElement image = frame.firstChildElement(OdfNames::imageElement);
        if (!image.isNull() && image.attribute(OdfNames::linkAttribute).startsWith(QLatin1Char('@')))
            unfilled << frame;
    }
    for (QDomElement frame : unfilled)
        frame.parentNode().removeChild(frame);
}

void ReportGenerator::removeUnfilledPictures(RecordBlock& block) const
{
    // As above, on a record: every node of the block is below its root.
    for (int frame = 0; frame < block.size(); ++frame) {
        if (!block.isElement(frame, QLatin1String("draw:frame")))
            continue;
        for (int child = block.node(frame).firstChild; child >= 0; child = block.node(child).next) {
            if (block.isElement(child, OdfNames::imageElement)) {
                if (block.attribute(child, OdfNames::linkAttribute).startsWith(QLatin1Char('@')))
                    block.node(frame).removed = true;
                // The first image child decides, as firstChildElement does in the document's
                // version.
                break;
            }
        }
    }
}

bool ReportGenerator::writeContent(const QString& qs_positionFile)
{
    Logger* logger = Logger::instance();
    logger->log(1, QStringLiteral("Merge Files"));
    QFile file(m_template->packageFolder() + OdfNames::contentPart);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        logger->log(3, QStringLiteral("Cannot open template file for write."));
        return false;
    }
    // Written without indentation, so that no white space is added between the elements, where it
    // could show up as text.
    const QString document = m_template->content().toString(-1);
    static const QLatin1String placeholder("<POSITION-1/>");
    const qsizetype at = document.indexOf(placeholder);
    // generate() sets no placeholder when the template has no record block; the document is then
    // written in one piece.
    if (at < 0)
        return file.write(document.toUtf8()) >= 0;

    QFile positions(qs_positionFile);
    if (!positions.open(QIODevice::ReadOnly)) {
        logger->log(3, QStringLiteral("Cannot open position.xml for read"));
        return false;
    }
    bool ok = file.write(QStringView(document).left(at).toUtf8()) >= 0;
    // The records are already UTF-8 and are passed on in pieces of 1 MiB, so even a long report is
    // not read into memory as a whole.
    while (ok && !positions.atEnd())
        ok = file.write(positions.read(1 << 20)) >= 0;
    ok = ok && file.write(QStringView(document).mid(at + placeholder.size()).toUtf8()) >= 0;
    return ok;
}

void ReportGenerator::replaceVarsInStylesFile()
{
    NWT_TRACE(QString());
    QFile file(m_template->packageFolder() + OdfNames::stylesPart);
    if (!file.open(QIODevice::ReadWrite)) {
        nwtDebug() << "replaceVarsInStylesFile: failed to open";
        return;
    }
    QDomDocument styles;
    if (!styles.setContent(TemplateDocument::keepInlineBlanks(file.readAll())))
        return;
    // Uses the header values that the last readHeader() provided, as the content's own pass does.
    substituteDocument(styles.documentElement());
    file.resize(0);
    file.seek(0);
    file.write(styles.toByteArray(-1));
}

bool ReportGenerator::pack()
{
    Logger* logger = Logger::instance();
    const QString destination = destinationPath();
    logger->log(1, QStringLiteral("Packing document."));
    logger->log(1, QStringLiteral("Destination file %1").arg(destination));
    const QFileInfo archive(destination);
    // The archive is made in the working folder under the destination's file name and copied from
    // there, so a failed packing leaves an earlier document at the destination untouched.
    if (!ZipUnzip().zipArchiv(m_workingFolder, QFileInfo(m_template->packageFolder()).fileName(), archive)) {
        logger->log(3, QStringLiteral("Failed to pack document. ABORT!"));
        return false;
    }
    // An earlier document of the same name is replaced, not silently kept.
    if (!copyReplacing(m_workingFolder + QLatin1Char('/') + archive.fileName(), destination)) {
        logger->log(3, QStringLiteral("Cannot copy document to %1").arg(destination));
        return false;
    }
    return true;
}
