#include "commanddispatcher.h"

#include "common/log.h"
#include "common/settings.h"
#include "common/trace.h"
#include "common/updatestartrule.h"
#include "frontcalldispatcher.h"
#include "platform/systeminfo.h"
#include "protocol/protocolnames.h"
#include "screenoperations.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

// A missing attribute gives a null string, so isEmpty() cannot tell it from one that is present
// but empty.
QString attr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name));
}

// Missing or not a number reads as 0.
int intAttr(const QDomElement& element, const char* name)
{
    return element.attribute(QLatin1String(name)).toInt();
}

// Folds any non-zero number to 1, so "-1" and "5" both give 1. A word such as "Y" is not a number
// and gives 0.
int flagAttr(const QDomElement& element, const char* name)
{
    return intAttr(element, name) != 0 ? 1 : 0;
}

// Text that does not parse gives an empty document instead of an error; callers find out through
// hasChildNodes().
QDomDocument parseDocument(const QString& text)
{
    QDomDocument document;
    if (!document.setContent(text))
        return QDomDocument();
    return document;
}

// Reads a resource file as UTF-8 text: first choice from the current folder, else the fallback from
// the temporary folder.
bool readResource(const QString& firstChoice, const QString& fallback, QString& text)
{
    // text is written only on success. loadResourceFiles reuses one variable for several files, so
    // after a miss it still holds the previous file and the return value has to be tested first.
    QFile first(firstChoice);
    // An empty first choice skips straight to the temporary folder, which is how the general icon
    // files are requested.
    if (!firstChoice.isEmpty() && first.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(first.readAll());
        return true;
    }
    // With no fallback name the temporary folder is left out, so only the program's own file
    // counts.
    if (fallback.isEmpty())
        return false;
    QFile second(QDir::tempPath() + QLatin1Char('/') + fallback);
    if (second.open(QIODevice::ReadOnly | QIODevice::Text)) {
        text = QString::fromUtf8(second.readAll());
        return true;
    }
    return false;
}

// Collects the NAME of the FIELD elements from all FIELDLIST children, in document order.
// Duplicates stay in, and a FIELD outside a FIELDLIST is not seen.
QStringList fieldNames(const QDomElement& e)
{
    QStringList names;
    for (QDomElement list = e.firstChildElement(QStringLiteral("FIELDLIST")); !list.isNull();
         list = list.nextSiblingElement(QStringLiteral("FIELDLIST")))
        for (QDomElement f = list.firstChildElement(QStringLiteral("FIELD")); !f.isNull();
             f = f.nextSiblingElement(QStringLiteral("FIELD")))
            names.append(attr(f, "NAME"));
    return names;
}

} // namespace

using S = ScreenOperations;
using D = CommandDispatcher;

// The connection's setEncodingName may be left unset; handleStartup tests it before the call.
CommandDispatcher::CommandDispatcher(Connection connection)
    : m_connection(std::move(connection))
{
}

// Posts fn to the event loop of the screen's thread and returns without waiting. Since fn runs
// after the handler has returned, and perhaps after dispatch has, it must own what it uses:
// capture values, not references, and use the screen pointer it is given, because m_screen may be
// null by then.
template <typename Fn> void CommandDispatcher::queue(Fn&& fn)
{
    ScreenOperations* screen = m_screen;
    if (!screen)
        return;
    // A handler whose deletion was asked for before the call runs takes no more work.
    QMetaObject::invokeMethod(
        screen,
        [screen, lifetime = m_lifetime, fn = std::forward<Fn>(fn)]() mutable {
            // Without a lifetime object there is nothing to ask, and the call runs.
            if (!lifetime || !lifetime->retired())
                fn(screen);
        },
        Qt::QueuedConnection);
}

void CommandDispatcher::dispatch(
    ParsedEnvelope& envelope, const ScreenLifetime::Use& screen, const std::function<bool()>& stop)
{
    m_screen = screen.get();
    m_lifetime = screen.lifetime();
    m_envelope = &envelope;
    for (const QDomElement& command : std::as_const(envelope.commands)) {
        if (stop())
            break;
        outputTree(command);
        if (command.tagName() == QLatin1String("PROGRAMSTOP"))
            break;
    }
    m_screen = nullptr;
    m_lifetime.reset();
    m_envelope = nullptr;
}

