// Command dispatch: one command element at a time, turned into screen operations in document order.
#include "common/settings.h"
#include "common/trace.h"
#include "frontcalldispatcher.h"
#include "protocolhandler.h"
#include "screenoperations.h"

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QSysInfo>
#include <QTextStream>

namespace {

QString attr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name));
}

// Missing or not a number reads as 0.
int intAttr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

// Any number but zero becomes 1: "5" and "-1" give 1, while "0", "yes" and a missing attribute
// give 0.
int flagAttr(const QDomElement& element, const char* name)
{
    return intAttr(element, name) != 0 ? 1 : 0;
}

// Gives the whole name without outer blanks, not its ending. The callers test the ending with
// endsWith(), which a blank left after ".4tb" would defeat.
QString suffixOf(const QString& name)
{
    return name.trimmed();
}

QDomDocument parseDocument(const QString& text)
{
    QDomDocument document;
    // On a parse error a new, empty document is returned and not one filled halfway, so callers
    // need only ask hasChildNodes().
    if (!document.setContent(text))
        return QDomDocument();
    return document;
}

// Reads a resource file as UTF-8 text: first choice from the current folder, else the fallback from
// the temporary folder.
bool readResource(const QString& firstChoice, const QString& fallback, QString& text)
{
    // text is written only when true is returned; on false it still holds what the caller read
    // before.
    QFile first(firstChoice);
    // An empty first choice goes straight to the temporary folder, which is how the general icon
    // files are read.
    if (!firstChoice.isEmpty() && first.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(first.readAll());
        return true;
    }
    if (fallback.isEmpty())
        return false;
    QFile second(QDir::tempPath() + QLatin1Char('/') + fallback);
    if (second.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(second.readAll());
        return true;
    }
    return false;
}

bool oldWindows()
{
    const auto current = QOperatingSystemVersion::current();
    if (current.type() != QOperatingSystemVersion::Windows)
        return false;
    // 95, 2000 and XP are 4.x and 5.x, Vista is 6.0
    return current.majorVersion() < 6 || (current.majorVersion() == 6 && current.minorVersion() == 0);
}

} // namespace

// Posts fn to the thread of the current screen handler. Calls posted to one object from one thread
// run in the order of posting, and that keeps the operations in document order. fn runs later, so
// it must own copies of what it needs; the callers here capture strings, numbers, lists and shared
// pointers by value, no DOM nodes.
template <typename Fn> void ProtocolHandler::queue(Fn&& fn)
{
    // The pointer and the lifetime are copied into the call, as m_currentScreen may point to
    // another handler by the time it runs.
    ScreenOperations* screen = m_currentScreen;
    if (!screen)
        return;
    // A handler whose deletion was asked for before the call runs takes no more work.
    QMetaObject::invokeMethod(
        screen,
        [screen, lifetime = m_currentLifetime, fn = std::forward<Fn>(fn)]() mutable {
            if (!lifetime || !lifetime->retired())
                fn(screen);
        },
        Qt::QueuedConnection);
}

