#pragma once
// The envelopes that the throughput benchmarks send: 64 KiB each, with one command the dispatcher
// does not know, so that the protocol handler frames and reads every byte and the screen gets
// nothing but each envelope's protocol timer call.
#include <QByteArray>

inline QByteArray opaqueEnvelope()
{
    const QByteArray head = "<ENVELOPE ID=\"1\" PID=\"0\"><COMMANDS><BENCH V=\"";
    const QByteArray tail = "\"/></COMMANDS></ENVELOPE>\n";
    return head + QByteArray(65536 - head.size() - tail.size(), 'x') + tail;
}

// As many envelopes as make up at least the megabytes.
inline QByteArray opaqueEnvelopes(qint64 megabytes)
{
    const QByteArray envelope = opaqueEnvelope();
    QByteArray stream;
    const qint64 total = megabytes * 1024 * 1024;
    stream.reserve(total + envelope.size());
    while (stream.size() < total)
        stream += envelope;
    return stream;
}
