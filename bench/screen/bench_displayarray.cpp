// A DISPLAY ARRAY of 10 columns through the whole client: a runtime's socket, the listener and
// protocol thread, the screen handler, the model and the table on screen. For each number of rows
// (10,000, 100,000 and 1,000,000, or the numbers given) it prints:
//   - from the envelope's last byte written to the table showing its first rows, and the peak
//     memory of the process (the sender makes its envelope piece by piece and holds none of it);
//   - the memory the rows hold once shown, per cell;
//   - moving to the last row (Ctrl+End, and SETARRLINE from the program);
//   - sorting by a DECIMAL, a DATE and a CHAR column;
//   - other rows sent into the table the user sorted: until they stand in the user's order;
// each size in a process of its own, then a table of the figures so the growth shows. Last, a
// DISPLAY ARRAY of 10,000 rows with Down held (presses 30 ms apart): time per key press and the
// replies the program gets (the row reached is reported once, not once per row).
// Goals at 1,000,000 rows: first rows <= 4 s, peak <= 1.2 GB, Ctrl+End < 50 ms, sort <= 8 s.
#include "../support/arrayenvelope.h"
#include "../support/sizes.h"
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
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <malloc.h>

namespace {

using ArrayEnvelope::kColumns;

// A figure of /proc/self/status in MB ("VmHWM", "VmRSS").
double statusMb(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double peakMemoryMb()
{
    return statusMb("VmHWM");
}

// Resident memory once the allocator has given back what is free: what the process holds.
double heldMemoryMb()
{
    malloc_trim(0);
    return statusMb("VmRSS");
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

bool waitFor(const std::function<bool()>& done, int ms = 600000)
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

// Writes the envelope of `writer` to the socket as fast as the client takes it, a few pieces
// ahead; returns when its last byte has left.
void send(QTcpSocket& runtime, ArrayEnvelope::Writer& writer)
{
    while (!writer.atEnd() || runtime.bytesToWrite() > 0) {
        while (!writer.atEnd() && runtime.bytesToWrite() < 4 * 1024 * 1024)
            runtime.write(writer.next());
        handleEventsFor(5);
    }
}

struct Client {
    Registry registry;
    ClientTcp listener { nullptr };
    QTcpSocket runtime;
    ScreenHandler* screen = nullptr;
    TableView* view = nullptr;

    bool start()
    {
        if (!listener.listen(QHostAddress::LocalHost, 0)) {
            std::fprintf(stderr, "cannot listen\n");
            return false;
        }
        runtime.connectToHost(QHostAddress::LocalHost, listener.serverPort());
        if (!runtime.waitForConnected(5000))
            return false;
        runtime.write(ArrayEnvelope::startEnvelope());
        if (!waitFor([&] {
                const QList<ScreenHandler*> all = registry.handlers.handlers();
                screen = all.isEmpty() ? nullptr : all.first();
                return screen && screen->currForm() && screen->currForm()->formWidget();
            })) {
            std::fprintf(stderr, "no window\n");
            return false;
        }
        view = screen->currForm()->findChild<TableView*>(QStringLiteral("sa"));
        return view != nullptr;
    }
};

// One number of rows: the figures, and one line "RESULT ..." for the table of all sizes.
int runSize(int rows)
{
    Client client;
    if (!client.start())
        return 1;
    TableView* view = client.view;
    const double heldBefore = heldMemoryMb();
    const double peakBefore = peakMemoryMb();
    PaintWatch watch(view, rows);
    qint64 rowsInsertedAt = -1;
    QElapsedTimer clock;
    bool clockRunning = false;
    QObject::connect(view->tableModel(), &QAbstractItemModel::rowsInserted, [&] {
        if (clockRunning && view->tableModel()->rowCount() >= rows && rowsInsertedAt < 0)
            rowsInsertedAt = clock.nsecsElapsed();
    });

    // The runtime writes the envelope; the clock starts when its last byte has left.
    ArrayEnvelope::Writer writer(rows, ArrayEnvelope::waitForEvent());
    QElapsedTimer writing;
    writing.start();
    send(client.runtime, writer);
    const qint64 written = writing.nsecsElapsed();
    clock.start();
    clockRunning = true;
    const double cpuAtLastByte = processCpu();
    if (!waitFor([&] { return watch.painted; })) {
        std::fprintf(stderr, "the rows were never shown (rows %d)\n", view->tableModel()->rowCount());
        return 1;
    }
    const qint64 shown = clock.nsecsElapsed();
    const double cpu = processCpu() - cpuAtLastByte;
    const double peak = peakMemoryMb();
    waitFor([] { return false; }, 300);
    const double held = heldMemoryMb() - heldBefore;
    const double cells = double(rows) * kColumns;
    std::printf("DISPLAY ARRAY of %d rows x %d columns (the runtime wrote for %.0f ms)\n", rows, kColumns, ms(written));
    std::printf("  last byte written -> table showing its first rows: %.3f s\n", shown / 1e9);
    std::printf("    CPU time of the process meanwhile (all threads): %.3f s\n", cpu);
    std::printf("    of which: the statement's rows made in the model after %.3f s\n", rowsInsertedAt / 1e9);
    std::printf("  peak memory: %.0f MB (before the envelope: %.0f MB)\n", peak, peakBefore);
    std::printf("  held once shown: %.0f MB, %.1f bytes per cell\n", held, held * 1024 * 1024 / cells);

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
    client.screen->setArrLine(rows);
    view->viewport()->repaint();
    const qint64 arrLine = step.nsecsElapsed();
    std::printf("  Ctrl+End to row %d: %.1f ms; SETARRLINE %d: %.1f ms\n", reached + 1, ms(ctrlEnd), rows, ms(arrLine));

    // Sorting.
    const struct {
        int column;
        const char* name;
    } sorts[] = { { 8, "DECIMAL" }, { 9, "DATE" }, { 3, "CHAR" } };
    double sorted[3] = {};
    for (int i = 0; i < 3; ++i) {
        step.restart();
        view->sortByColumn(sorts[i].column, Qt::AscendingOrder);
        view->viewport()->repaint();
        sorted[i] = step.nsecsElapsed() / 1e9;
        std::printf("  sort by the %s column: %.3f s; first row %s\n", sorts[i].name, sorted[i],
            qPrintable(view->model()->index(0, sorts[i].column).data().toString()));
    }
    // The program shows other rows in the same table, which the user sorted by the CHAR column:
    // until they stand in that order.
    ArrayEnvelope::Writer again(rows, ArrayEnvelope::waitForEvent(), ArrayEnvelope::freeDisplay(), {}, 7);
    send(client.runtime, again);
    step.restart();
    const QString firstAgain = QString::number(1 + 7);
    if (!waitFor([&] { return view->tableModel()->text(0, 0) == firstAgain; })) {
        std::fprintf(stderr, "the second rows never arrived\n");
        return 1;
    }
    // Settled: a turn of the event loop finds nothing left to do.
    for (;;) {
        QElapsedTimer turn;
        turn.start();
        QCoreApplication::processEvents();
        if (turn.elapsed() < 5)
            break;
    }
    const double resorted = step.nsecsElapsed() / 1e9;
    std::printf("  other rows into the view sorted by the CHAR column, last byte -> settled in that order: %.3f s; "
                "first row %s\n",
        resorted, qPrintable(view->model()->index(0, 3).data().toString()));
    const double peakSorted = peakMemoryMb();
    std::printf("  peak memory after moving and sorting: %.0f MB\n", peakSorted);
    std::printf("RESULT %d %.3f %.0f %.1f %.1f %.3f %.3f %.3f %.3f %.0f\n", rows, shown / 1e9, peak,
        held * 1024 * 1024 / cells, ms(ctrlEnd), sorted[0], sorted[1], sorted[2], resorted, peakSorted);
    std::fflush(stdout);
    return 0;
}

// Down held in a DISPLAY ARRAY of 10,000 rows with a BEFORE ROW event: the program answers each
// reply with the next WAITFOREVENT.
int runHeldDown()
{
    Client client;
    if (!client.start())
        return 1;
    TableView* view = client.view;
    QTcpSocket& runtime = client.runtime;
    const int smallRows = 10000;
    ArrayEnvelope::Writer writer(
        smallRows, ArrayEnvelope::waitForEvent(), ArrayEnvelope::freeDisplay(), "<BEFORE_ROW_EVENT ID=\"21\"/>");
    send(runtime, writer);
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
    if (!waitFor(
            [&] { return view->tableModel()->rowCount() == smallRows && client.screen->currForm()->serverWaiting(); }))
        return 1;
    view->setFocus();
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

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("NWT_SETTINGS_DIR", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Nwt::silenceDebugOutput();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == QLatin1String("--rows"))
        return runSize(qMax(1, arguments.value(1).toInt()));
    if (arguments.value(0) == QLatin1String("--held"))
        return runHeldDown();

    QList<QByteArray> results;
    for (int rows : BenchSizes::fromArguments(arguments))
        results.append(BenchSizes::runPart({ QStringLiteral("--rows"), QString::number(rows) }));
    if (arguments.isEmpty())
        BenchSizes::runPart({ QStringLiteral("--held") });

    std::printf(
        "Growth (goals at 1,000,000 rows: first rows <= 4 s, peak <= 1200 MB, Ctrl+End < 50 ms, sort <= 8 s)\n");
    std::printf("  %9s %12s %9s %14s %11s %10s %10s %10s %13s %12s\n", "rows", "first rows", "peak", "held per cell",
        "Ctrl+End", "DECIMAL", "DATE", "CHAR", "into sorted", "peak sorted");
    for (const QByteArray& result : std::as_const(results)) {
        const QList<QByteArray> f = result.split(' ');
        if (f.size() < 10)
            continue;
        std::printf("  %9s %10s s %6s MB %8s bytes %8s ms %8s s %8s s %8s s %11s s %9s MB\n", f[0].constData(),
            f[1].constData(), f[2].constData(), f[3].constData(), f[4].constData(), f[5].constData(), f[6].constData(),
            f[7].constData(), f[8].constData(), f[9].constData());
    }
    return 0;
}
