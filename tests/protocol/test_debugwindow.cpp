// The traffic window: what it shows, searching with wrap-around, clearing.
#include "windows/debugwindow.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

class TestDebugWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hiddenTextsGoOnlyToTheBuffer();
    void forwardSearchWraps();
    void backwardSearchWraps();
    void clearEmptiesLogAndBuffer();
    void closingEmptiesLogAndSignals();
};

// The window starts hidden, so the first text reaches buffer() but not the log. Showing it later
// does not copy the earlier text across: the log then equals just ">> shown".
void TestDebugWindow::hiddenTextsGoOnlyToTheBuffer()
{
    DebugWindow window;
    window.debugOut(QStringLiteral("<< hidden"));
    QVERIFY(window.logText().isEmpty());
    QVERIFY(window.buffer().contains(QLatin1String("<< hidden")));
    window.show();
    window.debugOut(QStringLiteral(">> shown"));
    QCOMPARE(window.logText(), QStringLiteral(">> shown"));
}

// Blocks count from 0 and each debugOut() call adds one, so the matches sit in blocks 0 and 2. A
// search moves the log's cursor, and the next search goes on from there.
void TestDebugWindow::forwardSearchWraps()
{
    DebugWindow window;
    window.show();
    window.debugOut(QStringLiteral("<< one MATCH"));
    window.debugOut(QStringLiteral(">> two"));
    window.debugOut(QStringLiteral("<< three MATCH"));
    window.searchField()->setText(QStringLiteral("MATCH"));
    window.forwardsearch();
    QCOMPARE(window.log()->textCursor().blockNumber(), 0);
    window.forwardsearch();
    QCOMPARE(window.log()->textCursor().blockNumber(), 2);
    window.forwardsearch(); // past the last match: back to the first
    QCOMPARE(window.log()->textCursor().blockNumber(), 0);
    // Block 0 alone could also mean a cursor merely moved to the start; the selection shows that
    // the match was found again.
    QCOMPARE(window.log()->textCursor().selectedText(), QStringLiteral("MATCH"));
}

void TestDebugWindow::backwardSearchWraps()
{
    DebugWindow window;
    window.show();
    window.debugOut(QStringLiteral("<< one MATCH"));
    window.debugOut(QStringLiteral("<< two MATCH"));
    window.searchField()->setText(QStringLiteral("MATCH"));
    // textCursor() returns a copy, so moving it has no effect on the log until setTextCursor()
    // hands it back.
    QTextCursor start = window.log()->textCursor();
    start.movePosition(QTextCursor::Start);
    window.log()->setTextCursor(start);
    window.backwardsearch(); // nothing before the start: wraps to the last match
    QCOMPARE(window.log()->textCursor().blockNumber(), 1);
    window.backwardsearch();
    QCOMPARE(window.log()->textCursor().blockNumber(), 0);
}

void TestDebugWindow::clearEmptiesLogAndBuffer()
{
    DebugWindow window;
    window.show();
    window.debugOut(QStringLiteral("<< x"));
    window.clear();
    QVERIFY(window.logText().isEmpty());
    QVERIFY(window.buffer().isEmpty());
}

void TestDebugWindow::closingEmptiesLogAndSignals()
{
    DebugWindow window;
    // A spy records only what is emitted after it is connected, so it has to exist before close().
    QSignalSpy closed(&window, &DebugWindow::debugClose);
    window.show();
    window.debugOut(QStringLiteral("<< x"));
    window.close();
    QCOMPARE(closed.count(), 1);
    QVERIFY(window.logText().isEmpty());
    // Unlike clear(), closing empties the log but keeps the buffer.
    QVERIFY(!window.buffer().isEmpty());
}

QTEST_MAIN(TestDebugWindow)
#include "test_debugwindow.moc"