// Runs one command element. The tag name picks the branch, the attributes are read here on the
// calling thread, and the screen work is mostly queued. An unknown tag matches no branch and only
// stops the protocol timer. Calls made straight on m_currentScreen, as for REQUESTFILE, do not
// wait for those queued before them.
void ProtocolHandler::outputTree(const QDomNode& domNode)
{
    if (!m_currentScreen)
        return;
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const QString name = e.tagName();
    NWT_TRACE(name);
    queue([](ScreenOperations* s) { s->stopProtocolTimer(); });

    if (name == QLatin1String("PROGRAMSTARTUP")) {
        const QString programName = attr(e, "PROGRAMNAME");
        const QString id = attr(e, "ID");
        // The environment goes first: its values and the refresh of the image search paths are
        // queued before the program name and the resource files that follow.
        handleStartup(e);
        queue([programName](ScreenOperations* s) {
            s->setProgramName(programName);
            s->relinkRunChain();
        });
        checkForUpdate(programName);
        loadResourceFiles(programName);
        // The first window comes last, after the styles, toolbar, actions and colours queued by
        // loadResourceFiles(). It is 100 by 100 and has no style or source.
        queue([id](ScreenOperations* s) {
            s->createWindow(QStringLiteral("dummy_quenda"), QString(), 0, 0, 100, 100, QString(), id);
        });
    } else if (name == QLatin1String("SETAPPLICATIONLAUNCHERXML")) {
        const QString fileName = suffixOf(attr(e, "NAME"));
        const QString decoded = encodeXMLFile(e.text());
        // The ending picks the handler. Unlike handleFile() this branch saves nothing, so a name
        // with another ending has no effect.
        if (fileName.endsWith(QLatin1String(".4tb")))
            queue([decoded](ScreenOperations* s) { s->handleXMLToolBar(decoded); });
        else if (fileName.endsWith(QLatin1String(".4ad")))
            queue([decoded](ScreenOperations* s) { s->handleXMLActions(decoded); });
        else if (fileName.endsWith(QLatin1String(".4st")))
            queue([decoded](ScreenOperations* s) { s->handleXMLStyles(decoded); });
        else if (fileName.endsWith(QLatin1String(".4sm")))
            queue([decoded](ScreenOperations* s) { s->handleXMLStartMenu(decoded); });
    } else if (name == QLatin1String("FILE")) {
        handleFile(e);
    } else if (name == QLatin1String("RUNINFO")) {
        const bool startStop = intAttr(e, "STARTSTOP") != 0;
        const QString cmd = attr(e, "CMD");
        const int runCount = intAttr(e, "RUNCNT");
        const int mode = intAttr(e, "MODE");
        queue([=](ScreenOperations* s) { s->setRuninfo(mode, cmd, runCount, startStop); });
    } else if (name == QLatin1String("REQUESTFILE")) {
        m_currentScreen->sendFile(attr(e, "FILEID"));
    } else if (name == QLatin1String("EXECUTE")) {
        handleExecute(e.text());
    } else if (name == QLatin1String("CALL")) {
        QStringList parts;
        // The first child is the function, the next four are its arguments; further children are
        // ignored. Padding makes the indexes 0 to 4 valid: "openfile" with one argument gives that
        // argument in parts[1] and empty strings in parts[2] to parts[4].
        for (QDomElement c = e.firstChildElement(); !c.isNull() && parts.size() < 5; c = c.nextSiblingElement())
            parts.append(c.text());
        while (parts.size() < 5)
            parts.append(QString());
        const QString function = parts.at(0);
        if (function == QLatin1String("opendir") || function == QLatin1String("openfile")
            || function == QLatin1String("savefile"))
            queue([parts](ScreenOperations* s) { s->fileBrowser(parts[0], parts[1], parts[2], parts[3], parts[4]); });
    } else if (name == QLatin1String("FRONTCALL")) {
        FrontCallDispatcher::dispatch(e, m_currentScreen, isIsoEncoding());
    } else if (name == QLatin1String("CREATEWINDOW")) {
        const QString window = attr(e, "NAME");
        const QString id = attr(e, "ID");
        const int x = intAttr(e, "X");
        const int y = intAttr(e, "Y");
        const int h = intAttr(e, "H");
        const int w = intAttr(e, "W");
        const QString source = attr(e, "SOURCE");
        const QString style = attr(e, "STYLE");
        queue([=](ScreenOperations* s) { s->createWindow(window, style, x, y, h, w, source, id); });
    } else if (name == QLatin1String("OPENFORM")) {
        handleForms(e, attr(e, "FORMNAME"), false);
    } else if (name == QLatin1String("DISPLAYFORM")) {
        const QString form = attr(e, "FORMNAME");
        queue([form](ScreenOperations* s) { s->displayForm(form); });
    } else if (name == QLatin1String("OPENWINDOWWITHFORM")) {
        const QString window = attr(e, "WINDOW");
        const QString id = attr(e, "ID");
        const int x = intAttr(e, "X");
        const int y = intAttr(e, "Y");
        const QString source = attr(e, "SOURCE");
        const QString style = attr(e, "STYLE");
        // No size is read from this command, and 0 by 0 is passed. The window is queued before its
        // form, and the form gets the window's name.
        queue([=](ScreenOperations* s) { s->createWindow(window, style, x, y, 0, 0, source, id); });
        handleForms(e, window, true);
    } else if (name == QLatin1String("UIOPTION")) {
        // read and deliberately without effect
    } else if (name == QLatin1String("OPTIONS")) {
        const QString type = attr(e, "TYPE");
        const QString value = attr(e, "VALUE");
        queue([=](ScreenOperations* s) { s->setOptions(type, value); });
    } else if (name == QLatin1String("SETWINDOWTITLE")) {
        const QString text = attr(e, "TEXT");
        queue([text](ScreenOperations* s) { s->setInterfaceText(text); });
    } else if (name == QLatin1String("CURRENTWINDOW")) {
        const QString window = attr(e, "WINDOW");
        queue([window](ScreenOperations* s) { s->activeWindow(window); });
    } else if (name == QLatin1String("MENU")) {
        const int context = intAttr(e, "CONTEXT");
        // true switches the context on here and in the INPUT, CONSTRUCT and array branches; FREE
        // makes the same call with false.
        queue([context](ScreenOperations* s) { s->setFormOpts(QStringLiteral("MENU"), true, context); });
        handleMenuElement(e);
        queue([](ScreenOperations* s) { s->setWaitCursor(); });
    } else if (name == QLatin1String("NEXTOPTION")) {
        const int context = intAttr(e, "CONTEXT");
        const QString option = attr(e, "OPTION").trimmed();
        queue([=](ScreenOperations* s) { s->nextOption(option, context); });
    } else if (name == QLatin1String("PROMPT")) {
        const QString text = attr(e, "TEXT");
        const int charMode = intAttr(e, "CHARMODE");
        const int fieldAttribute = intAttr(e, "FIELDATTRIBUTE");
        const QString style = attr(e, "ATTRIB_STYLE");
        queue([=](ScreenOperations* s) { s->createPrompt(text, charMode, fieldAttribute, style); });
    } else if (name == QLatin1String("SETKEYLABEL")) {
        const QString label = attr(e, "LABEL");
        const QString text = attr(e, "TEXT").trimmed();
        queue([=](ScreenOperations* s) {
            s->setKeyLabel(label, text);
            s->checkFglformState();
        });
    } else if (name == QLatin1String("SETCURSOR")) {
        // Positions count from 1 in the command and from 0 in the call: 1 becomes 0, 5 becomes 4,
        // and a missing POSITION becomes -1.
        const int position = intAttr(e, "POSITION") - 1;
        queue([position](ScreenOperations* s) { s->setCursorPosition(position); });
    } else if (name == QLatin1String("ERROR")) {
        const QString text = e.text();
        queue([text](ScreenOperations* s) { s->displayError(text); });
    } else if (name == QLatin1String("MESSAGE")) {
        const QString text = e.text();
        queue([text](ScreenOperations* s) { s->displayMessage(text); });
    } else if (name == QLatin1String("HIDEOPTION")) {
        const QString option = attr(e, "OPTION");
        queue([option](ScreenOperations* s) { s->hideOption(option); });
    } else if (name == QLatin1String("SHOWOPTION")) {
        const QString option = attr(e, "OPTION");
        queue([option](ScreenOperations* s) { s->showOption(option); });
    } else if (name == QLatin1String("CLEAR")) {
        QStringList names;
        for (QDomElement list = e.firstChildElement(QStringLiteral("FIELDLIST")); !list.isNull();
             list = list.nextSiblingElement(QStringLiteral("FIELDLIST")))
            for (QDomElement f = list.firstChildElement(QStringLiteral("FIELD")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("FIELD")))
                names.append(attr(f, "NAME"));
        queue([names](ScreenOperations* s) { s->clearDisplayArrayRows(names); });
    } else if (name == QLatin1String("DISPLAYAT")) {
        const int y = intAttr(e, "Y");
        const int x = intAttr(e, "X") - 1;
        const bool clearLine = intAttr(e, "CLRLINE") != 0;
        const QString text = e.text();
        queue([=](ScreenOperations* s) { s->displayAt(y, x, clearLine, text); });
    } else if (name == QLatin1String("DISPLAYTO")) {
        handleDisplayToElement(e, QString());
    } else if (name == QLatin1String("DISPLAYARRAY") || name == QLatin1String("INPUTARRAY")) {
        const int context = intAttr(e, "CONTEXT");
        queue([name, context](ScreenOperations* s) { s->setFormOpts(name, true, context); });
        handleEventsElement(e);
        handleDisplayArrayElement(e, QString());
        queue([](ScreenOperations* s) { s->checkFglformState(); });
    } else if (name == QLatin1String("SETARRLINE")) {
        const int line = intAttr(e, "LINE");
        queue([line](ScreenOperations* s) { s->setArrLine(line); });
    } else if (name == QLatin1String("SETSCRLINE")) {
        const int line = intAttr(e, "LINE");
        queue([line](ScreenOperations* s) { s->setScrLine(line); });
    } else if (name == QLatin1String("INPUT")) {
        const int context = intAttr(e, "CONTEXT");
        queue([context](ScreenOperations* s) { s->setFormOpts(QStringLiteral("INPUT"), true, context); });
        handleEventsElement(e);
        handleInputElement(e, 0);
        // A copy is queued because the next INPUT or CONSTRUCT may rebuild m_fieldOrder before the
        // screen handler's thread gets to this call. The focus follows the order, and the state
        // check comes last.
        const QStringList order = m_fieldOrder;
        queue([order](ScreenOperations* s) {
            s->setFieldOrder(order);
            s->setFieldFocus();
            s->checkFglformState();
        });
    } else if (name == QLatin1String("CONSTRUCT")) {
        const int context = intAttr(e, "CONTEXT");
        queue([context](ScreenOperations* s) { s->setFormOpts(QStringLiteral("CONSTRUCT"), true, context); });
        handleEventsElement(e);
        // Here the action menu is queued before the CONSTRUCT options; INPUT and the arrays queue
        // it after theirs, in their own methods.
        queue([](ScreenOperations* s) { s->createActionMenu(); });
        handleConstructElement(e);
        const QStringList order = m_fieldOrder;
        queue([order](ScreenOperations* s) {
            s->setFieldOrder(order);
            s->setFieldFocus();
            s->checkFglformState();
        });
    } else if (name == QLatin1String("NEXTFIELD")) {
        const QString field = attr(e, "FIELD");
        queue([field](ScreenOperations* s) { s->setFieldFocus(field); });
    } else if (name == QLatin1String("WAITFOREVENT")) {
        handleWaitForEventElement(e);
    } else if (name == QLatin1String("FREE")) {
        const QString type = attr(e, "TYPE");
        const int context = intAttr(e, "CONTEXT");
        queue([type, context](ScreenOperations* s) {
            s->clearPendingResponses();
            s->setFormOpts(type, false, context);
        });
    } else if (name == QLatin1String("CLOSEWINDOW")) {
        const QString window = attr(e, "WINDOW");
        queue([window](ScreenOperations* s) { s->closeWindow(window); });
    } else if (name == QLatin1String("WINQUESTION")) {
        const QString title = attr(e, "TITLE");
        const QString text = attr(e, "TEXT");
        const QString defaultButton = attr(e, "DEFAULT");
        const QString pos = attr(e, "POS");
        const QString icon = attr(e, "ICON");
        queue([=](ScreenOperations* s) { s->MsgBox(title, text, icon, pos, defaultButton, 1); });
    } else if (name == QLatin1String("PROGRAMSTOP")) {
        handleProgramStop(e);
    }
}

