// A DISPLAY ARRAY of 100,000 rows (or the number given) of 10 columns through the whole client: a runtime's socket, the
// listener and protocol thread, the screen handler, the model and the table on screen. Prints:
//   - from the envelope's last byte written to the table showing its first rows, and peak memory;
//   - moving to the last row (Ctrl+End, and SETARRLINE 100000 from the program);
//   - sorting by a DECIMAL and by a DATE column;
//   - a DISPLAY ARRAY of 10,000 rows with Down held (presses 30 ms apart): time per key press and
//     the replies the program gets (the row reached is reported once, not once per row).
// Goals: at most 0.6 s and 250 MB; below 50 ms; below 1 s each; one reply per settled row.
#include "app/screenhandlerregistry.h"
#include "common/log.h"
#include "forms/fglform.h"
#include "forms/table/tablemodel.h"
#include "forms/table/tableview.h"
#include "protocol/clienttcp.h"
#include "protocol/screenregistry.h"
#include "screen/screenhandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

class Registry : public ScreenRegistry {
public:
    Registry() { ScreenRegistry::setInstance(this); }
    ~Registry() override { ScreenRegistry::setInstance(nullptr); }
    ScreenOperations* requestScreenHandler(int pid, int p_pid) override { return handlers.request(pid, p_pid); }
    void deleteScreenHandler(int pid, int p_pid) override { handlers.remove(pid, p_pid); }
    void debugText(const QString&) override { }
    bool debugTextWanted() const override { return false; }
    void showMessageBox(const QString&, const QString&, const QString&, const QString&) override { }
    QList<ScreenOperations*> screenHandlers() const override
    {
        QList<ScreenOperations*> result;
        for (ScreenHandler* handler : handlers.handlers())
            result.append(handler);
        return result;
    }
    ScreenHandlerRegistry handlers;
};

const int kColumns = 10;

QByteArray form()
{
    QByteArray columns;
    for (int c = 0; c < kColumns; ++c) {
        const char* type = c == 0 ? "INTEGER" : c == 8 ? "DECIMAL(12,2)" : c == 9 ? "DATE" : "CHAR(20)";
        columns += "<TableColumn text=\"C" + QByteArray::number(c) + "\" name=\"sa.c" + QByteArray::number(c)
            + "\" colName=\"c" + QByteArray::number(c) + "\" sqlTabName=\"t\" sqlType=\"" + type + "\" fieldId=\""
            + QByteArray::number(c) + "\"><Edit width=\"10\"/></TableColumn>";
    }
    return "<Form name=\"bench\"><Grid><Table tabName=\"sa\" pageSize=\"20\">" + columns + "</Table></Grid></Form>";
}

QByteArray startEnvelope()
{
    return "<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS><PROGRAMSTARTUP PROGRAMNAME=\"bench\" ID=\"5\">"
           "<ENV NAME=\"DBMONEY\" VALUE=\"EUR,\"/><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/></PROGRAMSTARTUP>"
           "<OPENWINDOWWITHFORM WINDOW=\"w_bench\" ID=\"5\" X=\"1\" Y=\"1\" SOURCE=\"bench\" STYLE=\"\"><XMLFORM>"
        + form().toBase64() + "</XMLFORM></OPENWINDOWWITHFORM></COMMANDS></ENVELOPE>\n";
}

QByteArray arrayEnvelope(int rows, bool beforeRow)
{
    QByteArray envelope;
    envelope.reserve(qsizetype(rows) * 260 + 1024);
    envelope += "<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS>";
    if (beforeRow)
        envelope += "<FREE TYPE=\"DISPLAY\" CONTEXT=\"1\"/>";
    envelope += "<DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\"" + QByteArray::number(rows) + "\" MAXARRSIZE=\""
        + QByteArray::number(rows) + "\">";
    if (beforeRow)
        envelope += "<EVENTS><BEFORE_ROW_EVENT ID=\"21\"/></EVENTS>";
    envelope += "<FIELDLIST><FIELD NAME=\"sa.*\"/></FIELDLIST><ROWS>";
    for (int r = 1; r <= rows; ++r) {
        envelope += "<ROW SUBSCRIPT=\"" + QByteArray::number(r) + "\"><VS><V>" + QByteArray::number(r) + "</V>";
        for (int c = 1; c < 8; ++c)
            envelope += "<V>text " + QByteArray::number((r * 7919 + c) % 100000) + "</V>";
        envelope += "<V>" + QByteArray::number((r * 104729) % 1000000) + "." + QByteArray::number(r % 90 + 10) + "</V>";
        const int day = 1 + (r * 31) % 28, month = 1 + (r * 7) % 12, year = 1990 + (r * 13) % 35;
        envelope += "<V>" + QByteArray::number(day).rightJustified(2, '0') + "."
            + QByteArray::number(month).rightJustified(2, '0') + "." + QByteArray::number(year) + "</V>";
        envelope += "</VS></ROW>";
    }
    envelope += "</ROWS></DISPLAYARRAY><WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/></COMMANDS></ENVELOPE>\n";
    return envelope;
}

