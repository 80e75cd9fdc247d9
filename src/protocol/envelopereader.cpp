#include "envelopereader.h"

#include "common/trace.h"

#include <QXmlStreamReader>

namespace {

// Text that the DOM would keep: whitespace-only character data is dropped, as QDomDocument does.
bool keepsText(const QXmlStreamReader& reader)
{
    return reader.isCDATA() || !reader.isWhitespace();
}

class Builder {
public:
    Builder(QXmlStreamReader& reader, ParsedEnvelope& envelope)
        : m_reader(reader)
        , m_envelope(envelope)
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
        if (m_reader.name() == QLatin1String("ROWS"))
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
                            row.values.append(readText());
                        else
                            skipElement();
                    } else if (token == QXmlStreamReader::EndElement) {
                        break;
                    }
                }
                break;
            case QXmlStreamReader::EndElement:
                return row;
            default:
                break;
            }
        }
        return row;
    }

    QDomElement readRows()
    {
        QDomElement element = m_envelope.document.createElement(QStringLiteral("ROWS"));
        auto rows = std::make_shared<ArrayRows>();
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
};

// Envelopes are always read as UTF-8, whatever an XML declaration claims; bytes that are not UTF-8
// are read as the replacement character rather than refusing the envelope.
bool needsTextDecoding(const QByteArray& bytes)
{
    const QByteArrayView head = QByteArrayView(bytes).first(qMin<qsizetype>(bytes.size(), 256));
    if (head.contains("encoding"))
        return true;
    return !QByteArrayView(bytes).isValidUtf8();
}

} // namespace

std::shared_ptr<const ArrayRows> ParsedEnvelope::rowsOf(const QDomElement& rowsElement) const
{
    if (rowsElement.hasAttribute(rowsAttribute())) {
        bool ok = false;
        const qsizetype index = rowsElement.attribute(rowsAttribute()).toLongLong(&ok);
        if (ok && index >= 0 && index < qsizetype(rowBlocks.size()))
            return rowBlocks[size_t(index)];
    }
    auto rows = std::make_shared<ArrayRows>();
    for (QDomElement row = rowsElement.firstChildElement(QStringLiteral("ROW")); !row.isNull();
         row = row.nextSiblingElement(QStringLiteral("ROW"))) {
        ArrayRow entry;
        entry.subscript = row.attribute(QStringLiteral("SUBSCRIPT")).toInt();
        const QDomElement first = row.firstChildElement();
        for (QDomElement v = first.firstChildElement(QStringLiteral("V")); !v.isNull();
             v = v.nextSiblingElement(QStringLiteral("V")))
            entry.values.append(v.text());
        rows->append(entry);
    }
    return rows;
}

bool EnvelopeReader::read(
    const QByteArray& bytes, ParsedEnvelope& envelope, QString& errorText, int& errorLine, int& errorColumn)
{
    NWT_TRACE(QString::number(bytes.size()));
    QXmlStreamReader reader;
    if (needsTextDecoding(bytes))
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
