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

// Row r (from 1): its number, seven texts, an amount and a date. Worked out in 64 bits: the
// products leave the range of int from 20,000 rows on.
inline void appendRow(QByteArray& out, qint64 r)
{
    out += "<ROW SUBSCRIPT=\"" + QByteArray::number(r) + "\"><VS><V>" + QByteArray::number(r) + "</V>";
    for (int c = 1; c < 8; ++c)
        out += "<V>text " + QByteArray::number((r * 7919 + c) % 100000) + "</V>";
    out += "<V>" + QByteArray::number((r * 104729) % 1000000) + "." + QByteArray::number(r % 90 + 10) + "</V>";
    const int day = 1 + (r * 31) % 28, month = 1 + (r * 7) % 12, year = 1990 + (r * 13) % 35;
    out += "<V>" + QByteArray::number(day).rightJustified(2, '0') + "."
        + QByteArray::number(month).rightJustified(2, '0') + "." + QByteArray::number(year) + "</V>";
    out += "</VS></ROW>";
}

// A DISPLAY ARRAY of `rows` rows, handed out in pieces of about `pieceBytes`: the statement, its
// rows, then what follows them (`after`: the wait, or a front call and the wait).
class Writer {
public:
    Writer(int rows, bool beforeRow, QByteArray after)
        : m_rows(rows)
        , m_beforeRow(beforeRow)
        , m_after(std::move(after))
    {
    }

    bool atEnd() const { return m_done; }

    QByteArray next(qsizetype pieceBytes = 1 << 20)
    {
        QByteArray out;
        out.reserve(pieceBytes + 512);
        if (m_next == 0) {
            out += "<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS>";
            if (m_beforeRow)
                out += "<FREE TYPE=\"DISPLAY\" CONTEXT=\"1\"/>";
            out += "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"" + QByteArray::number(m_rows) + "\" MAXARRSIZE=\""
                + QByteArray::number(m_rows) + "\">";
            if (m_beforeRow)
                out += "<EVENTS><BEFORE_ROW_EVENT ID=\"21\"/></EVENTS>";
            out += "<FIELDLIST><FIELD NAME=\"sa.*\"/></FIELDLIST><ROWS>";
            m_next = 1;
        }
        while (m_next <= m_rows && out.size() < pieceBytes)
            appendRow(out, m_next++);
        if (m_next > m_rows && !m_done) {
            out += "</ROWS></DISPLAYARRAY>" + m_after + "</COMMANDS></ENVELOPE>\n";
            m_done = true;
        }
        return out;
    }

    // The whole envelope at once, for a sender that holds it anyway.
    QByteArray all()
    {
        QByteArray out;
        while (!atEnd())
            out += next();
        return out;
    }

private:
    int m_rows;
    bool m_beforeRow;
    QByteArray m_after;
    int m_next = 0;
    bool m_done = false;
};

inline QByteArray waitForEvent()
{
    return "<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>";
}

} // namespace ArrayEnvelope