// Catches the first paint of the table's rows once the program's rows are in the model.
class PaintWatch : public QObject {
public:
    PaintWatch(TableView* view, int rows)
        : m_view(view)
        , m_rows(rows)
    {
        view->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted && m_view->tableModel()->rowCount() >= m_rows
            && !m_view->tableModel()->text(0, 0).isEmpty() && m_view->isVisible())
            painted = true;
        return false;
    }
    bool painted = false;

private:
    TableView* m_view;
    int m_rows;
};

// Handles events until the next one comes or `ms` pass. A loop that only polls would take a core
// from the client's own threads and count in the CPU time measured.
void handleEventsFor(int ms)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(ms);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        handleEventsFor(5);
    }
    return true;
}

// CPU time of the whole process (every thread), in seconds: on a machine shared with other work
// it says what the wall-clock time would be on an idle one.
double processCpu()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double ms(qint64 ns)
{
    return ns / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("NWT_SETTINGS_DIR", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Nwt::silenceDebugOutput();
    Registry registry;
    ClientTcp listener(nullptr);
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
        std::fprintf(stderr, "cannot listen\n");
        return 1;
    }
    QTcpSocket runtime;
    runtime.connectToHost(QHostAddress::LocalHost, listener.serverPort());
    if (!runtime.waitForConnected(5000))
        return 1;
    runtime.write(startEnvelope());
    ScreenHandler* screen = nullptr;
    if (!waitFor([&] {
            const QList<ScreenHandler*> all = registry.handlers.handlers();
            screen = all.isEmpty() ? nullptr : all.first();
            return screen && screen->currForm() && screen->currForm()->formWidget();
        })) {
        std::fprintf(stderr, "no window\n");
        return 1;
    }
    TableView* view = screen->currForm()->findChild<TableView*>(QStringLiteral("sa"));
    if (!view)
        return 1;
    // The number of rows may be given (10000, 1000000, ...) to see how the figures grow.
    const int rows = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100000;
    QByteArray envelope = arrayEnvelope(rows, false);
    const double envelopeMb = envelope.size() / 1e6;
    const double memoryBefore = peakMemoryMb();
    PaintWatch watch(view, rows);
    qint64 rowsInsertedAt = -1;
    QElapsedTimer* clockRef = nullptr;
    QObject::connect(view->tableModel(), &QAbstractItemModel::rowsInserted, [&] {
        if (clockRef && view->tableModel()->rowCount() >= rows && rowsInsertedAt < 0)
            rowsInsertedAt = clockRef->nsecsElapsed();
    });

    // The runtime writes the envelope; the clock starts when its last byte has left.
    QElapsedTimer clock;
    runtime.write(envelope);
    envelope.clear();
    envelope.squeeze();
    qint64 lastByteAt = -1;
    QElapsedTimer writing;
    writing.start();
    waitFor([&] { return runtime.bytesToWrite() == 0; });
    clock.start();
    clockRef = &clock;
    const double cpuAtLastByte = processCpu();
    lastByteAt = 0;
    if (!waitFor([&] { return watch.painted; })) {
        std::fprintf(stderr, "the rows were never shown (rows %d)\n", view->tableModel()->rowCount());
        return 1;
    }
    const qint64 shown = clock.nsecsElapsed() - lastByteAt;
    std::printf("DISPLAY ARRAY of %d rows x %d columns (envelope %.1f MB, written in %.0f ms)\n", rows, kColumns,
        envelopeMb, ms(writing.nsecsElapsed()) - ms(shown));
    std::printf("  last byte written -> table showing its first rows: %.3f s (goal <= 0.6 s)\n", shown / 1e9);
    std::printf("    CPU time of the process meanwhile (all threads): %.3f s\n", processCpu() - cpuAtLastByte);
    std::printf("    of which: the statement's rows made in the model after %.3f s\n", rowsInsertedAt / 1e9);
    std::printf(
        "  peak memory: %.0f MB (before the envelope: %.0f MB; goal <= 250 MB)\n", peakMemoryMb(), memoryBefore);
    std::printf("    peak growth per cell: %.0f bytes\n",
        (peakMemoryMb() - memoryBefore) * 1024 * 1024 / (double(rows) * kColumns));

    // Moving to the last row.
    view->setFocus();
    QElapsedTimer step;
    step.start();
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    view->viewport()->repaint();
    const qint64 ctrlEnd = step.nsecsElapsed();
    const int reached = view->currentIndex().row();
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    view->viewport()->repaint();
    step.restart();
    screen->setArrLine(rows);
    view->viewport()->repaint();
    const qint64 arrLine = step.nsecsElapsed();
    std::printf("  Ctrl+End to row %d: %.1f ms; SETARRLINE %d: %.1f ms (goal < 50 ms)\n", reached + 1, ms(ctrlEnd),
        rows, ms(arrLine));

    // Sorting.
    for (int column : { 8, 9 }) {
        step.restart();
        view->sortByColumn(column, Qt::AscendingOrder);
        view->viewport()->repaint();
        const qint64 sorted = step.nsecsElapsed();
        std::printf("  sort by %s column: %.3f s; first row %s (goal < 1 s)\n", column == 8 ? "DECIMAL" : "DATE",
            sorted / 1e9, qPrintable(view->model()->index(0, column).data().toString()));
    }
    std::printf("  peak memory after moving and sorting: %.0f MB\n", peakMemoryMb());

    // Down held in a DISPLAY ARRAY of 10,000 rows with a BEFORE ROW event: the program answers
    // each reply with the next WAITFOREVENT.
    view->sortByColumn(-1, Qt::AscendingOrder);
    const int smallRows = 10000;
    runtime.write(arrayEnvelope(smallRows, true));
    QByteArray replies;
    int replyCount = 0;
    QObject::connect(&runtime, &QTcpSocket::readyRead, [&] {
        replies += runtime.readAll();
        // One reply per line on a connection the client accepted.
        qsizetype at;
        while ((at = replies.indexOf('\n')) >= 0) {
            replies.remove(0, at + 1);
            ++replyCount;
            runtime.write("<ENVELOPE ID=\"5\" PID=\"0\"><COMMANDS><WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>"
                          "</COMMANDS></ENVELOPE>\n");
        }
    });
    if (!waitFor([&] { return view->tableModel()->rowCount() == smallRows && screen->currForm()->serverWaiting(); }))
        return 1;
    waitFor([&] { return false; }, 800);
    const int repliesBefore = replyCount;
    const int presses = 300;
    QList<double> perKey;
    QElapsedTimer held;
    held.start();
    for (int i = 0; i < presses; ++i) {
        QElapsedTimer one;
        one.start();
        QTest::keyClick(view, Qt::Key_Down);
        view->viewport()->repaint();
        perKey.append(ms(one.nsecsElapsed()));
        const qint64 next = (i + 1) * 30LL;
        while (held.elapsed() < next)
            handleEventsFor(int(qMax<qint64>(1, next - held.elapsed())));
    }
    const double heldFor = held.elapsed();
    waitFor([&] { return false; }, 1000);
    std::sort(perKey.begin(), perKey.end());
    std::printf("DISPLAY ARRAY of %d rows, Down held (%d presses 30 ms apart, %.1f s):\n", smallRows, presses,
        heldFor / 1000.0);
    std::printf("  per press: median %.2f ms, worst %.2f ms; row reached %d of %d pressed\n",
        perKey.at(perKey.size() / 2), perKey.last(), view->currentIndex().row(), presses);
    std::printf("  replies to the program while held and after: %d (one for the first press, one for the settled "
                "row)\n",
        replyCount - repliesBefore);
    return 0;
}