// Passes each ENV child on twice, at once with storeEnv() and in order with setEnv(). The screen
// pointer is used without a test, as outputTree() has checked it before the call.
void ProtocolHandler::handleStartup(const QDomNode& domNode)
{
    NWT_TRACE("");
    for (QDomElement env = domNode.firstChildElement(QStringLiteral("ENV")); !env.isNull();
         env = env.nextSiblingElement(QStringLiteral("ENV"))) {
        const QString name = attr(env, "NAME");
        const QString value = attr(env, "VALUE");
        m_currentScreen->storeEnv(name, value);
        queue([name, value](ScreenOperations* s) { s->setEnv(name, value); });
        // This value also sets the encoding of the connection; if DB_LOCALE occurs twice, the
        // later one holds.
        if (name == QLatin1String("DB_LOCALE"))
            setEncodingName(value);
    }
    // Queued after the last setEnv(), so it runs when the full environment is in place.
    queue([](ScreenOperations* s) { s->refreshImageSearchPaths(); });
}

// Does something only when the setting a4gl_version is filled and the program name is exactly
// ./p_master.4ae, with the leading dot and slash.
void ProtocolHandler::checkForUpdate(const QString& programName)
{
    if (Nwt::readSetting(QString(), QStringLiteral("a4gl_version")).isEmpty())
        return;
    if (programName != QLatin1String("./p_master.4ae"))
        return;
    qDebug().noquote() << "QSysInfo::windowsVersion(): " << QSysInfo::productVersion();
    if (oldWindows())
        queue([](ScreenOperations* s) { s->showUpdateError(); });
    else
        queue([](ScreenOperations* s) { s->checkForUpdate(); });
}

