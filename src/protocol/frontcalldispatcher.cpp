/*
 * Turns one FRONTCALL element into work on the screen. The entry point, dispatch, collects the
 * parameters in a Call, looks the function name up in a fixed table and runs the handler on the
 * calling thread. A handler either fills the values of the Call, which dispatch then sends as one
 * reply, or queues work on the screen's thread and leaves the answer to that work; the expect and
 * replied fields tell dispatch which case it has. Values that the screen's thread must supply come
 * through ask, and the long waits poll in short steps so that an interruption can end them.
 */
#include "frontcalldispatcher.h"

#include "common/fileutils.h"
#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "platform/desktopcommands.h"
#include "protocol/protocolnames.h"
#include "screenoperations.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>
#include <functional>
#include <memory>
#include <optional>

namespace {

// How long the calls that wait for the user keep the connection waiting. The runtime cannot go on
// before they answer, and answering early would let it read a file the user is still editing,
// so the limits are generous; a closing connection ends the wait at once (interruption).
constexpr int kWindowWaitMs = 10 * 1000;               // ui.combobox.forname: until a window exists
// With a pause of 100 ms after each miss, 11 lookups add about 1.1 s to the window wait, not
// counting the time the questions take.
constexpr int kFieldLookupTries = 11;                  // ui.combobox.forname: then this many lookups
constexpr qint64 kEditorWaitMs = 8LL * 60 * 60 * 1000; // ui.nwt.openeditor: a working day
constexpr int kOfficeChoiceTries = 600;                // ui.nwt.getstdofficeprog: once a second, ten minutes
constexpr int kAnswerWaitMs = 30 * 1000;               // one question to the GUI thread

// State of one front call, passed from dispatch to the handler. It lives on the stack of dispatch,
// so a lambda queued to the screen's thread must copy what it needs and must not capture the Call.
struct Call {
    // Not null in a handler: dispatch returns before it builds a Call without a screen.
    ScreenOperations* screen = nullptr;
    bool iso = true;
    QStringList params;
    // Compared with 0 and nothing else: above 0 means the program waits for a reply. A handler
    // sets it to 0 when the screen operation will answer, which keeps dispatch from replying
    // first.
    int expect = 0;
    QStringList values;
    bool replied = false; // the reply is sent later from the screen's thread

    // A parameter that was not sent reads as an empty string, so handlers need no check of the
    // count.
    QString p(int i) const { return params.value(i); }
    int pi(int i) const { return params.value(i).toInt(nullptr, 10); }
};

// Asks about the thread that runs the handler. ProtocolHandler::shutdown raises this flag, and
// each long wait here tests it.
bool interrupted() { return QThread::currentThread()->isInterruptionRequested(); }

// Decides between a direct call and a queued one: a thread that waited for its own queue would
// wait for work it is itself holding up.
bool onScreenThread(const ScreenOperations* screen) { return screen->thread() == QThread::currentThread(); }

// Runs f on the screen's thread after everything queued before it.
template <class F> void queued(ScreenOperations* screen, F f)
{
    // The screen is the context object: when it is deleted first, Qt drops the call and destroys
    // f, which the Guard in ask depends on. By the time f runs the caller may have returned, so f
    // must own its data.
    QMetaObject::invokeMethod(screen, std::move(f), Qt::QueuedConnection);
}

// Waits without holding up the screen's thread (in tests the dispatcher runs on it).
void pause(const ScreenOperations* screen, int ms)
{
    if (onScreenThread(screen)) {
        QDeadlineTimer deadline(ms);
        // processEvents may return early when nothing is pending, so it is repeated until the time
        // is up; qMax keeps the slice at 1 ms or more when the deadline passes between the check
        // and the call.
        while (!deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, deadline.remainingTime())));
    } else {
        QThread::msleep(ulong(ms));
    }
}

