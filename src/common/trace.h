#pragma once
// Call tracing: NWT_TRACE("params") writes "Class::method(params)" as a debug message when the
// program runs with "-D"; otherwise it costs one branch.
#include <QDebug>
#include <QString>
#include <atomic>

namespace Nwt {
extern std::atomic<bool> g_traceEnabled;
inline bool traceEnabled() { return g_traceEnabled.load(std::memory_order_relaxed); }
void setTraceEnabled(bool on);
// "void ProtocolHandler::run()" -> "ProtocolHandler::run"
QString traceFunctionName(const char* prettyFunction);
} // namespace Nwt

#define NWT_TRACE(params)                                                                                  \
    do {                                                                                                   \
        if (Q_UNLIKELY(::Nwt::traceEnabled()))                                                             \
            qDebug().noquote() << ::Nwt::traceFunctionName(Q_FUNC_INFO) + QLatin1Char('(') + QString(params) \
                    + QLatin1Char(')');                                                                    \
    } while (0)