// Loads the files that go with a program, first under the program's name in the current folder,
// then under a general name in the temporary folder. Files found in neither place are skipped.
// Styles, toolbar, actions and colours are queued; the parsed documents go to the screen handler
// directly.
void ProtocolHandler::loadResourceFiles(const QString& programName)
{
    QString text;
    // The ending is added to the full name and replaces nothing: for ./p_main.4ae the first choice
    // is ./p_main.4ae.4st.
    if (readResource(programName + QLatin1String(".4st"), QStringLiteral("default.4st"), text))
        queue([text](ScreenOperations* s) { s->handleXMLStyles(text); });
    if (readResource(programName + QLatin1String(".4tb"), QStringLiteral("default.4tb"), text))
        queue([text](ScreenOperations* s) { s->handleXMLToolBar(text); });
    if (readResource(programName + QLatin1String(".4ad"), QStringLiteral("default.4ad"), text))
        queue([text](ScreenOperations* s) { s->handleXMLActions(text); });
    if (readResource(programName + QLatin1String(".4cf"), QStringLiteral("nwt.4cf"), text))
        queue([text](ScreenOperations* s) { s->handleXMLColors(text); });

    // Icons: the program's own definitions, else the general document and the language files.
    QDomDocument own;
    // No fallback here: a missing or malformed file leaves own empty, and the general documents
    // below are used.
    if (readResource(programName + QLatin1String(".4id"), QString(), text))
        own = parseDocument(text);
    if (own.hasChildNodes()) {
        m_currentScreen->parseXmlFile(own);
    } else {
        if (readResource(QString(), QStringLiteral("nwt.4id"), text))
            m_currentScreen->setIconDocument(parseDocument(text));
        // Not a choice by language: each of the four files that can be read and parsed is handed
        // over, in this order.
        for (const char* language : { "nwt_en.4id", "nwt_de.4id", "nwt_fr.4id", "nwt_sp.4id" }) {
            if (!readResource(QString(), QLatin1String(language), text))
                continue;
            const QDomDocument document = parseDocument(text);
            if (document.hasChildNodes())
                m_currentScreen->parseXmlFile(document);
        }
    }
    if (readResource(programName + QLatin1String(".4sc"), QStringLiteral("nwt.4sc"), text)) {
        const QDomDocument document = parseDocument(text);
        if (document.hasChildNodes())
            m_currentScreen->parseXmlFile(document);
    }
}