const QHash<QString, CommandDispatcher::Command>& CommandDispatcher::commands()
{
    // clang-format off
    static const QHash<QString, Command> table {
        { "PROGRAMSTARTUP", [](D& d, const QDomElement& e) {
            const QString programName = attr(e, "PROGRAMNAME");
            const QString id = attr(e, "ID");
            d.handleStartup(e);
            d.queue([programName](S* s) { s->setProgramName(programName); s->relinkRunChain(); });
            d.checkForUpdate(programName);
            d.loadResourceFiles(programName);
            d.queue([id](S* s) { s->createWindow(QStringLiteral("dummy_quenda"), QString(), 0, 0, 100, 100, QString(), id); });
        } },
        { "SETAPPLICATIONLAUNCHERXML", [](D& d, const QDomElement& e) {
            // the launcher brings no colours and no definitions
            const Resource resource = resourceOf(attr(e, "NAME"));
            if (resource != Resource::Colors && resource != Resource::Definitions)
                d.applyResource(resource, decodeBase64File(e.text()));
        } },
        { ProtocolNames::fileElement, [](D& d, const QDomElement& e) { d.handleFile(e); } },
        { "RUNINFO", [](D& d, const QDomElement& e) {
            const bool startStop = intAttr(e, "STARTSTOP") != 0;
            const QString cmd = attr(e, "CMD");
            const int runCount = intAttr(e, "RUNCNT");
            const int mode = intAttr(e, "MODE");
            d.queue([=](S* s) { s->setRuninfo(mode, cmd, runCount, startStop); });
        } },
        { "REQUESTFILE", [](D& d, const QDomElement& e) { d.m_screen->sendFile(attr(e, "FILEID")); } },
        { "EXECUTE", [](D& d, const QDomElement& e) { d.handleExecute(e.text()); } },
        { "CALL", [](D& d, const QDomElement& e) {
            QStringList parts;
            for (QDomElement c = e.firstChildElement(); !c.isNull() && parts.size() < 5; c = c.nextSiblingElement())
                parts.append(c.text());
            while (parts.size() < 5)
                parts.append(QString());
            static const QStringList browsers { "opendir", "openfile", "savefile" };
            if (browsers.contains(parts.at(0)))
                d.queue([parts](S* s) { s->fileBrowser(parts[0], parts[1], parts[2], parts[3], parts[4]); });
        } },
        { "FRONTCALL", [](D& d, const QDomElement& e) {
            FrontCallDispatcher::dispatch(e, d.m_screen, d.m_connection.isIsoEncoding());
        } },
        { "CREATEWINDOW", [](D& d, const QDomElement& e) {
            const QString window = attr(e, "NAME");
            const QString id = attr(e, "ID");
            const int x = intAttr(e, "X");
            const int y = intAttr(e, "Y");
            const int h = intAttr(e, "H");
            const int w = intAttr(e, "W");
            const QString source = attr(e, "SOURCE");
            const QString style = attr(e, "STYLE");
            d.queue([=](S* s) { s->createWindow(window, style, x, y, h, w, source, id); });
        } },
        { "OPENFORM", [](D& d, const QDomElement& e) { d.handleForms(e, attr(e, "FORMNAME"), false); } },
        { "DISPLAYFORM", [](D& d, const QDomElement& e) {
            const QString form = attr(e, "FORMNAME");
            d.queue([form](S* s) { s->displayForm(form); });
        } },
        { "OPENWINDOWWITHFORM", [](D& d, const QDomElement& e) {
            const QString window = attr(e, "WINDOW");
            const QString id = attr(e, "ID");
            const int x = intAttr(e, "X");
            const int y = intAttr(e, "Y");
            const QString source = attr(e, "SOURCE");
            const QString style = attr(e, "STYLE");
            d.queue([=](S* s) { s->createWindow(window, style, x, y, 0, 0, source, id); });
            d.handleForms(e, window, true);
        } },
        { "UIOPTION", [](D&, const QDomElement&) {} }, // read and deliberately without effect
        { "OPTIONS", [](D& d, const QDomElement& e) {
            const QString type = attr(e, "TYPE");
            const QString value = attr(e, "VALUE");
            d.queue([=](S* s) { s->setOptions(type, value); });
        } },
        { "SETWINDOWTITLE", [](D& d, const QDomElement& e) {
            const QString text = attr(e, "TEXT");
            d.queue([text](S* s) { s->setInterfaceText(text); });
        } },
        { "CURRENTWINDOW", [](D& d, const QDomElement& e) {
            const QString window = attr(e, "WINDOW");
            d.queue([window](S* s) { s->activeWindow(window); });
        } },
        { "MENU", [](D& d, const QDomElement& e) {
            const int context = intAttr(e, "CONTEXT");
            d.queue([context](S* s) { s->startOrEndStatement(QStringLiteral("MENU"), true, context); });
            d.handleMenuElement(e);
            d.queue([](S* s) { s->setWaitCursor(); });
        } },
        { "NEXTOPTION", [](D& d, const QDomElement& e) {
            const int context = intAttr(e, "CONTEXT");
            const QString option = attr(e, "OPTION").trimmed();
            d.queue([=](S* s) { s->nextOption(option, context); });
        } },
        { "PROMPT", [](D& d, const QDomElement& e) {
            const QString text = attr(e, "TEXT");
            const int charMode = intAttr(e, "CHARMODE");
            const int fieldAttribute = intAttr(e, "FIELDATTRIBUTE");
            const QString style = attr(e, "ATTRIB_STYLE");
            d.queue([=](S* s) { s->createPrompt(text, charMode, fieldAttribute, style); });
        } },
        { "SETKEYLABEL", [](D& d, const QDomElement& e) {
            const QString label = attr(e, "LABEL");
            const QString text = attr(e, "TEXT").trimmed();
            d.queue([=](S* s) { s->setKeyLabel(label, text); s->checkFglformState(); });
        } },
        { "SETCURSOR", [](D& d, const QDomElement& e) {
            const int position = intAttr(e, "POSITION") - 1;
            d.queue([position](S* s) { s->setCursorPosition(position); });
        } },
        { "ERROR", [](D& d, const QDomElement& e) {
            const QString text = e.text();
            d.queue([text](S* s) { s->displayError(text); });
        } },
        { "MESSAGE", [](D& d, const QDomElement& e) {
            const QString text = e.text();
            d.queue([text](S* s) { s->displayMessage(text); });
        } },
        { "HIDEOPTION", [](D& d, const QDomElement& e) {
            const QString option = attr(e, "OPTION");
            d.queue([option](S* s) { s->hideOption(option); });
        } },
        { "SHOWOPTION", [](D& d, const QDomElement& e) {
            const QString option = attr(e, "OPTION");
            d.queue([option](S* s) { s->showOption(option); });
        } },
        { "CLEAR", [](D& d, const QDomElement& e) {
            const QStringList names = fieldNames(e);
            d.queue([names](S* s) { s->clearDisplayArrayRows(names); });
        } },
        { "DISPLAYAT", [](D& d, const QDomElement& e) {
            const int y = intAttr(e, "Y");
            const int x = intAttr(e, "X") - 1;
            const bool clearLine = intAttr(e, "CLRLINE") != 0;
            const QString text = e.text();
            d.queue([=](S* s) { s->displayAt(y, x, clearLine, text); });
        } },
        { "DISPLAYTO", [](D& d, const QDomElement& e) { d.handleDisplayToElement(e); } },
        { "DISPLAYARRAY", [](D& d, const QDomElement& e) {
            const QString name = e.tagName();
            const int context = intAttr(e, "CONTEXT");
            d.queue([name, context](S* s) { s->startOrEndStatement(name, true, context); });
            d.handleEventsElement(e);
            d.handleDisplayArrayElement(e);
            d.queue([](S* s) { s->checkFglformState(); });
        } },
        { "SETARRLINE", [](D& d, const QDomElement& e) {
            const int line = intAttr(e, "LINE");
            d.queue([line](S* s) { s->setArrLine(line); });
        } },
        { "SETSCRLINE", [](D& d, const QDomElement& e) {
            const int line = intAttr(e, "LINE");
            d.queue([line](S* s) { s->setScrLine(line); });
        } },
        { "INPUT", [](D& d, const QDomElement& e) {
            const int context = intAttr(e, "CONTEXT");
            d.queue([context](S* s) { s->startOrEndStatement(QStringLiteral("INPUT"), true, context); });
            d.handleEventsElement(e);
            d.handleInputElement(e, 0);
            d.handleFieldStatement();
        } },
        { "CONSTRUCT", [](D& d, const QDomElement& e) {
            const int context = intAttr(e, "CONTEXT");
            d.queue([context](S* s) { s->startOrEndStatement(QStringLiteral("CONSTRUCT"), true, context); });
            d.handleEventsElement(e);
            d.queue([](S* s) { s->createActionMenu(); });
            d.handleConstructElement(e);
            d.handleFieldStatement();
        } },
        { "NEXTFIELD", [](D& d, const QDomElement& e) {
            const QString field = attr(e, "FIELD");
            d.queue([field](S* s) { s->setFieldFocus(field); });
        } },
        { "WAITFOREVENT", [](D& d, const QDomElement& e) { d.handleWaitForEventElement(e); } },
        { "FREE", [](D& d, const QDomElement& e) {
            const QString type = attr(e, "TYPE");
            const int context = intAttr(e, "CONTEXT");
            d.queue([type, context](S* s) { s->clearPendingResponses(); s->startOrEndStatement(type, false, context); });
        } },
        { "CLOSEWINDOW", [](D& d, const QDomElement& e) {
            const QString window = attr(e, "WINDOW");
            d.queue([window](S* s) { s->closeWindow(window); });
        } },
        { "WINQUESTION", [](D& d, const QDomElement& e) {
            const QString title = attr(e, "TITLE");
            const QString text = attr(e, "TEXT");
            const QString defaultButton = attr(e, "DEFAULT");
            const QString pos = attr(e, "POS");
            const QString icon = attr(e, "ICON");
            d.queue([=](S* s) { s->showMessageBox(title, text, icon, pos, defaultButton, 1); });
        } },
        { "PROGRAMSTOP", [](D& d, const QDomElement& e) { d.handleProgramStop(e); } },
    };
    // clang-format on
    return table;
}