// Asks the screen's thread for a value and waits for it. The GUI thread is never blocked: the
// question is queued behind the calls made before it, and an answer that cannot come (the screen
// was deleted, the connection closes) ends the wait instead of hanging.
template <class T> std::optional<T> ask(ScreenOperations* screen, std::function<T()> question)
{
    // On the screen's own thread the question is answered directly. It then overtakes calls still
    // queued, unlike the path below.
    if (onScreenThread(screen))
        return question();

    // Shared by both threads through a shared_ptr: the asking side may give up and return while
    // the question is still queued, and a late answer must find the state alive.
    struct State {
        QMutex mutex;
        QWaitCondition answered;
        bool done = false;
        std::optional<T> value;
        void finish(std::optional<T> v)
        {
            QMutexLocker lock(&mutex);
            // The first result counts. After a real answer the Guard still calls finish with an
            // empty value when it dies, and this check ignores it.
            if (done)
                return;
            done = true;
            value = std::move(v);
            answered.wakeAll();
        }
    };
    // Dropping the queued call unanswered (its receiver died) still ends the wait.
    struct Guard {
        std::shared_ptr<State> state;
        ~Guard() { state->finish(std::nullopt); }
    };
    auto state = std::make_shared<State>();
    std::shared_ptr<Guard> guard(new Guard { state });
    queued(screen, [state, guard, question] { state->finish(question()); });
    // From here the queued call holds the last reference to the Guard, so its end, run or dropped,
    // ends the wait. A reference kept here would delay a dropped question until the deadline.
    guard.reset();

    QDeadlineTimer deadline(kAnswerWaitMs);
    QMutexLocker lock(&state->mutex);
    // An interruption does not wake the condition, so the wait is cut into slices of 100 ms and
    // the flag is tested between them.
    while (!state->done && !deadline.hasExpired() && !interrupted())
        state->answered.wait(&state->mutex, QDeadlineTimer(100));
    // Empty after a timeout, an interruption or the loss of the screen; callers choose their own
    // fallback for that.
    return state->value;
}

using Handler = std::function<void(Call&)>;

// Synchronous reply from the screen's thread, for values only it can read.
void replyFromScreen(Call& c, std::function<QString(ScreenOperations*)> value)
{
    // Without this mark dispatch would find no values and send an empty reply ahead of the real
    // one.
    c.replied = true;
    if (c.expect <= 0)
        return;
    ScreenOperations* screen = c.screen;
    // Reading and sending happen in one queued call, so the value reflects the calls queued before
    // it and the protocol thread does not wait.
    queued(screen, [screen, value] { screen->sendDirect(FrontCallDispatcher::syncReply({ value(screen) })); });
}

QString tempPath(const QString& name) { return QDir::tempPath() + QLatin1Char('/') + name; }

// Waits in two stages, first for a window and then for the field, because the field may turn up
// later than its window. The lookups run even when no window came in time.
void comboBoxForName(Call& c)
{
    const QString name = c.p(0);
    ScreenOperations* screen = c.screen;
    // The counter adds up the pauses alone: 100 rounds of 100 ms make the ten seconds, and slow
    // answers of the screen's thread lengthen the wait.
    for (int waited = 0; waited < kWindowWaitMs && !interrupted(); waited += 100) {
        if (ask<bool>(screen, [screen] { return screen->hasCurrentWindow(); }).value_or(false))
            break;
        pause(screen, 100);
    }
    // Stands both for "not found yet" and for the final answer when each lookup misses; a question
    // without an answer counts as a miss too.
    int id = -1;
    for (int attempt = 0; attempt < kFieldLookupTries && !interrupted(); ++attempt) {
        id = ask<int>(screen, [screen, name] { return screen->fieldIdByName(name); }).value_or(-1);
        if (id != -1)
            break;
        pause(screen, 100);
    }
    c.values << QString::number(id);
}

