#include "protocolhandler.h"

#include "common/trace.h"
#include "screenoperations.h"
#include "screenregistry.h"
#include "tunnel.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

const QByteArray kEnvelopeEnd = QByteArrayLiteral("</ENVELOPE>");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The batch with leading and trailing white space removed, without copying a big buffer.
QByteArrayView trimmedView(const QByteArray& bytes)
{
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && isBlank(bytes.at(begin)))
        ++begin;
    while (end > begin && isBlank(bytes.at(end - 1)))
        --end;
    return QByteArrayView(bytes).sliced(begin, end - begin);
}

} // namespace

ProtocolHandler::ProtocolHandler(QObject* parent, const QString& name, const QString& password, const QString& program)
    : QThread(parent)
    , m_name(name)
    , m_password(password)
    , m_program(program)
{
    // A batch that finishes while data has been waiting starts the next one at once.
    connect(this, &QThread::finished, this, [this] {
        bool pending;
        {
            QMutexLocker locker(&m_receiveLock);
            pending = m_dataPending;
        }
        if (pending && !m_closing) {
            wait();
            start();
        }
    });
}

void ProtocolHandler::shutdown()
{
    m_closing = true;
    requestInterruption();
}

ProtocolHandler::~ProtocolHandler()
{
    shutdown();
    wait();
    for (const ScreenEntry& entry : std::as_const(m_screenHandlers)) {
        if (entry.screen) {
            entry.screen->setTransportWriter({});
            entry.screen->setReplyTarget(nullptr);
        }
    }
}

void ProtocolHandler::appendToBuffer(const QByteArray& bytes)
{
    QMutexLocker locker(&m_receiveLock);
    m_receiveBuffer.append(bytes);
    m_dataPending = true;
}

void ProtocolHandler::feed(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return;
    appendToBuffer(bytes);
    if (!isRunning())
        start();
}

QByteArray ProtocolHandler::receiveBuffer() const
{
    QMutexLocker locker(&m_receiveLock);
    return m_receiveBuffer;
}

bool ProtocolHandler::hasPendingData() const
{
    QMutexLocker locker(&m_receiveLock);
    return m_dataPending;
}

void ProtocolHandler::setTunnel(Tunnel* tunnel)
{
    m_tunnel = tunnel;
}

Tunnel* ProtocolHandler::tunnel() const
{
    return m_tunnel;
}

void ProtocolHandler::setLogin(const QString& name, const QString& password, const QString& program)
{
    m_name = name;
    m_password = password;
    m_program = program;
}

void ProtocolHandler::setRecordFile(bool record, const QString& fileName)
{
    m_record = record;
    if (record)
        m_debugFileName = fileName;
}

void ProtocolHandler::setReplayFile(bool replay, const QString& fileName)
{
    m_replay = replay;
    if (replay)
        m_debugFileName = fileName;
}

