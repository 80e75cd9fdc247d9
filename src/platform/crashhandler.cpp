/*
 * Leaves a report file behind when the process crashes, with one implementation for Windows and
 * one for the other platforms. installCrashHandler registers the handler and is called before the
 * code it should cover. On Windows the filter writes a minidump; elsewhere onFatalSignal prints
 * the report piece by piece through writeText, writeNumber and writeHex, which work on stack
 * buffers alone, and then raises the signal again.
 */
#include "crashhandler.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#include <dbghelp.h>
#else
#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>
#endif

namespace Nwt {

namespace {
constexpr const char kDumpFile[] = "MiniDump.dmp";
}

#ifdef Q_OS_WIN

namespace {

using MiniDumpWriteDumpFn = BOOL(WINAPI*)(HANDLE, DWORD, HANDLE, MINIDUMP_TYPE, PMINIDUMP_EXCEPTION_INFORMATION,
                                          PMINIDUMP_USER_STREAM_INFORMATION, PMINIDUMP_CALLBACK_INFORMATION);

LONG WINAPI writeMiniDump(EXCEPTION_POINTERS* exception)
{
    HANDLE file = CreateFileA(kDumpFile, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Without a file the exception goes on to the system's default handling.
    if (file == INVALID_HANDLE_VALUE)
        return EXCEPTION_CONTINUE_SEARCH;
    // Loaded only now: a healthy run never needs DbgHelp.
    if (HMODULE dbgHelp = LoadLibraryA("DbgHelp.dll")) {
        auto writeDump = reinterpret_cast<MiniDumpWriteDumpFn>(GetProcAddress(dbgHelp, "MiniDumpWriteDump"));
        if (writeDump) {
            MINIDUMP_EXCEPTION_INFORMATION info;
            info.ThreadId = GetCurrentThreadId();
            info.ExceptionPointers = exception;
            // The exception pointers are addresses in this same process, not in another one being
            // dumped.
            info.ClientPointers = FALSE;
            writeDump(GetCurrentProcess(), GetCurrentProcessId(), file, MiniDumpNormal, &info, nullptr, nullptr);
        }
    }
    CloseHandle(file);
    return EXCEPTION_EXECUTE_HANDLER;
}

} // namespace

void installCrashHandler() { SetUnhandledExceptionFilter(writeMiniDump); }

#else

namespace {

// Everything in the handler must be async-signal-safe: no allocation, no stdio, no locks.
struct SignalName {
    int number;
    const char* name;
};
constexpr SignalName kSignals[] = {
    { SIGSEGV, "SIGSEGV (segmentation fault)" }, { SIGBUS, "SIGBUS (bus error)" },
    { SIGFPE, "SIGFPE (arithmetic exception)" }, { SIGILL, "SIGILL (illegal instruction)" },
    { SIGABRT, "SIGABRT (abort)" },
};

// Static, because the kernel keeps using this memory long after installCrashHandler has returned.
char g_altStack[64 * 1024];

void writeText(int fd, const char* text)
{
    size_t length = strlen(text);
    // write() may take only part of the text, so the loop goes on with the rest; an error or a
    // zero result gives up.
    while (length > 0) {
        ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= size_t(written);
    }
}

void writeNumber(int fd, long value)
{
    // Filled from the end backwards. The longest 64-bit value needs 20 characters with its sign,
    // plus the terminator.
    char digits[24];
    char* end = digits + sizeof digits;
    char* p = end;
    *--p = '\0';
    bool negative = value < 0;
    // Negating as unsigned also works for the smallest long, whose positive value does not fit a
    // long. For -42, v is 42 and the loop stores '2', then '4', before the sign.
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative)
        *--p = '-';
    writeText(fd, p);
}

void writeHex(int fd, quintptr value)
{
    // Room for "0x", two digits per byte and the terminator: 19 characters for an 8-byte pointer.
    char digits[2 + 2 * sizeof(quintptr) + 1];
    char* p = digits + sizeof digits;
    *--p = '\0';
    do {
        *--p = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    *--p = 'x';
    *--p = '0';
    writeText(fd, p);
}

void onFatalSignal(int signalNumber, siginfo_t* info, void*)
{
    int fd = open(kDumpFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0) {
        const char* name = "unknown signal";
        for (const SignalName& s : kSignals) {
            if (s.number == signalNumber)
                name = s.name;
        }
        writeText(fd, "NWT crash report\nSignal: ");
        writeNumber(fd, signalNumber);
        writeText(fd, " ");
        writeText(fd, name);
        writeText(fd, "\nProcess: ");
        writeNumber(fd, long(getpid()));
        // For an abort, si_addr holds no fault address, so the line is limited to the two memory
        // signals.
        if (info && (signalNumber == SIGSEGV || signalNumber == SIGBUS)) {
            writeText(fd, "\nFault address: ");
            writeHex(fd, reinterpret_cast<quintptr>(info->si_addr));
        }
        writeText(fd, "\nBacktrace:\n");
        void* frames[128];
        int count = backtrace(frames, 128);
        // Writes straight to the descriptor, whereas backtrace_symbols would allocate memory.
        backtrace_symbols_fd(frames, count, fd);
        close(fd);
    }
    // Let the signal end the process the usual way (exit status, core dump).
    signal(signalNumber, SIG_DFL);
    // The signal is blocked while its handler runs, so this one is delivered, with the default
    // action, once the handler returns.
    raise(signalNumber);
}

} // namespace

void installCrashHandler()
{
    // backtrace() loads libgcc on its first call, which is not safe inside a signal handler.
    void* warmUp[2];
    backtrace(warmUp, 2);

    // A stack overflow leaves no stack for the handler: give it its own.
    stack_t stack {};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    // Applies to the calling thread only.
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    // SA_SIGINFO selects the three-argument handler, SA_ONSTACK the stack set above. SA_RESETHAND
    // restores the default action on entry, so the same signal does not start the handler a second
    // time.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const SignalName& s : kSignals)
        sigaction(s.number, &action, nullptr);
}

#endif

} // namespace Nwt
