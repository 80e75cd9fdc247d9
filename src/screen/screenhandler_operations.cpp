// ScreenHandler: the parts put together, and the screen operations they carry out. Each operation
// is traced as the runtime called it ("ScreenHandler::operation(arguments)") and handed to its part.
#include "common/trace.h"
#include "screenhandler.h"

namespace {
// Each handler takes the next number as its object name.
int g_handlerCount = 0;

QString traced(const QString& text)
{
    return text;
}
QString traced(int number)
{
    return QString::number(number);
}
// The arguments of a call as the trace shows them: "a, b, c".
template <typename... A> QString args(const A&... a)
{
    return QStringList { traced(a)... }.join(QStringLiteral(", "));
}
} // namespace

ScreenHandler::ScreenHandler(QObject* parent)
    : ScreenOperations(parent)
    , m_environment(std::make_shared<Nwt::ClientEnvironment>())
    , m_windowStack(m_environment, this)
    , m_start(
          m_environment, m_windowStack, [this] { return pid; },
          [] {
              QList<ProgramStart*> programs;
              for (ScreenHandler* handler : registryList())
                  programs.append(&handler->m_start);
              return programs;
          },
          this)
    , m_replies(m_windowStack, [this] { return replyTarget(); }, [this] { return pid; }, this)
    , m_messages(m_windowStack, m_replies, m_environment, this)
    , m_desktop(m_replies, m_messages, [this] { return m_windowStack.currentForm(); }, this)
    , m_auxWindows(
          m_windowStack, m_replies,
          [] {
              QList<AuxiliaryWindowSet*> programs;
              for (ScreenHandler* handler : registryList())
                  programs.append(&handler->m_auxWindows);
              return programs;
          },
          this)
    , m_typeAhead(m_windowStack, this)
    , m_statements(m_windowStack, m_replies, m_typeAhead, m_environment, this)
    , m_arrays(m_windowStack, m_statements, m_environment, this)
    , m_fields(m_windowStack, m_statements, m_arrays, this)
    , m_attributes(m_windowStack, m_statements, m_auxWindows, this)
    , m_comboBoxes(m_windowStack, m_replies, this)
    , m_files([this](const QString& name) { return m_desktop.documentTarget(name); },
          [this](const QString& text) { writeToTransport(text); })
{
    setObjectName(QString::number(++g_handlerCount));
    Nwt::setProgramEnvironment(this, m_environment);
    connect(&m_windowStack, &WindowStack::windowAdded, this, &ScreenHandler::connectWindow);
    connect(&m_replies, &ReplyPath::replyReady, this, &ScreenOperations::fglFormResponse);
    connect(&m_replies, &ReplyPath::replyLeaving, &m_messages, &Messages::startProtocolTimer, Qt::QueuedConnection);
    connect(&m_statements, &Statements::windowCreated, this, &ScreenHandler::windowCreated);
    connect(&m_statements, &Statements::promptEnded, &m_messages, &Messages::closePrompt);
    connect(this, &ScreenHandler::windowCreated, &m_messages, &Messages::raisePrompt);
    // The registry is the list registry() returns; construction and destruction keep it.
    registryList().append(this);
}

ScreenHandler::~ScreenHandler()
{
    registryList().removeAll(this);
    m_auxWindows.release();
    m_messages.closeMessageWindows();
    closeAllWindows();
}

QList<ScreenHandler*>& ScreenHandler::registryList()
{
    static QList<ScreenHandler*> list;
    return list;
}

QList<ScreenHandler*> ScreenHandler::registry()
{
    return registryList();
}

void ScreenHandler::connectWindow(FglForm* form)
{
    form->installEventFilter(&m_start);
    connect(form, &FglForm::processResponse, &m_statements, &Statements::processResponse);
    connect(form, &FglForm::sendDirect, this, [this](const QString& text) { sendDirect(text); });
    connect(form, &FglForm::clearEventsRequested, &m_statements, &Statements::setClearEvents);
    connect(form, &FglForm::arrLineChanged, this, &ScreenHandler::setArrLine);
    connect(form, &FglForm::fieldHiddenChanged, this, &ScreenHandler::setFieldHidden);
}

