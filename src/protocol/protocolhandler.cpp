/*
 * Runs one connection's protocol on a worker thread of its own. Received bytes are queued under a
 * lock by feed, and processIncoming takes them to the framer, which yields handshake words and
 * envelopes; words are answered here, envelopes go to the dispatcher with the screen that belongs
 * to their id. Screens are requested from the GUI thread and held through ScreenLifetime while in
 * use. Replies leave through sendRaw, by the tunnel when one is set and as a signal otherwise. The
 * closing flag ends the worker's loops, so shutdown must come before the thread is joined.
 */
#include "protocolhandler.h"

#include "common/trace.h"
#include "screenoperations.h"
#include "screenregistry.h"
#include "tunnel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

namespace {

// How long the worker waits for the GUI thread to create a screen handler. The GUI thread never
// waits for the worker, so it answers within moments; the limit only keeps a frozen GUI from
// holding the worker for good.
constexpr int kScreenRequestWaitMs = 60 * 1000;

} // namespace

ProtocolHandler::ProtocolHandler(QObject* parent, const QString& name, const QString& password, const QString& program)
    : QObject(parent)
    , m_worker(new QObject)
    , m_dispatcher(CommandDispatcher::Connection {
          [this](const QString& name) { setEncodingName(name); }, [this] { return isIsoEncoding(); } })
    , m_name(name)
    , m_password(password)
    , m_program(program)
{
    m_thread.setObjectName(QStringLiteral("ProtocolHandler"));
    // The worker is created without a parent because Qt does not move an object that has one.
    // Lambdas invoked on it run on m_thread, while this object stays on the thread that created
    // it.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

ProtocolHandler::~ProtocolHandler()
{
    shutdown();
    // Every wait of the worker ends on shutdown, so this join is short.
    m_thread.quit();
    m_thread.wait();
    // Deleted from this thread, which is allowed because the worker's own thread has ended.
    delete m_worker;
    // Screens can outlive this object, and their transport writer captured its pointer, so the
    // writer is taken away here.
    QMutexLocker locker(&m_screensLock);
    for (const ScreenEntry& entry : std::as_const(m_screenHandlers)) {
        entry.lifetime->withScreen([](ScreenOperations* screen) {
            screen->setTransportWriter({});
            if (screen->thread() == QThread::currentThread())
                screen->setReplyTarget(nullptr);
        });
    }
}

void ProtocolHandler::shutdown()
{
    // Set before the lock is taken: a feed that got the lock earlier has its bytes cleared below,
    // and a later one sees the flag and drops them. Nothing can be left in the queue.
    m_closing = true;
    m_thread.requestInterruption();
    QMutexLocker locker(&m_incomingLock);
    m_incoming.clear();
    m_becameIdle.wakeAll();
}

void ProtocolHandler::feed(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    QMutexLocker locker(&m_incomingLock);
    if (m_closing || m_inputFinished)
        return;
    m_incoming.append(bytes);
    m_bytesReceived += bytes.size();
    // One run is scheduled at a time. Bytes that arrive while it is active are picked up by its
    // loop, which keeps the chunks in order.
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(
            m_worker, [this] { processIncoming(); }, Qt::QueuedConnection);
    }
}

// Marks the end of the input; later bytes are dropped. A run is scheduled even with an empty
// queue, because that run emits finished, and a second call does nothing.
void ProtocolHandler::finishInput()
{
    QMutexLocker locker(&m_incomingLock);
    if (m_inputFinished)
        return;
    m_inputFinished = true;
    if (!m_scheduled) {
        m_scheduled = true;
        QMetaObject::invokeMethod(
            m_worker, [this] { processIncoming(); }, Qt::QueuedConnection);
    }
}

