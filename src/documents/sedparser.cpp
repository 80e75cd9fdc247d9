#include "sedparser.h"

#include "common/trace.h"
#include "documents/odfnames.h"
#include "logger.h"

namespace {

// parseEntry counts this mark as a literal 2 when it cuts out the value, so a mark of another
// length needs changes there too.
const QLatin1String kEntryEnd("@#");

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isKeyCharacter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || isDigit(c) || c == u'_';
}

} // namespace

SedParser::SedParser(const QString& qs_folder, const QString& qs_filename, QObject* parent)
    : QObject(parent)
    , m_file(qs_folder + QLatin1Char('/') + qs_filename)
    , m_filename(qs_filename)
    , m_folder(qs_folder)
{
    NWT_TRACE(qs_folder + QLatin1String(", ") + qs_filename);
    // A failed open is only logged; the isOpen checks in hasMore and readEntry then make the file
    // look empty, and readHeader returns false.
    if (!m_file.open(QIODevice::ReadOnly))
        Logger::instance()->log(3, QStringLiteral("Failed to open SED File."));
}

SedParser::Entry SedParser::parseEntry(const QString& text)
{
    // Scanned by hand: every entry of a long report passes here.
    Entry entry;
    const qsizetype percent = text.indexOf(u'%');
    if (!text.startsWith(u'@') || percent < 2 || !text.endsWith(kEntryEnd))
        return entry;
    const QStringView body = QStringView(text).mid(1, percent - 1);
    for (QChar c : body) {
        if (!isKeyCharacter(c))
            return entry;
    }
    qsizetype slash = percent + 1;
    while (slash < text.size() && text[slash] != u'/' && text[slash] != u'%')
        ++slash;
    if (slash >= text.size() || text[slash] != u'/' || text.size() - 2 < slash + 1)
        return entry;
    entry.valid = true;
    entry.key = text.left(percent);
    entry.record = recordOf(entry.key);
    entry.attribute = text.mid(percent + 1, slash - percent - 1);
    entry.value = text.mid(slash + 1, text.size() - 2 - slash - 1);
    return entry;
}

int SedParser::recordOf(QStringView key)
{
    const QStringView body = key.mid(1);
    qsizetype digits = 0;
    while (digits < body.size() && isDigit(body[digits]))
        ++digits;
    // A key of digits only needs its last one as the name.
    if (digits == body.size())
        --digits;
    return digits > 0 ? body.left(digits).toInt() : 0;
}

bool SedParser::nextLine(QByteArrayView& line)
{
    // The file is read in large pieces and cut into lines here: a read per line of a long report
    // cost more than the line's use.
    constexpr qsizetype kPiece = 64 * 1024;
    qsizetype from = m_lineStart;
    for (;;) {
        const qsizetype end = m_lines.indexOf('\n', from);
        if (end >= 0) {
            line = QByteArrayView(m_lines).sliced(m_lineStart, end + 1 - m_lineStart);
            m_lineStart = end + 1;
            return true;
        }
        m_lines.remove(0, m_lineStart);
        m_lineStart = 0;
        const qsizetype kept = m_lines.size();
        from = kept; // a long line is not searched again from its start
        qint64 read = 0;
        if (m_file.isOpen() && !m_file.atEnd()) {
            m_lines.resize(kept + kPiece);
            read = m_file.read(m_lines.data() + kept, kPiece);
            m_lines.resize(kept + qMax<qint64>(read, 0));
        }
        if (read > 0)
            continue;
        // The last line of a file without a line feed at its end.
        if (m_lines.isEmpty())
            return false;
        line = QByteArrayView(m_lines);
        m_lineStart = m_lines.size();
        return true;
    }
}

bool SedParser::hasMore() const
{
    return !m_pendingEntry.isEmpty() || m_lineStart < m_lines.size() || (m_file.isOpen() && !m_file.atEnd());
}