// Holds the protocol thread until the page is closed, so later commands of the connection wait as
// well. The file name is the second parameter.
void openEditor(Call& c)
{
    ScreenOperations* screen = c.screen;
    const QString file = c.p(1);
    // The editor must exist before its closed flag means anything.
    const bool opened = ask<bool>(screen, [screen, file] { return screen->createEditor(file); }).value_or(false);
    if (!opened) {
        // Nothing was edited: the program must not go on as if the user had saved the page.
        nwtWarning().noquote() << "ui.nwt.openeditor: no editor opened on" << file;
        c.values << QStringLiteral("-1");
        return;
    }
    QDeadlineTimer deadline(kEditorWaitMs);
    while (!deadline.hasExpired() && !interrupted()) {
        // Three outcomes: true ends the wait, false polls again after the pause, and an empty
        // value, when the screen cannot answer, also ends it instead of polling for hours.
        const std::optional<bool> closed = ask<bool>(screen, [screen] { return screen->htmlEditorClosed(); });
        if (!closed || *closed)
            break;
        pause(screen, 100);
    }
    c.values << QStringLiteral("0");
}

// Read anew at each call, because the setting is the channel through which stdOfficeProg learns of
// the user's choice. Values below 1 mean that nothing has been chosen.
int officeChoice() { return Nwt::setting(Nwt::Settings::officeStdProg); }

void stdOfficeProg(Call& c)
{
    int choice = officeChoice();
    if (choice < 1) {
        ScreenOperations* screen = c.screen;
        // Queued ahead of the first officeSelectionOpen question, so the window has had its turn
        // to open before its absence is taken for a refusal.
        queued(screen, [screen] { screen->createStdProgWindow(); });
        for (int tries = 0; choice < 1 && tries < kOfficeChoiceTries && !interrupted(); ++tries) {
            pause(screen, 1000);
            // If the setting now reads 2, the window is not asked at all, the loop condition fails
            // and the program receives "2".
            choice = officeChoice();
            // A window closed without a choice will not give one; the program hears "0" now
            // instead of after the whole wait.
            if (choice < 1 && !ask<bool>(screen, [screen] { return screen->officeSelectionOpen(); }).value_or(false)) {
                nwtDebug() << "office selection closed without a choice";
                break;
            }
        }
    }
    c.values << QString::number(qMax(choice, 0));
}

bool isWaitedSuffix(const QString& suffix)
{
    // The comparison is exact and the list is lower case, so the caller has to lower the suffix
    // first, as execute does.
    static const QStringList waited { "ods", "odt", "xls", "xlsx", "xlsm", "doc", "docx", "rtf", "csv", "html1" };
    return waited.contains(suffix);
}

// The suffix picks the way: "notes.txt" or a name without a suffix opens the text editor,
// "Report.XLSX" becomes "xlsx" and is opened with waiting, and "scan.pdf" is opened without
// waiting.
void execute(Call& c)
{
    const QString file = c.p(0);
    const QString suffix = QFileInfo(file).suffix().toLower();
    ScreenOperations* screen = c.screen;
    if (suffix.isEmpty() || suffix == QLatin1String("txt")) {
        // The text editor answers when it is closed.
        const bool iso = c.iso;
        queued(screen, [screen, file, iso] { screen->createTextEditor(file, QStringLiteral("nowrap"), 0, iso); });
        // Keeps dispatch from replying now; the program would otherwise go on while the text is
        // still open.
        c.expect = 0;
    } else if (isWaitedSuffix(suffix)) {
        // A direct call on this thread that returns when the program has ended, which holds back
        // the connection's next commands.
        c.values << QString::number(screen->openFileWithProgram(1, file));
    } else {
        c.values << QString::number(screen->openFileWithProgram(0, file));
    }
}

// A suffix other than ods or odt is answered with 500 and 0 without reaching the screen. The
// report is made on this thread, so the reply follows the finished attempt.
void repgen(Call& c)
{
    const QString templateFile = c.p(0);
    const QString suffix = QFileInfo(templateFile).suffix();
    if (suffix == QLatin1String("ods") || suffix == QLatin1String("odt")) {
        const QString name = Nwt::DesktopCommands::receivedFileName(templateFile);
        if (!name.isEmpty() && QFileInfo(tempPath(name)).isFile()) {
            // A document that was not written is not reported as written.
            const bool written = c.screen->generateReport(templateFile, c.p(1), c.p(2));
            c.values << (written ? QStringLiteral("0") : QStringLiteral("-1")) << QStringLiteral("0");
        } else {
            c.values << QStringLiteral("0");
        }
    } else {
        c.values << QStringLiteral("500") << QStringLiteral("0");
    }
}