// Handles one command element. A null screen or a node that is not an element is ignored.
void CommandDispatcher::outputTree(const QDomNode& domNode)
{
    if (!m_screen)
        return;
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const QString name = e.tagName();
    NWT_TRACE(name);
    // Posted for any element, also for a tag that has no handler, and ahead of whatever the
    // handler posts.
    queue([](S* s) { s->stopProtocolTimer(); });
    // an input array reads like a display array
    const auto command
        = commands().constFind(name == QLatin1String("INPUTARRAY") ? QStringLiteral("DISPLAYARRAY") : name);
    // Unknown tags are passed over without a message.
    if (command != commands().constEnd())
        (*command)(*this, e);
}

// Ends INPUT and CONSTRUCT: hands over the collected field order, then sets the focus, then
// rechecks the form state.
void CommandDispatcher::handleFieldStatement()
{
    // Copied because a following command may clear or refill m_fieldOrder before the posted call
    // runs.
    const QStringList order = m_fieldOrder;
    queue([order](S* s) {
        s->setFieldOrder(order);
        s->setFieldFocus();
        s->checkFglformState();
    });
}

// Judges by the end of the name alone, after trimming blanks and with case: "main.4st " is Styles,
// "main.4ST" is None.
CommandDispatcher::Resource CommandDispatcher::resourceOf(const QString& fileName)
{
    static const QList<QPair<QLatin1String, Resource>> suffixes {
        { QLatin1String(".4st"), Resource::Styles },
        { QLatin1String(".4tb"), Resource::ToolBar },
        { QLatin1String(".4ad"), Resource::Actions },
        { QLatin1String(".4cf"), Resource::Colors },
        { QLatin1String(".4sm"), Resource::StartMenu },
        { QLatin1String(".4id"), Resource::Definitions },
        { QLatin1String(".4sc"), Resource::Definitions },
    };
    const QString name = fileName.trimmed();
    for (const auto& [suffix, resource] : suffixes)
        if (name.endsWith(suffix))
            return resource;
    return Resource::None;
}