QString SedParser::readEntry(Reading reading, const QString& qs_templateType)
{
    if (!m_pendingEntry.isEmpty()) {
        QString entry = m_pendingEntry;
        m_pendingEntry.clear();
        return entry;
    }
    const bool ods = qs_templateType == OdfNames::spreadsheetType;
    QString entry;
    QByteArrayView bytes;
    while (nextLine(bytes)) {
        QString line = QString::fromUtf8(bytes);
        if (line.endsWith(QLatin1Char('\n'))) {
            line.chop(1);
            if (!line.endsWith(kEntryEnd))
                line += ods ? QStringLiteral(" ") : OdfNames::lineBreakMark;
        }
        // The end of an entry is decided before "<bla>" turns into a literal "@#", so a value that
        // carries one on an earlier line is not cut there.
        const bool complete = line.contains(kEntryEnd);
        line.replace(QLatin1String("<bla>"), kEntryEnd);
        entry += line;
        if (complete)
            break;
        if (reading == Reading::Header && ods)
            entry += QLatin1Char('\n');
    }
    return entry;
}

bool SedParser::readHeader(const QString& qs_templateType)
{
    NWT_TRACE(qs_templateType);
    while (hasMore()) {
        const QString entry = readEntry(Reading::Header, qs_templateType);
        const Entry parsed = parseEntry(entry);
        if (!parsed.valid)
            continue;
        if (parsed.record > 0) {
            m_pendingEntry = entry;
            break;
        }
        m_headerValues.insert(parsed.key, parsed.value);
    }
    return !m_headerValues.isEmpty();
}

bool SedParser::nextRecord(const QString& qs_templateType)
{
    NWT_TRACE(qs_templateType);
    m_recordValues.clear();
    bool hasEntries = false;
    while (hasMore()) {
        const QString entry = readEntry(Reading::Record, qs_templateType);
        const Entry parsed = parseEntry(entry);
        if (!parsed.valid)
            continue;
        const int record = parsed.record;
        // The entry stays pending, so a further call stops at it again and returns false.
        if (record == 0 && m_currentRecord > 0) {
            m_pendingEntry = entry;
            break;
        }
        const QString& key = parsed.key;
        if (!parsed.attribute.isEmpty())
            m_attributes.insert(key, parsed.attribute);
        // With entries of records 1, 1, 3 the first call collects both of record 1 and holds back
        // the 3, which opens the next call. Gaps are fine, but numbers have to rise: a lower one
        // is dropped.
        if (record > m_currentRecord) {
            if (hasEntries) {
                m_pendingEntry = entry;
                break;
            }
            m_currentRecord = record;
        } else if (!hasEntries) {
            // An entry of a record that an earlier call already returned.
            continue;
        }
        if (record == m_currentRecord) {
            m_recordValues.insert(key, parsed.value);
            hasEntries = true;
        }
    }
    return !m_recordValues.isEmpty();
}

// The deepest level above 0 picks the prefix: record 2 with level 2 = 3 looks for "@2_3_".
int SedParser::subRecordCount(int i_record, int i_level2, int i_level3, int i_level4) const
{
    NWT_TRACE(QStringLiteral("%1, %2, %3, %4").arg(i_record).arg(i_level2).arg(i_level3).arg(i_level4));
    QString path;
    if (i_level4 > 0)
        path = QStringLiteral("%1_%2_%3_%4_").arg(i_record).arg(i_level2).arg(i_level3).arg(i_level4);
    else if (i_level3 > 0)
        path = QStringLiteral("%1_%2_%3").arg(i_record).arg(i_level2).arg(i_level3);
    else if (i_level2 > 0)
        path = QStringLiteral("%1_%2").arg(i_record).arg(i_level2);
    else if (i_record > 0)
        path = QString::number(i_record);
    else
        return 0;
    // Keys of the fourth level carry an underscore before the name ("@1_2_3_4_NAME"); without
    // allowing it here level-4 blocks would never repeat.
    const QString prefix = QLatin1Char('@') + path + QLatin1Char('_');
    // The result is the highest number found, not a tally: sub-records 1 and 4 give 4.
    int count = 0;
    for (auto it = m_recordValues.cbegin(); it != m_recordValues.cend(); ++it)
        count = qMax(count, subRecordNumber(it.key(), prefix));
    return count;
}