void ScreenHandler::askProgramToClose()
{
    NWT_TRACE("");
    if (!m_windowStack.hasCurrentWindow())
        return;
    m_replies.sendReply(QStringLiteral("<TRIGGERED ID=\"-999\" ENVELOPEID=\"%1\"/>").arg(pid));
}

// ---- windows, forms and configuration documents ------------------------------------------------

void ScreenHandler::createWindow(
    const QString& name, const QString& style, int x, int y, int h, int w, const QString& source, const QString& id)
{
    NWT_TRACE(args(name, style, source, id));
    m_windowStack.createWindow(name, style, x, y, h, w, source, id);
}

void ScreenHandler::closeWindow(const QString& name)
{
    NWT_TRACE(name);
    m_windowStack.closeWindow(name);
}

void ScreenHandler::activeWindow(const QString& name)
{
    NWT_TRACE(name);
    m_windowStack.activeWindow(name);
}

void ScreenHandler::handleXMLForm(const QString& formName, const QString& xml, bool openWindow)
{
    NWT_TRACE(formName);
    m_windowStack.handleXMLForm(formName, xml, openWindow);
}

void ScreenHandler::handleAubitForm(const QString& formName, const QString& xml, bool openWindow)
{
    handleXMLForm(formName, xml, openWindow);
}

void ScreenHandler::displayForm(const QString& formName)
{
    NWT_TRACE(formName);
    m_windowStack.displayForm(formName);
}

void ScreenHandler::setWindowTitle(const QString& title)
{
    NWT_TRACE(title);
    m_windowStack.setWindowTitle(title);
}

void ScreenHandler::setInterfaceText(const QString& text)
{
    NWT_TRACE(text);
    m_windowStack.setInterfaceText(text);
}

void ScreenHandler::setWaitCursor()
{
    NWT_TRACE("");
    m_windowStack.setWaitCursor();
}

void ScreenHandler::setOptions(const QString& type, const QString& value)
{
    NWT_TRACE(args(type, value));
    m_windowStack.setOptions(type, value);
}

void ScreenHandler::handleXMLStyles(const QString& xml)
{
    NWT_TRACE("");
    m_windowStack.handleXMLStyles(xml);
}

void ScreenHandler::handleXMLToolBar(const QString& xml)
{
    NWT_TRACE("");
    m_windowStack.handleXMLToolBar(xml);
}

void ScreenHandler::handleXMLActions(const QString& xml)
{
    NWT_TRACE("");
    m_windowStack.handleXMLActions(xml);
}

void ScreenHandler::handleXMLColors(const QString& xml)
{
    NWT_TRACE("");
    m_windowStack.handleXMLColors(xml);
}

void ScreenHandler::handleXMLStartMenu(const QString& xml)
{
    NWT_TRACE("");
    m_windowStack.handleXMLStartMenu(xml);
}

void ScreenHandler::parseXmlFile(const QDomDocument& document)
{
    NWT_TRACE("");
    m_windowStack.parseXmlFile(document);
}

void ScreenHandler::setIconForCommand(const QString& command)
{
    NWT_TRACE(command);
    m_windowStack.setIconForCommand(command);
}

// ---- the reply path ----------------------------------------------------------------------------

void ScreenHandler::sendDirect(const QString& qs_replyString)
{
    m_replies.sendDirect(qs_replyString);
}

void ScreenHandler::clearPendingResponses()
{
    NWT_TRACE("");
    m_replies.clearHeldReplies();
}

// ---- messages, questions, prompts, progress and the waiting indicator ----------------------------

void ScreenHandler::displayError(const QString& text)
{
    NWT_TRACE(text);
    m_messages.displayError(text);
}