// The string kinds are posted to the screen, while definitions are parsed here and handed over at
// once. A definition can therefore reach the screen before a style sheet that was applied earlier.
// Needs a valid m_screen.
void CommandDispatcher::applyResource(Resource resource, const QString& text)
{
    switch (resource) {
    case Resource::Styles:
        queue([text](S* s) { s->handleXMLStyles(text); });
        break;
    case Resource::ToolBar:
        queue([text](S* s) { s->handleXMLToolBar(text); });
        break;
    case Resource::Actions:
        queue([text](S* s) { s->handleXMLActions(text); });
        break;
    case Resource::Colors:
        queue([text](S* s) { s->handleXMLColors(text); });
        break;
    case Resource::StartMenu:
        queue([text](S* s) { s->handleXMLStartMenu(text); });
        break;
    case Resource::Definitions: {
        // a definition that does not parse is not passed on
        const QDomDocument document = parseDocument(text);
        if (document.hasChildNodes())
            m_screen->parseXmlFile(document);
        break;
    }
    case Resource::None:
        break;
    }
}

void CommandDispatcher::handleStartup(const QDomNode& domNode)
{
    NWT_TRACE("");
    for (QDomElement env = domNode.firstChildElement(QStringLiteral("ENV")); !env.isNull();
         env = env.nextSiblingElement(QStringLiteral("ENV"))) {
        const QString name = attr(env, "NAME");
        const QString value = attr(env, "VALUE");
        // Stored at once, in contrast to setEnv below, which waits for the screen's event loop.
        m_screen->storeEnv(name, value);
        queue([name, value](S* s) { s->setEnv(name, value); });
        // The connection learns the encoding name during the walk, before later commands of the
        // envelope are handled.
        if (name == QLatin1String("DB_LOCALE") && m_connection.setEncodingName)
            m_connection.setEncodingName(value);
    }
    // Posted after the last setEnv, so the refresh runs with the whole environment in place.
    queue([](S* s) { s->refreshImageSearchPaths(); });
}

