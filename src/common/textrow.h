#pragma once
// One row of texts held in a single block: the cells as UTF-8, one after the other, and where
// each of them ends. A screen array of a million rows holds ten million cells; as a QStringList of
// QStrings a short cell costs about 70 bytes, here it costs its bytes and two more (four in a row
// longer than 64 KB). Reading a cell makes a QString of it, which suits what shows a cell now and
// then (a view paints the few rows it shows) and not a loop over every cell of many rows.
//
// A value, implicitly shared like Qt's own: copies are cheap, changing a cell makes a new block.
//
//   Nwt::TextRow row(QStringList { "1", "Müller", "" });
//   row.size() == 3; row.at(1) == "Müller"; row.isEmptyAt(2)
//   row = row.withCell(2, "Köln");
//
//   Nwt::TextRow::Builder builder;        // one builder for many rows keeps its room
//   builder.appendUtf8("a"); builder.append(u"b");
//   Nwt::TextRow next = builder.take();   // the builder is empty again
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace Nwt {

class TextRow {
public:
    TextRow() = default;
    explicit TextRow(const QStringList& texts);
    // count empty cells.
    static TextRow ofEmptyCells(int count);

    int size() const;
    bool isEmpty() const { return size() == 0; }
    // Cell i; empty beyond the cells.
    QString at(int i) const;
    // The bytes of cell i (UTF-8); empty beyond the cells.
    QByteArrayView utf8At(int i) const;
    bool isEmptyAt(int i) const { return utf8At(i).isEmpty(); }
    QStringList toStringList() const;
    // The same row with cell i replaced by text, and empty cells added so that it has at least
    // i + 1 and at least minimumSize cells.
    TextRow withCell(int i, QStringView text, int minimumSize = 0) const;
    // Whether both hold the same block (one is a copy of the other).
    bool sharesDataWith(const TextRow& other) const { return m_data.constData() == other.m_data.constData(); }

    bool operator==(const TextRow& other) const;
    bool operator!=(const TextRow& other) const { return !(*this == other); }

    class Builder {
    public:
        void appendUtf8(QByteArrayView utf8);
        void append(QStringView text);
        // Cell i of row as it is.
        void appendCellOf(const TextRow& row, int i) { appendUtf8(row.utf8At(i)); }
        int size() const { return int(m_ends.size()); }
        // The row of the cells appended; the builder starts again, keeping its room.
        TextRow take();

    private:
        QByteArray m_text;
        QList<quint32> m_ends;
    };

private:
    friend class Builder;
    int width() const { return m_data.isEmpty() ? 0 : int(quint8(m_data.at(0))); }
    quint32 number(qsizetype at) const;

    // [width of the numbers: 2 or 4][number of cells][end of each cell in the text][text]
    QByteArray m_data;
};

} // namespace Nwt