void checkOdfFile(Call& c)
{
    // Both files stay in the temporary folder: folders in the names sent are dropped.
    const QString document = tempPath(QFileInfo(c.p(0)).fileName());
    const QString output = tempPath(QFileInfo(c.p(1)).fileName());
    // Opened just to learn whether the document can be read; it is closed again before the screen
    // gets the path and opens the file by itself.
    QFile file(document);
    if (!file.open(QIODevice::ReadOnly)) {
        nwtDebug() << "Datei nicht geoffnet";
        c.values << QStringLiteral("0");
        return;
    }
    file.close();
    c.values << QString::number(c.screen->listTemplateVariables(document, output));
}

// Both outcomes carry two values, so the program can read the same number of results either way.
void odfToPdf(Call& c)
{
    const QString pdf = c.screen->convertToPdf(c.p(0));
    if (pdf.isEmpty())
        c.values << QStringLiteral("-1") << QString();
    else
        c.values << QStringLiteral("0") << pdf;
}

// The name is resolved in a fixed order: the user settings name stands for the real settings file,
// then a path that exists as sent, then a file of that name in the temporary folder. A missing
// file gives "0" in place of a hash.
void md5HashFile(Call& c)
{
    const QString name = c.p(0);
    QString path;
    if (name == ProtocolNames::userSettingsFile)
        path = Nwt::settingsFilePath();
    else if (QFile::exists(name))
        path = name;
    else
        path = tempPath(name);
    c.values << (QFile::exists(path) ? Nwt::fileMd5(path) : QStringLiteral("0"));
}

void lastSort(Call& c)
{
    const Nwt::FormSettings table(c.p(0));
    const int index = table.sortColumn().value_or(0);
    QString indicator = table.sortIndicator();
    if (indicator.isEmpty())
        indicator = QStringLiteral("DESC");
    // The stored column counts from 0, the answer from 1: column 2 with "ASC" gives "3 ASC", and
    // nothing stored gives "1 DESC". The sum binds tighter than the stream operator, so this is
    // one value, not three.
    c.values << QString::number(index + 1) + QLatin1Char(' ') + indicator;
}

void settingOnServer(Call& c)
{
    const bool set = Nwt::setting(Nwt::Settings::saveSettingsOnServer) != 0;
    // The answer runs opposite to the setting: "0" when it is on, "1" when it is off.
    c.values << (set ? QStringLiteral("0") : QStringLiteral("1"));
}

// Parameters come in pairs of option name and flag. Anything but "Y" hides, a missing flag
// included: "a", "Y", "b" shows a and hides b.
void showHide(Call& c)
{
    ScreenOperations* screen = c.screen;
    for (int i = 0; i < c.params.size(); i += 2) {
        const QString name = c.p(i);
        if (c.p(i + 1) == QLatin1String("Y"))
            queued(screen, [screen, name] { screen->showOption(name); });
        else
            queued(screen, [screen, name] { screen->hideOption(name); });
    }
}

// Shorthands for the many calls that only hand their parameters to the screen.
#define NWT_QUEUE(body)                                                                                \
    [](Call& c) {                                                                                      \
        ScreenOperations* s = c.screen;                                                                \
        const QStringList p = c.params;                                                                \
        const bool iso = c.iso;                                                                        \
        (void)p, (void)iso;                                                                            \
        queued(s, [=] { body; });                                                                      \
    }
// For operations that send their own result. An entry with NWT_QUEUE leaves expect alone, so a
// program that expects something gets an empty reply from dispatch, possibly before the queued
// call has run.
#define NWT_ASYNC(body)                                                                                \
    [](Call& c) {                                                                                      \
        NWT_QUEUE(body)(c);                                                                            \
        c.expect = 0;                                                                                  \
    }

// Missing or non-numeric text gives 0, so a "hidden" flag left out of the call means visible.
int num(const QStringList& p, int i) { return p.value(i).toInt(nullptr, 10); }

