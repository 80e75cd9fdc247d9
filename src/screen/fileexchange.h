#pragma once
// The files a program stores on the workstation (a FILE element: in the temporary folder under its
// last name component, or at exactly the path the user chose in a file dialog of the program) and
// the files it asks for (REQUESTFILE, answered in FILEREQUEST chunks written straight to the
// connection, past the held replies).
//
// Protocol thread: both run directly where the connection's worker reads the envelope.
//
// Example: a FILE element NAME="/u/prog/liste.txt" is stored as "liste.txt" in the temporary
// folder; a file that cannot be written is named to the user in a message box and the runtime is
// told nothing.
#include <QDomNode>
#include <QString>
#include <functional>

class FileExchange {
public:
    // documentTarget: where a document the program names goes (the path the user chose, else its
    // last component in the temporary folder); writeToTransport: the connection's writer. Both any
    // thread.
    FileExchange(
        std::function<QString(const QString&)> documentTarget, std::function<void(const QString&)> writeToTransport);

    // An empty name derives the target from the element's NAME.
    bool saveFile(const QDomNode& domNode, const QString& fileName);
    bool sendFile(const QString& name);

private:
    const std::function<QString(const QString&)> m_documentTarget;
    const std::function<void(const QString&)> m_writeToTransport;
};
