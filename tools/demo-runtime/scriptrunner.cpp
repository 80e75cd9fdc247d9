/*
 * Plays a test script against the client: it reads the text into a list of steps, then carries
 * them out one after another over a RuntimeConnection, with xdotool standing in for the user.
 * Parsing comes first and refuses bad lines before anything is sent; a "repeat" holds its own list
 * of steps, so parsing and running both call themselves for it. Steps share the variables, the
 * current timeout and the clock, so what one step sets holds for those after it. The first step
 * that fails ends the run, and its place in the script goes into the report.
 */
#include "scriptrunner.h"

#include "common/trace.h"
#include "envelope.h"
#include "processrest.h"
#include "runtimeconnection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>
#include <QDeadlineTimer>
#include <QDir>
#include <cstdio>

// parseBlock refuses a verb that is not listed here, while runSteps passes silently over one it
// has no branch for, so a new verb belongs in both. "end" is listed but never becomes a step,
// since parseBlock consumes it.
static const QStringList kVerbs = {
        QStringLiteral("timeout"), QStringLiteral("handshake"), QStringLiteral("line"), QStringLiteral("answer"),
        QStringLiteral("send"), QStringLiteral("sendfile"), QStringLiteral("expect"), QStringLiteral("expect-within"),
        QStringLiteral("silence"), QStringLiteral("sleep"), QStringLiteral("set"), QStringLiteral("utf8"),
        QStringLiteral("mark"), QStringLiteral("repeat"), QStringLiteral("end"), QStringLiteral("close"),
        QStringLiteral("setrepeat"), QStringLiteral("setbase64"), QStringLiteral("key"), QStringLiteral("type"),
        QStringLiteral("click"), QStringLiteral("settle"), QStringLiteral("focus")};

// Plays the user's part on the X display, or looks at it; the text of the failure, empty when
// xdotool did what it was asked. What it prints goes to *output.
static QString runXdotool(const QStringList& arguments, QByteArray* output = nullptr)
{
    // Each call runs one xdotool process to its end and blocks until then. Its error output goes
    // straight to this program's own standard error, so that *output holds standard output only.
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // A program that could not be started also makes waitForFinished() return false, so this one
    // condition covers a missing xdotool, a run of more than 30 seconds, a crash and a non-zero
    // exit code.
    const bool ok = xdotool.waitForFinished(30000) && xdotool.exitStatus() == QProcess::NormalExit
            && xdotool.exitCode() == 0;
    // Filled on failure too, and overwritten on each call: "focus" ignores the returned text and
    // goes by whether this is empty.
    if (output)
        *output = xdotool.readAllStandardOutput().trimmed();
    return ok ? QString() : QStringLiteral("xdotool %1 failed: %2").arg(arguments.value(0), xdotool.errorString());
}

// The script is read as UTF-8. Its own directory becomes the base for the files it names, so a
// script works from whatever directory the program is started in.
bool ScriptRunner::load(const QString& fileName)
{
    NWT_TRACE(QStringLiteral("QString fileName=%1").arg(fileName));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("%1: cannot read: %2").arg(fileName, file.errorString());
        return false;
    }
    return parse(QString::fromUtf8(file.readAll()), fileName, QFileInfo(fileName).absolutePath());
}

// Replaces the steps of an earlier script but leaves the variables alone, so values set before are
// still there for the new one. After a failure m_steps may hold the lines read up to the bad one.
bool ScriptRunner::parse(const QString& text, const QString& fileName, const QString& baseDir)
{
    NWT_TRACE(QStringLiteral("QString text, QString fileName=%1, QString baseDir=%2").arg(fileName, baseDir));
    m_fileName = fileName;
    m_baseDir = baseDir;
    m_steps.clear();
    m_error.clear();
    const QStringList lines = text.split(QLatin1Char('\n'));
    int index = 0;
    return parseBlock(lines, &index, &m_steps, false);
}