void ProtocolHandler::applyDebugSwitches(const QStringList& arguments)
{
    m_record = false;
    m_replay = false;
    QString recordFile;
    QString replayFile;
    for (int i = 0; i < arguments.size(); ++i) {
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
        m_debugFileName = recordFile;
    if (m_replay) // the replay file wins when both are given
        m_debugFileName = replayFile;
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
    return isIsoEncoding() ? text.toLatin1() : text.toUtf8();
}

QMap<int, ScreenOperations*> ProtocolHandler::screenHandlers() const
{
    QMap<int, ScreenOperations*> result;
    for (auto it = m_screenHandlers.cbegin(); it != m_screenHandlers.cend(); ++it)
        result.insert(it.key(), it.value().screen.data());
    return result;
}

void ProtocolHandler::setCurrentScreenHandler(ScreenOperations* screen)
{
    m_currentScreen = screen;
}

void ProtocolHandler::sendRaw(const QString& text)
{
    if (m_tunnel)
        m_tunnel->sendData(text);
    else
        Q_EMIT makeResponse(text);
}

void ProtocolHandler::showMessageBox(
    const QString& title, const QString& text, const QString& icon, const QString& buttons)
{
    ScreenRegistry* registry = ScreenRegistry::instance();
    QCoreApplication* app = QCoreApplication::instance();
    if (!registry || !app) {
        qWarning().noquote() << title << text;
        return;
    }
    // The box belongs to the GUI thread; the protocol thread does not wait for it.
    QMetaObject::invokeMethod(
        app, [registry, title, text, icon, buttons] { registry->showMessageBox(title, text, icon, buttons); },
        Qt::QueuedConnection);
}

void ProtocolHandler::fglFormResponse(const QString& qs_id)
{
    NWT_TRACE(qs_id);
    QString reply = qs_id;
    reply.replace(QLatin1String("&amp;#x0A;"), QLatin1String("&#x0A;"));
    sendRaw(reply);
    if (ScreenRegistry* registry = ScreenRegistry::instance())
        registry->debugText(QStringLiteral(">> ") + reply);
}

void ProtocolHandler::closeAllScreenHandler()
{
    NWT_TRACE("");
    ScreenRegistry* registry = ScreenRegistry::instance();
    const auto entries = m_screenHandlers;
    m_screenHandlers.clear();
    for (const ScreenEntry& entry : entries) {
        m_currentScreen = entry.screen;
        if (entry.screen) {
            entry.screen->setTransportWriter({});
            entry.screen->setReplyTarget(nullptr);
        }
        if (!registry)
            continue;
        const int pid = entry.pid;
        const int p_pid = entry.p_pid;
        if (m_tunnel && QCoreApplication::instance())
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [registry, pid, p_pid] { registry->deleteScreenHandler(pid, p_pid); },
                Qt::QueuedConnection);
        else
            registry->deleteScreenHandler(pid, p_pid);
    }
    m_currentScreen = nullptr;
}

bool ProtocolHandler::handleHandshake(const QByteArray& work)
{
    const QByteArrayView word = trimmedView(work);
    if (word.size() > 16)
        return false;
    // The batch's bytes were taken out of the receive buffer; not giving them back clears it.
    auto consume = [this] {
        QMutexLocker locker(&m_receiveLock);
        m_searchFrom = 0;
    };
    if (word == "PROTOCOL?") {
        sendRaw(QStringLiteral("UIVERSION %1").arg(QStringLiteral("1.0")));
    } else if (word == "PROGRAMNAME?") {
        sendRaw(m_program);
    } else if (word == "USER?") {
        sendRaw(m_name);
    } else if (word == "PASSWORD?") {
        sendRaw(m_password);
    } else if (word == "TIMEOUT") {
        sendRaw(QStringLiteral("100"));
        showMessageBox(QStringLiteral("Timeout"), QStringLiteral("Connection Timeout"), QStringLiteral("Error"),
            QStringLiteral("Ok"));
    } else if (word == "START") {
    } else if (word == "FAILED TO START") {
        showMessageBox(QStringLiteral("Start failed"), QStringLiteral("Program not found"), QStringLiteral("Error"),
            QStringLiteral("Ok"));
    } else if (word == "AUTHFAILED") {
        showMessageBox(QStringLiteral("Authentication failed"), QStringLiteral("Wrong Username or Password"),
            QStringLiteral("Warning"), QStringLiteral("Ok"));
    } else {
        return false;
    }
    consume();
    return true;
}

