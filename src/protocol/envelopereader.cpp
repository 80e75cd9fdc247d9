#include "envelopereader.h"

#include "common/trace.h"
#include "protocol/protocolnames.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <cstring>
#include <optional>

namespace {

// Marks what the read-ahead took out of an envelope: a ROWS element whose rows it read
// (<ROWS nwt-preread="n"></ROWS>), a long text (<?nwt-preread n?>) and a long attribute value
// ("nwt-preread:n").
constexpr const char* kPrereadMarker = "nwt-preread";
constexpr QLatin1StringView kValueMarker("nwt-preread:");

// Values from this length on are taken out of the envelope by the read-ahead. The XML reader
// spends some ten times as long on each of their characters as a plain copy (it appends them one
// by one); a short value is not worth the exchange.
constexpr qsizetype kLongValue = 1024;

// Bytes beyond ASCII that the XML reader takes as they are: UTF-8, and none of the two characters
// below U+10000 that XML does not allow (U+FFFE, U+FFFF; the surrogates are no UTF-8).
bool isXmlUtf8(QByteArrayView bytes)
{
    return bytes.isValidUtf8() && !bytes.contains("\xef\xbf\xbe") && !bytes.contains("\xef\xbf\xbf");
}

// Text with the five predefined entities replaced by their characters; false for any other entity.
bool decodeEntities(QByteArrayView raw, QByteArray& decoded)
{
    decoded.resize(0);
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '&') {
            decoded.append(raw[i]);
            continue;
        }
        const QByteArrayView rest = raw.sliced(i);
        static const struct {
            const char* name;
            qsizetype length;
            char replacement;
        } known[] = { { "&amp;", 5, '&' }, { "&lt;", 4, '<' }, { "&gt;", 4, '>' }, { "&quot;", 6, '"' },
            { "&apos;", 6, '\'' } };
        bool matched = false;
        for (const auto& entity : known) {
            if (rest.startsWith(QByteArrayView(entity.name, entity.length))) {
                decoded.append(entity.replacement);
                i += entity.length - 1;
                matched = true;
                break;
            }
        }
        if (!matched)
            return false;
    }
    return true;
}

// What the plain reading passes over unlooked at, a block at a time.
constexpr int kBlock = 32;

// Whether a block holds a byte the plain reading must look at: a control character (in character
// data other than a tab or a line feed), '&', '<', '>' or a byte of a character beyond ASCII.
// Written without an early end, so that the compiler checks the block's bytes all at once.
template <bool Attribute> bool blockNeedsALook(const char* block)
{
    unsigned char found = 0;
    for (int k = 0; k < kBlock; ++k) {
        const unsigned char c = static_cast<unsigned char>(block[k]);
        const unsigned char control = Attribute ? (c < 0x20) : ((c < 0x20) & (c != '\t') & (c != '\n'));
        found |= control | (c == '&') | (c == '<') | (c == '>') | (c >= 0x80);
    }
    return found != 0;
}

// Character data or an attribute value as the general path reads it, straight from the bytes, when
// they are plain: valid UTF-8, nothing the XML reader refuses or changes (a carriage return, another
// control character, "]]>" in character data; a tab, a line feed or '<' in an attribute value), and
// no entity but the five predefined ones. The text's bytes are raw itself, or decoded when there
// were entities; nothing when the general path must read them.
template <bool Attribute> std::optional<QByteArrayView> plainTextOf(QByteArrayView raw, QByteArray& decoded)
{
    const char* data = raw.data();
    const qsizetype size = raw.size();
    bool wide = false;
    bool entities = false;
    for (qsizetype i = 0; i < size;) {
        if (size - i >= kBlock && !blockNeedsALook<Attribute>(data + i)) {
            i += kBlock;
            continue;
        }
        for (const qsizetype stop = qMin(size, i + kBlock); i < stop; ++i) {
            const unsigned char c = static_cast<unsigned char>(data[i]);
            if (c >= 0x80)
                wide = true;
            else if (c == '&')
                entities = true;
            else if (c < 0x20 && (Attribute || (c != '\t' && c != '\n')))
                return std::nullopt;
            else if (c == '<')
                return std::nullopt;
            else if (c == '>' && !Attribute && i >= 2 && data[i - 1] == ']' && data[i - 2] == ']')
                return std::nullopt;
        }
    }
    // Bytes that are not UTF-8 are for the general path, which reads them as the replacement
    // character.
    if (wide && !isXmlUtf8(raw))
        return std::nullopt;
    if (!entities)
        return raw;
    if (!decodeEntities(raw, decoded))
        return std::nullopt;
    return QByteArrayView(decoded);
}

