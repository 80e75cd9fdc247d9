/*
 * Appends envelopes to a file and reads such a file back as one block of bytes. Recording and
 * replay have separate flags but share one file name, so the last setter called with true decides
 * it. Each call opens the file anew, and the local QFile closes it on return.
 */
#include "protocolrecorder.h"

#include "common/trace.h"

#include <QDebug>
#include <QFile>

void ProtocolRecorder::setRecordFile(bool record, const QString& fileName)
{
    m_record = record;
    if (record)
        m_fileName = fileName;
}

void ProtocolRecorder::setReplayFile(bool replay, const QString& fileName)
{
    m_replay = replay;
    if (replay)
        m_fileName = fileName;
}

void ProtocolRecorder::applyDebugSwitches(const QStringList& arguments)
{
    m_record = false;
    m_replay = false;
    QString recordFile;
    QString replayFile;
    for (int i = 0; i < arguments.size(); ++i) {
        // With { "nwt", "-d" } the switch at i = 1 is the last argument, so the name falls back to
        // "debug.out".
        const bool last = i + 1 >= arguments.size();
        if (arguments.at(i) == QLatin1String("-d")) {
            m_record = true;
            recordFile = last ? QStringLiteral("debug.out") : arguments.at(i + 1);
        } else if (arguments.at(i) == QLatin1String("-r")) {
            m_replay = true;
            replayFile = last ? QStringLiteral("debug.in") : arguments.at(i + 1);
        }
    }
    if (m_record)
        m_fileName = recordFile;
    if (m_replay)
        m_fileName = replayFile;
}

bool ProtocolRecorder::record(QByteArrayView envelope) const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    file.write(envelope.data(), envelope.size());
    return true;
}

std::optional<QByteArray> ProtocolRecorder::replayData() const
{
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        nwtDebug().noquote() << "Could not read File!" << m_fileName;
        return std::nullopt;
    }
    QByteArray data;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        // Strips mixed endings too: "ab\r\ncd\n" comes back as "abcd", and an empty line adds
        // nothing.
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        data.append(line);
    }
    return data;
}
