#pragma once
// The plain-text editing area of the text editor window: line numbers at its left and the current
// line highlighted.
#include "windows/linenumberarea.h"

#include <QPlainTextEdit>

class TextEditor : public QPlainTextEdit, public LineNumberArea::Editor {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);

    // Digits of the block count (at least one) in the width of "9", plus 3 pixels.
    int lineNumberAreaWidth() const override;
    void lineNumberAreaPaintEvent(QPaintEvent* event) override;
    LineNumberArea* lineNumberArea() const { return m_lineNumberArea; }
    // Wraps lines after this many characters however wide the window is; 0 wraps at the window's
    // width. The text area keeps the rest of a wider window empty.
    void setWrapColumns(int columns);
    int wrapColumns() const { return m_wrapColumns; }

public Q_SLOTS:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateMargins();

    LineNumberArea* m_lineNumberArea = nullptr;
    int m_wrapColumns = 0;
};
