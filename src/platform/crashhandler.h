#pragma once
// Crash report of the process. On Windows an unhandled exception writes a minidump through
// DbgHelp's MiniDumpWriteDump; elsewhere a fatal signal writes a text report (signal name and
// backtrace). Either way the file is "MiniDump.dmp" in the current folder, created or truncated at
// the moment of the crash; when it cannot be created nothing is written. The process still ends
// as it would have without the handler.
namespace Nwt {

void installCrashHandler();

} // namespace Nwt
