/*
 * Lays out a plain-text editor with a number strip in its left margin and, if wanted, an empty
 * right margin that sets the wrap column. Changes of block count, size or wrap setting lead to
 * updateMargins, while scrolling and repainting are passed on to the strip. The current line and
 * the search marks share one list of extra selections, told apart by the FullWidthSelection
 * property.
 */
#include "windows/texteditor.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

TextEditor::TextEditor(QWidget* parent)
    : QPlainTextEdit(parent)
    , m_lineNumberArea(new LineNumberArea(this, this))
{
    connect(this, &QPlainTextEdit::blockCountChanged, this, &TextEditor::updateLineNumberAreaWidth);
    connect(this, &QPlainTextEdit::updateRequest, this, &TextEditor::updateLineNumberArea);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TextEditor::highlightCurrentLine);
    updateLineNumberAreaWidth(0);
    highlightCurrentLine();
}

int TextEditor::lineNumberAreaWidth() const
{
    int digits = 1;
    for (int max = qMax(1, blockCount()); max >= 10; max /= 10)
        ++digits;
    return 3 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

// The argument is not needed, as the width comes from blockCount(); other callers therefore pass
// 0.
void TextEditor::updateLineNumberAreaWidth(int newBlockCount)
{
    Q_UNUSED(newBlockCount);
    updateMargins();
}

void TextEditor::setWrapColumns(int columns)
{
    m_wrapColumns = qMax(0, columns);
    // Set before updateMargins, which narrows the text area only in this mode.
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    updateMargins();
}

void TextEditor::updateMargins()
{
    const int left = lineNumberAreaWidth();
    int right = 0;
    if (m_wrapColumns > 0 && lineWrapMode() == QPlainTextEdit::WidgetWidth) {
        // The plain text layout wraps at the viewport's width: narrow the viewport to the columns.
        const int textWidth = fontMetrics().horizontalAdvance(QString(m_wrapColumns, QLatin1Char('x')))
            + 2 * int(document()->documentMargin()) + 1;
        const int available = contentsRect().width() - left
            - (verticalScrollBar()->isVisible() ? verticalScrollBar()->width() : 0);
        // With 800 pixels inside the frame, a 30 pixel strip and a 16 pixel scroll bar, 754 are
        // available; a text width of 649 leaves a right margin of 105. In a narrower window the
        // margin is 0 and lines wrap earlier.
        right = qMax(0, available - textWidth);
    }
    setViewportMargins(left, 0, right, 0);
}

void TextEditor::updateLineNumberArea(const QRect& rect, int dy)
{
    // A scroll moves the numbers already painted; otherwise just the rows that changed in the text
    // are repainted.
    if (dy)
        m_lineNumberArea->scroll(0, dy);
    else
        m_lineNumberArea->update(0, rect.y(), m_lineNumberArea->width(), rect.height());
    if (rect.contains(viewport()->rect()))
        updateLineNumberAreaWidth(0);
}

void TextEditor::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    updateMargins();
    const QRect cr = contentsRect();
    // No layout manages the strip, so it is placed by hand over the left margin.
    m_lineNumberArea->setGeometry(QRect(cr.left(), cr.top(), lineNumberAreaWidth(), cr.height()));
}

void TextEditor::highlightCurrentLine()
{
    QList<QTextEdit::ExtraSelection> selections;
    // A read-only editor gets no highlight, and an earlier one disappears because the loop below
    // leaves it out.
    if (!isReadOnly()) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(QColor(Qt::yellow).lighter(160));
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        selection.cursor = textCursor();
        selection.cursor.clearSelection();
        selections.append(selection);
    }
    // The search marks live in the same list; keep them.
    for (const QTextEdit::ExtraSelection& s : extraSelections()) {
        if (!s.format.property(QTextFormat::FullWidthSelection).toBool())
            selections.append(s);
    }
    setExtraSelections(selections);
}

void TextEditor::lineNumberAreaPaintEvent(QPaintEvent* event)
{
    QPainter painter(m_lineNumberArea);
    painter.fillRect(event->rect(), Qt::lightGray);
    QTextBlock block = firstVisibleBlock();
    int blockNumber = block.blockNumber();
    // The strip and the viewport start at the same height, so the block's viewport position is
    // also its position in the strip.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    painter.setPen(Qt::black);
    while (block.isValid() && top <= event->rect().bottom()) {
        // Blocks above the area to repaint are skipped but still counted. A block wrapped over
        // three rows gets one number, beside its first row.
        if (block.isVisible() && bottom >= event->rect().top()) {
            painter.drawText(0, top, m_lineNumberArea->width(), fontMetrics().height(), Qt::AlignRight,
                QString::number(blockNumber + 1));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
        ++blockNumber;
    }
}
