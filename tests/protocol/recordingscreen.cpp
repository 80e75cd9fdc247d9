#include "recordingscreen.h"

#include <QThread>

namespace {
// Strings go in unescaped, so a value that holds a bar looks like two values: "a|b" alone and "a"
// followed by "b" both end up as a|b.
QString arg(const QString& s)
{
    return s;
}
QString arg(int i)
{
    return QString::number(i);
}
// Without this overload a bool would be promoted to int and show up as 1 or 0 instead of true or
// false.
QString arg(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
// The brackets keep a list apart from a plain string: a and b give [a,b]. An empty list and a list
// holding one empty string both give [].
QString arg(const QStringList& l)
{
    return QLatin1Char('[') + l.join(QLatin1Char(',')) + QLatin1Char(']');
}
// Only the root tag stands for the document, so two documents with the same root and different
// contents are written alike. An empty document has no root and gives an empty string.
QString arg(const QDomDocument& d)
{
    return d.documentElement().tagName();
}
// The braces evaluate the pack from left to right, so values appear in parameter order: 3, "File"
// and true become 3|File|true. An arg() overload for another built-in type has to stand above this
// template, or the call here does not find it.
template <typename... A> QString args(const A&... a)
{
    return QStringList { arg(a)... }.join(QLatin1Char('|'));
}
} // namespace

// The callback runs while the mutex and the lists still exist, since members are destroyed only
// after this body. It gets a copy of all calls but not the separate list of direct ones, and an
// unset callback is skipped.
RecordingScreen::~RecordingScreen()
{
    if (onDestroy)
        onDestroy(calls());
}

// The copy is made before the locker goes out of scope, so the caller can compare it at leisure
// while other threads keep recording.
QStringList RecordingScreen::calls() const
{
    QMutexLocker locker(&m_lock);
    return m_calls;
}

// Takes the lock on its own, so a result from calls() and one from here can show two different
// moments if a call arrives in between.
QStringList RecordingScreen::directCalls() const
{
    QMutexLocker locker(&m_lock);
    return m_directCalls;
}

// One lock covers both lists, so a call recorded at the same time is either dropped from both or
// kept in both.
void RecordingScreen::clear()
{
    QMutexLocker locker(&m_lock);
    m_calls.clear();
    m_directCalls.clear();
}

// Both appends happen under one lock, so the order in the log is the order in which threads
// obtained it. The mutex is not recursive: calling calls(), directCalls() or clear() from inside
// would block forever.
void RecordingScreen::record(const QString& call)
{
    QMutexLocker locker(&m_lock);
    m_calls.append(call);
    // thread() is the thread this QObject lives in, so moving the object with moveToThread()
    // changes which callers count as direct.
    if (QThread::currentThread() != thread())
        m_directCalls.append(call);
}

bool RecordingScreen::saveFile(const QDomNode& domNode, const QString& fileName)
{
    // The hook runs before record() takes the lock, so it may call calls() or clear() itself. The
    // list it sees does not yet hold this saveFile.
    if (whileSavingFile)
        whileSavingFile();
    // A node that is no element, or one without NAME, yields an empty first value, as in
    // saveFile(|out.txt).
    record(QStringLiteral("saveFile(") + args(domNode.toElement().attribute(QStringLiteral("NAME")), fileName)
        + QLatin1Char(')'));
    // The answer does not depend on the arguments, and a call answered with false is still in the
    // log.
    return fileResult;
}

// The reply is inserted as it is, including any line feed in it, so an expected entry has to
// contain that too.
void RecordingScreen::sendDirect(const QString& qs_replyString)
{
    record(QStringLiteral("sendDirect(") + qs_replyString + QLatin1Char(')'));
}

bool RecordingScreen::sendFile(const QString& name)
{
    record(QStringLiteral("sendFile(") + args(name) + QLatin1Char(')'));
    return fileResult;
}

// The empty string between the parentheses gives exactly "stopProtocolTimer()", the form that
// everythingSentBeforeCloseRuns() filters out before it counts.
void RecordingScreen::stopProtocolTimer()
{
    record(QStringLiteral("stopProtocolTimer(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::storeEnv(const QString& name, const QString& value)
{
    record(QStringLiteral("storeEnv(") + args(name, value) + QLatin1Char(')'));
}

void RecordingScreen::setEnv(const QString& name, const QString& value)
{
    record(QStringLiteral("setEnv(") + args(name, value) + QLatin1Char(')'));
}

void RecordingScreen::refreshImageSearchPaths()
{
    record(QStringLiteral("refreshImageSearchPaths(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::setProgramName(const QString& name)
{
    record(QStringLiteral("setProgramName(") + args(name) + QLatin1Char(')'));
}

void RecordingScreen::relinkRunChain()
{
    record(QStringLiteral("relinkRunChain(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::checkForUpdate()
{
    record(QStringLiteral("checkForUpdate(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::showUpdateError()
{
    record(QStringLiteral("showUpdateError(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::handleXMLStyles(const QString& xml)
{
    record(QStringLiteral("handleXMLStyles(") + args(xml) + QLatin1Char(')'));
}

void RecordingScreen::handleXMLToolBar(const QString& xml)
{
    record(QStringLiteral("handleXMLToolBar(") + args(xml) + QLatin1Char(')'));
}

void RecordingScreen::handleXMLActions(const QString& xml)
{
    record(QStringLiteral("handleXMLActions(") + args(xml) + QLatin1Char(')'));
}

void RecordingScreen::handleXMLColors(const QString& xml)
{
    record(QStringLiteral("handleXMLColors(") + args(xml) + QLatin1Char(')'));
}

void RecordingScreen::handleXMLStartMenu(const QString& xml)
{
    record(QStringLiteral("handleXMLStartMenu(") + args(xml) + QLatin1Char(')'));
}

// A document with the root FORM is written as parseXmlFile(FORM).
void RecordingScreen::parseXmlFile(const QDomDocument& document)
{
    record(QStringLiteral("parseXmlFile(") + args(document) + QLatin1Char(')'));
}

void RecordingScreen::setIconDocument(const QDomDocument& document)
{
    record(QStringLiteral("setIconDocument(") + args(document) + QLatin1Char(')'));
}

void RecordingScreen::setRuninfo(int mode, const QString& cmd, int runCount, bool start)
{
    record(QStringLiteral("setRuninfo(") + args(mode, cmd, runCount, start) + QLatin1Char(')'));
}

void RecordingScreen::openLocalFile(const QString& text)
{
    record(QStringLiteral("openLocalFile(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::openEmailWithAttach(const QString& text)
{
    record(QStringLiteral("openEmailWithAttach(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::openEmail(const QString& text)
{
    record(QStringLiteral("openEmail(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::openEmailWithTobit(const QString& text)
{
    record(QStringLiteral("openEmailWithTobit(") + args(text) + QLatin1Char(')'));
}

// Empty parameters keep their place: the function f with four empty strings gives
// fileBrowser(f||||).
void RecordingScreen::fileBrowser(
    const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    record(QStringLiteral("fileBrowser(") + args(function, p1, p2, p3, p4) + QLatin1Char(')'));
}

void RecordingScreen::handleXMLForm(const QString& formName, const QString& xml, bool openWindow)
{
    record(QStringLiteral("handleXMLForm(") + args(formName, xml, openWindow) + QLatin1Char(')'));
}

void RecordingScreen::handleAubitForm(const QString& formName, const QString& xml, bool openWindow)
{
    record(QStringLiteral("handleAubitForm(") + args(formName, xml, openWindow) + QLatin1Char(')'));
}

void RecordingScreen::displayForm(const QString& formName)
{
    record(QStringLiteral("displayForm(") + args(formName) + QLatin1Char(')'));
}

void RecordingScreen::setOptions(const QString& type, const QString& value)
{
    record(QStringLiteral("setOptions(") + args(type, value) + QLatin1Char(')'));
}

void RecordingScreen::setInterfaceText(const QString& text)
{
    record(QStringLiteral("setInterfaceText(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::activeWindow(const QString& name)
{
    record(QStringLiteral("activeWindow(") + args(name) + QLatin1Char(')'));
}

void RecordingScreen::closeWindow(const QString& name)
{
    record(QStringLiteral("closeWindow(") + args(name) + QLatin1Char(')'));
}

void RecordingScreen::startOrEndStatement(const QString& type, bool start, int context)
{
    record(QStringLiteral("startOrEndStatement(") + args(type, start, context) + QLatin1Char(')'));
}

void RecordingScreen::setStatementOption(const QString& type, const QString& attribute, int value)
{
    record(QStringLiteral("setStatementOption(") + args(type, attribute, value) + QLatin1Char(')'));
}

void RecordingScreen::setWaitCursor()
{
    record(QStringLiteral("setWaitCursor(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::nextOption(const QString& option, int context)
{
    record(QStringLiteral("nextOption(") + args(option, context) + QLatin1Char(')'));
}

void RecordingScreen::createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
{
    record(QStringLiteral("createPrompt(") + args(text, charMode, fieldAttribute, style) + QLatin1Char(')'));
}

void RecordingScreen::setKeyLabel(const QString& label, const QString& text)
{
    record(QStringLiteral("setKeyLabel(") + args(label, text) + QLatin1Char(')'));
}

void RecordingScreen::checkFglformState()
{
    record(QStringLiteral("checkFglformState(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::setCursorPosition(int position)
{
    record(QStringLiteral("setCursorPosition(") + args(position) + QLatin1Char(')'));
}

void RecordingScreen::displayError(const QString& text)
{
    record(QStringLiteral("displayError(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::displayMessage(const QString& text)
{
    record(QStringLiteral("displayMessage(") + args(text) + QLatin1Char(')'));
}

void RecordingScreen::hideOption(const QString& option)
{
    record(QStringLiteral("hideOption(") + args(option) + QLatin1Char(')'));
}

void RecordingScreen::showOption(const QString& option)
{
    record(QStringLiteral("showOption(") + args(option) + QLatin1Char(')'));
}

void RecordingScreen::createMenu(
    const QString& title, const QString& comment, const QString& style, const QString& image)
{
    record(QStringLiteral("createMenu(") + args(title, comment, style, image) + QLatin1Char(')'));
}

// The keys form one bracketed value at the end, as in createMenuButton(1|Open|Opens a
// file|[F3,o]).
void RecordingScreen::createMenuButton(int id, const QString& text, const QString& description, const QStringList& keys)
{
    record(QStringLiteral("createMenuButton(") + args(id, text, description, keys) + QLatin1Char(')'));
}

void RecordingScreen::setIconForCommand(const QString& command)
{
    record(QStringLiteral("setIconForCommand(") + args(command) + QLatin1Char(')'));
}

void RecordingScreen::createMenuAction(int id, const QString& action)
{
    record(QStringLiteral("createMenuAction(") + args(id, action) + QLatin1Char(')'));
}

void RecordingScreen::createActionMenu()
{
    record(QStringLiteral("createActionMenu(") + QString() + QLatin1Char(')'));
}

void RecordingScreen::setEvent(const QString& name, const QString& attribute, const QString& id)
{
    record(QStringLiteral("setEvent(") + args(name, attribute, id) + QLatin1Char(')'));
}

void RecordingScreen::showMessageBox(const QString& title, const QString& text, const QString& icon,
    const QString& buttons, const QString& defaultButton, int reply)
{
    record(
        QStringLiteral("showMessageBox(") + args(title, text, icon, buttons, defaultButton, reply) + QLatin1Char(')'));
}

void RecordingScreen::clearDisplayArrayRows(const QStringList& names)
{
    record(QStringLiteral("clearDisplayArrayRows(") + args(names) + QLatin1Char(')'));
}

// y is written before x: y 3 and x 10 without clearing give displayAt(3|10|false|hi).
void RecordingScreen::displayAt(int y, int x, bool clearLine, const QString& text)
{
    record(QStringLiteral("displayAt(") + args(y, x, clearLine, text) + QLatin1Char(')'));
}

void RecordingScreen::setFieldBuffer(int index, const QString& value, int attribute)
{
    record(QStringLiteral("setFieldBuffer(") + args(index, value, attribute) + QLatin1Char(')'));
}

// The brackets tell this overload from the one by index: setFieldBuffer([f]|[a]|1) here,
// setFieldBuffer(0|a|1) there.
void RecordingScreen::setFieldBuffer(const QStringList& names, const QStringList& values, int attribute)
{
    record(QStringLiteral("setFieldBuffer(") + args(names, values, attribute) + QLatin1Char(')'));
}

void RecordingScreen::setArrayBuffer(int row, const QStringList& values)
{
    record(QStringLiteral("setArrayBuffer(") + args(row, values) + QLatin1Char(')'));
}

// The field name adds a value in the middle, so row 2 gives setArrayBuffer(2|f|[a,b]) instead of
// setArrayBuffer(2|[a,b]).
void RecordingScreen::setArrayBuffer(int row, const QString& fieldName, const QStringList& values)
{
    record(QStringLiteral("setArrayBuffer(") + args(row, fieldName, values) + QLatin1Char(')'));
}

// "setArrayRows(field|subscript:[values]|...)"
void RecordingScreen::setArrayRows(ArrayRows rows, const QString& fieldName)
{
    QString call = QStringLiteral("setArrayRows(") + fieldName;
    for (const ArrayRow& row : std::as_const(rows))
        call += QLatin1Char('|') + QString::number(row.subscript) + QLatin1Char(':') + arg(row.values.toStringList());
    record(call + QLatin1Char(')'));
}

void RecordingScreen::setScreenRecordEnabled(const QString& name, bool enabled, bool input)
{
    record(QStringLiteral("setScreenRecordEnabled(") + args(name, enabled, input) + QLatin1Char(')'));
}

void RecordingScreen::setArrLine(int line)
{
    record(QStringLiteral("setArrLine(") + args(line) + QLatin1Char(')'));
}

void RecordingScreen::setScrLine(int line)
{
    record(QStringLiteral("setScrLine(") + args(line) + QLatin1Char(')'));
}

// The two flags stand side by side in the order enabled, first: setFieldEnabled(f|true|false|0) is
// an enabled field that is not the first.
void RecordingScreen::setFieldEnabled(const QString& name, bool enabled, bool first, int attribute)
{
    record(QStringLiteral("setFieldEnabled(") + args(name, enabled, first, attribute) + QLatin1Char(')'));
}

void RecordingScreen::setFieldOrder(const QStringList& names)
{
    record(QStringLiteral("setFieldOrder(") + args(names) + QLatin1Char(')'));
}

void RecordingScreen::setFieldFocus()
{
    record(QStringLiteral("setFieldFocus(") + QString() + QLatin1Char(')'));
}

// An empty name is written as setFieldFocus(), the same as the overload without arguments.
void RecordingScreen::setFieldFocus(const QString& name)
{
    record(QStringLiteral("setFieldFocus(") + args(name) + QLatin1Char(')'));
}

void RecordingScreen::clearPendingResponses()
{
    record(QStringLiteral("clearPendingResponses(") + QString() + QLatin1Char(')'));
}

// Does not block: the call is noted and control goes straight back to the caller.
void RecordingScreen::waitForEvent()
{
    record(QStringLiteral("waitForEvent(") + QString() + QLatin1Char(')'));
}

// The values follow the parameter order, in which h comes before w. With h 24 and w 80 the middle
// part reads 24|80.
void RecordingScreen::createWindow(
    const QString& name, const QString& style, int x, int y, int h, int w, const QString& source, const QString& id)
{
    record(QStringLiteral("createWindow(") + args(name, style, x, y, h, w, source, id) + QLatin1Char(')'));
}