// Applies a file sent by the program according to its ending, then saves it. A .4sm file is
// applied but not saved, and a file with an unknown ending is only saved.
void ProtocolHandler::handleFile(const QDomElement& e)
{
    const QString fileName = suffixOf(attr(e, "NAME"));
    const QString decoded = encodeXMLFile(e.text());
    if (fileName.endsWith(QLatin1String(".4tb"))) {
        queue([decoded](ScreenOperations* s) { s->handleXMLToolBar(decoded); });
    } else if (fileName.endsWith(QLatin1String(".4ad"))) {
        queue([decoded](ScreenOperations* s) { s->handleXMLActions(decoded); });
    } else if (fileName.endsWith(QLatin1String(".4st"))) {
        queue([decoded](ScreenOperations* s) { s->handleXMLStyles(decoded); });
    } else if (fileName.endsWith(QLatin1String(".4cf"))) {
        queue([decoded](ScreenOperations* s) { s->handleXMLColors(decoded); });
    } else if (fileName.endsWith(QLatin1String(".4id")) || fileName.endsWith(QLatin1String(".4sc"))) {
        const QDomDocument document = parseDocument(decoded);
        if (document.hasChildNodes())
            m_currentScreen->parseXmlFile(document);
    }
    if (fileName.endsWith(QLatin1String(".4sm")))
        queue([decoded](ScreenOperations* s) { s->handleXMLStartMenu(decoded); });
    else
        m_currentScreen->saveFile(e, QString());
}

// Chooses by what the text contains, and the order of the tests matters: a mailto: text that also
// has to= in it must meet the mailto: test first. The lower-case copy serves only the tests; the
// handlers get the text as it came.
void ProtocolHandler::handleExecute(const QString& text)
{
    const QString lower = text.toLower();
    if (lower.startsWith(QLatin1String("tic://")))
        queue([text](ScreenOperations* s) { s->openEmailWithTobit(text); });
    else if (lower.contains(QLatin1String("mailto:")) && !lower.contains(QLatin1String("http:")))
        queue([text](ScreenOperations* s) { s->openEmail(text); });
    else if (lower.contains(QLatin1String("to=")) && !lower.contains(QLatin1String("http:")))
        queue([text](ScreenOperations* s) { s->openEmailWithAttach(text); });
    else
        queue([text](ScreenOperations* s) { s->openLocalFile(text); });
}

// Handles both ways a form can be sent: packed, in a leading XMLFORM child, or as plain FORM
// children. Each form found is queued with the same name and the same openWindow.
void ProtocolHandler::handleForms(const QDomElement& command, const QString& formName, bool openWindow)
{
    const QDomElement first = command.firstChildElement();
    // XMLFORM counts only as the first child element; its content is read from the text of the
    // whole command.
    if (!first.isNull() && first.tagName() == QLatin1String("XMLFORM")) {
        const QString xml = encodeXMLFile(command.text());
        queue([=](ScreenOperations* s) { s->handleXMLForm(formName, xml, openWindow); });
    }
    QList<QDomElement> forms;
    for (QDomElement form = command.firstChildElement(QStringLiteral("FORM")); !form.isNull();
         form = form.nextSiblingElement(QStringLiteral("FORM")))
        forms.append(form);
    for (const QDomElement& form : std::as_const(forms)) {
        // A node belongs to its document, so a deep copy is imported into a new one to get the
        // form as XML text of its own, indented by one.
        QDomDocument document(QStringLiteral("FORM"));
        document.appendChild(document.importNode(form, true));
        const QString xml = document.toString(1);
        queue([=](ScreenOperations* s) { s->handleAubitForm(formName, xml, openWindow); });
    }
}