void ProtocolHandler::processIncoming()
{
    bool finishing = false;
    for (;;) {
        QList<QByteArray> chunks;
        {
            QMutexLocker locker(&m_incomingLock);
            // Takes all chunks at once, so feed can go on adding while the batch runs without the
            // lock.
            chunks.swap(m_incoming);
            if (chunks.isEmpty() || m_closing) {
                // Cleared in the same locked step that found the queue empty. Otherwise feed could
                // add a chunk in between, see a run still scheduled, and the chunk would lie there
                // until more bytes came.
                m_scheduled = false;
                finishing = m_inputFinished;
                m_becameIdle.wakeAll();
                break;
            }
        }
        for (const QByteArray& chunk : std::as_const(chunks))
            m_framer.append(chunk);
        runBatch();
    }
    // Emitted after the lock is released, so a directly connected slot can call isIdle or feed
    // without blocking itself.
    Q_EMIT idle();
    if (finishing)
        Q_EMIT finished();
}

// The worker changes the framer without a lock, so the result is steady only while the handler is
// idle.
QByteArray ProtocolHandler::receiveBuffer() const
{
    return m_framer.pending().toByteArray();
}

bool ProtocolHandler::isIdle() const
{
    QMutexLocker locker(&m_incomingLock);
    // The flag stays true during a whole run; an empty queue alone may mean that its last chunks
    // are still being worked on.
    return !m_scheduled && m_incoming.isEmpty();
}

