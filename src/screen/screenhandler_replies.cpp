// ScreenHandler: replies that are not form events, the queue that holds them while the program is
// busy, and the files the runtime sends and requests.
#include "screenhandler.h"

#include "common/trace.h"
#include "protocol/filetransfer.h"
#include "protocol/frontcalldispatcher.h"
#include "protocol/screenregistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

void ScreenHandler::sendReply(const QString& text)
{
    NWT_TRACE(text);
    // Queued, so that it is armed before the runtime's answer can stop it (the stop is queued too).
    QMetaObject::invokeMethod(this, &ScreenHandler::startProtocolTimer, Qt::QueuedConnection);
    if (QObject* target = replyTarget())
        QMetaObject::invokeMethod(target, "fglFormResponse", Qt::DirectConnection, Q_ARG(QString, text));
    else
        Q_EMIT fglFormResponse(text);
}

void ScreenHandler::sendFrontCallValue(const QString& value) { sendReply(FrontCallDispatcher::asyncReply(value)); }

void ScreenHandler::sendDirect(const QString& qs_replyString)
{
    if (QThread::currentThread() != thread()) {
        // The front-call dispatcher calls from the protocol thread; the flag and the queue belong
        // to this thread, and the reply must follow the operations queued before it.
        QMetaObject::invokeMethod(this, [this, qs_replyString] { sendDirect(qs_replyString); }, Qt::QueuedConnection);
        return;
    }
    NWT_TRACE(qs_replyString);
    if (hasCurrentWindow() && !serverWaiting()) {
        // The runtime is not reading replies now; the next waitForEvent sends it first.
        m_pendingReplies.append(qs_replyString);
        return;
    }
    setServerWaiting(false);
    sendReply(qs_replyString);
}

void ScreenHandler::clearPendingResponses()
{
    NWT_TRACE("");
    m_pendingReplies.clear();
}

bool ScreenHandler::saveFile(const QDomNode& domNode, const QString& fileName)
{
    NWT_TRACE(fileName);
    QString target;
    QString path = fileName;
    if (path.isEmpty()) {
        // A file the program writes to exactly the path the user chose in its save dialog lands
        // there; any other name keeps only its last part, in the temporary folder.
        const QString chosen = documentTarget(domNode.toElement().attribute(QStringLiteral("NAME")));
        if (QFileInfo(chosen).isAbsolute())
            path = chosen;
    }
    if (FileTransfer::saveFile(domNode, path, &target))
        return true;
    if (target.isEmpty())
        return false; // not a FILE element
    // The runtime is not told; the user sees which file could not be stored.
    ScreenRegistry* registry = ScreenRegistry::instance();
    QCoreApplication* app = QCoreApplication::instance();
    const QString text = QStringLiteral("Filename: ") + target;
    if (registry && app)
        QMetaObject::invokeMethod(
                app,
                [registry, text] {
                    registry->showMessageBox(QStringLiteral("Save File Error"), text, QStringLiteral("Warning"),
                                             QStringLiteral("Ok"));
                },
                Qt::QueuedConnection);
    else
        nwtWarning().noquote() << "Save File Error" << text;
    return false;
}

bool ScreenHandler::sendFile(const QString& name)
{
    NWT_TRACE(name);
    if (name.isNull())
        return false;
    // Straight to the connection: chunks pass neither the held-reply queue nor the traffic log.
    const QStringList replies = FileTransfer::fileRequestReplies(name, FileTransfer::requestedContent(name));
    for (const QString& reply : replies)
        writeToTransport(reply);
    return true;
}