void ProtocolHandler::run()
{
    NWT_TRACE("");
    m_currentScreen = nullptr;
    {
        QMutexLocker locker(&m_encodingLock);
        if (m_encodingName.isEmpty())
            m_encodingName = QStringLiteral("UTF-8");
    }

    // The batch works on the buffer itself; what it does not consume goes back in front of anything
    // that arrived meanwhile. Where the search for the envelope end stopped is remembered, so a big
    // envelope arriving in many pieces is scanned once.
    QByteArray work;
    qsizetype searchFrom = 0;
    {
        QMutexLocker locker(&m_receiveLock);
        work = std::move(m_receiveBuffer);
        m_receiveBuffer = QByteArray();
        searchFrom = m_searchFrom;
        m_dataPending = false;
    }
    auto giveBack = [this, &work](qsizetype consumed) {
        work.remove(0, consumed);
        QMutexLocker locker(&m_receiveLock);
        m_searchFrom = qMax<qsizetype>(0, work.size() - (kEnvelopeEnd.size() - 1));
        if (m_receiveBuffer.isEmpty()) {
            m_receiveBuffer = std::move(work);
        } else {
            m_receiveBuffer.prepend(work);
            m_searchFrom = 0;
        }
    };

    if (handleHandshake(work)) {
        QMutexLocker locker(&m_receiveLock);
        if (!m_receiveBuffer.isEmpty())
            m_dataPending = true;
        return;
    }

    QByteArray replayData;
    const QByteArray* source = &work;
    if (m_replay) {
        QFile file(m_debugFileName);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            qDebug().noquote() << "Could not read File!" << m_debugFileName;
            giveBack(0);
            return;
        }
        while (!file.atEnd()) {
            QByteArray line = file.readLine();
            while (line.endsWith('\n') || line.endsWith('\r'))
                line.chop(1);
            replayData.append(line);
        }
        source = &replayData;
        searchFrom = 0;
    }

    // Split at every envelope end; the envelopes leave the buffer before any of them runs.
    QList<QByteArrayView> envelopes;
    qsizetype start = 0;
    qsizetype from = searchFrom;
    for (;;) {
        const qsizetype hit = source->indexOf(kEnvelopeEnd, from);
        if (hit < 0)
            break;
        const qsizetype end = hit + kEnvelopeEnd.size();
        envelopes.append(QByteArrayView(*source).sliced(start, end - start));
        start = end;
        from = end;
    }

    bool stop = false;
    for (const QByteArrayView& envelope : std::as_const(envelopes)) {
        if (stop || m_closing)
            break;
        processEnvelope(QByteArray::fromRawData(envelope.data(), envelope.size()), stop);
    }
    m_currentScreen = nullptr;
    m_currentEnvelope = nullptr;

    if (m_replay) {
        giveBack(qMin(start, work.size()));
        QMutexLocker locker(&m_receiveLock);
        m_searchFrom = 0;
    } else {
        giveBack(start);
    }
}

void ProtocolHandler::processEnvelope(const QByteArray& text, bool& stop)
{
    ParsedEnvelope envelope;
    QString errorText;
    int line = 0;
    int column = 0;
    if (!EnvelopeReader::read(text, envelope, errorText, line, column)) {
        qDebug().noquote() << "MISSMATCH : " + QString::fromUtf8(text);
        showMessageBox(QStringLiteral("Protocol Error"),
            errorText + QStringLiteral("\nLine:") + QString::number(line) + QStringLiteral("\nColumn")
                + QString::number(column),
            QStringLiteral("Warning"), QStringLiteral("Ok"));
        stop = true;
        return;
    }
    if (m_record) {
        QFile file(m_debugFileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            stop = true;
            return;
        }
        file.write(text);
    }
    ScreenRegistry* registry = ScreenRegistry::instance();
    if (registry && registry->debugTextWanted())
        registry->debugText(QStringLiteral("<< ") + QString::fromUtf8(text));

    m_envelopeId = envelope.id;
    ScreenOperations* screen = screenHandlerFor(envelope.id, envelope.pid);
    if (!screen) {
        qCritical("ScreenHandler request failed!");
        return;
    }
    m_currentScreen = screen;
    m_currentEnvelope = &envelope;
    for (const QDomElement& command : std::as_const(envelope.commands)) {
        outputTree(command);
        if (command.tagName() == QLatin1String("PROGRAMSTOP"))
            break;
    }
    m_currentScreen = nullptr;
    m_currentEnvelope = nullptr;
}

ScreenOperations* ProtocolHandler::screenHandlerFor(int id, int pid)
{
    const auto known = m_screenHandlers.constFind(id);
    if (known != m_screenHandlers.cend() && known->screen)
        return known->screen;
    ScreenRegistry* registry = ScreenRegistry::instance();
    if (!registry)
        return nullptr;
    ScreenOperations* screen = registry->requestScreenHandler(id, pid);
    if (!screen) {
        // Look it up by the pair, as a registry that creates asynchronously would have it.
        const auto all = registry->screenHandlers();
        for (ScreenOperations* candidate : all)
            if (candidate && candidate->pid == id && candidate->p_pid == pid)
                screen = candidate;
    }
    if (!screen)
        return nullptr;
    m_screenHandlers.insert(id, ScreenEntry { screen, id, pid });
    screen->setReplyTarget(m_tunnel ? this : nullptr);
    screen->setTransportWriter([this](const QString& reply) { sendRaw(reply.trimmed()); });
    connect(screen, &ScreenOperations::fglFormResponse, this, &ProtocolHandler::fglFormResponse);
    return screen;
}
