#include "screen/fileexchange.h"

#include "common/trace.h"
#include "protocol/filetransfer.h"
#include "protocol/screenregistry.h"

#include <QCoreApplication>
#include <QFileInfo>

FileExchange::FileExchange(
    std::function<QString(const QString&)> documentTarget, std::function<void(const QString&)> writeToTransport)
    : m_documentTarget(std::move(documentTarget))
    , m_writeToTransport(std::move(writeToTransport))
{
}

bool FileExchange::saveFile(const QDomNode& domNode, const QString& fileName)
{
    QString target;
    QString path = fileName;
    if (path.isEmpty()) {
        // A file the program writes to exactly the path the user chose in its save dialog lands
        // there; any other name keeps only its last part, in the temporary folder.
        const QString chosen = m_documentTarget(domNode.toElement().attribute(QStringLiteral("NAME")));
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

bool FileExchange::sendFile(const QString& name)
{
    if (name.isNull())
        return false;
    // Straight to the connection: chunks pass neither the held-reply queue nor the traffic log.
    const QStringList replies = FileTransfer::fileRequestReplies(name, FileTransfer::requestedContent(name));
    for (const QString& reply : replies)
        m_writeToTransport(reply);
    return true;
}
