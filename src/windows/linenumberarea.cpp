/*
 * Passes the strip's width and painting on to the editor, which knows the lines and font.
 */
#include "windows/linenumberarea.h"

LineNumberArea::LineNumberArea(Editor* editor, QWidget* parent)
    : QWidget(parent)
    , m_editor(editor)
{
}

QSize LineNumberArea::sizeHint() const
{
    return QSize(m_editor->lineNumberAreaWidth(), 0);
}

void LineNumberArea::paintEvent(QPaintEvent* event)
{
    m_editor->lineNumberAreaPaintEvent(event);
}