// Decodes, whatever its name says: Base64 to UTF-8 text, cut at the first zero byte, with the line
// feeds taken out and the XML declaration dropped. Line feeds are not replaced by blanks, so words
// parted only by one run together.
QString ProtocolHandler::encodeXMLFile(const QString& xmlString)
{
    const QByteArray decoded = QByteArray::fromBase64(xmlString.toUtf8());
    const qsizetype zero = decoded.indexOf('\0');
    QString text = QString::fromUtf8(zero < 0 ? decoded : decoded.left(zero));
    text.remove(QLatin1Char('\n'));
    if (text.contains(QLatin1String("?xml"))) {
        // Removing the first character, the bracket that opens the declaration, makes the search
        // stop at the next opening bracket, the start of the element or comment after it. Without
        // one the result is empty.
        text.remove(0, 1);
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        text = open < 0 ? QString() : text.mid(open);
    }
    return text;
}

// Walks down the tree and calls itself for each child element, so commands and actions are found
// at any depth. The menu is queued before its children are visited, so createMenu() runs before
// the first createMenuButton().
void ProtocolHandler::handleMenuElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    if (e.tagName() == QLatin1String("MENU")) {
        const QString title = attr(e, "TITLE");
        const QString comment = attr(e, "COMMENT");
        const QString style = attr(e, "STYLE");
        const QString image = attr(e, "IMAGE");
        queue([=](ScreenOperations* s) { s->createMenu(title, comment, style, image); });
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("MENUCOMMAND")) {
            // Empty entries are left out: "F1,,F2" gives F1 and F2. Blanks around a key stay.
            const QStringList keys = attr(c, "KEYS").split(QLatin1Char(','), Qt::SkipEmptyParts);
            const int id = intAttr(c, "ID");
            const QString text = attr(c, "TEXT");
            const QString description = attr(c, "DESCRIPTION");
            // A command without text gets no button, though its children are still visited.
            if (!text.isEmpty())
                queue([=](ScreenOperations* s) {
                    s->createMenuButton(id, text, description, keys);
                    s->setIconForCommand(text);
                });
        } else if (c.tagName() == QLatin1String("MENUACTION")) {
            const int id = intAttr(c, "ID");
            const QString action = attr(c, "ACTION");
            if (!action.isEmpty())
                queue([=](ScreenOperations* s) { s->createMenuAction(id, action); });
        }
        handleMenuElement(c);
    }
}

// Queues the options of INPUT, then enables each field below it and notes its name in
// m_fieldOrder, which outputTree() reads afterwards. attribute carries ATTRIBUTE of INPUT down the
// recursion: with ATTRIBUTE 3, a FIELD inside FIELDLIST is enabled with 3.
void ProtocolHandler::handleInputElement(const QDomNode& domNode, int attribute)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    if (e.tagName() == QLatin1String("INPUT")) {
        const int withoutDefaults = intAttr(e, "WITHOUT_DEFAULTS");
        const int wrap = intAttr(e, "WRAP");
        const int inputAttribute = intAttr(e, "ATTRIBUTE");
        queue([=](ScreenOperations* s) {
            const QString input = QStringLiteral("INPUT");
            s->setFormOpts(input, QStringLiteral("WITHOUT_DEFAULTS"), withoutDefaults);
            s->setFormOpts(input, QStringLiteral("WRAP"), wrap);
            s->setFormOpts(input, QStringLiteral("ATTRIBUTE"), inputAttribute);
            s->createActionMenu();
        });
        attribute = inputAttribute;
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            // Each field list starts the order anew, so names of an earlier command do not stay in
            // it.
            m_fieldOrder.clear();
        } else if (c.tagName() == QLatin1String("FIELD")) {
            const QString field = attr(c, "NAME");
            m_fieldOrder.append(field);
            queue([=](ScreenOperations* s) { s->setFieldEnabled(field, true, false, attribute); });
        }
        handleInputElement(c, attribute);
    }
}

// Works like handleInputElement() but marks a leading field, and attribute is local to each level:
// it is ATTRIBUTE for fields directly under CONSTRUCT and 0 for those inside FIELDLIST.
void ProtocolHandler::handleConstructElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const bool isConstruct = e.tagName() == QLatin1String("CONSTRUCT");
    int attribute = 0;
    if (isConstruct) {
        const int wrap = intAttr(e, "WRAP");
        attribute = intAttr(e, "ATTRIBUTE");
        queue([wrap, attribute](ScreenOperations* s) {
            const QString construct = QStringLiteral("CONSTRUCT");
            s->setFormOpts(construct, QStringLiteral("WRAP"), wrap);
            s->setFormOpts(construct, QStringLiteral("ATTRIBUTE"), attribute);
        });
    }
    int position = 0;
    for (QDomNode node = e.firstChild(); !node.isNull(); node = node.nextSibling(), ++position) {
        const QDomElement c = node.toElement();
        if (c.isNull())
            continue;
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            m_fieldOrder.clear();
        } else if (c.tagName() == QLatin1String("FIELD")) {
            const QString field = attr(c, "NAME");
            // position counts text and comment nodes too, so this is true only for a FIELD that is
            // the very first node under its parent. For a list with a and b, a gets true and b
            // gets false.
            const bool first = position == 0;
            m_fieldOrder.append(field);
            queue([=](ScreenOperations* s) { s->setFieldEnabled(field, true, first, attribute); });
        }
        handleConstructElement(c);
    }
}

