#pragma once
// The strip left of a text editor that shows the line numbers; the editor paints it.
#include <QWidget>

class LineNumberArea : public QWidget {
    Q_OBJECT
public:
    // What the strip asks of the editor it stands in: its width, and to paint it.
    class Editor {
    public:
        virtual int lineNumberAreaWidth() const = 0;
        virtual void lineNumberAreaPaintEvent(QPaintEvent* event) = 0;

    protected:
        ~Editor() = default;
    };

    LineNumberArea(Editor* editor, QWidget* parent);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Editor* m_editor;
};
