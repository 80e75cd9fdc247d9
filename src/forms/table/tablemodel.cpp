/*
 * Keeps the rows of a table as ready display texts and serves them to the views. Program values
 * enter through setRowValues, are formatted by shownRow and stored by setRowTexts, whereas setData
 * stores a single edited cell unformatted. Replaced rows are gathered into one range that
 * announceChangedRows reports, either queued or when called directly. The column descriptions
 * steer formatting and alignment, so they should be set before the values arrive.
 */
#include "forms/table/tablemodel.h"

#include "common/trace.h"

#include <QMimeData>
#include <QPixmap>

TableModel::TableModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Negative counts are taken as zero. The column count is set before the rows are inserted, because
// insertRows makes each empty row that many cells wide.
TableModel::TableModel(int i_rows, int i_columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_columns(qMax(0, i_columns))
{
    m_columnInfo.resize(m_columns);
    insertRows(0, qMax(0, i_rows));
}

int TableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QString TableModel::text(int i_row, int i_column) const
{
    return rowTexts(i_row).at(i_column);
}

// Out of range, the reference is to a static empty row, so it stays valid. A reference to a real
// row must not be kept across a change of the rows.
const Nwt::TextRow& TableModel::rowTexts(int i_row) const
{
    static const Nwt::TextRow none;
    return i_row < 0 || i_row >= m_rows.size() ? none : m_rows.at(i_row);
}

QVariant TableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text(index.row(), index.column());
    case Qt::DecorationRole: {
        const QString cell = text(index.row(), index.column());
        // A cell whose text contains one of these endings, in lower case, also gets a picture:
        // "ok.png" is loaded from "pics:ok.png", where "pics:" is a Qt search path prefix. The
        // text itself is still returned for the display role.
        if (cell.contains(QLatin1String(".png")) || cell.contains(QLatin1String(".jpg"))
            || cell.contains(QLatin1String(".jpeg")) || cell.contains(QLatin1String(".gif")))
            return QPixmap(QStringLiteral("pics:") + cell);
        return QVariant();
    }
    case Qt::TextAlignmentRole: {
        const TableColumn& info = column(index.column());
        if (!info.lineEdit)
            return QVariant();
        return QVariant::fromValue(
            Qt::Alignment((info.rightAligned() ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter));
    }
    default:
        return QVariant();
    }
}

// Stores the trimmed text as given, without applying the column's picture, and tells the views at
// once rather than through the gathered range.
bool TableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns)
        return false;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return false;
    Nwt::TextRow& row = m_rows[index.row()];
    row = row.withCell(index.column(), value.toString().trimmed(), m_columns);
    Q_EMIT dataChanged(index, index, { Qt::DisplayRole, Qt::EditRole });
    return true;
}

namespace {
// Whether a cell may begin or end with white space, from its UTF-8 bytes: ASCII white space, or a
// character beyond ASCII (among them the no-break and other spaces).
bool mayHaveSpaceAtEdge(QByteArrayView utf8)
{
    const auto spaceOrWide = [](char c) {
        // Where char is signed, bytes from 0x80 up are negative, and the last comparison would
        // fail without the cast.
        const auto u = static_cast<unsigned char>(c);
        return u == ' ' || (u >= '\t' && u <= '\r') || u >= 0x80;
    };
    return spaceOrWide(utf8.front()) || spaceOrWide(utf8.back());
}

bool hasSpaceAtEdge(const QString& text)
{
    return !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
}
} // namespace