void CommandDispatcher::checkForUpdate(const QString& programName)
{
    using Nwt::UpdateStartRule::AtStartup;
    const AtStartup next = Nwt::UpdateStartRule::atProgramStartup(
        programName, Nwt::storedSetting(Nwt::Settings::a4glVersion), Nwt::updatesNeedNewerWindows());
    if (next == AtStartup::Nothing)
        return;
    nwtDebug().noquote() << "QSysInfo::windowsVersion(): " << Nwt::systemVersion();
    if (next == AtStartup::NeedsNewerSystem)
        queue([](S* s) { s->showUpdateError(); });
    else
        queue([](S* s) { s->checkForUpdate(); });
}

// Looks for documents named after the program and falls back to general ones in the temporary
// folder. The suffix is appended to the full name, not exchanged: "./p_master.4ae" leads to
// "./p_master.4ae.4st". Documents found in neither place are skipped.
void CommandDispatcher::loadResourceFiles(const QString& programName)
{
    static const struct {
        const char* suffix;
        const char* fallback;
    } documents[]
        = { { ".4st", "default.4st" }, { ".4tb", "default.4tb" }, { ".4ad", "default.4ad" }, { ".4cf", "nwt.4cf" } };
    QString text;
    for (const auto& document : documents) {
        if (readResource(programName + QLatin1String(document.suffix), QLatin1String(document.fallback), text))
            applyResource(resourceOf(QLatin1String(document.suffix)), text);
    }

    // Icons: the program's own definitions, else the general document and the language files.
    QDomDocument own;
    if (readResource(programName + QLatin1String(".4id"), QString(), text))
        own = parseDocument(text);
    // A file of the program's own that exists but does not parse leaves the document empty, so it
    // is treated like a missing one and the general files are used.
    if (own.hasChildNodes()) {
        m_screen->parseXmlFile(own);
    } else {
        // This document goes to setIconDocument, not to parseXmlFile, and is passed on even when
        // parsing left it empty.
        if (readResource(QString(), QStringLiteral("nwt.4id"), text))
            m_screen->setIconDocument(parseDocument(text));
        // These add up: whichever of the four exist are handed over in this order, with no choice
        // by the user's language.
        for (const char* language : { "nwt_en.4id", "nwt_de.4id", "nwt_fr.4id", "nwt_sp.4id" }) {
            if (readResource(QString(), QLatin1String(language), text))
                applyResource(Resource::Definitions, text);
        }
    }
    if (readResource(programName + QLatin1String(".4sc"), QStringLiteral("nwt.4sc"), text))
        applyResource(Resource::Definitions, text);
}

