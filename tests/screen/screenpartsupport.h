#pragma once
// Stand-ins for the views the screen handler's parts get of one another (screen/screenparts.h),
// for the tests that build one part alone. The parts under test are the real classes.
#include "screen/screenparts.h"

#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QThread>

// The first argument of every signal a spy caught: the replies that left, in order.
inline QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result << args.first().toString();
    return result;
}

// The current window's wait flag, as the window stack keeps it.
struct WaitFlag : ServerWait {
    bool window = true;
    bool waiting = false;
    bool hasCurrentWindow() const override { return window; }
    bool serverWaiting() const override { return window && waiting; }
    void setServerWaiting(bool on) override { waiting = on; }
};

// What a part told the user, one line per call, and on which thread.
struct RecordingNotices : UserNotices {
    QStringList calls;
    QList<QThread*> threads;
    void displayError(const QString& text) override { record(QStringLiteral("displayError(") + text + ')'); }
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
        const QString& defaultButton, int reply) override
    {
        record(QStringLiteral("showMessageBox(") + QStringList { title, text, icon, buttons, defaultButton }.join('|')
            + '|' + QString::number(reply) + ')');
    }

private:
    void record(const QString& call)
    {
        calls << call;
        threads << QThread::currentThread();
    }
};

class QObject;
class QWidget;

// The windows a program's start sees: one widget as the current window, the program's own
// windows, and how often it asked to give them the focus.
struct StartWindows : ProgramWindows {
    QWidget* current = nullptr;
    QList<const QObject*> own;
    int focused = 0;
    QWidget* currentWindowWidget() const override { return current; }
    bool isProgramWindow(const QObject* window) const override { return own.contains(window); }
    void activeFocus() override { ++focused; }
};

class Context;

// The running statement as the parts that work on fields see it: a context the test makes, the
// fields the test says are still there, and what the parts asked of it.
struct RunningStatement : CurrentStatement {
    Context* context = nullptr;
    QSet<QObject*> alive;
    int clearedEvents = 0;
    QStringList optionsShown; // "option=1" or "option=0", in order
    Context* currentContext() const override { return context; }
    QSet<QObject*> liveFields() const override { return alive; }
    void clearEvents() override { ++clearedEvents; }
    void setOptionShown(const QString& option, bool shown) override
    {
        optionsShown << option + QLatin1Char('=') + QString::number(shown);
    }
};
