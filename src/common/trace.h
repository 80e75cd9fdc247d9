#pragma once
// Logging and call tracing.
//
// Every library logs under its own category, "nwt." followed by its folder under src ("nwt.protocol",
// "nwt.forms"); the build names it for each source file with the definition NWT_LOG_CATEGORY, so a
// file says nwtDebug() / nwtWarning() / nwtCritical() and NWT_TRACE("params") without naming it.
// Code built without the definition (the demo runtime) logs as plain qDebug() does.
//
// NWT_TRACE("params") writes "Class::method(params)" as a debug message of the category when the
// program runs with "-D"; otherwise it costs one branch.
#include <QDebug>
#include <QLoggingCategory>
#include <QString>
#include <atomic>

namespace Nwt {
extern std::atomic<bool> g_traceEnabled;
inline bool traceEnabled() { return g_traceEnabled.load(std::memory_order_relaxed); }
// "-D": traces on, and the debug output of every "nwt.*" category with them, even where the
// system's logging rules turn debug output off.
void setTraceEnabled(bool on);
// "void ProtocolHandler::run()" -> "ProtocolHandler::run"
QString traceFunctionName(const char* prettyFunction);
} // namespace Nwt

#ifdef NWT_LOG_CATEGORY
namespace {
// One object per translation unit, all with the library's name: the logging rules and the
// message handler see one category per library.
inline const QLoggingCategory& nwtLogCategory()
{
    static const QLoggingCategory category(NWT_LOG_CATEGORY);
    return category;
}
} // namespace
#define nwtDebug() qCDebug(nwtLogCategory)
#define nwtWarning() qCWarning(nwtLogCategory)
#define nwtCritical() qCCritical(nwtLogCategory)
#else
#define nwtDebug() qDebug()
#define nwtWarning() qWarning()
#define nwtCritical() qCritical()
#endif

#define NWT_TRACE(params)                                                                                  \
    do {                                                                                                   \
        if (Q_UNLIKELY(::Nwt::traceEnabled()))                                                             \
            nwtDebug().noquote() << ::Nwt::traceFunctionName(Q_FUNC_INFO) + QLatin1Char('(') + QString(params) \
                    + QLatin1Char(')');                                                                    \
    } while (0)