void ScreenHandler::displayMessage(const QString& text)
{
    NWT_TRACE(text);
    m_messages.displayMessage(text);
}

void ScreenHandler::showMessageBox(const QString& title, const QString& text, const QString& icon,
    const QString& buttons, const QString& defaultButton, int reply)
{
    NWT_TRACE(args(title, text, icon, buttons, defaultButton, reply));
    m_messages.showMessageBox(title, text, icon, buttons, defaultButton, reply);
}

void ScreenHandler::createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
{
    NWT_TRACE(args(text, charMode, fieldAttribute, style));
    m_messages.createPrompt(text, charMode, fieldAttribute, style);
}

void ScreenHandler::createProgressWindow(int reply)
{
    NWT_TRACE(args(reply));
    m_messages.createProgressWindow(reply);
}

void ScreenHandler::setProgressVisible(int id, bool visible)
{
    NWT_TRACE(args(id, visible));
    m_messages.setProgressVisible(visible);
}

void ScreenHandler::setProgressTitle(int id, const QString& title)
{
    NWT_TRACE(args(id, title));
    m_messages.setProgressTitle(title);
}

void ScreenHandler::setProgressText(int id, const QString& text, int value)
{
    NWT_TRACE(args(id, text, value));
    m_messages.setProgressText(text, value);
}

void ScreenHandler::closeProgressWindow(int id)
{
    NWT_TRACE(args(id));
    m_messages.closeProgressWindow();
}

void ScreenHandler::stopProtocolTimer()
{
    m_messages.stopProtocolTimer();
}

// ---- auxiliary windows -------------------------------------------------------------------------

void ScreenHandler::createBrowser()
{
    NWT_TRACE("");
    m_auxWindows.createBrowser();
}

void ScreenHandler::setUrl(int id, const QString& url, bool iso)
{
    NWT_TRACE(args(id, url));
    m_auxWindows.setUrl(id, url, iso);
}

void ScreenHandler::closeBrowser(int id)
{
    NWT_TRACE(args(id));
    m_auxWindows.closeBrowser(id);
}

void ScreenHandler::createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso)
{
    NWT_TRACE(args(fileOrText, mode, width));
    m_auxWindows.createTextEditor(fileOrText, mode, width, iso);
}

bool ScreenHandler::createEditor(const QString& file)
{
    NWT_TRACE(file);
    return m_auxWindows.createEditor(file);
}

void ScreenHandler::openChartWindow(const QString& kind, const QString& data)
{
    NWT_TRACE(args(kind, data));
    m_auxWindows.openChartWindow(kind, data);
}

void ScreenHandler::addDashboardItem(
    const QString& activity, const QString& icon, const QString& text, const QString& command)
{
    NWT_TRACE(args(activity, icon, text, command));
    m_auxWindows.addDashboardItem(activity, icon, text, command);
}

void ScreenHandler::getDashboardAbonnements()
{
    NWT_TRACE("");
    m_auxWindows.getDashboardAbonnements();
}

// ---- program start -----------------------------------------------------------------------------

void ScreenHandler::storeEnv(const QString& name, const QString& value)
{
    NWT_TRACE(args(name, value));
    m_start.storeEnv(name, value);
}

void ScreenHandler::setEnv(const QString& name, const QString& value)
{
    // storeEnv has stored the pair already, before the envelope's other commands ran.
    NWT_TRACE(args(name, value));
}

void ScreenHandler::refreshImageSearchPaths()
{
    NWT_TRACE("");
    m_start.refreshImageSearchPaths();
}

void ScreenHandler::setIconDocument(const QDomDocument& document)
{
    NWT_TRACE(document.documentElement().tagName());
    m_start.setIconDocument(document);
}

void ScreenHandler::setProgramName(const QString& name)
{
    NWT_TRACE(name);
    m_start.setProgramName(name);
}