// Reads steps into *out until the text ends or, inside a "repeat", until its "end". *index is
// shared with the caller and points at the next unread line, so after a nested block the outer one
// goes on right behind the "end".
bool ScriptRunner::parseBlock(const QStringList& lines, int* index, QList<Step>* out, bool inRepeat)
{
    const int firstLine = *index;
    while (*index < lines.size()) {
        const int lineNo = *index + 1;
        QString line = lines.at(*index);
        ++*index;
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')))
            continue;
        // Only a space ends the verb; a tab would become part of it and make the command unknown.
        // Further spaces in front of the argument are trimmed away.
        const qsizetype blank = trimmed.indexOf(QLatin1Char(' '));
        Step step;
        step.line = lineNo;
        step.verb = blank < 0 ? trimmed : trimmed.left(blank);
        step.argument = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
        if (!kVerbs.contains(step.verb)) {
            m_error = QStringLiteral("%1:%2: unknown command \"%3\"").arg(m_fileName).arg(lineNo).arg(step.verb);
            return false;
        }
        if (step.verb == QLatin1String("end")) {
            if (!inRepeat) {
                m_error = QStringLiteral("%1:%2: \"end\" without \"repeat\"").arg(m_fileName).arg(lineNo);
                return false;
            }
            return true;
        }
        if (step.verb == QLatin1String("send") && step.argument.startsWith(QLatin1String("<<"))) {
            // Here-document: the lines up to the terminator make one envelope.
            const QString terminator = step.argument.mid(2).trimmed();
            // Nothing is skipped in here: a line starting with "#" belongs to the envelope.
            QStringList body;
            bool closed = false;
            while (*index < lines.size()) {
                QString l = lines.at((*index)++);
                if (l.endsWith(QLatin1Char('\r')))
                    l.chop(1);
                if (l.trimmed() == terminator) {
                    closed = true;
                    break;
                }
                body.append(l.trimmed());
            }
            // An empty terminator is refused even if a blank line seemed to close the document,
            // because "send <<" names no end line.
            if (!closed || terminator.isEmpty()) {
                m_error = QStringLiteral("%1:%2: here-document without its end line \"%3\"").arg(m_fileName).arg(lineNo).arg(terminator);
                return false;
            }
            // The trimmed lines are joined with nothing between them: "ab " and " cd" become
            // "abcd". A blank that matters must therefore not stand at a line break.
            step.argument = body.join(QString());
        }
        // Checked after the here-document was read, so an empty one is refused like a bare "send".
        bool needsArgument = step.verb != QLatin1String("handshake") && step.verb != QLatin1String("close")
                && step.verb != QLatin1String("mark") && step.verb != QLatin1String("settle");
        if (needsArgument && step.argument.isEmpty()) {
            m_error = QStringLiteral("%1:%2: \"%3\" needs an argument").arg(m_fileName).arg(lineNo).arg(step.verb);
            return false;
        }
        bool ok = true;
        // The numbers are checked as written, before variables are filled in, so "timeout ${T}" is
        // refused here.
        if (step.verb == QLatin1String("timeout") || step.verb == QLatin1String("silence")
            || step.verb == QLatin1String("sleep") || step.verb == QLatin1String("repeat"))
            step.argument.toInt(&ok);
        if (step.verb == QLatin1String("expect-within"))
            step.argument.section(QLatin1Char(' '), 0, 0).toInt(&ok);
        // The form is NAME COUNT TEXT. toInt() returns 0 for text that is no number, which would
        // pass the comparison, so ok is tested after it as well.
        if (step.verb == QLatin1String("setrepeat"))
            ok = step.argument.section(QLatin1Char(' '), 1, 1).toInt(&ok) >= 0 && ok
                    && !step.argument.section(QLatin1Char(' '), 2).isEmpty();
        if (step.verb == QLatin1String("utf8"))
            ok = step.argument == QLatin1String("on") || step.argument == QLatin1String("off");
        if (!ok) {
            m_error = QStringLiteral("%1:%2: bad argument \"%3\"").arg(m_fileName).arg(lineNo).arg(step.argument);
            return false;
        }
        if (step.verb == QLatin1String("expect") || step.verb == QLatin1String("answer")
            || step.verb == QLatin1String("expect-within")) {
            const QString pattern = step.verb == QLatin1String("expect-within")
                    ? step.argument.section(QLatin1Char(' '), 1) : step.argument;
            // Compiled only to report a bad pattern with its line before the run starts. runSteps
            // compiles it again after filling in the variables, whose values then count as pattern
            // text, special characters included.
            QRegularExpression re(pattern);
            if (!re.isValid()) {
                m_error = QStringLiteral("%1:%2: bad pattern: %3").arg(m_fileName).arg(lineNo).arg(re.errorString());
                return false;
            }
        }
        if (step.verb == QLatin1String("repeat")) {
            if (!parseBlock(lines, index, &step.body, true))
                return false;
        }
        out->append(step);
    }
    // Reached only when the lines have run out, since an "end" returns from inside the loop.
    if (inRepeat) {
        m_error = QStringLiteral("%1:%2: \"repeat\" without \"end\"").arg(m_fileName).arg(firstLine);
        return false;
    }
    return true;
}