// Built on first use, which C++ makes safe for several threads at once, and constant afterwards.
// The handlers capture nothing, so connections can share the table. Names must match exactly, case
// included.
const QHash<QString, Handler>& internalFunctions()
{
    static const QHash<QString, Handler> table {
        // windows and forms
        { "ui.window.getcurrent", [](Call& c) { replyFromScreen(c, [](ScreenOperations* s) { return QString::number(s->getCurrWindow()); }); } },
        { "ui.window.getform", [](Call& c) { replyFromScreen(c, [](ScreenOperations* s) { return QString::number(s->getCurrForm()); }); } },
        { "ui.window.settext", NWT_QUEUE(s->setWindowTitle(p.value(1))) },
        { "ui.interface.settext", NWT_QUEUE(s->setInterfaceText(p.value(0))) },
        { "ui.form.setelementhidden", NWT_QUEUE(s->setElementHidden(p.value(1), num(p, 2) != 0)) },
        { "ui.form.setfieldhidden", NWT_QUEUE(s->setFieldHidden(p.value(1), num(p, 2) != 0)) },
        { "ui.form.setpagetitle", NWT_QUEUE(s->setNewTabName(p.value(0), p.value(1))) },
        { "ui.form.setattributes", NWT_QUEUE(s->setAttributes(p.value(0), p.value(1), p.value(2))) },
        { "ui.menu.showhide", showHide },
        // combo boxes
        { "ui.combobox.forname", comboBoxForName },
        { "ui.combobox.additem", NWT_QUEUE(s->comboBoxAddItem(num(p, 0), p.value(1), p.value(2))) },
        { "ui.combobox.removeitem", NWT_QUEUE(s->comboBoxRemoveItem(num(p, 0), p.value(1))) },
        { "ui.combobox.clear", NWT_QUEUE(s->comboBoxClear(num(p, 0))) },
        { "ui.combobox.getitemcount", NWT_ASYNC(s->comboBoxGetItemCount(num(p, 0))) },
        { "ui.combobox.getitemname", NWT_ASYNC(s->comboBoxGetItemName(num(p, 0), num(p, 1))) },
        { "ui.combobox.getitemtext", NWT_ASYNC(s->comboBoxGetItemText(num(p, 0), num(p, 1))) },
        { "ui.combobox.getindexof", NWT_ASYNC(s->comboBoxGetIndexOf(num(p, 0), p.value(1))) },
        { "ui.combobox.getcolumnname", NWT_ASYNC(s->comboBoxGetColumnName(num(p, 0))) },
        { "ui.combobox.gettablename", NWT_ASYNC(s->comboBoxGetTableName(num(p, 0))) },
        { "ui.combobox.gettag", [](Call&) {} },
        // progress window
        { "ui.progress.create", NWT_ASYNC(s->createProgressWindow(1)) },
        { "ui.progress.show", NWT_QUEUE(s->setProgressVisible(num(p, 0), true)) },
        { "ui.progress.hide", NWT_QUEUE(s->setProgressVisible(num(p, 0), false)) },
        { "ui.progress.settitle", NWT_QUEUE(s->setProgressTitle(num(p, 0), p.value(1))) },
        { "ui.progress.settext", NWT_QUEUE(s->setProgressText(num(p, 0), p.value(1), num(p, 2))) },
        { "ui.progress.close", NWT_QUEUE(s->closeProgressWindow(num(p, 0))) },
        // browser, editors, charts, dashboard
        { "ui.browser.create", NWT_ASYNC(s->createBrowser()) },
        { "ui.browser.openurl", NWT_ASYNC(s->setUrl(num(p, 0), p.value(1), iso)) },
        { "ui.browser.close", NWT_QUEUE(s->closeBrowser(num(p, 0))) },
        { "ui.nwt.texteditor", NWT_ASYNC(s->createTextEditor(p.value(0), p.value(1), num(p, 2), iso)) },
        { "ui.nwt.openeditor", openEditor },
        { "ui.nwt.openchartwindow", NWT_ASYNC(s->openChartWindow(p.value(0), p.value(1))) },
        { "ui.dashboard.additem", NWT_QUEUE(s->addDashboardItem(p.value(0), p.value(1), p.value(2), p.value(3))) },
        { "ui.dashboard.getabonnements", NWT_ASYNC(s->getDashboardAbonnements()) },
        // workstation
        { "ui.nwt.filebrowser", NWT_ASYNC(s->getFileBrowser(p.value(0), p.value(1))) },
        { "ui.nwt.execute", execute },
        { "ui.nwt.getstdofficeprog", stdOfficeProg },
        { "ui.nwt.repgen", repgen },
        { "ui.nwt.checkodffile", checkOdfFile },
        { "ui.nwt.odftopdf", odfToPdf },
        { "ui.nwt.md5hashfile", md5HashFile },
        { "ui.nwt.printpdf", NWT_QUEUE(s->printpdf(p.value(0))) },
        { "ui.nwt.setclipboard", NWT_QUEUE(s->setClipboard(p.value(0))) },
        { "ui.nwt.dial", NWT_QUEUE(s->dial(p.value(0))) },
        { "ui.nwt.playsound", NWT_ASYNC(s->playSound(p.value(0))) },
        // settings and information
        { "ui.nwt.get_last_sort", lastSort },
        { "ui.nwt.settingonserver", settingOnServer },
        { "ui.nwt.getdevice", [](Call& c) { c.values << QStringLiteral("desktop") << QStringLiteral("max"); } },
        { "ui.nwt.version", [](Call& c) { c.values << QStringLiteral("nwt2"); } },
        { "ui.nwt.action",
          [](Call& c) {
              nwtDebug() << "werde aufgerufen!!!";
              c.values << QStringLiteral("0") << QStringLiteral("Test");
          } },
    };
    return table;
}