// For "@2_3_1_NAME" the prefix "@2_" gives 3 and "@2_3_" gives 1; "@2_NAME" gives 0 because no
// digit follows the prefix.
int SedParser::subRecordNumber(QStringView key, QStringView prefix)
{
    // The key reads PREFIX, digits (the number), any "_digits", an optional "_", then a capital
    // letter and the rest of the name. Scanned by hand: this runs for every key of every record.
    const auto isDigit = [&key](qsizetype i) { return i < key.size() && key[i] >= u'0' && key[i] <= u'9'; };
    if (!key.startsWith(prefix))
        return 0;
    qsizetype i = prefix.size();
    const qsizetype start = i;
    while (isDigit(i))
        ++i;
    if (i == start)
        return 0;
    const int number = key.mid(start, i - start).toInt();
    while (i < key.size() && key[i] == u'_' && isDigit(i + 1)) {
        i += 2;
        while (isDigit(i))
            ++i;
    }
    if (i < key.size() && key[i] == u'_')
        ++i;
    return i < key.size() && key[i] >= u'A' && key[i] <= u'Z' ? number : 0;
}

QStringList SedParser::pictureEntry(QDomElement frame, const QString& qs_key) const
{
    NWT_TRACE(qs_key);
    QStringList result { OdfNames::pngMediaType };
    for (QDomNode node = frame.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement image = node.toElement();
        if (image.isNull() || image.tagName() != OdfNames::imageElement)
            continue;
        const std::optional<QString> found = pictureSource(image.attribute(OdfNames::linkAttribute), qs_key);
        if (!found)
            continue;
        const QString& source = *found;
        result << source;
        // A frame the data does not name (the template's own picture) keeps its reference.
        if (!source.isEmpty())
            image.setAttribute(OdfNames::linkAttribute, pictureReference(source));
    }
    return result;
}

std::optional<QString> SedParser::pictureSource(const QString& reference, const QString& key) const
{
    if (m_recordValues.isEmpty())
        return std::nullopt;
    QString name = reference;
    name.replace(QLatin1Char('@'), QLatin1Char('@') + key);
    return m_recordValues.value(name);
}

QString SedParser::pictureReference(const QString& source)
{
    return OdfNames::picturesFolder + source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
}

bool SedParser::isNumber(const QString& qs_text)
{
    // German notation: "1.234,5", "-12", "0,25". A run of digits without separators counts too;
    // the empty text does not. That is " *[ -]*[0-9]{1,3}(\.[0-9]{3})*(,[0-9]+)? *" or
    // " *[ -]*[0-9]+(,[0-9]+)? *", scanned by hand: the generator asks about every text it fills.
    const QChar* at = qs_text.constData();
    const QChar* const end = at + qs_text.size();
    const auto digit = [&end](const QChar* p) { return p < end && isDigit(*p); };
    while (at < end && (*at == u' ' || *at == u'-'))
        ++at;
    const QChar* const first = at;
    while (digit(at))
        ++at;
    if (at == first)
        return false;
    if (at < end && *at == u'.') {
        if (at - first > 3)
            return false;
        while (at < end && *at == u'.') {
            if (end - at < 4 || !isDigit(at[1]) || !isDigit(at[2]) || !isDigit(at[3]))
                return false;
            at += 4;
        }
        if (digit(at))
            return false;
    }
    if (at < end && *at == u',') {
        const QChar* const decimals = ++at;
        while (digit(at))
            ++at;
        if (at == decimals)
            return false;
    }
    while (at < end && *at == u' ')
        ++at;
    return at == end;
}

void SedParser::forgetOtherRecordsAttributes()
{
    for (auto it = m_attributes.begin(); it != m_attributes.end();) {
        if (recordOf(it.key()) == m_currentRecord)
            ++it;
        else
            it = m_attributes.erase(it);
    }
}

void SedParser::close()
{
    NWT_TRACE(QString());
    m_file.close();
    m_lines.clear();
    m_lineStart = 0;
}
