#pragma once
// Turns the commands of one envelope into operations of the program's screen handler, in document
// order. Each command element has one entry in a table of commands; most queue their operations to
// the screen handler's thread, a few (files, environment, icon definitions) call it directly.
//
// Thread rules: runs on the connection's worker, one envelope at a time; the caller holds the
// screen handler alive (ScreenLifetime::Use) while dispatch() runs.
//
//   dispatcher.dispatch(envelope, use, [] { return false; });
//   <MESSAGE>Hallo</MESSAGE>  -> queued displayMessage("Hallo")
#include "envelopereader.h"
#include "screenlifetime.h"

#include <QDomElement>
#include <QDomNode>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class ScreenOperations;

class CommandDispatcher {
public:
    // What the dispatcher needs of its connection.
    struct Connection {
        std::function<void(const QString&)> setEncodingName; // DB_LOCALE of a program start-up
        std::function<bool()> isIsoEncoding; // the ISO flag of front calls
    };
    explicit CommandDispatcher(Connection connection);

    // Runs the commands of envelope on screen until the end, a PROGRAMSTOP, or stop() says so.
    // The rows of its array commands are taken out of the envelope and handed to the screen.
    void dispatch(ParsedEnvelope& envelope, const ScreenLifetime::Use& screen, const std::function<bool()>& stop);

    // One command element, on the screen handler dispatch() was given.
    void outputTree(const QDomNode& domNode);
    void handleStartup(const QDomNode& domNode);
    void handleMenuElement(const QDomNode& domNode);
    void handleInputElement(const QDomNode& domNode, int attribute);
    void handleConstructElement(const QDomNode& domNode);
    void handleEventsElement(const QDomNode& domNode);
    void handleDisplayArrayElement(const QDomNode& domNode);
    void handleDisplayToElement(const QDomNode& domNode);
    void handleWaitForEventElement(const QDomNode& domNode);

    // The text of an embedded file: Base64 decoded as UTF-8, cut at the first zero byte, line feeds
    // removed, and anything before the first element dropped when it has an XML declaration.
    static QString decodeBase64File(const QString& base64);

    // What a resource file is, by its name's suffix.
    enum class Resource { None, Styles, ToolBar, Actions, Colors, StartMenu, Definitions };
    static Resource resourceOf(const QString& fileName);

private:
    using Command = void (*)(CommandDispatcher&, const QDomElement&);
    static const QHash<QString, Command>& commands();

    // Invokes fn(screen) on the screen handler's thread, after every call queued before it.
    template <typename Fn> void queue(Fn&& fn);
    // Hands a resource document to the screen handler (definitions directly, the rest queued).
    void applyResource(Resource resource, const QString& text);
    void handleForms(const QDomElement& command, const QString& formName, bool openWindow);
    void handleFile(const QDomElement& command);
    void handleProgramStop(const QDomElement& command);
    void handleExecute(const QString& text);
    // The end of INPUT and CONSTRUCT: the collected field order, the focus, the form's state.
    void handleFieldStatement();
    void loadResourceFiles(const QString& programName);
    void checkForUpdate(const QString& programName);

    Connection m_connection;
    ScreenOperations* m_screen = nullptr; // set while dispatch() runs
    std::shared_ptr<ScreenLifetime> m_lifetime;
    ParsedEnvelope* m_envelope = nullptr;
    QStringList m_fieldOrder;
};
