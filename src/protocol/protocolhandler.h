#pragma once
// One connection's protocol: handshake, envelope framing and the dispatch of every command to the
// screen handler of the envelope's program. The thread runs once per received batch; it parses and
// dispatches but never touches a widget: screen operations are queued to the screen handler's thread
// in document order.
#include "envelopereader.h"
#include "screenoperations.h"

#include <QByteArray>
#include <QDomElement>
#include <QDomNode>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>

class ScreenOperations;
class Tunnel;

class ProtocolHandler : public QThread {
    Q_OBJECT
public:
    explicit ProtocolHandler(
        QObject* parent = nullptr, const QString& name = {}, const QString& password = {}, const QString& program = {});
    ~ProtocolHandler() override;

    // Appends received bytes under the receive lock. Transports append while the thread is not
    // running and then call start(); one start processes one batch.
    void appendToBuffer(const QByteArray& bytes);
    // Appends and starts a batch now, or as soon as the running one has finished (GUI thread).
    void feed(const QByteArray& bytes);
    // Bytes received and not yet consumed (an incomplete envelope waits here).
    QByteArray receiveBuffer() const;
    // Bytes arrived that no batch has taken yet.
    bool hasPendingData() const;

    // The connection is closing: the running batch stops after its current command and no further
    // batch starts.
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
    bool recording() const { return m_record; }
    bool replaying() const { return m_replay; }
    QString debugFileName() const { return m_debugFileName; }

    QString encodingName() const;
    void setEncodingName(const QString& name);
    // Replies and ISO-flagged operations use ISO-8859-1 unless the encoding name contains "UTF8".
    bool isIsoEncoding() const;
    static bool isIsoEncodingName(const QString& name);
    QByteArray encodeReply(const QString& text) const;

    // Program id -> screen handler of this connection.
    QMap<int, ScreenOperations*> screenHandlers() const;
    int envelopeId() const { return m_envelopeId; }

    // Command dispatch; all run on the protocol thread with the current screen handler set.
    void outputTree(const QDomNode& domNode);
    void handleStartup(const QDomNode& domNode);
    void handleMenuElement(const QDomNode& domNode);
    void handleInputElement(const QDomNode& domNode, int attribute);
    void handleConstructElement(const QDomNode& domNode);
    void handleEventsElement(const QDomNode& domNode);
    void handleDisplayArrayElement(const QDomNode& domNode, const QString& parentNodeName);
    void handleDisplayToElement(const QDomNode& domNode, const QString& parentNodeName);
    void handleWaitForEventElement(const QDomNode& domNode);
    static QString encodeXMLFile(const QString& xmlString);

    // Makes a screen handler current for outputTree outside a batch (tools and tests).
    void setCurrentScreenHandler(ScreenOperations* screen);

public Q_SLOTS:
    // One reply of a screen handler (GUI thread).
    void fglFormResponse(const QString& qs_id);
    // Deletes the screen handlers of every program of this connection.
    void closeAllScreenHandler();

Q_SIGNALS:
    void makeResponse(QString qs_replyString);
    void debugtext(const QString& text);

protected:
    void run() override;

private:
    bool handleHandshake(const QByteArray& work);
    void processEnvelope(const QByteArray& text, bool& stop);
    ScreenOperations* screenHandlerFor(int id, int pid);
    void sendRaw(const QString& text);
    void showMessageBox(const QString& title, const QString& text, const QString& icon, const QString& buttons);
    void handleForms(const QDomElement& command, const QString& formName, bool openWindow);
    void handleFile(const QDomElement& command);
    void handleProgramStop(const QDomElement& command);
    void handleExecute(const QString& text);
    void loadResourceFiles(const QString& programName);
    void checkForUpdate(const QString& programName);
    // Invokes fn(screen) on the current screen handler's thread, after every call queued before it.
    template <typename Fn> void queue(Fn&& fn);

    mutable QMutex m_receiveLock;
    QByteArray m_receiveBuffer;
    qsizetype m_searchFrom = 0; // bytes of the buffer already searched for the envelope end
    bool m_dataPending = false; // bytes arrived since the running batch took the buffer
    std::atomic<bool> m_closing { false };

    struct ScreenEntry {
        QPointer<ScreenOperations> screen;
        int pid = 0;
        int p_pid = 0;
    };
    QMap<int, ScreenEntry> m_screenHandlers;
    ScreenOperations* m_currentScreen = nullptr;
    const ParsedEnvelope* m_currentEnvelope = nullptr;

    QString m_name;
    QString m_password;
    QString m_program;
    QString m_debugFileName;
    bool m_replay = false;
    mutable QMutex m_encodingLock;
    QString m_encodingName;
    bool m_record = false;
    int m_envelopeId = 0;
    Tunnel* m_tunnel = nullptr;

    QStringList m_fieldOrder;
};