#undef NWT_ASYNC
#undef NWT_QUEUE

} // namespace

void FrontCallDispatcher::dispatch(const QDomElement& frontCall, ScreenOperations* screen, bool isoEncoding)
{
    const QString module = frontCall.attribute(QStringLiteral("MODULE"));
    const QString name = frontCall.attribute(QStringLiteral("NAME"));
    NWT_TRACE(module + QLatin1String(", ") + name);
    if (!screen)
        return;

    Call call;
    call.screen = screen;
    call.iso = isoEncoding;
    // A missing or unreadable EXPECT becomes 0, which means no reply.
    call.expect = frontCall.attribute(QStringLiteral("EXPECT")).toInt(nullptr, 10);
    // The parameters are the children of the first child element. Without that element the
    // container is null, the loop does not run and the list stays empty.
    const QDomElement container = frontCall.firstChildElement();
    for (QDomElement param = container.firstChildElement(); !param.isNull(); param = param.nextSiblingElement())
        call.params << param.text();

    if (module == QLatin1String("INTERNAL")) {
        const auto& table = internalFunctions();
        const auto function = table.constFind(name);
        if (function != table.constEnd())
            (*function)(call);
        else
            nwtDebug() << "unknown front call" << name;
    } else {
        nwtDebug() << "front call of unknown module" << module << name;
    }

    // Unknown functions and modules also come through here, so a program that waits for a result
    // gets an empty reply instead of none.
    if (call.expect > 0 && !call.replied)
        screen->sendDirect(syncReply(call.values));
}

QString FrontCallDispatcher::syncReply(const QStringList& values)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("TRIGGERED"));
    root.setAttribute(QStringLiteral("ID"), QStringLiteral("-123"));
    doc.appendChild(root);
    QDomElement svs = doc.createElement(QStringLiteral("SVS"));
    root.appendChild(svs);
    for (const QString& value : values) {
        QDomElement sv = doc.createElement(QStringLiteral("SV"));
        // The text node leaves the escaping to the XML writer, so a value with an ampersand cannot
        // break the envelope.
        sv.appendChild(doc.createTextNode(value));
        svs.appendChild(sv);
    }
    // The writer indents by one blank and ends with a line break, which trimmed removes.
    return doc.toString(1).trimmed();
}

QString FrontCallDispatcher::asyncReply(const QString& value)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>") + value + QStringLiteral("</SV></SVS></TRIGGERED>");
}
