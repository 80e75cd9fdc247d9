/*
 * Builds tab- and line-separated text from what a table view shows and hands it to the system
 * clipboard. The four text functions read through the view's own model, so row numbers are those
 * of the view, sorted or not, and they return nullopt when the view lacks what they need. Their
 * result is meant to go straight to put(), which leaves the clipboard alone on nullopt.
 */
#include "forms/table/tableclipboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>

namespace {

QString shown(const QAbstractItemView& view, int i_row, int i_column)
{
    return view.model()->index(i_row, i_column).data(Qt::DisplayRole).toString();
}

} // namespace

namespace TableClipboard {

std::optional<QString> cellText(const QAbstractItemView& view)
{
    if (!view.model() || !view.currentIndex().isValid())
        return std::nullopt;
    return shown(view, view.currentIndex().row(), view.currentIndex().column());
}

std::optional<QString> rowText(const QAbstractItemView& view)
{
    if (!view.model() || !view.selectionModel())
        return std::nullopt;
    // The selection model promises no order, so the cells are sorted by row and then column:
    // (1,0), (0,2), (0,1) become (0,1), (0,2), (1,0). An empty selection gives an empty text, not
    // nullopt.
    QModelIndexList cells = view.selectionModel()->selectedIndexes();
    std::sort(cells.begin(), cells.end(), [](const QModelIndex& a, const QModelIndex& b) {
        return a.row() != b.row() ? a.row() < b.row() : a.column() < b.column();
    });
    QString text;
    for (const QModelIndex& cell : std::as_const(cells))
        text += cell.data(Qt::DisplayRole).toString() + QLatin1Char('\t');
    return text;
}

std::optional<QString> columnText(const QAbstractItemView& view)
{
    if (!view.model() || !view.currentIndex().isValid())
        return std::nullopt;
    const int column = view.currentIndex().column();
    QString text;
    for (int r = 0; r < view.model()->rowCount(); ++r)
        text += shown(view, r, column) + QLatin1Char('\n');
    return text;
}

std::optional<QString> tableText(const QAbstractItemView& view, const QStringList& headers)
{
    if (!view.model())
        return std::nullopt;
    const int columns = view.model()->columnCount();
    QString text;
    // value() gives an empty text past the end of the list, so a short header list still yields
    // one tab per column.
    for (int c = 0; c < columns; ++c)
        text += headers.value(c) + QLatin1Char('\t');
    text += QLatin1Char('\n');
    for (int r = 0; r < view.model()->rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            QString cell = shown(view, r, c);
            cell.remove(QLatin1Char('"'));
            cell.remove(QLatin1Char('\n'));
            text += cell + QLatin1Char('\t');
        }
        text += QLatin1Char('\n');
    }
    return text;
}

void put(const std::optional<QString>& text)
{
    if (text)
        QApplication::clipboard()->setText(*text);
}

} // namespace TableClipboard