// Queues setEvent() for each event element found directly under domNode or inside an EVENTS child.
// Other children are skipped, so the callers can pass the whole command with its field lists.
void ProtocolHandler::handleEventsElement(const QDomNode& domNode)
{
    static const QStringList plainEvents = {
        QStringLiteral("BEFORE_INPUT_EVENT"),
        QStringLiteral("BEFORE_CONSTRUCT_EVENT"),
        QStringLiteral("BEFORE_DISPLAY_EVENT"),
        QStringLiteral("BEFORE_INSERT_EVENT"),
        QStringLiteral("BEFORE_DELETE_EVENT"),
        QStringLiteral("AFTER_INPUT_EVENT"),
        QStringLiteral("AFTER_CONSTRUCT_EVENT"),
        QStringLiteral("AFTER_DISPLAY_EVENT"),
        QStringLiteral("AFTER_INSERT_EVENT"),
        QStringLiteral("AFTER_DELETE_EVENT"),
        QStringLiteral("BEFORE_ROW_EVENT"),
        QStringLiteral("AFTER_ROW_EVENT"),
    };
    const QDomElement e = domNode.toElement();
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        const QString name = c.tagName();
        const QString id = attr(c, "ID");
        QString attribute;
        // These events need only their name and ID; attribute stays empty for them.
        if (plainEvents.contains(name)) {
        } else if (name == QLatin1String("BEFORE_FIELD_EVENT") || name == QLatin1String("AFTER_FIELD_EVENT")) {
            attribute = attr(c, "FIELD");
        } else if (name == QLatin1String("ONKEY_EVENT")) {
            attribute = QString::number(intAttr(c, "KEY"));
        } else if (name == QLatin1String("ON_ACTION_EVENT")) {
            attribute = attr(c, "ACTION");
        } else {
            if (name == QLatin1String("EVENTS"))
                handleEventsElement(c);
            continue;
        }
        queue([=](ScreenOperations* s) { s->setEvent(name, attribute, id); });
    }
}

// Serves the array commands and also WAITFOREVENT, which can bring new rows. For the latter
// isArray is false, and neither options nor field states are touched.
void ProtocolHandler::handleDisplayArrayElement(const QDomNode& domNode, const QString& parentNodeName)
{
    Q_UNUSED(parentNodeName)
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const QString name = e.tagName();
    const bool isArray = name == QLatin1String("DISPLAYARRAY") || name == QLatin1String("INPUTARRAY");
    const bool isInput = name == QLatin1String("INPUTARRAY");
    if (isArray) {
        const QList<QPair<QString, int>> options = {
            { QStringLiteral("ARRCOUNT"), intAttr(e, "ARRCOUNT") },
            { QStringLiteral("ARRVARIABLES"), intAttr(e, "ARRVARIABLES") },
            { QStringLiteral("MAXARRSIZE"), intAttr(e, "MAXARRSIZE") },
            { QStringLiteral("WITHOUT_DEFAULTS"), flagAttr(e, "WITHOUT_DEFAULTS") },
            { QStringLiteral("ALLOWINSERT"), flagAttr(e, "ALLOWINSERT") },
            { QStringLiteral("ALLOWDELETE"), flagAttr(e, "ALLOWDELETE") },
            { QStringLiteral("NONEWLINES"), flagAttr(e, "NONEWLINES") },
            { QStringLiteral("WRAP"), flagAttr(e, "WRAP") },
        };
        queue([name, options](ScreenOperations* s) {
            for (const auto& option : options)
                s->setFormOpts(name, option.first, option.second);
            s->createActionMenu();
        });
    }
    // Name of the last field seen so far. ROWS uses it, so it matters that the field list stands
    // before the rows: after a, b and c the rows go to field c, and without a list they go in
    // without a field name.
    QString lastField;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            for (QDomElement f = c.firstChildElement(QStringLiteral("FIELD")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("FIELD"))) {
                lastField = attr(f, "NAME");
                if (isArray) {
                    const QString field = lastField;
                    queue([field, isInput](ScreenOperations* s) { s->setScreenRecordEnabled(field, true, isInput); });
                }
            }
        } else if (c.tagName() == QLatin1String("ROWS")) {
            // The shared pointer keeps the rows alive until the queued call has run, when the
            // envelope may be gone.
            const std::shared_ptr<const ArrayRows> rows
                = m_currentEnvelope ? m_currentEnvelope->rowsOf(c) : ParsedEnvelope().rowsOf(c);
            // One queued call for all rows keeps the order and spares a posted event per row.
            const QString field = lastField;
            queue([rows, field](ScreenOperations* s) {
                for (const ArrayRow& row : *rows) {
                    // Subscripts count from 1 and buffer rows from 0, so subscript 1 fills row 0.
                    if (field.isEmpty())
                        s->setArrayBuffer(row.subscript - 1, row.values);
                    else
                        s->setArrayBuffer(row.subscript - 1, field, row.values);
                }
            });
        }
    }
}

