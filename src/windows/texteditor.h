#pragma once
// The plain-text editing area of the text editor window: line numbers at its left and the current
// line highlighted.
#include <QPlainTextEdit>

class LineNumberArea;

class TextEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);

    // Digits of the block count (at least one) in the width of "9", plus 3 pixels.
    int lineNumberAreaWidth() const;
    void lineNumberAreaPaintEvent(QPaintEvent* event);
    LineNumberArea* lineNumberArea() const { return m_lineNumberArea; }

public Q_SLOTS:
    void updateLineNumberAreaWidth(int newBlockCount);
    void highlightCurrentLine();
    void updateLineNumberArea(const QRect& rect, int dy);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LineNumberArea* m_lineNumberArea = nullptr;
};