void ScreenHandler::relinkRunChain()
{
    m_start.relinkRunChain();
}

void ScreenHandler::setRuninfo(int mode, const QString& cmd, int runCount, bool start)
{
    NWT_TRACE(QStringLiteral("%1, %2, %3, %4").arg(mode).arg(cmd).arg(runCount).arg(start));
    m_start.setRuninfo(mode, cmd, runCount, start);
}

void ScreenHandler::checkForUpdate()
{
    NWT_TRACE("");
    m_start.checkForUpdate();
}

void ScreenHandler::showUpdateError()
{
    NWT_TRACE("");
    m_start.showUpdateError();
}

// ---- desktop operations ------------------------------------------------------------------------

void ScreenHandler::openLocalFile(const QString& text)
{
    NWT_TRACE(text);
    m_desktop.openLocalFile(text);
}

void ScreenHandler::openEmail(const QString& text)
{
    NWT_TRACE(text);
    m_desktop.openEmail(text);
}

void ScreenHandler::openEmailWithAttach(const QString& text)
{
    NWT_TRACE(text);
    m_desktop.openEmailWithAttach(text);
}

void ScreenHandler::openEmailWithTobit(const QString& text)
{
    NWT_TRACE(text);
    m_desktop.openEmailWithTobit(text);
}

void ScreenHandler::setClipboard(const QString& text)
{
    NWT_TRACE(text);
    m_desktop.setClipboard(text);
}

void ScreenHandler::fileBrowser(
    const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    NWT_TRACE(args(function, p1, p2, p3, p4));
    m_desktop.fileBrowser(function, p1, p2, p3, p4);
}

void ScreenHandler::getFileBrowser(const QString& function, const QString& name)
{
    NWT_TRACE(args(function, name));
    m_desktop.getFileBrowser(function, name);
}

int ScreenHandler::openFileWithProgram(int wait, const QString& name)
{
    NWT_TRACE(args(wait, name));
    return m_desktop.openFileWithProgram(wait, name);
}

void ScreenHandler::createStdProgWindow()
{
    NWT_TRACE("");
    m_desktop.createStdProgWindow();
}

bool ScreenHandler::officeSelectionOpen() const
{
    return m_desktop.officeSelectionOpen();
}

bool ScreenHandler::generateReport(const QString& templateFile, const QString& sedFile, const QString& destination)
{
    NWT_TRACE(args(templateFile, sedFile, destination));
    return m_desktop.generateReport(templateFile, sedFile, destination);
}

int ScreenHandler::listTemplateVariables(const QString& documentFile, const QString& outputFile)
{
    NWT_TRACE(args(documentFile, outputFile));
    return m_desktop.listTemplateVariables(documentFile, outputFile);
}

QString ScreenHandler::convertToPdf(const QString& document)
{
    NWT_TRACE(document);
    return m_desktop.convertToPdf(document);
}

void ScreenHandler::playSound(const QString& file)
{
    NWT_TRACE(file);
    m_desktop.playSound(file);
}

void ScreenHandler::dial(const QString& number)
{
    NWT_TRACE(number);
    m_desktop.dial(number);
}

void ScreenHandler::printpdf(const QString& file)
{
    m_desktop.printPdf(file);
}

// ---- files -------------------------------------------------------------------------------------

bool ScreenHandler::saveFile(const QDomNode& domNode, const QString& fileName)
{
    NWT_TRACE(fileName);
    return m_files.saveFile(domNode, fileName);
}

bool ScreenHandler::sendFile(const QString& name)
{
    NWT_TRACE(name);
    return m_files.sendFile(name);
}

// ---- type-ahead --------------------------------------------------------------------------------

void ScreenHandler::replayKeyboard()
{
    NWT_TRACE(QString::number(bufferedKeyCount()));
    m_typeAhead.replayKeyboard();
}

void ScreenHandler::sendBeforeEvents(int key)
{
    NWT_TRACE(QString::number(key));
}