// Applies the file by its suffix and then keeps it. A name with an unknown suffix has no effect in
// applyResource but is still saved. saveFile gets the element itself, with its Base64 text as
// received.
void CommandDispatcher::handleFile(const QDomElement& e)
{
    const Resource resource = resourceOf(attr(e, "NAME"));
    applyResource(resource, decodeBase64File(e.text()));
    // a start menu is only shown, every other file is kept as well
    if (resource != Resource::StartMenu)
        m_screen->saveFile(e, QString());
}

void CommandDispatcher::handleExecute(const QString& text)
{
    // Lower case serves the comparisons only. The original text is passed on, as paths and
    // addresses may depend on case.
    const QString lower = text.toLower();
    // The first match wins: a text with both "mailto:" and "to=" goes to openEmail. One with
    // "http:" fails both mail tests, so a "to=" inside such an address does not turn it into a
    // mail; it ends in openLocalFile.
    if (lower.startsWith(QLatin1String("tic://")))
        queue([text](S* s) { s->openEmailWithTobit(text); });
    else if (lower.contains(QLatin1String("mailto:")) && !lower.contains(QLatin1String("http:")))
        queue([text](S* s) { s->openEmail(text); });
    else if (lower.contains(QLatin1String("to=")) && !lower.contains(QLatin1String("http:")))
        queue([text](S* s) { s->openEmailWithAttach(text); });
    else
        queue([text](S* s) { s->openLocalFile(text); });
}

// Accepts two formats: a Base64 XMLFORM as the first child, or plain FORM children. The second
// part runs in either case, so FORM elements beside an XMLFORM are posted after it.
void CommandDispatcher::handleForms(const QDomElement& command, const QString& formName, bool openWindow)
{
    const QDomElement first = command.firstChildElement();
    if (!first.isNull() && first.tagName() == QLatin1String("XMLFORM")) {
        // text() joins the text of all descendants of the command, so the XMLFORM must be the only
        // child that carries text.
        const QString xml = decodeBase64File(command.text());
        queue([=](S* s) { s->handleXMLForm(formName, xml, openWindow); });
    }
    QList<QDomElement> forms;
    for (QDomElement form = command.firstChildElement(QStringLiteral("FORM")); !form.isNull();
         form = form.nextSiblingElement(QStringLiteral("FORM")))
        forms.append(form);
    for (const QDomElement& form : std::as_const(forms)) {
        // Gives each form a document of its own, with FORM as its document type. importNode makes
        // a deep copy, which leaves the envelope's tree unchanged.
        QDomDocument document(QStringLiteral("FORM"));
        document.appendChild(document.importNode(form, true));
        const QString xml = document.toString(1);
        queue([=](S* s) { s->handleAubitForm(formName, xml, openWindow); });
    }
}

// Decodes a Base64 file to text and strips a leading XML declaration. Line feeds are removed
// altogether, so text that was split only by a line break runs together: "a", line feed, "b"
// becomes "ab".
QString CommandDispatcher::decodeBase64File(const QString& base64)
{
    const QByteArray decoded = QByteArray::fromBase64(base64.toUtf8());
    // Content ends at the first zero byte, as in a C string; anything behind it is cut off.
    const qsizetype zero = decoded.indexOf('\0');
    QString text = QString::fromUtf8(zero < 0 ? decoded : decoded.left(zero));
    text.remove(QLatin1Char('\n'));
    if (text.contains(QLatin1String("?xml"))) {
        // Dropping the opening bracket of the declaration makes the search below find the next
        // one, which begins the element after it. This relies on the declaration being at the very
        // start; blank lines ahead of it do no harm because the line feeds are gone by now. If no
        // further bracket follows, the result is empty.
        text.remove(0, 1);
        const qsizetype open = text.indexOf(QLatin1Char('<'));
        text = open < 0 ? QString() : text.mid(open);
    }
    return text;
}
// Walks the whole tree depth first, so commands inside wrapper elements are found too. createMenu
// is posted before the children are visited and thus runs ahead of the buttons and actions that
// belong to it.
void CommandDispatcher::handleMenuElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    if (e.tagName() == QLatin1String("MENU")) {
        const QString title = attr(e, "TITLE");
        const QString comment = attr(e, "COMMENT");
        const QString style = attr(e, "STYLE");
        const QString image = attr(e, "IMAGE");
        queue([=](S* s) { s->createMenu(title, comment, style, image); });
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("MENUCOMMAND")) {
            // Empty parts are skipped: "a,,b" gives two keys, and a missing KEYS gives an empty
            // list.
            const QStringList keys = attr(c, "KEYS").split(QLatin1Char(','), Qt::SkipEmptyParts);
            const int id = intAttr(c, "ID");
            const QString text = attr(c, "TEXT");
            const QString description = attr(c, "DESCRIPTION");
            // No button without a text, though the element's children are still visited below.
            if (!text.isEmpty())
                queue([=](S* s) {
                    s->createMenuButton(id, text, description, keys);
                    s->setIconForCommand(text);
                });
        } else if (c.tagName() == QLatin1String("MENUACTION")) {
            const int id = intAttr(c, "ID");
            const QString action = attr(c, "ACTION");
            if (!action.isEmpty())
                queue([=](S* s) { s->createMenuAction(id, action); });
        }
        handleMenuElement(c);
    }
}