bool ProtocolHandler::waitUntilIdle(int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    QCoreApplication* app = QCoreApplication::instance();
    // The application's thread must keep handling events while it waits, since the worker may need
    // it to create a screen; blocking it would stall both. Other threads sleep on the condition
    // instead.
    if (app && QThread::currentThread() == app->thread()) {
        QEventLoop loop;
        connect(this, &ProtocolHandler::idle, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        while (!isIdle() && !deadline.hasExpired()) {
            // Each round lasts at most 100 ms and then checks again: with 5000 ms left it is 100,
            // with 30 ms left it is 30.
            QTimer::singleShot(qMax<qint64>(1, qMin<qint64>(100, deadline.remainingTime())), &loop, &QEventLoop::quit);
            loop.exec();
        }
        // what the last batch queued for this thread
        QCoreApplication::sendPostedEvents();
        return isIdle();
    }
    QMutexLocker locker(&m_incomingLock);
    // Checked again after each wake-up, because shutdown wakes the waiters before the worker is
    // done.
    while (m_scheduled || !m_incoming.isEmpty()) {
        if (!m_becameIdle.wait(&m_incomingLock, deadline))
            return false;
    }
    return true;
}

void ProtocolHandler::setTunnel(Tunnel* tunnel)
{
    m_tunnel = tunnel;
}

Tunnel* ProtocolHandler::tunnel() const
{
    return m_tunnel;
}

// The worker reads these three without a lock in answerHandshake, so set them before bytes are
// fed.
void ProtocolHandler::setLogin(const QString& name, const QString& password, const QString& program)
{
    m_name = name;
    m_password = password;
    m_program = program;
}

void ProtocolHandler::setRecordFile(bool record, const QString& fileName)
{
    m_recorder.setRecordFile(record, fileName);
}

void ProtocolHandler::setReplayFile(bool replay, const QString& fileName)
{
    m_recorder.setReplayFile(replay, fileName);
}

void ProtocolHandler::applyDebugSwitches(const QStringList& arguments)
{
    m_recorder.applyDebugSwitches(arguments);
}

QString ProtocolHandler::encodingName() const
{
    QMutexLocker locker(&m_encodingLock);
    return m_encodingName;
}

void ProtocolHandler::setEncodingName(const QString& name)
{
    QMutexLocker locker(&m_encodingLock);
    m_encodingName = name;
}

// The match is case-sensitive: a name containing "UTF8" gives false, "ISO8859-1" gives true.
bool ProtocolHandler::isIsoEncodingName(const QString& name)
{
    return !name.contains(QLatin1String("UTF8"));
}

bool ProtocolHandler::isIsoEncoding() const
{
    return isIsoEncodingName(encodingName());
}

QByteArray ProtocolHandler::encodeReply(const QString& text) const
{
    // Characters outside Latin-1 do not survive the ISO branch.
    return isIsoEncoding() ? text.toLatin1() : text.toUtf8();
}

QMap<int, ScreenOperations*> ProtocolHandler::screenHandlers() const
{
    QMutexLocker locker(&m_screensLock);
    QMap<int, ScreenOperations*> result;
    for (auto it = m_screenHandlers.cbegin(); it != m_screenHandlers.cend(); ++it) {
        // Stays null when the lifetime has no screen to hand over, so callers must check each
        // pointer in the map.
        ScreenOperations* screen = nullptr;
        it.value().lifetime->withScreen([&screen](ScreenOperations* s) { screen = s; });
        result.insert(it.key(), screen);
    }
    return result;
}

void ProtocolHandler::sendRaw(const QString& text)
{
    // Loaded once into a local, so a setTunnel on another thread cannot change the pointer between
    // the test and the call.
    if (Tunnel* tunnel = m_tunnel.load())
        tunnel->sendData(text);
    else
        Q_EMIT makeResponse(text);
}

void ProtocolHandler::showMessageBox(
    const QString& title, const QString& text, const QString& icon, const QString& buttons)
{
    ScreenRegistry* registry = ScreenRegistry::instance();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application or registry nobody can show the box, so the notice goes to the log.
    if (!registry || !app) {
        nwtWarning().noquote() << title << text;
        return;
    }
    // The box belongs to the GUI thread; the worker does not wait for it.
    QMetaObject::invokeMethod(
        app, [registry, title, text, icon, buttons] { registry->showMessageBox(title, text, icon, buttons); },
        Qt::QueuedConnection);
}

void ProtocolHandler::fglFormResponse(const QString& qs_id)
{
    NWT_TRACE(qs_id);
    QString reply = qs_id;
    // Turns a line break reference whose ampersand was escaped a second time back into a plain
    // reference.
    reply.replace(QLatin1String("&amp;#x0A;"), QLatin1String("&#x0A;"));
    sendRaw(reply);
    if (ScreenRegistry* registry = ScreenRegistry::instance())
        registry->debugText(QStringLiteral(">> ") + reply);
}

void ProtocolHandler::closeAllScreenHandler()
{
    NWT_TRACE("");
    ScreenRegistry* registry = ScreenRegistry::instance();
    QCoreApplication* app = QCoreApplication::instance();
    QMap<int, ScreenEntry> entries;
    {
        QMutexLocker locker(&m_screensLock);
        // The map is emptied under the lock and the screens are ended without it, so their calls
        // cannot block on m_screensLock. A later envelope with the same id requests a new screen.
        entries.swap(m_screenHandlers);
    }
    for (const ScreenEntry& entry : std::as_const(entries)) {
        // Becomes null by itself when the screen is destroyed. It is tested here and again in the
        // queued call, since the screen may go in between.
        QPointer<ScreenOperations> ended;
        entry.lifetime->withScreen([&ended](ScreenOperations* screen) {
            ended = screen;
            screen->setTransportWriter({});
            // The reply target is changed on the screen's own thread, directly or by a queued
            // call.
            if (screen->thread() == QThread::currentThread())
                screen->setReplyTarget(nullptr);
            else
                QMetaObject::invokeMethod(
                    screen, [screen] { screen->setReplyTarget(nullptr); }, Qt::QueuedConnection);
        });
        if (!registry || !ended)
            continue;
        if (app && QThread::currentThread() != app->thread())
            QMetaObject::invokeMethod(
                app,
                [registry, ended] {
                    if (ended)
                        registry->deleteScreenHandler(ended.data());
                },
                Qt::QueuedConnection);
        else
            registry->deleteScreenHandler(ended.data());
    }
}

void ProtocolHandler::answerHandshake(Handshake::Word word)
{
    const Handshake::Answer answer = Handshake::answer(word, m_name, m_password, m_program);
    if (answer.reply)
        sendRaw(*answer.reply);
    if (!answer.boxTitle.isEmpty())
        showMessageBox(answer.boxTitle, answer.boxText, answer.boxIcon, QStringLiteral("Ok"));
}

void ProtocolHandler::runBatch()
{
    NWT_TRACE("");
    {
        QMutexLocker locker(&m_encodingLock);
        if (m_encodingName.isEmpty())
            m_encodingName = QStringLiteral("UTF-8");
    }
    // Both flags last for one batch; the next bytes start afresh.
    bool stop = false;
    bool replayed = false;
    // After a fault the loop keeps taking pieces, so the rest of the batch is consumed and
    // handshake words in it are still answered.
    while (!m_closing) {
        const EnvelopeFramer::Piece piece = m_framer.next();
        if (piece.kind == EnvelopeFramer::Kind::NeedMore)
            break;
        if (piece.kind == EnvelopeFramer::Kind::Word) {
            answerHandshake(piece.word);
            continue;
        }
        // While replaying, received envelopes merely trigger the debug file, and several in one
        // batch trigger it once.
        if (m_recorder.replaying()) {
            // The debug file stands in for what was received.
            if (!replayed)
                replayDebugFile();
            replayed = true;
            continue;
        }
        // After a faulty envelope the rest of the batch is dropped.
        if (!stop)
            processEnvelope(piece.envelope, stop);
    }
    m_framer.releaseConsumed();
    m_bytesExamined = m_framer.bytesExamined();
}

void ProtocolHandler::replayDebugFile()
{
    const std::optional<QByteArray> data = m_recorder.replayData();
    if (!data)
        return;
    // A framer of its own keeps the file's bytes apart from those of the connection. Words in the
    // file are skipped, and a fault ends the replay at once.
    EnvelopeFramer framer;
    framer.append(*data);
    bool stop = false;
    while (!stop && !m_closing) {
        const EnvelopeFramer::Piece piece = framer.next();
        if (piece.kind == EnvelopeFramer::Kind::NeedMore)
            break;
        if (piece.kind == EnvelopeFramer::Kind::Envelope)
            processEnvelope(piece.envelope, stop);
    }
}

void ProtocolHandler::processEnvelope(QByteArrayView bytes, bool& stop)
{
    // This does not copy, so text is valid only as long as the memory behind bytes; nothing may
    // keep it after the call.
    const QByteArray text = QByteArray::fromRawData(bytes.data(), bytes.size());
    ParsedEnvelope envelope;
    QString errorText;
    int line = 0;
    int column = 0;
    if (!EnvelopeReader::read(text, envelope, errorText, line, column)) {
        nwtDebug().noquote() << "MISSMATCH : " + QString::fromUtf8(text);
        showMessageBox(QStringLiteral("Protocol Error"),
            errorText + QStringLiteral("\nLine:") + QString::number(line) + QStringLiteral("\nColumn")
                + QString::number(column),
            QStringLiteral("Warning"), QStringLiteral("Ok"));
        stop = true;
        return;
    }
    // Recorded before it is dispatched; when recording fails, this envelope and the rest of the
    // batch are not carried out.
    if (m_recorder.recording() && !m_recorder.record(bytes)) {
        stop = true;
        return;
    }
    ScreenRegistry* registry = ScreenRegistry::instance();
    if (registry && registry->debugTextWanted())
        registry->debugText(QStringLiteral("<< ") + QString::fromUtf8(text));

    m_envelopeId = envelope.id;
    // The handler stays alive until the envelope is done, whatever the GUI thread does meanwhile.
    const ScreenLifetime::Use screen = screenHandlerFor(envelope.id, envelope.pid);
    // Drops this envelope alone; stop stays false, so the next one tries again.
    if (!screen) {
        nwtCritical() << "ScreenHandler request failed!";
        return;
    }
    m_dispatcher.dispatch(envelope, screen, [this] { return m_closing.load(); });
}

ScreenLifetime::Use ProtocolHandler::screenHandlerFor(int id, int pid)
{
    {
        QMutexLocker locker(&m_screensLock);
        const auto known = m_screenHandlers.constFind(id);
        if (known != m_screenHandlers.cend()) {
            // Empty when the screen has gone. The code then falls through to a new request, and
            // the insert below replaces the stale entry. The id alone decides here; pid is not
            // compared.
            ScreenLifetime::Use use(known->lifetime);
            if (use)
                return use;
        }
    }
    // Called without m_screensLock: the GUI thread may want that lock in screenHandlers while this
    // thread waits for it, and neither would go on.
    std::shared_ptr<ScreenLifetime> lifetime = requestScreenHandler(id, pid);
    if (!lifetime)
        return {};
    {
        QMutexLocker locker(&m_screensLock);
        m_screenHandlers.insert(id, ScreenEntry { lifetime, id, pid });
    }
    return ScreenLifetime::Use(lifetime);
}

std::shared_ptr<ScreenLifetime> ProtocolHandler::requestScreenHandler(int id, int pid)
{
    ScreenRegistry* registry = ScreenRegistry::instance();
    QCoreApplication* app = QCoreApplication::instance();
    if (!registry || !app)
        return nullptr;

    // Held by both threads through a shared_ptr, because the worker may stop waiting before the
    // GUI thread reaches the call.
    struct Request {
        QMutex lock;
        QWaitCondition answered;
        bool done = false;
        bool abandoned = false; // the worker stopped waiting; the handler may be gone
        std::shared_ptr<ScreenLifetime> lifetime;
    };
    auto request = std::make_shared<Request>();
    // Created and wired on the GUI thread, which owns screen handlers; this thread only waits.
    QMetaObject::invokeMethod(
        app,
        [this, request, registry, id, pid] {
            // Held during the whole creation. The worker needs it to return from its wait, so it
            // cannot give up halfway, and the destructor that joins it cannot complete meanwhile.
            QMutexLocker locker(&request->lock);
            // Tested before any member is used, since this object may no longer exist once the
            // worker has given up.
            if (request->abandoned)
                return;
            ScreenOperations* screen = registry->requestScreenHandler(id, pid);
            if (!screen) {
                // Look it up by the pair, as a registry that creates asynchronously would have it.
                const auto all = registry->screenHandlers();
                // The envelope's id is compared with the screen's pid, and its pid with the
                // screen's p_pid.
                for (ScreenOperations* candidate : all)
                    if (candidate && candidate->pid == id && candidate->p_pid == pid)
                        screen = candidate;
            }
            if (screen) {
                screen->setReplyTarget(m_tunnel.load() ? this : nullptr);
                screen->setTransportWriter([this](const QString& reply) { sendRaw(reply.trimmed()); });
                // UniqueConnection keeps a screen that is handed out twice from sending each reply
                // twice.
                connect(screen, &ScreenOperations::fglFormResponse, this, &ProtocolHandler::fglFormResponse,
                    Qt::UniqueConnection);
                request->lifetime = screen->lifetime();
            }
            request->done = true;
            request->answered.wakeAll();
        },
        Qt::QueuedConnection);

    QDeadlineTimer deadline(kScreenRequestWaitMs);
    QMutexLocker locker(&request->lock);
    // Closing does not wake this condition, so the flag is tested every 100 ms.
    while (!request->done && !m_closing && !deadline.hasExpired())
        request->answered.wait(&request->lock, QDeadlineTimer(100));
    if (!request->done) {
        // Set under the same lock, so the queued call either has finished already or will see it
        // and do nothing.
        request->abandoned = true;
        if (!m_closing)
            qWarning("The GUI thread did not create a screen handler in time");
        return nullptr;
    }
    return request->lifetime;
}
