// ScreenHandler: the files the runtime sends and requests, and the reply path's operations.
#include "screenhandler.h"

#include "common/trace.h"
#include "protocol/filetransfer.h"
#include "protocol/screenregistry.h"

#include <QCoreApplication>
#include <QFileInfo>

void ScreenHandler::sendDirect(const QString& qs_replyString)
{
    m_replies.sendDirect(qs_replyString);
}

void ScreenHandler::clearPendingResponses()
{
    NWT_TRACE("");
    m_replies.clearHeldReplies();
}

bool ScreenHandler::saveFile(const QDomNode& domNode, const QString& fileName)
{
    NWT_TRACE(fileName);
    QString target;
    QString path = fileName;
    if (path.isEmpty()) {
        // A file the program writes to exactly the path the user chose in its save dialog lands
        // there; any other name keeps only its last part, in the temporary folder.
        const QString chosen = m_desktop.documentTarget(domNode.toElement().attribute(QStringLiteral("NAME")));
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