std::optional<QByteArrayView> plainText(QByteArrayView raw, bool attribute, QByteArray& decoded)
{
    return attribute ? plainTextOf<true>(raw, decoded) : plainTextOf<false>(raw, decoded);
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// What the envelope holds that the general path would read slowly, read ahead straight from the
// bytes: the rows of array commands, for the regular shape the runtime sends
// (<ROW SUBSCRIPT="n"><VS><V>text</V>...</VS></ROW>, white space between tags, the five predefined
// entities), and long texts and attribute values of the commands. What it takes leaves a marker in
// a copy of the envelope, which the general path then reads with the rest, now small. Comments,
// CDATA sections and processing instructions make it give up, and the envelope is read by the
// general path alone; so do rows of another shape. A value that is not plain stays where it is.
// What it accepts is well-formed and yields the same envelope as the general path.
class ReadAhead {
public:
    explicit ReadAhead(const QByteArray& bytes)
        : m_data(bytes.constData())
        , m_size(bytes.size())
    {
    }

    // The envelope with what was taken replaced by markers, the rows and the values taken; false
    // when nothing was taken or the envelope is for the general path alone.
    bool scan(QByteArray& reduced, std::vector<std::shared_ptr<ArrayRows>>& blocks, std::vector<QString>& values)
    {
        const QByteArrayView all(m_data, m_size);
        // A short envelope holds no long value; without rows there is nothing to gain.
        if (m_size < kLongValue && !all.contains("<ROWS>"))
            return false;
        m_reduced = &reduced;
        m_blocks = &blocks;
        m_values = &values;
        // An XML declaration at the very start is fine.
        while (m_pos < m_size && isSpace(m_data[m_pos]))
            ++m_pos;
        if (all.sliced(m_pos).startsWith("<?xml")) {
            const qsizetype end = all.indexOf("?>", m_pos);
            if (end < 0)
                return false;
            m_pos = end + 2;
        }
        reduced.reserve(1024);
        int depth = 0; // of the elements open
        int generalRows = 0; // depth of a ROWS element the general path reads, 0 for none
        for (;;) {
            const auto* open = static_cast<const char*>(memchr(m_data + m_pos, '<', size_t(m_size - m_pos)));
            const qsizetype tag = open ? open - m_data : m_size;
            // Text outside the commands is no command's; the root has none.
            if (depth >= 2 && generalRows == 0 && tag - m_pos >= kLongValue && !takeText(m_pos, tag))
                return false;
            if (!open)
                break;
            m_pos = tag + 1;
            if (m_pos >= m_size || m_data[m_pos] == '!' || m_data[m_pos] == '?')
                return false; // comments, CDATA, instructions: '<' may not start markup there
            if (m_data[m_pos] == '/') {
                const auto* close = static_cast<const char*>(memchr(m_data + m_pos, '>', size_t(m_size - m_pos)));
                if (!close)
                    return false;
                m_pos = close - m_data + 1;
                if (depth == generalRows)
                    generalRows = 0;
                --depth;
                continue;
            }
            if (generalRows == 0 && all.sliced(m_pos).startsWith("ROWS>")) {
                if (!takeRows(tag))
                    return false;
                continue;
            }
            if (!readStartTag(depth, generalRows))
                return false;
        }
        if (blocks.empty() && values.empty())
            return false;
        return copyUpTo(m_size);
    }

private:
    // After "<" of a start tag; leaves m_pos after its ">". Long attribute values are taken.
    bool readStartTag(int& depth, int& generalRows)
    {
        const qsizetype name = m_pos;
        while (m_pos < m_size && !isSpace(m_data[m_pos]) && m_data[m_pos] != '/' && m_data[m_pos] != '>')
            ++m_pos;
        // the general path reads a ROWS element's content and attributes itself
        const QByteArrayView tagName(m_data + name, m_pos - name);
        const bool rows = tagName == "ROWS" || tagName.endsWith(":ROWS");
        const bool takeValues = depth + 1 >= 2 && generalRows == 0 && !rows;
        while (m_pos < m_size) {
            const char c = m_data[m_pos];
            if (c == '>') {
                if (m_data[m_pos - 1] != '/') {
                    ++depth;
                    if (rows && generalRows == 0)
                        generalRows = depth;
                }
                ++m_pos;
                return true;
            }
            if (c != '"' && c != '\'') {
                ++m_pos;
                continue;
            }
            const qsizetype value = m_pos + 1;
            const auto* quote = static_cast<const char*>(memchr(m_data + value, c, size_t(m_size - value)));
            if (!quote)
                return false;
            m_pos = quote - m_data;
            if (takeValues && m_pos - value >= kLongValue && !takeAttribute(value, m_pos))
                return false;
            ++m_pos;
        }
        return false;
    }

    // The bytes up to end that were not taken go into the reduced envelope as they are; false when
    // they hold a marker of the read-ahead.
    bool copyUpTo(qsizetype end)
    {
        const QByteArrayView piece(m_data + m_copied, end - m_copied);
        if (piece.contains(kPrereadMarker))
            return false;
        m_reduced->append(piece);
        m_copied = end;
        return true;
    }

    // A long text between tags from begin to end; true also when it stays.
    bool takeText(qsizetype begin, qsizetype end)
    {
        const QByteArrayView raw(m_data + begin, end - begin);
        // white space alone is no text, as in the DOM
        if (std::all_of(raw.begin(), raw.end(), isSpace))
            return true;
        const std::optional<QByteArrayView> text = plainText(raw, false, m_decoded);
        if (!text)
            return true;
        if (!copyUpTo(begin))
            return false;
        m_reduced->append("<?nwt-preread " + QByteArray::number(qulonglong(m_values->size())) + "?>");
        m_values->push_back(QString::fromUtf8(*text));
        m_copied = end;
        return true;
    }

    // A long attribute value between its quotes; true also when it stays.
    bool takeAttribute(qsizetype begin, qsizetype end)
    {
        const std::optional<QByteArrayView> text
            = plainText(QByteArrayView(m_data + begin, end - begin), true, m_decoded);
        if (!text)
            return true;
        if (!copyUpTo(begin))
            return false;
        m_reduced->append(kPrereadMarker);
        m_reduced->append(':');
        m_reduced->append(QByteArray::number(qulonglong(m_values->size())));
        m_values->push_back(QString::fromUtf8(*text));
        m_copied = end;
        return true;
    }

    // "<ROWS>" at tag; leaves m_pos after "</ROWS>".
    bool takeRows(qsizetype tag)
    {
        m_pos = tag + 6;
        auto rows = std::make_shared<ArrayRows>();
        if (!readRows(*rows) || !copyUpTo(tag))
            return false;
        m_reduced->append("<ROWS ");
        m_reduced->append(kPrereadMarker);
        m_reduced->append("=\"" + QByteArray::number(qulonglong(m_blocks->size())) + "\"></ROWS>");
        m_copied = m_pos;
        m_blocks->push_back(std::move(rows));
        return true;
    }

    void skipSpace()
    {
        while (m_pos < m_size && isSpace(m_data[m_pos]))
            ++m_pos;
    }

    // Moves m_pos only on a full match, so callers can try one alternative after another from the
    // same place. The length test comes first and keeps memcmp inside the data.
    bool take(const char* text, qsizetype length)
    {
        if (m_size - m_pos < length || memcmp(m_data + m_pos, text, size_t(length)) != 0)
            return false;
        m_pos += length;
        return true;
    }

    // N counts the literal's terminating zero, which is not in the input, hence N - 1.
    template <qsizetype N> bool take(const char (&text)[N]) { return take(text, N - 1); }

    // After "<ROWS>"; leaves m_pos after "</ROWS>".
    bool readRows(ArrayRows& rows)
    {
        for (;;) {
            skipSpace();
            if (take("</ROWS>"))
                return true;
            if (!take("<ROW SUBSCRIPT=\""))
                return false;
            const qsizetype digits = m_pos;
            while (m_pos < m_size && m_data[m_pos] >= '0' && m_data[m_pos] <= '9')
                ++m_pos;
            if (m_pos == digits || m_pos - digits > 9)
                return false;
            ArrayRow row;
            row.subscript = QByteArrayView(m_data + digits, m_pos - digits).toInt();
            if (!take("\">"))
                return false;
            skipSpace();
            if (take("<VS/>")) {
            } else if (take("<VS>")) {
                for (;;) {
                    skipSpace();
                    if (take("</VS>"))
                        break;
                    if (take("<V/>")) {
                        m_cells.appendUtf8({});
                        continue;
                    }
                    if (!take("<V>") || !readCell() || !take("</V>"))
                        return false;
                }
            } else {
                return false;
            }
            skipSpace();
            if (!take("</ROW>"))
                return false;
            row.values = m_cells.take();
            rows.append(std::move(row));
        }
    }

    // Character data up to the next '<', as the next cell of the row being read. The rules of
    // plainText, in one pass over a cell's few bytes.
    bool readCell()
    {
        const qsizetype start = m_pos;
        bool entities = false;
        bool blank = true;
        bool wide = false;
        while (m_pos < m_size) {
            const unsigned char c = static_cast<unsigned char>(m_data[m_pos]);
            if (c == '<')
                break;
            if (c >= 0x80)
                wide = true;
            else if (c == '&')
                entities = true;
            else if (c == '\r' || (c < 0x20 && c != '\t' && c != '\n'))
                return false;
            else if (c == '>' && m_pos - start >= 2 && m_data[m_pos - 1] == ']' && m_data[m_pos - 2] == ']')
                return false;
            if (!isSpace(char(c)))
                blank = false;
            ++m_pos;
        }
        if (m_pos >= m_size)
            return false;
        const QByteArrayView raw(m_data + start, m_pos - start);
        if (wide && !isXmlUtf8(raw))
            return false;
        // White space alone is no text, as in the DOM.
        if (blank || !entities) {
            m_cells.appendUtf8(blank ? QByteArrayView() : raw);
            return true;
        }
        if (!decodeEntities(raw, m_decoded))
            return false;
        m_cells.appendUtf8(m_decoded);
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
    qsizetype m_copied = 0; // the bytes before this are in the reduced envelope or taken
    QByteArray* m_reduced = nullptr;
    std::vector<std::shared_ptr<ArrayRows>>* m_blocks = nullptr;
    std::vector<QString>* m_values = nullptr;
    Nwt::TextRow::Builder m_cells; // the cells of the row being read
    QByteArray m_decoded;
};

// Text that the DOM would keep: whitespace-only character data is dropped, as QDomDocument does.
bool keepsText(const QXmlStreamReader& reader)
{
    return reader.isCDATA() || !reader.isWhitespace();
}

class Builder {
public:
    Builder(QXmlStreamReader& reader, ParsedEnvelope& envelope, std::vector<std::shared_ptr<ArrayRows>> preread = {},
        std::vector<QString> values = {})
        : m_reader(reader)
        , m_envelope(envelope)
        , m_preread(std::move(preread))
        , m_values(std::move(values))
    {
    }

    // Reads on to the end of the document even after COMMANDS, so an error behind the commands is
    // noticed too. An error also ends the loop and stays in the reader, where read() checks it.
    void run()
    {
        int depth = 0;
        bool commandsSeen = false;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (depth == 1) {
                    const auto attributes = m_reader.attributes();
                    // A missing or non-numeric attribute gives 0.
                    m_envelope.id = attributes.value(QLatin1String("ID")).toInt();
                    m_envelope.pid = attributes.value(QLatin1String("PID")).toInt();
                } else if (depth == 2 && !commandsSeen && m_reader.name() == QLatin1String("COMMANDS")) {
                    // Later COMMANDS elements are only walked through by the depth count, and
                    // their content is ignored.
                    commandsSeen = true;
                    readCommands();
                    --depth; // readCommands consumed the end of COMMANDS
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
            }
        }
    }

private:
    // Positioned on the start of COMMANDS; returns after its end element.
    void readCommands()
    {
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                QDomElement command = readElement();
                // If the input breaks inside a command, readElement() returns what it has so far;
                // the test keeps such a fragment out of the list.
                if (!m_reader.hasError())
                    m_envelope.commands.append(command);
                break;
            }
            case QXmlStreamReader::EndElement:
                // The end tags of the commands were consumed by readElement(), so this one closes
                // COMMANDS.
                return;
            default:
                break;
            }
        }
    }

    QDomElement startElement()
    {
        QDomElement element = m_envelope.document.createElement(m_reader.qualifiedName().toString());
        const auto attributes = m_reader.attributes();
        for (const auto& attribute : attributes) {
            const QStringView value = attribute.value();
            element.setAttribute(attribute.qualifiedName().toString(),
                !m_values.empty() && value.startsWith(kValueMarker) ? takeValue(value.sliced(kValueMarker.size()))
                                                                    : value.toString());
        }
        return element;
    }

    // A value the read-ahead took, by its number.
    QString takeValue(QStringView number)
    {
        const qsizetype index = number.toLongLong();
        return index >= 0 && size_t(index) < m_values.size() ? std::move(m_values[size_t(index)]) : QString();
    }

    // Positioned on a start element; builds it with its subtree and returns after its end element.
    QDomElement readElement()
    {
        if (m_reader.name() == ProtocolNames::rowsElement)
            return readRows();
        QDomElement element = startElement();
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                element.appendChild(readElement());
                break;
            case QXmlStreamReader::EndElement:
                return element;
            case QXmlStreamReader::Characters:
                if (m_reader.isCDATA())
                    element.appendChild(m_envelope.document.createCDATASection(m_reader.text().toString()));
                else if (!m_reader.isWhitespace())
                    element.appendChild(m_envelope.document.createTextNode(m_reader.text().toString()));
                break;
            case QXmlStreamReader::Comment:
                element.appendChild(m_envelope.document.createComment(m_reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                if (m_reader.processingInstructionTarget() == QLatin1String(kPrereadMarker)) {
                    element.appendChild(
                        m_envelope.document.createTextNode(takeValue(m_reader.processingInstructionData())));
                    break;
                }
                element.appendChild(
                    m_envelope.document.createProcessingInstruction(m_reader.processingInstructionTarget().toString(),
                        m_reader.processingInstructionData().toString()));
                break;
            default:
                break;
            }
        }
        return element;
    }

    // Concatenated text of the current element and its descendants; returns after its end.
    QString readText()
    {
        // Depth starts at 1 for the element itself. Nested elements add their text in place: "a",
        // a child holding "b", then "c" gives "abc".
        QString text;
        int depth = 1;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                if (--depth == 0)
                    return text;
                break;
            case QXmlStreamReader::Characters:
                if (keepsText(m_reader)) {
                    // Text can arrive in several tokens, for example around a comment or a CDATA
                    // section, so later ones are appended.
                    if (text.isEmpty())
                        text = m_reader.text().toString();
                    else
                        text += m_reader.text();
                }
                break;
            default:
                break;
            }
        }
        return text;
    }

    // Consumes the current element with all its descendants, leaving the reader where the other
    // read methods leave it.
    void skipElement()
    {
        int depth = 1;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                break;
            case QXmlStreamReader::EndElement:
                if (--depth == 0)
                    return;
                break;
            default:
                break;
            }
        }
    }

    // ROW: SUBSCRIPT, and the V texts of its first child element.
    ArrayRow readRow()
    {
        ArrayRow row;
        row.subscript = m_reader.attributes().value(QLatin1String("SUBSCRIPT")).toInt();
        bool firstChildSeen = false;
        while (!m_reader.atEnd()) {
            switch (m_reader.readNext()) {
            case QXmlStreamReader::StartElement:
                if (firstChildSeen) {
                    skipElement();
                    break;
                }
                firstChildSeen = true;
                while (!m_reader.atEnd()) {
                    const auto token = m_reader.readNext();
                    if (token == QXmlStreamReader::StartElement) {
                        if (m_reader.name() == QLatin1String("V"))
                            m_cells.append(readText());
                        else
                            skipElement();
                    } else if (token == QXmlStreamReader::EndElement) {
                        break;
                    }
                }
                break;
            case QXmlStreamReader::EndElement:
                row.values = m_cells.take();
                return row;
            default:
                break;
            }
        }
        row.values = m_cells.take();
        return row;
    }

    QDomElement readRows()
    {
        QDomElement element = m_envelope.document.createElement(ProtocolNames::rowsElement);
        std::shared_ptr<ArrayRows> rows;
        const auto marker = m_reader.attributes().value(QLatin1String(kPrereadMarker));
        if (!marker.isNull()) {
            const qsizetype index = marker.toLongLong();
            if (index >= 0 && size_t(index) < m_preread.size())
                rows = std::move(m_preread[size_t(index)]);
        }
        if (!rows)
            rows = std::make_shared<ArrayRows>();
        while (!m_reader.atEnd()) {
            const auto token = m_reader.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (m_reader.name() == QLatin1String("ROW"))
                    rows->append(readRow());
                else
                    skipElement();
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            }
        }
        element.setAttribute(ParsedEnvelope::rowsAttribute(), QString::number(m_envelope.rowBlocks.size()));
        m_envelope.rowBlocks.push_back(std::move(rows));
        return element;
    }

    QXmlStreamReader& m_reader;
    ParsedEnvelope& m_envelope;
    std::vector<std::shared_ptr<ArrayRows>> m_preread;
    std::vector<QString> m_values; // long texts and attribute values the read-ahead took
    Nwt::TextRow::Builder m_cells; // the cells of the row being read
};