void CommandDispatcher::handleInputElement(const QDomNode& domNode, int attribute)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    if (e.tagName() == QLatin1String("INPUT")) {
        const int withoutDefaults = intAttr(e, "WITHOUT_DEFAULTS");
        const int wrap = intAttr(e, "WRAP");
        const int inputAttribute = intAttr(e, "ATTRIBUTE");
        queue([=](S* s) {
            const QString input = QStringLiteral("INPUT");
            s->setStatementOption(input, QStringLiteral("WITHOUT_DEFAULTS"), withoutDefaults);
            s->setStatementOption(input, QStringLiteral("WRAP"), wrap);
            s->setStatementOption(input, QStringLiteral("ATTRIBUTE"), inputAttribute);
            s->createActionMenu();
        });
        attribute = inputAttribute;
    }
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            m_fieldOrder.clear();
        } else if (c.tagName() == QLatin1String("FIELD")) {
            const QString field = attr(c, "NAME");
            m_fieldOrder.append(field);
            queue([=](S* s) { s->setFieldEnabled(field, true, false, attribute); });
        }
        handleInputElement(c, attribute);
    }
}

void CommandDispatcher::handleConstructElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    const bool isConstruct = e.tagName() == QLatin1String("CONSTRUCT");
    int attribute = 0;
    if (isConstruct) {
        const int wrap = intAttr(e, "WRAP");
        attribute = intAttr(e, "ATTRIBUTE");
        queue([wrap, attribute](S* s) {
            const QString construct = QStringLiteral("CONSTRUCT");
            s->setStatementOption(construct, QStringLiteral("WRAP"), wrap);
            s->setStatementOption(construct, QStringLiteral("ATTRIBUTE"), attribute);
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
            const bool first = position == 0;
            m_fieldOrder.append(field);
            queue([=](S* s) { s->setFieldEnabled(field, true, first, attribute); });
        }
        handleConstructElement(c);
    }
}

// Registers the events found among the children, and is called with the whole command. It descends
// only into EVENTS elements and passes over field lists, rows and the rest.
void CommandDispatcher::handleEventsElement(const QDomNode& domNode)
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
        // Deliberately empty: these events need no attribute, but they must not fall into the last
        // branch, which would skip them.
        if (plainEvents.contains(name)) {
        } else if (name == QLatin1String("BEFORE_FIELD_EVENT") || name == QLatin1String("AFTER_FIELD_EVENT")) {
            attribute = attr(c, "FIELD");
        } else if (name == QLatin1String("ONKEY_EVENT")) {
            // The detour through a number normalises the key: "013" becomes "13", and a missing
            // KEY becomes "0".
            attribute = QString::number(intAttr(c, "KEY"));
        } else if (name == QLatin1String("ON_ACTION_EVENT")) {
            attribute = attr(c, "ACTION");
        } else {
            if (name == QLatin1String("EVENTS"))
                handleEventsElement(c);
            continue;
        }
        queue([=](S* s) { s->setEvent(name, attribute, id); });
    }
}

