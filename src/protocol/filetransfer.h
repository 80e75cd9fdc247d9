#pragma once
// Files carried inside the envelope protocol: FILE stores a Base64 file on the workstation,
// REQUESTFILE asks for one back in FILEREQUEST chunks. Pure logic, no widgets.
#include <QByteArray>
#include <QString>
#include <QStringList>

class QDomNode;

class FileTransfer {
public:
    // Longest Base64 text carried by one FILEREQUEST reply.
    static constexpr int chunkSize = 100000;

    // Where a FILE of that NAME is stored: its last path component, in the settings folder for
    // the user's "settings.ini", otherwise in the system temporary folder.
    static QString saveTarget(const QString& nameAttribute);

    // Writes the Base64 content of a FILE element to fileName, or to saveTarget(NAME) when
    // fileName is empty. target receives the path tried. False when the element is no FILE or
    // the target cannot be written.
    static bool saveFile(const QDomNode& domNode, const QString& fileName, QString* target = nullptr);

    // The file a REQUESTFILE names: as given, else in the temporary folder; "settings.ini" is the
    // user's settings file. Empty when nothing can be read.
    static QByteArray requestedContent(const QString& name);

    // The FILEREQUEST replies that carry content for fileId, in sending order.
    static QStringList fileRequestReplies(const QString& fileId, const QByteArray& content);
    // The name is written as an XML attribute value, so a name with quotes or "&" stays readable.
    static QString fileRequestReply(const QString& fileId, const QString& chunk, int length);
};