// Envelopes are always read as UTF-8, whatever an XML declaration claims; bytes that are not UTF-8
// are read as the replacement character rather than refusing the envelope.
bool declaresEncoding(const QByteArray& bytes)
{
    return QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 256)).contains("encoding");
}

} // namespace

std::shared_ptr<const ArrayRows> ParsedEnvelope::rowsOf(const QDomElement& rowsElement) const
{
    if (rowsElement.hasAttribute(rowsAttribute())) {
        bool ok = false;
        const qsizetype index = rowsElement.attribute(rowsAttribute()).toLongLong(&ok);
        if (ok && index >= 0 && index < qsizetype(rowBlocks.size()) && rowBlocks[size_t(index)])
            return rowBlocks[size_t(index)];
    }
    auto rows = std::make_shared<ArrayRows>();
    for (QDomElement row = rowsElement.firstChildElement(QStringLiteral("ROW")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("ROW"))) {
        ArrayRow entry;
        entry.subscript = row.attribute(QStringLiteral("SUBSCRIPT")).toInt();
        const QDomElement first = row.firstChildElement();
        Nwt::TextRow::Builder cells;
        for (QDomElement v = first.firstChildElement(QStringLiteral("V")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("V")))
            cells.append(v.text());
        entry.values = cells.take();
        rows->append(entry);
    }
    return rows;
}

