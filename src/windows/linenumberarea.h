#pragma once
// The strip left of a TextEditor that shows the line numbers; the editor paints it.
#include <QWidget>

class TextEditor;

class LineNumberArea : public QWidget {
    Q_OBJECT
public:
    explicit LineNumberArea(TextEditor* editor);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextEditor* m_editor;
};