// Collects field names and values, which stand in separate children, and queues them in one call.
// The two lists are passed on as found, with no check that they are equally long.
void ProtocolHandler::handleDisplayToElement(const QDomNode& domNode, const QString& parentNodeName)
{
    Q_UNUSED(parentNodeName)
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const int attribute = e.tagName() == QLatin1String("DISPLAYTO") ? intAttr(e, "ATTRIBUTE") : -1;
    QStringList names;
    QStringList values;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            for (QDomElement f = c.firstChildElement(QStringLiteral("FIELD")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("FIELD")))
                names.append(attr(f, "NAME"));
        } else if (c.tagName() == QLatin1String("VS")) {
            for (QDomElement v = c.firstChildElement(); !v.isNull(); v = v.nextSiblingElement()) {
                if (v.tagName() == QLatin1String("TEXT")) {
                    // A BLOB holds Base64 of UTF-8 text. Other TEXT values lose their outer
                    // blanks, while V values further down keep theirs.
                    if (attr(v, "TYPE") == QLatin1String("BLOB"))
                        values.append(QString::fromUtf8(QByteArray::fromBase64(v.text().toUtf8())));
                    else
                        values.append(v.text().trimmed());
                } else if (v.tagName() == QLatin1String("V")) {
                    values.append(v.text());
                }
            }
        }
    }
    // Without names the position decides: three values go to buffers 0, 1 and 2.
    if (names.isEmpty()) {
        queue([values, attribute](ScreenOperations* s) {
            for (int i = 0; i < values.size(); ++i)
                s->setFieldBuffer(i, values.at(i), attribute);
        });
    } else {
        queue([names, values, attribute](ScreenOperations* s) { s->setFieldBuffer(names, values, attribute); });
    }
}

// Applies what came with the wait and only then queues waitForEvent(), so new values are in place
// before the screen handler waits.
void ProtocolHandler::handleWaitForEventElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    if (!attr(e, "ERR").isEmpty()) {
        // The runtime refused the ID of the last reply; it goes on waiting, so we do too.
        qWarning().noquote() << "Bad Id in Triggered" << attr(e, "ERR");
    }
    // A nonzero CACHED ends it here: neither is the content applied nor waitForEvent() queued.
    if (intAttr(e, "CACHED") != 0)
        return;
    const int changed = e.tagName() == QLatin1String("WAITFOREVENT") ? intAttr(e, "CHANGED") : -1;
    const QDomElement first = e.firstChildElement();
    // Only the first child element decides what is applied. ROWS are taken whatever CHANGED says,
    // VS only with CHANGED above 0: VS with CHANGED 0 is passed over.
    if (!first.isNull() && first.tagName() == QLatin1String("ROWS"))
        handleDisplayArrayElement(e, QString());
    if (!first.isNull() && first.tagName() == QLatin1String("VS") && changed > 0)
        handleDisplayToElement(e, QStringLiteral("WAITFOREVENT"));
    queue([](ScreenOperations* s) { s->waitForEvent(); });
}

// Reports a program that ended with an error: its line elements are written to error.log and
// collected for a message box. An EXITCODE that is 0, missing or not a number counts as a normal
// end and does nothing.
void ProtocolHandler::handleProgramStop(const QDomElement& e)
{
    if (intAttr(e, "EXITCODE") == 0)
        return;
    QFile file(QStringLiteral("error.log"));
    // The file lies in the current folder and is emptied first, so it holds the last failed
    // program only. If it cannot be opened, no box is shown either.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << "error.log:" << file.errorString();
        return;
    }
    QString message;
    QTextStream out(&file);
    for (QDomNode node = e.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement line = node.toElement();
        if (line.isNull())
            return;
        if (line.tagName() == QLatin1String("line")) {
            const QString text = line.text() + QLatin1Char('\n');
            message += text;
            out << text;
        }
    }
    // The stream buffers text; it must be flushed while the file is still open.
    out.flush();
    file.close();
    queue([message](ScreenOperations* s) {
        s->MsgBox(QStringLiteral("Program stopped"), message, QStringLiteral("Warning"), QStringLiteral("Ok"),
            QStringLiteral("Ok"), 0);
    });
}