ArrayRows ParsedEnvelope::takeRows(const QDomElement& rowsElement)
{
    if (rowsElement.hasAttribute(rowsAttribute())) {
        bool ok = false;
        const qsizetype index = rowsElement.attribute(rowsAttribute()).toLongLong(&ok);
        if (ok && index >= 0 && index < qsizetype(rowBlocks.size()) && rowBlocks[size_t(index)]) {
            ArrayRows rows = std::move(*rowBlocks[size_t(index)]);
            rowBlocks[size_t(index)].reset();
            return rows;
        }
    }
    return *rowsOf(rowsElement);
}

bool EnvelopeReader::read(
    const QByteArray& bytes, ParsedEnvelope& envelope, QString& errorText, int& errorLine, int& errorColumn)
{
    NWT_TRACE(QString::number(bytes.size()));
    if (!declaresEncoding(bytes)) {
        // Rows and long values read ahead from the bytes; the rest of the envelope, now small, is
        // read as usual. The read-ahead checks the UTF-8 of what it takes, here the rest is checked.
        QByteArray reduced;
        std::vector<std::shared_ptr<ArrayRows>> blocks;
        std::vector<QString> values;
        if (ReadAhead(bytes).scan(reduced, blocks, values) && QByteArrayView(reduced).isValidUtf8()) {
            QXmlStreamReader reader(reduced);
            reader.setNamespaceProcessing(false);
            Builder builder(reader, envelope, std::move(blocks), std::move(values));
            builder.run();
            if (!reader.hasError())
                return true;
            // The error is reported with the position in the envelope as received.
            envelope = ParsedEnvelope();
        }
    }
    const bool decode = declaresEncoding(bytes) || !QByteArrayView(bytes).isValidUtf8();
    QXmlStreamReader reader;
    if (decode)
        reader.addData(QString::fromUtf8(bytes));
    else
        reader.addData(bytes);
    reader.setNamespaceProcessing(false);
    Builder builder(reader, envelope);
    builder.run();
    if (reader.hasError()) {
        errorText = reader.errorString();
        errorLine = int(reader.lineNumber());
        errorColumn = int(reader.columnNumber());
        envelope.commands.clear();
        envelope.rowBlocks.clear();
        return false;
    }
    return true;
}