// Turns program values into shown texts and copies as little as possible: as long as no cell
// differs, the builder is not touched and the given row is returned.
Nwt::TextRow TableModel::shownRow(Nwt::TextRow values, const Nwt::ValueFormat& format)
{
    const int count = values.size();
    bool changing = false;
    for (int c = 0; c < count; ++c) {
        const QByteArrayView raw = values.utf8At(c);
        QString shown;
        bool same = true;
        // An empty value stays empty and is never formatted, whatever the column's picture.
        if (!raw.isEmpty()) {
            const TableColumn& info = column(c);
            if (!info.lineEdit
                || (info.notation.isNone() && Nwt::ValueFormat::showsValuesAsSent(info.picture, info.sqlTypeCode))) {
                if (mayHaveSpaceAtEdge(raw)) {
                    const QString value = QString::fromUtf8(raw);
                    shown = value.trimmed();
                    // Trimming only removes characters, so equal lengths mean equal texts.
                    same = shown.size() == value.size();
                }
            } else {
                const QString value = QString::fromUtf8(raw);
                // The picture is chosen for each value, since a column with a notation derives it
                // from the value.
                shown = format.displayFormat(info.displayPicture(value), value, info.sqlTypeCode);
                if (hasSpaceAtEdge(shown))
                    shown = shown.trimmed();
                same = shown == value;
            }
        }
        if (!same && !changing) {
            // From the first changed cell on the row is made anew.
            changing = true;
            // The cells before the first difference were skipped so far and are added now. With
            // "Ann", " 5 ", "x" in plain columns, cell 0 passes, cell 1 becomes "5" and starts the
            // new row with "Ann" copied first, and cell 2 is copied after it.
            for (int k = 0; k < c; ++k)
                m_builder.appendCellOf(values, k);
        }
        if (changing) {
            if (same)
                m_builder.appendCellOf(values, c);
            else
                m_builder.append(shown);
        }
    }
    return changing ? m_builder.take() : values;
}

void TableModel::setRowValues(int i_row, Nwt::TextRow values, const Nwt::ValueFormat& format)
{
    if (i_row >= 0)
        setRowTexts(i_row, shownRow(std::move(values), format));
}

void TableModel::setRowTexts(int i_row, Nwt::TextRow texts)
{
    if (i_row < 0)
        return;
    // The gap is filled with empty rows: writing row 5 into a model of 3 rows inserts rows 3, 4
    // and 5 and then replaces the last.
    if (i_row >= m_rows.size())
        insertRows(int(m_rows.size()), i_row + 1 - int(m_rows.size()));
    m_rows[i_row] = std::move(texts);
    // Only the first replaced row queues an announcement; later ones widen the range. Rows 4, 9
    // and 2 end in one dataChanged for 2 to 9, which also covers rows in between that did not
    // change.
    if (m_changedFirst < 0) {
        m_changedFirst = m_changedLast = i_row;
        QMetaObject::invokeMethod(this, &TableModel::announceChangedRows, Qt::QueuedConnection);
    } else {
        m_changedFirst = qMin(m_changedFirst, i_row);
        m_changedLast = qMax(m_changedLast, i_row);
    }
}

// May be called directly while a queued call is still pending; that call then finds -1 and
// returns, or reports what was replaced since.
void TableModel::announceChangedRows()
{
    if (m_changedFirst < 0)
        return;
    // Rows may have been removed since the range was noted, so both ends are held to the last
    // existing row.
    const int first = qMin(m_changedFirst, int(m_rows.size()) - 1);
    const int last = qMin(m_changedLast, int(m_rows.size()) - 1);
    // Cleared before the signal, so a slot that replaces rows in answer to it starts a new range
    // and queues its own announcement.
    m_changedFirst = m_changedLast = -1;
    if (first < 0 || last < first || m_columns == 0)
        return;
    Q_EMIT dataChanged(index(first, 0), index(last, m_columns - 1), { Qt::DisplayRole, Qt::EditRole });
}

// Rows are numbered from 0 in the vertical header. A column without header text gives an invalid
// QVariant.
QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section;
    if (section < 0 || section >= m_columnInfo.size() || m_columnInfo.at(section).header.isEmpty())
        return QVariant();
    return m_columnInfo.at(section).header;
}

