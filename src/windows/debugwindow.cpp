/*
 * Collects traffic lines in two places: m_buffer takes every line, the text widget only those that
 * arrive while the window is visible. Closing empties the widget and keeps the buffer, whereas
 * clear() empties both. The searches run on the widget's text, so they find only what is
 * displayed.
 */
#include "debugwindow.h"

#include "common/trace.h"
#include "protocol/clienttcp.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

DebugWindow::DebugWindow(QWidget* parent)
    : QDialog(parent)
{
    NWT_TRACE("");
    setWindowTitle(tr("Debug"));
    m_log = new QTextEdit(this);
    m_log->setReadOnly(true);
    m_log->setLineWrapMode(QTextEdit::NoWrap);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search"));
    m_backward = new QPushButton(tr("Backward"), this);
    m_forward = new QPushButton(tr("Forward"), this);
    m_clear = new QPushButton(tr("Clear"), this);
    m_forward->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(m_search, 1);
    row->addWidget(m_backward);
    row->addWidget(m_forward);
    row->addWidget(m_clear);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_log, 1);
    layout->addLayout(row);

    connect(m_backward, &QPushButton::clicked, this, &DebugWindow::backwardsearch);
    connect(m_forward, &QPushButton::clicked, this, &DebugWindow::forwardsearch);
    connect(m_clear, &QPushButton::clicked, this, &DebugWindow::clear);
    connect(m_search, &QLineEdit::returnPressed, this, &DebugWindow::forwardsearch);
    resize(800, 500);
}

void DebugWindow::registerWithClientTcp()
{
    // The listener gets the window as a QObject and hands in what should happen on closing. An
    // empty function is not connected, since calling it would throw.
    ClientTcp::setDebugWindowFactory([](QWidget* parent, std::function<void()> closed) -> QObject* {
        auto* window = new DebugWindow(parent);
        if (closed)
            connect(window, &DebugWindow::debugClose, window, std::move(closed));
        return window;
    });
}

QString DebugWindow::logText() const
{
    return m_log->toPlainText();
}

void DebugWindow::debugOut(const QString& debugtext)
{
    m_buffer += debugtext;
    m_buffer += QLatin1Char('\n');
    // append() starts a new paragraph by itself, so the text goes in without the line break the
    // buffer needs.
    if (isVisible())
        m_log->append(debugtext);
}

void DebugWindow::forwardsearch()
{
    NWT_TRACE(m_search->text());
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    // find() starts at the cursor and selects the hit, so repeated calls walk from hit to hit. On
    // a miss the cursor stays where it was.
    if (m_log->find(text))
        return;
    // Past the last hit the search starts once more from the top: with two hits, the third press
    // selects the first again. If the text occurs nowhere, the cursor is left at the start.
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::Start);
    m_log->setTextCursor(cursor);
    m_log->find(text);
}

void DebugWindow::backwardsearch()
{
    NWT_TRACE(m_search->text());
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    if (m_log->find(text, QTextDocument::FindBackward))
        return;
    // The mirror image of the forward search: before the first hit it goes on from the end of the
    // log.
    QTextCursor cursor = m_log->textCursor();
    cursor.movePosition(QTextCursor::End);
    m_log->setTextCursor(cursor);
    m_log->find(text, QTextDocument::FindBackward);
}

void DebugWindow::clear()
{
    NWT_TRACE("");
    m_log->clear();
    m_buffer.clear();
}

void DebugWindow::closeEvent(QCloseEvent* event)
{
    // Only the display is emptied here, so buffer() still returns the whole traffic after the
    // window is closed.
    m_log->clear();
    Q_EMIT debugClose();
    QDialog::closeEvent(event);
}
