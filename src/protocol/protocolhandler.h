#pragma once
// One connection's protocol: the worker that takes received bytes through the framing
// (EnvelopeFramer), answers handshake words (Handshake), records or replays envelopes
// (ProtocolRecorder) and hands each envelope to the dispatch (CommandDispatcher) with the screen
// handler of the envelope's program.
//
// Threads: the handler object lives on the thread that created it (the GUI thread, where replies
// of the screen handlers reach it). Its work runs on a worker thread of its own, one per
// connection, fed by queued calls: batches run one at a time and in the order the bytes arrived.
// The worker never touches a widget; screen operations are queued to the screen handler's thread
// in document order. The GUI thread never waits for the worker: what the worker needs from the GUI
// thread (a new screen handler, a front call's answer) it asks for with a queued call and waits
// for itself, and shutdown() ends every such wait at once.
#include "commanddispatcher.h"
#include "envelopeframer.h"
#include "protocolrecorder.h"
#include "replysink.h"
#include "screenlifetime.h"
#include "screenoperations.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <memory>

class ScreenOperations;
class Tunnel;

class ProtocolHandler : public QObject, public ReplySink {
    Q_OBJECT
    Q_INTERFACES(ReplySink)
public:
    explicit ProtocolHandler(
        QObject* parent = nullptr, const QString& name = {}, const QString& password = {}, const QString& program = {});
    // Stops the worker: asks it to end (every wait of it ends at that) and joins it.
    ~ProtocolHandler() override;

    // Received bytes, from any thread: queued to the worker, which frames and dispatches them.
    void feed(const QByteArray& bytes);
    // The peer sent its last bytes: once they have run, finished() is emitted (no further feed).
    void finishInput();
    // Bytes received and not yet consumed (an incomplete envelope waits here). Worker state: read
    // it only while the handler is idle.
    QByteArray receiveBuffer() const;
    // Nothing received waits for the worker and no batch runs.
    bool isIdle() const;
    // For tools and tests: waits until the handler is idle, running the calling thread's events
    // when it is the GUI thread (the worker may need it). False on timeout.
    bool waitUntilIdle(int timeoutMs = 30000);

    // The connection is closing: the running batch stops after its current command, every wait of
    // the worker ends, and no further batch starts.
    void shutdown();
    bool isShutDown() const { return m_closing.load(); }

    void setTunnel(Tunnel* tunnel);
    Tunnel* tunnel() const;

    void setLogin(const QString& name, const QString& password, const QString& program);
    // "-d" records every envelope into the file, "-r" replays the file instead of the received data.
    void setRecordFile(bool record, const QString& fileName);
    void setReplayFile(bool replay, const QString& fileName);
    // Reads "-d [file]" and "-r [file]" from a command line.
    void applyDebugSwitches(const QStringList& arguments);
    bool recording() const { return m_recorder.recording(); }
    bool replaying() const { return m_recorder.replaying(); }
    QString debugFileName() const { return m_recorder.fileName(); }

    QString encodingName() const;
    void setEncodingName(const QString& name);
    // Replies and ISO-flagged operations use ISO-8859-1 unless the encoding name contains "UTF8".
    bool isIsoEncoding() const;
    static bool isIsoEncodingName(const QString& name);
    QByteArray encodeReply(const QString& text) const;

    // Program id -> screen handler of this connection (null where it was deleted).
    QMap<int, ScreenOperations*> screenHandlers() const;
    int envelopeId() const { return m_envelopeId; }

    // Bytes received and bytes the framing has examined (any thread).
    qint64 bytesReceived() const { return m_bytesReceived.load(); }
    qint64 framingBytesExamined() const { return m_bytesExamined.load(); }

public Q_SLOTS:
    // One reply of a screen handler (GUI thread).
    void fglFormResponse(const QString& qs_id) override;
    // Deletes the screen handlers of every program of this connection (any thread).
    void closeAllScreenHandler();

Q_SIGNALS:
    void makeResponse(QString qs_replyString);
    void debugtext(const QString& text);
    // Emitted on the worker thread whenever it has run everything received so far.
    void idle();
    // finishInput() has been honoured: every batch has run.
    void finished();

private:
    void processIncoming();
    void runBatch();
    void answerHandshake(Handshake::Word word);
    void replayDebugFile();
    void processEnvelope(QByteArrayView text, bool& stop);
    ScreenLifetime::Use screenHandlerFor(int id, int pid);
    std::shared_ptr<ScreenLifetime> requestScreenHandler(int id, int pid);
    void sendRaw(const QString& text);
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons);

    QThread m_thread;
    QObject* m_worker; // lives on m_thread; queued calls to it run there

    // Hand-over from the transports to the worker.
    mutable QMutex m_incomingLock;
    QWaitCondition m_becameIdle;
    QList<QByteArray> m_incoming;
    bool m_scheduled = false; // a processIncoming call is queued or running
    bool m_inputFinished = false;
    std::atomic<bool> m_closing { false };
    std::atomic<qint64> m_bytesReceived { 0 };
    std::atomic<qint64> m_bytesExamined { 0 };

    // Worker state.
    EnvelopeFramer m_framer;
    CommandDispatcher m_dispatcher;
    ProtocolRecorder m_recorder;

    struct ScreenEntry {
        std::shared_ptr<ScreenLifetime> lifetime;
        int pid = 0;
        int p_pid = 0;
    };
    mutable QMutex m_screensLock;
    QMap<int, ScreenEntry> m_screenHandlers;

    QString m_name;
    QString m_password;
    QString m_program;
    mutable QMutex m_encodingLock;
    QString m_encodingName;
    int m_envelopeId = 0;
    std::atomic<Tunnel*> m_tunnel { nullptr };
};
