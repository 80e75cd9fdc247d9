#pragma once
// The texts a screen array puts on the clipboard: its current cell, its selected row, its current
// column, or the whole table under a line of its column headers. Cells are the texts shown, in the
// order the user sorted the view in. Without a model or a current cell there is nothing to copy,
// and the clipboard keeps what it held.
#include <QString>
#include <QStringList>

#include <optional>

class QAbstractItemView;

namespace TableClipboard {

std::optional<QString> cellText(const QAbstractItemView& view);
// The selected cells, row by row and left to right, each followed by a tab.
std::optional<QString> rowText(const QAbstractItemView& view);
// The current column's cell of every row, each followed by a line feed.
std::optional<QString> columnText(const QAbstractItemView& view);
// The headers (one per column, empty for a column without), each followed by a tab, then every
// row: each cell followed by a tab, without its double quotes and line feeds, which would break
// the rows and columns of a spreadsheet the text is pasted into.
std::optional<QString> tableText(const QAbstractItemView& view, const QStringList& headers);

// Puts the text on the system clipboard; without one, nothing changes.
void put(const std::optional<QString>& text);

} // namespace TableClipboard
