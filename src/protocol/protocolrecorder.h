#pragma once
// The debug switches of a connection: "-d" records every envelope into a file, "-r" replays a
// recorded file instead of the received data.
//
// Thread rules: configured before the connection's first batch, then used by its worker only.
//
//   ProtocolRecorder r;
//   r.applyDebugSwitches({ "nwt", "-d", "x.out" });   recording() true, fileName() "x.out"
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <optional>

class ProtocolRecorder {
public:
    void setRecordFile(bool record, const QString& fileName);
    void setReplayFile(bool replay, const QString& fileName);
    // Reads "-d [file]" and "-r [file]" from a command line; the replay file wins when both are given.
    void applyDebugSwitches(const QStringList& arguments);

    bool recording() const { return m_record; }
    bool replaying() const { return m_replay; }
    QString fileName() const { return m_fileName; }

    // Appends one envelope to the file, without separator. False when the file cannot be opened.
    bool record(QByteArrayView envelope) const;
    // The file read line by line and joined without line ends; nothing (and a debug line) when it
    // cannot be read.
    std::optional<QByteArray> replayData() const;

private:
    bool m_record = false;
    bool m_replay = false;
    QString m_fileName;
};
