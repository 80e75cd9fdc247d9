/*
 * Decodes a whole file, cuts it into lines and sorts these into a header and entries. parseLines()
 * discards the previous result first, so one object can be reused.
 */
#include "windows/chartdata.h"

#include "common/trace.h"
#include "windows/latin9.h"

#include <QDebug>
#include <QFile>
#include <QStringDecoder>
#include <cmath>

bool ChartData::readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        nwtDebug().noquote() << "Failed to read file: " + path;
        // Clears the data of an earlier file, so hasLines() is false after a failed read.
        parseLines({});
        return false;
    }
    // Programs write the file in their connection's encoding: UTF-8, or ISO-8859-15 where the
    // bytes are not valid UTF-8 (a label "M\xfcller").
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid byte switches the whole text to the other encoding; the two are not mixed.
    if (utf8.hasError())
        text = Nwt::fromLatin9(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    parseLines(lines);
    return true;
}

void ChartData::parseLines(const QStringList& lines)
{
    m_title.clear();
    m_axisTitle.clear();
    m_entries.clear();
    m_badLines.clear();
    m_hasLines = false;
    bool header = true;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i);
        // Blank lines still advance i, so badLines() matches the numbering of the file. The header
        // is the first line that is not blank.
        if (line.trimmed().isEmpty())
            continue;
        m_hasLines = true;
        const QStringList parts = line.split(QLatin1Char('|'));
        if (header) {
            m_title = parts.value(0);
            m_axisTitle = parts.value(1);
            header = false;
            continue;
        }
        ChartEntry entry;
        entry.label = parts.value(0);
        bool ok = false;
        // "12,5" becomes "12.5" and reads as 12.5, but "1.234,5" becomes "1.234.5", which is no
        // number and lands in m_badLines.
        const double value = parts.value(1).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        // Infinite or NaN values would break the axes' ranges.
        if (ok && std::isfinite(value)) {
            entry.value = value;
        } else {
            entry.hasNumber = false;
            m_badLines << i + 1;
            nwtWarning().noquote() << QStringLiteral("chart data line %1 has no number: %2").arg(i + 1).arg(line);
        }
        m_entries << entry;
    }
}
