#include "envelopereader.h"

#include "common/trace.h"
#include "protocol/protocolnames.h"

#include <QXmlStreamReader>
#include <cstring>

namespace {

// Marks a ROWS element whose rows were read ahead by RowsScanner.
constexpr const char* kPrereadMarker = "nwt-preread";

// Reads the rows of array commands straight from the bytes, for the regular shape the runtime
// sends: <ROW SUBSCRIPT="n"><VS><V>text</V>...</VS></ROW>, white space between tags, the five
// predefined entities. Anything else (comments, character references, other attributes or
// children, line ends inside values) makes it give up, and the envelope is read by the general
// path alone. What it accepts is well-formed and yields the same rows as the general path.
class RowsScanner {
public:
    explicit RowsScanner(const QByteArray& bytes)
        : m_data(bytes.constData())
        , m_size(bytes.size())
    {
    }

    // The envelope with the content of every <ROWS> element taken out, and those rows; false when
    // the fast path does not apply.
    bool scan(QByteArray& reduced, std::vector<std::shared_ptr<ArrayRows>>& blocks)
    {
        const QByteArrayView all(m_data, m_size);
        // '<' only starts markup outside comments, CDATA and processing instructions; without those
        // every "<ROWS>" in the bytes is a start tag. An XML declaration at the very start is fine.
        // Inside the rows the scan takes nothing but its own tags; the rest is looked at piece by
        // piece as it is copied (a look over all the bytes would take as long as the scan).
        qsizetype body = 0;
        while (body < m_size && isSpace(m_data[body]))
            ++body;
        if (all.sliced(body).startsWith("<?xml")) {
            const qsizetype end = all.indexOf("?>", body);
            if (end < 0)
                return false;
            body = end + 2;
        }
        const auto plain = [](QByteArrayView piece) {
            return !piece.contains("<!") && !piece.contains("<?") && !piece.contains(kPrereadMarker);
        };
        qsizetype at = all.indexOf("<ROWS>", body);
        if (at < 0)
            return false;
        qsizetype copied = 0;
        reduced.reserve(1024);
        while (at >= 0) {
            const qsizetype from = blocks.empty() ? body : copied;
            if (!plain(all.sliced(from, at - from)))
                return false;
            m_pos = at + 6;
            auto rows = std::make_shared<ArrayRows>();
            if (!readRows(*rows))
                return false;
            reduced.append(m_data + copied, at - copied);
            reduced.append("<ROWS ");
            reduced.append(kPrereadMarker);
            reduced.append("=\"" + QByteArray::number(qulonglong(blocks.size())) + "\"></ROWS>");
            copied = m_pos;
            blocks.push_back(std::move(rows));
            at = all.indexOf("<ROWS>", m_pos);
        }
        if (!plain(all.sliced(copied)))
            return false;
        reduced.append(m_data + copied, m_size - copied);
        return true;
    }

private:
    static bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void skipSpace()
    {
        while (m_pos < m_size && isSpace(m_data[m_pos]))
            ++m_pos;
    }

    bool take(const char* text, qsizetype length)
    {
        if (m_size - m_pos < length || memcmp(m_data + m_pos, text, size_t(length)) != 0)
            return false;
        m_pos += length;
        return true;
    }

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
                    if (!take("<V>") || !readText() || !take("</V>"))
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

    // Character data up to the next '<', as the next cell of the row being read.
    bool readText()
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
                return false; // line-end normalisation and invalid characters: the general path
            else if (c == '>' && m_pos - start >= 2 && m_data[m_pos - 1] == ']' && m_data[m_pos - 2] == ']')
                return false;
            if (!isSpace(char(c)))
                blank = false;
            ++m_pos;
        }
        if (m_pos >= m_size)
            return false;
        const QByteArrayView raw(m_data + start, m_pos - start);
        // Bytes that are not UTF-8 are for the general path, which reads them as the replacement
        // character; valid ones are the cell's as they are.
        if (wide && !raw.isValidUtf8())
            return false;
        // White space alone is no text, as in the DOM.
        if (blank || !entities) {
            m_cells.appendUtf8(blank ? QByteArrayView() : raw);
            return true;
        }
        m_decoded.resize(0);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != '&') {
                m_decoded.append(raw[i]);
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
                    m_decoded.append(entity.replacement);
                    i += entity.length - 1;
                    matched = true;
                    break;
                }
            }
            if (!matched)
                return false;
        }
        m_cells.appendUtf8(m_decoded);
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_pos = 0;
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
    Builder(QXmlStreamReader& reader, ParsedEnvelope& envelope, std::vector<std::shared_ptr<ArrayRows>> preread = {})
        : m_reader(reader)
        , m_envelope(envelope)
        , m_preread(std::move(preread))
    {
    }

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
                    m_envelope.id = attributes.value(QLatin1String("ID")).toInt();
                    m_envelope.pid = attributes.value(QLatin1String("PID")).toInt();
                } else if (depth == 2 && !commandsSeen && m_reader.name() == QLatin1String("COMMANDS")) {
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
                if (!m_reader.hasError())
                    m_envelope.commands.append(command);
                break;
            }
            case QXmlStreamReader::EndElement:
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
        for (const auto& attribute : attributes)
            element.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        return element;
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
        // Rows read ahead from the bytes; the rest of the envelope, now small, is read as usual.
        // The read-ahead checks the UTF-8 of the values it takes, here the rest is checked.
        QByteArray reduced;
        std::vector<std::shared_ptr<ArrayRows>> blocks;
        if (RowsScanner(bytes).scan(reduced, blocks) && QByteArrayView(reduced).isValidUtf8()) {
            QXmlStreamReader reader(reduced);
            reader.setNamespaceProcessing(false);
            Builder builder(reader, envelope, std::move(blocks));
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