void CommandDispatcher::handleDisplayArrayElement(const QDomNode& domNode)
{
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
        queue([name, options](S* s) {
            for (const auto& option : options)
                s->setStatementOption(name, option.first, option.second);
            s->createActionMenu();
        });
    }
    QString lastField;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
        if (c.tagName() == QLatin1String("FIELDLIST")) {
            for (QDomElement f = c.firstChildElement(QStringLiteral("FIELD")); !f.isNull();
                 f = f.nextSiblingElement(QStringLiteral("FIELD"))) {
                lastField = attr(f, "NAME");
                if (isArray) {
                    const QString field = lastField;
                    queue([field, isInput](S* s) { s->setScreenRecordEnabled(field, true, isInput); });
                }
            }
        } else if (c.tagName() == ProtocolNames::rowsElement) {
            // One queued call for all rows keeps the order and spares a posted event per row; the
            // rows move on to the screen, which keeps them.
            ArrayRows rows = m_envelope ? m_envelope->takeRows(c) : ParsedEnvelope().takeRows(c);
            queue(
                [rows = std::move(rows), field = lastField](S* s) mutable { s->setArrayRows(std::move(rows), field); });
        }
    }
}

// Gathers names and values separately and pairs them only on the screen. Also called for
// WAITFOREVENT elements, which carry no display attribute; they pass -1.
void CommandDispatcher::handleDisplayToElement(const QDomNode& domNode)
{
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
                    // Binary text is decoded and kept exactly. Other TEXT values lose the blanks
                    // at both ends, while V values below keep theirs.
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
    // Without names the values go to fields by position, starting at 0. With names both lists go
    // over whole; their lengths are not compared here.
    if (names.isEmpty()) {
        queue([values, attribute](S* s) {
            for (int i = 0; i < values.size(); ++i)
                s->setFieldBuffer(i, values.at(i), attribute);
        });
    } else {
        queue([names, values, attribute](S* s) { s->setFieldBuffer(names, values, attribute); });
    }
}

void CommandDispatcher::handleWaitForEventElement(const QDomNode& domNode)
{
    const QDomElement e = domNode.toElement();
    if (e.isNull())
        return;
    // The runtime refused the ID of the last reply: what the user did had no effect. It goes on
    // waiting, so we do too, and the user reads why in the window's error line.
    const bool refused = !attr(e, "ERR").isEmpty();
    if (refused)
        nwtWarning().noquote() << "Bad Id in Triggered" << attr(e, "ERR");
    const auto reportRefusal = [this, refused] {
        if (refused)
            queue([](S* s) { s->displayError(QStringLiteral("Bad Id in Triggered")); });
    };
    if (intAttr(e, "CACHED") != 0) {
        reportRefusal();
        return;
    }
    const int changed = e.tagName() == QLatin1String("WAITFOREVENT") ? intAttr(e, "CHANGED") : -1;
    const QDomElement first = e.firstChildElement();
    if (!first.isNull() && first.tagName() == ProtocolNames::rowsElement)
        handleDisplayArrayElement(e);
    if (!first.isNull() && first.tagName() == QLatin1String("VS") && changed > 0)
        handleDisplayToElement(e);
    queue([](S* s) { s->waitForEvent(); });
    reportRefusal();
}

void CommandDispatcher::handleProgramStop(const QDomElement& e)
{
    if (intAttr(e, "EXITCODE") == 0)
        return;
    QString message;
    for (QDomNode node = e.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement line = node.toElement();
        if (line.isNull())
            break;
        if (line.tagName() == QLatin1String("line"))
            message += line.text() + QLatin1Char('\n');
    }
    // The log lies beside the program's other logs, not in whatever folder it was started from;
    // the user hears of the stop even when the log cannot be written.
    QDir folder(Nwt::logFolder());
    folder.mkpath(QStringLiteral("logs"));
    QFile file(folder.filePath(QStringLiteral("logs/error.log")));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        QTextStream out(&file);
        out << message;
        out.flush();
        if (out.status() != QTextStream::Ok)
            nwtWarning().noquote() << "error.log:" << file.fileName() << file.errorString();
    } else {
        nwtWarning().noquote() << "error.log:" << file.fileName() << file.errorString();
    }
    queue([message](S* s) {
        s->showMessageBox(QStringLiteral("Program stopped"), message, QStringLiteral("Warning"), QStringLiteral("Ok"),
            QStringLiteral("Ok"), 0);
    });
}
