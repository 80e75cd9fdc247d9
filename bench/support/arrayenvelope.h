#pragma once
// The program of the DISPLAY ARRAY benchmarks: a form with one screen array of ten columns
// (INTEGER, seven CHAR(20), DECIMAL(12,2), DATE) and the envelopes a runtime sends for it, each on
// one line as the demo runtime writes them. The rows of a big envelope are made piece by piece
// while the socket takes them, so the sender never holds the whole envelope: the memory measured
// is the client's alone.
#include <QByteArray>

namespace ArrayEnvelope {

constexpr int kColumns = 10;

inline QByteArray form()
{
    QByteArray columns;
    for (int c = 0; c < kColumns; ++c) {
        const char* type = c == 0 ? "INTEGER" : c == 8 ? "DECIMAL(12,2)" : c == 9 ? "DATE" : "CHAR(20)";
        columns += "<TableColumn text=\"C" + QByteArray::number(c) + "\" name=\"sa.c" + QByteArray::number(c)
            + "\" colName=\"c" + QByteArray::number(c) + "\" sqlTabName=\"t\" sqlType=\"" + type + "\" fieldId=\""
            + QByteArray::number(c) + "\"><Edit width=\"10\"/></TableColumn>";
    }
    return "<Form name=\"bench\"><Grid><Table tabName=\"sa\" pageSize=\"20\">" + columns + "</Table></Grid></Form>";
}

// The program's start and its window with the form.
inline QByteArray startEnvelope()
{
    return "<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS><PROGRAMSTARTUP PROGRAMNAME=\"bench\" ID=\"5\">"
           "<ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/></PROGRAMSTARTUP>"
           "<OPENWINDOWWITHFORM WINDOW=\"w_bench\" ID=\"5\" X=\"1\" Y=\"1\" SOURCE=\"bench\" STYLE=\"\"><XMLFORM>"
        + form().toBase64() + "</XMLFORM></OPENWINDOWWITHFORM></COMMANDS></ENVELOPE>\n";
}

// Row r (from 1): its number, seven texts, an amount and a date; a `variant` other than 0 gives
// other values under the same subscripts. Worked out in 64 bits: the products leave the range of
// int from 20,000 rows on.
inline void appendRow(QByteArray& out, qint64 r, qint64 variant = 0)
{
    const qint64 v = r + variant;
    out += "<ROW SUBSCRIPT=\"" + QByteArray::number(r) + "\"><VS><V>" + QByteArray::number(v) + "</V>";
    for (int c = 1; c < 8; ++c)
        out += "<V>text " + QByteArray::number((v * 7919 + c) % 100000) + "</V>";
    out += "<V>" + QByteArray::number((v * 104729) % 1000000) + "." + QByteArray::number(v % 90 + 10) + "</V>";
    const int day = 1 + (v * 31) % 28, month = 1 + (v * 7) % 12, year = 1990 + (v * 13) % 35;
    out += "<V>" + QByteArray::number(day).rightJustified(2, '0') + "."
        + QByteArray::number(month).rightJustified(2, '0') + "." + QByteArray::number(year) + "</V>";
    out += "</VS></ROW>";
}

// A DISPLAY ARRAY of `rows` rows, handed out in pieces of about `pieceBytes`: the commands before
// the statement (`before`), the statement with its events and rows, then what follows it
// (`after`: the wait, or a front call and the wait).
class Writer {
public:
    Writer(int rows, QByteArray after, QByteArray before = {}, QByteArray events = {}, qint64 variant = 0)
        : m_rows(rows)
        , m_after(std::move(after))
        , m_before(std::move(before))
        , m_events(std::move(events))
        , m_variant(variant)
    {
    }

    bool atEnd() const { return m_done; }

    QByteArray next(qsizetype pieceBytes = 1 << 20)
    {
        QByteArray out;
        out.reserve(pieceBytes + 512);
        if (m_next == 0) {
            out += "<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS>" + m_before;
            out += "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"" + QByteArray::number(m_rows) + "\" MAXARRSIZE=\""
                + QByteArray::number(m_rows) + "\">";
            if (!m_events.isEmpty())
                out += "<EVENTS>" + m_events + "</EVENTS>";
            out += "<FIELDLIST><FIELD NAME=\"sa.*\"/></FIELDLIST><ROWS>";
            m_next = 1;
        }
        while (m_next <= m_rows && out.size() < pieceBytes)
            appendRow(out, m_next++, m_variant);
        if (m_next > m_rows && !m_done) {
            out += "</ROWS></DISPLAYARRAY>" + m_after + "</COMMANDS></ENVELOPE>\n";
            m_done = true;
        }
        return out;
    }

private:
    int m_rows;
    QByteArray m_after;
    QByteArray m_before;
    QByteArray m_events;
    qint64 m_variant;
    int m_next = 0;
    bool m_done = false;
};

inline QByteArray waitForEvent()
{
    return "<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>";
}

// The end of the DISPLAY ARRAY before, when the program shows another.
inline QByteArray freeDisplay()
{
    return "<FREE TYPE=\"DISPLAY\" CONTEXT=\"1\"/>";
}

} // namespace ArrayEnvelope