// Every valid cell is reported as editable; neither the column nor isInput() is consulted here.
Qt::ItemFlags TableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled;
}

bool TableModel::insertRows(int position, int rows, const QModelIndex& parent)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(position).arg(rows));
    m_rowCount += rows;
    if (m_rowCount < 0)
        return false;
    if (rows <= 0)
        return true;
    // A position beyond the end appends: position 10 in a model of 3 rows inserts at 3. The bound
    // must be applied before beginInsertRows, which has to name the rows really inserted.
    position = qBound(0, position, int(m_rows.size()));
    beginInsertRows(parent, position, position + rows - 1);
    // Every new row shares one row of empty texts until a value is written into it.
    m_rows.insert(position, rows, Nwt::TextRow::ofEmptyCells(m_columns));
    endInsertRows();
    return true;
}

// The range is cut to the existing rows: with 5 rows, removing 4 from position 3 removes rows 3
// and 4. A false result does not mean nothing happened: with 2 rows, removing 5 from position 0
// removes both, sets the counter to 0 and returns false.
bool TableModel::removeRows(int position, int rows, const QModelIndex& parent)
{
    NWT_TRACE(QStringLiteral("%1, %2").arg(position).arg(rows));
    m_rowCount -= rows;
    const int first = qMax(0, position);
    const int last = qMin(position + rows, int(m_rows.size())) - 1;
    if (last >= first) {
        beginRemoveRows(parent, first, last);
        m_rows.remove(first, last - first + 1);
        endRemoveRows();
    }
    if (m_rowCount < 0) {
        // More rows were asked away than there were; the counter must not stay below the rows.
        m_rowCount = int(m_rows.size());
        return false;
    }
    return true;
}

// A drag carries one cell's text, even with several cells selected: the current cell if set,
// otherwise the first index, otherwise an empty text. The caller owns the returned object.
QMimeData* TableModel::mimeData(const QModelIndexList& indexes) const
{
    auto* mime = new QMimeData;
    const QModelIndex current
        = m_currentCell.isValid() ? QModelIndex(m_currentCell) : (indexes.isEmpty() ? QModelIndex() : indexes.first());
    mime->setText(data(current, Qt::DisplayRole).toString().trimmed());
    return mime;
}

QStringList TableModel::mimeTypes() const
{
    return { QStringLiteral("text/plain") };
}

// Callers need no range check: beyond the list they get a static default description, under which
// values are only trimmed and no alignment is given.
const TableColumn& TableModel::column(int i_column) const
{
    static const TableColumn none;
    return i_column >= 0 && i_column < m_columnInfo.size() ? m_columnInfo.at(i_column) : none;
}

// The list of descriptions grows as needed, but columnCount() does not follow it. Only the header
// is announced; rows already stored keep the texts they were formatted to.
void TableModel::setColumn(int i_column, const TableColumn& column)
{
    if (i_column < 0)
        return;
    if (i_column >= m_columnInfo.size())
        m_columnInfo.resize(i_column + 1);
    m_columnInfo[i_column] = column;
    Q_EMIT headerDataChanged(Qt::Horizontal, i_column, i_column);
}

void TableModel::setColumnHeader(int i_column, const QString& qs_header)
{
    if (i_column < 0)
        return;
    if (i_column >= m_columnInfo.size())
        m_columnInfo.resize(i_column + 1);
    m_columnInfo[i_column].header = qs_header;
    Q_EMIT headerDataChanged(Qt::Horizontal, i_column, i_column);
}

// No signal is emitted, because the name appears neither in the cells nor in the header.
void TableModel::setColumnName(int i_column, const QString& qs_name)
{
    if (i_column < 0)
        return;
    if (i_column >= m_columnInfo.size())
        m_columnInfo.resize(i_column + 1);
    m_columnInfo[i_column].colName = qs_name;
}

QString TableModel::columnName(int i_column) const
{
    return column(i_column).colName;
}