// Replaces each ${NAME} in a single pass, so a value that itself contains "${...}" is not expanded
// again; a name that was never set gives empty text. With N set to 7, "a${N}b" matches from 1 to
// 5: "a" is copied, "7" added, and the rest from 5 on, "b", follows at the end.
QString ScriptRunner::substitute(const QString& text) const
{
    static const QRegularExpression variable(QStringLiteral("\\$\\{(\\w+)\\}"));
    QString out;
    qsizetype last = 0;
    auto it = variable.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += m_variables.value(m.captured(1));
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// Returns the result it was given, so that a step can report and leave in one statement. The
// argument is shown as the script has it, before substitution. Verb, argument and text go in with
// one arg() call, so a "%5" inside one of them is not taken for a placeholder.
ScriptRunner::Result ScriptRunner::fail(const Step& step, Result result, const QString& text)
{
    m_report = QStringLiteral("%1:%2: %3 %4\n  %5").arg(m_fileName).arg(step.line).arg(step.verb, step.argument.left(300), text);
    return result;
}

// Needs a script that was parsed without error. Counter, report and clock start afresh, but
// variables and the timeout keep what an earlier run left in them.
ScriptRunner::Result ScriptRunner::run(RuntimeConnection* connection)
{
    NWT_TRACE("RuntimeConnection* connection");
    m_replies = 0;
    m_report.clear();
    m_clock.start();
    m_lastMark = 0;
    const Result result = runSteps(m_steps, connection);
    if (result == Passed)
        m_report = QStringLiteral("%1: passed, %2 replies checked in %3 ms").arg(m_fileName).arg(m_replies).arg(m_clock.elapsed());
    return result;
}

// Carries out one list of steps, the whole script or the body of a "repeat", and returns the first
// result that is not Passed. ScriptError stands for a step that cannot be carried out as written,
// ConnectionFailed for a lost connection, Mismatch for a client or display that did not do what
// was expected.
ScriptRunner::Result ScriptRunner::runSteps(const QList<Step>& steps, RuntimeConnection* connection)
{
    for (const Step& step : steps) {
        // Done anew each time a step runs, with the step itself unchanged, so the same line in a
        // "repeat" sees the current values.
        const QString argument = substitute(step.argument);
        const QString& verb = step.verb;
        if (verb == QLatin1String("timeout")) {
            m_timeoutMs = argument.toInt();
        } else if (verb == QLatin1String("set")) {
            // The first word is the name and all the rest the value: "set A b c" gives A the value
            // "b c", and "set A" makes it empty.
            m_variables.insert(argument.section(QLatin1Char(' '), 0, 0), argument.section(QLatin1Char(' '), 1));
        } else if (verb == QLatin1String("setrepeat")) {
            // "setrepeat PAD 3 ab" sets PAD to "ababab"; a count of 0 makes it empty.
            m_variables.insert(argument.section(QLatin1Char(' '), 0, 0),
                               argument.section(QLatin1Char(' '), 2).repeated(argument.section(QLatin1Char(' '), 1, 1).toInt()));
        } else if (verb == QLatin1String("setbase64")) {
            // A relative name is looked up beside the script, an absolute one is used as it is.
            // The Base64 text has no line breaks, so it can go into an envelope that must stay on
            // one line.
            QFile file(QDir(m_baseDir).filePath(argument.section(QLatin1Char(' '), 1)));
            if (!file.open(QIODevice::ReadOnly))
                return fail(step, ScriptError, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
            m_variables.insert(argument.section(QLatin1Char(' '), 0, 0), QString::fromLatin1(file.readAll().toBase64()));
        } else if (verb == QLatin1String("key") || verb == QLatin1String("type")) {
            // The user's part, played on the X display the client runs on.
            QStringList args = {verb, QStringLiteral("--delay"), QStringLiteral("60")};
            // "key Tab Return" hands xdotool two keys as separate arguments, while the text for
            // "type" stays one argument and keeps its spaces.
            if (verb == QLatin1String("key"))
                args += argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            else
                args += argument;
            if (const QString error = runXdotool(args); !error.isEmpty())
                return fail(step, Mismatch, QStringLiteral("xdotool could not play the input: %1").arg(error));
        } else if (verb == QLatin1String("click")) {
            // "click TITLE X Y [COUNT]": the user clicks the left button COUNT times (2: a double
            // click) at X,Y inside the visible window titled TITLE.
            const QStringList parts = argument.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            // The argument is split at spaces, so the title here is a single word, unlike in
            // "focus", which takes its whole argument as the title.
            if (parts.size() < 3)
                return fail(step, ScriptError, QStringLiteral("click needs a window title and a position"));
            const QString count = parts.size() > 3 ? parts.at(3) : QStringLiteral("1");
            // One xdotool call chains search, mousemove and click. The "%1" is passed on
            // literally: for xdotool it means the first window the search found. "^" and "$" make
            // the name match the whole title, and the last "1" is the left button.
            const QString error = runXdotool(
                {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"), QStringLiteral("1"),
                 QStringLiteral("--name"), QLatin1Char('^') + parts.at(0) + QLatin1Char('$'), QStringLiteral("mousemove"),
                 QStringLiteral("--window"), QStringLiteral("%1"), parts.at(1), parts.at(2), QStringLiteral("click"),
                 QStringLiteral("--repeat"), count, QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
            if (!error.isEmpty())
                return fail(step, Mismatch, QStringLiteral("xdotool could not click: %1").arg(error));
        } else if (verb == QLatin1String("focus")) {
            // The user clicks into the window once it is there: without a window manager nothing
            // else gives it the keyboard.
            const QDeadlineTimer deadline(m_timeoutMs);
            QByteArray window;
            for (;;) {
                // xdotool fails when it finds nothing: only the window found counts.
                runXdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--limit"),
                            QStringLiteral("1"), QStringLiteral("--name"), QLatin1Char('^') + argument + QLatin1Char('$')},
                           &window);
                if (!window.isEmpty())
                    break;
                // Tested after the search, so at least one look is made however short the timeout
                // is.
                if (deadline.hasExpired())
                    return fail(step, Mismatch, QStringLiteral("no such window within %1 ms").arg(m_timeoutMs));
                QThread::msleep(50);
            }
            // --sync holds xdotool back until the window has the focus, so keys played by the next
            // step do not go elsewhere.
            const QString error = runXdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(window)});
            if (!error.isEmpty())
                return fail(step, Mismatch, QStringLiteral("the window did not take the keyboard: %1").arg(error));
        } else if (verb == QLatin1String("settle")) {
            if (m_clientPid <= 0)
                return fail(step, ScriptError, QStringLiteral("settle needs the client's process (--client-pid)"));
            // Without the test wrapper xServer() gives 0, which ProcessRest leaves out, and the
            // client alone is watched.
            ProcessRest rest({m_clientPid}, {ProcessRest::xServer()});
            if (!rest.wait(m_timeoutMs, [](int ms) { QThread::msleep(ms); }))
                return fail(step, Mismatch, rest.errorString());
        } else if (verb == QLatin1String("utf8")) {
            connection->reader().setUtf8(argument == QLatin1String("on"));
        } else if (verb == QLatin1String("sleep")) {
            QThread::msleep(argument.toInt());
        } else if (verb == QLatin1String("mark")) {
            // Prints the time since the previous mark, or since the start of the run: marks at 120
            // and 200 ms print 120 and 80.
            const qint64 now = m_clock.elapsed();
            std::printf("%s: %lld ms\n", qPrintable(argument.isEmpty() ? QStringLiteral("mark") : argument),
                        static_cast<long long>(now - m_lastMark));
            // Flushed so that the line appears at once even when standard output is a pipe.
            std::fflush(stdout);
            m_lastMark = now;
        } else if (verb == QLatin1String("repeat")) {
            // Rounds count from 1, and a count of 0 runs none. Nested loops share the one REPEAT
            // variable: after an inner "repeat 3" the outer body reads 3 until its next round sets
            // it again.
            const int count = argument.toInt();
            for (int i = 1; i <= count; ++i) {
                m_variables.insert(QStringLiteral("REPEAT"), QString::number(i));
                const Result r = runSteps(step.body, connection);
                if (r != Passed)
                    return r;
            }
        } else if (verb == QLatin1String("handshake")) {
            if (!connection->handshake(m_timeoutMs))
                return fail(step, Mismatch, connection->errorString());
        } else if (verb == QLatin1String("line")) {
            if (!connection->sendLine(argument))
                return fail(step, ConnectionFailed, connection->errorString());
        } else if (verb == QLatin1String("send") || verb == QLatin1String("sendfile")) {
            QByteArray bytes;
            if (verb == QLatin1String("sendfile")) {
                QFile file(QDir(m_baseDir).filePath(argument));
                if (!file.open(QIODevice::ReadOnly))
                    return fail(step, ScriptError, QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString()));
                // The client reads whole lines: the file's line ends must not cut the envelope.
                const QStringList lines = substitute(QString::fromUtf8(file.readAll())).split(QLatin1Char('\n'));
                // The empty piece behind a final line feed adds nothing.
                for (const QString& l : lines)
                    bytes += l.trimmed().toUtf8();
            } else {
                bytes = argument.toUtf8();
            }
            // The single line feed that ends the envelope, for a here-document and a file alike.
            bytes += '\n';
            if (!connection->sendBytes(bytes))
                return fail(step, ConnectionFailed, connection->errorString());
            // Must come before the next reply is read, or that reply would be decoded as Latin-1.
            // Sending never switches back; "utf8 off" does.
            if (Envelope::announcesUtf8(bytes))
                connection->reader().setUtf8(true);
        } else if (verb == QLatin1String("close")) {
            connection->close();
        } else if (verb == QLatin1String("silence")) {
            Reply reply;
            const auto w = connection->waitReply(&reply, argument.toInt());
            // Only a reply that arrives fails the step; a timeout and a closed connection both
            // count as silence.
            if (w == RuntimeConnection::Wait::Ok)
                return fail(step, Mismatch, QStringLiteral("expected no reply, got: %1").arg(reply.raw));
        } else if (verb == QLatin1String("answer")) {
            QString answer;
            const auto w = connection->waitAnswer(&answer, m_timeoutMs);
            if (w != RuntimeConnection::Wait::Ok)
                return fail(step, w == RuntimeConnection::Wait::Closed ? ConnectionFailed : Mismatch,
                            w == RuntimeConnection::Wait::Closed ? QStringLiteral("the client closed the connection")
                                                                 : QStringLiteral("no answer within %1 ms").arg(m_timeoutMs));
            // The pattern may match anywhere in the answer unless it is anchored. Unlike "expect",
            // this neither counts as a checked reply nor sets variables.
            if (!QRegularExpression(argument).match(answer).hasMatch())
                return fail(step, Mismatch, QStringLiteral("got: %1").arg(answer));
        } else if (verb == QLatin1String("expect") || verb == QLatin1String("expect-within")) {
            int timeout = m_timeoutMs;
            QString pattern = argument;
            if (verb == QLatin1String("expect-within")) {
                // "expect-within 500 ID" waits 500 ms for a reply containing "ID"; m_timeoutMs
                // stays as it is for later steps.
                timeout = argument.section(QLatin1Char(' '), 0, 0).toInt();
                pattern = argument.section(QLatin1Char(' '), 1);
            }
            Reply reply;
            // Takes exactly the next reply. One that does not match fails the step; later replies
            // are not searched.
            const auto w = connection->waitReply(&reply, timeout);
            if (w == RuntimeConnection::Wait::Closed)
                return fail(step, ConnectionFailed, QStringLiteral("the client closed the connection"));
            if (w == RuntimeConnection::Wait::Timeout) {
                // An element that has only partly arrived stays in the reader's buffer, so the
                // report can show where the client stopped.
                const QByteArray pending = connection->reader().pending();
                return fail(step, Mismatch,
                            QStringLiteral("no reply within %1 ms%2").arg(timeout).arg(
                                    pending.isEmpty() ? QString()
                                                      : QStringLiteral("; received so far: %1").arg(QString::fromLatin1(pending.left(500)))));
            }
            ++m_replies;
            const QRegularExpression re(pattern);
            const auto m = re.match(reply.raw);
            if (!m.hasMatch())
                return fail(step, Mismatch, QStringLiteral("got: %1").arg(reply.raw.left(2000)));
            // Named groups become variables for later lines.
            for (const QString& name : re.namedCaptureGroups()) {
                // The list has an entry for the whole match and for each unnamed group too, all
                // with empty names: "(a)(?<ID>b)" gives "", "" and "ID". A named group that took
                // no part in the match sets its variable to empty.
                if (!name.isEmpty())
                    m_variables.insert(name, m.captured(name));
            }
        }
    }
    return Passed;
}
