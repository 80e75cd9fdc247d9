/*
 * Lets a benchmark run the real protocol handler without any window. Constructing a BenchRegistry
 * makes it the ScreenRegistry instance, and every screen request gets its one CountingScreen, so
 * the rows of an envelope add up in a single place. The benchmark reads those totals afterwards
 * and compares them with the number of rows it put in.
 */
#pragma once
// Shared pieces of the protocol benchmarks: a screen that only counts array rows, a registry that
// hands it out, the DISPLAYARRAY envelope, the process's CPU time and its peak memory.
#include "../../tests/support/nullscreenoperations.h"
#include "protocol/screenregistry.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <ctime>

class CountingScreen : public NullScreenOperations {
public:
    void setArrayBuffer(int row, const QStringList& values) override { count(row, values.size()); }
    void setArrayBuffer(int row, const QString&, const QStringList& values) override { count(row, values.size()); }
    void setArrayRows(ArrayRows arrayRows, const QString&) override
    {
        // Subscripts start at 1 and count() takes rows from 0, so after subscripts 1 to 10000
        // lastRow is 9999.
        for (const ArrayRow& row : std::as_const(arrayRows))
            count(row.subscript - 1, row.values.size());
    }
    void count(int row, qsizetype values)
    {
        ++rows;
        cells += values;
        lastRow = row;
        // The clock belongs to the benchmark and must outlive the calls; without one the time
        // stays 0.
        lastCallAt = clock ? clock->nsecsElapsed() : 0;
    }
    qint64 rows = 0;
    qint64 cells = 0;
    int lastRow = -1;
    qint64 lastCallAt = 0;
    const QElapsedTimer* clock = nullptr;
};

class BenchRegistry : public ScreenRegistry {
public:
    BenchRegistry() { ScreenRegistry::setInstance(this); }
    // Runs before the screen member is destroyed, so the instance is cleared while the screen
    // still exists.
    ~BenchRegistry() override { ScreenRegistry::setInstance(nullptr); }
    ScreenOperations* requestScreenHandler(int pid, int p_pid) override
    {
        // The ids don't select a screen: the latest request overwrites them on the shared one.
        screen.pid = pid;
        screen.p_pid = p_pid;
        return &screen;
    }
    void deleteScreenHandler(int, int) override { }
    void debugText(const QString&) override { }
    bool debugTextWanted() const override { return false; } // the debug window is hidden
    void showMessageBox(const QString& title, const QString& text, const QString&, const QString&) override
    {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
    }
    QList<ScreenOperations*> screenHandlers() const override { return { const_cast<CountingScreen*>(&screen) }; }
    CountingScreen screen;
};

// 100,000 rows of 10 columns, about 23 MB.
inline QByteArray displayArrayEnvelope(int rows = 100000, int columns = 10)
{
    QByteArray envelope;
    // With 10 columns, a row with a five-digit subscript takes 228 bytes, so appending needs no
    // reallocation.
    envelope.reserve(qsizetype(rows) * 240 + 1024);
    envelope += "<ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><DISPLAYARRAY CONTEXT=\"1\" ARRCOUNT=\""
        + QByteArray::number(rows) + "\" MAXARRSIZE=\"" + QByteArray::number(rows)
        + "\"><FIELDLIST><FIELD NAME=\"sa.c\"/></FIELDLIST><ROWS>";
    for (int r = 1; r <= rows; ++r) {
        envelope += "<ROW SUBSCRIPT=\"" + QByteArray::number(r) + "\"><VS>";
        // Row 2, column 3 holds "v23-text"; values stay distinct up to 10 columns.
        for (int c = 0; c < columns; ++c)
            envelope += "<V>v" + QByteArray::number(r * 10 + c) + "-text</V>";
        envelope += "</VS></ROW>";
    }
    envelope += "</ROWS></DISPLAYARRAY></COMMANDS></ENVELOPE>\n";
    return envelope;
}

// CPU seconds of the whole process, every thread.
inline double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

// Peak resident memory of the process in MB (VmHWM).
inline double peakMemoryMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives this high-water mark in kB, so 204800 becomes 200. It doesn't fall when
    // memory is freed.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}
