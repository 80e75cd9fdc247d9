#include "filetransfer.h"

#include "common/settings.h"
#include "common/trace.h"
#include "protocol/protocolnames.h"

#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>

namespace {

// Server paths may use either separator; only the last component names the file.
QString lastComponent(const QString& path)
{
    // lastIndexOf gives -1 for a missing separator, so a bare name has cut + 1 = 0 and is kept
    // whole.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return path.mid(cut + 1);
}

QString inTempFolder(const QString& name) { return QDir::tempPath() + QLatin1Char('/') + name; }

} // namespace

QString FileTransfer::saveTarget(const QString& nameAttribute)
{
    const QString name = lastComponent(nameAttribute.trimmed());
    if (name.contains(ProtocolNames::userSettingsFile))
        return Nwt::settingsFolder() + name;
    return inTempFolder(name);
}

bool FileTransfer::saveFile(const QDomNode& domNode, const QString& fileName, QString* target)
{
    NWT_TRACE(fileName);
    const QDomElement element = domNode.toElement();
    if (element.isNull() || element.tagName() != ProtocolNames::fileElement)
        return false;
    const QString path = fileName.isEmpty() ? saveTarget(element.attribute(QStringLiteral("NAME"))) : fileName;
    if (target)
        *target = path;
    // Text that is no clean Base64 is written as whatever the decoder makes of it.
    const QByteArray content = QByteArray::fromBase64(element.text().toUtf8());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const bool written = file.write(content) == content.size();
    file.close();
    return written;
}

QByteArray FileTransfer::requestedContent(const QString& name)
{
    NWT_TRACE(name);
    QString source = name;
    if (!QFileInfo::exists(source))
        source = inTempFolder(name);
    if (name == ProtocolNames::userSettingsFile)
        source = Nwt::settingsFilePath();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        file.setFileName(inTempFolder(lastComponent(name)));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
    }
    return file.readAll();
}

QString FileTransfer::fileRequestReply(const QString& fileId, const QString& chunk, int length)
{
    // Both values go into one arg call, so a "%2" inside the file id is not taken for a
    // placeholder.
    return QStringLiteral("<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"%1\" FILELEN=\"%2\"><SVS><SV>")
                   .arg(fileId.toHtmlEscaped(), QString::number(length))
            + chunk + QStringLiteral("</SV></SVS></TRIGGERED>");
}

QStringList FileTransfer::fileRequestReplies(const QString& fileId, const QByteArray& content)
{
    const QString base64 = QString::fromLatin1(content.toBase64());
    QStringList replies;
    qsizetype pos = 0;
    // A negative length marks a full chunk with more to follow. 250000 characters give -100000,
    // -100000 and 50000; exactly 100000 give -100000 and then an empty reply with 0, so the list
    // always ends with a length of 0 or more.
    while (base64.size() - pos > chunkSize - 1) {
        replies << fileRequestReply(fileId, base64.mid(pos, chunkSize), -chunkSize).trimmed();
        pos += chunkSize;
    }
    const QString rest = base64.mid(pos);
    replies << fileRequestReply(fileId, rest, int(rest.size())).trimmed();
    return replies;
}
