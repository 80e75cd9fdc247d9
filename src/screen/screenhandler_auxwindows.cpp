// ScreenHandler: the windows a program opens through front calls (browser, text editor, HTML
// editor, charts, dashboard). The windows themselves are made by the installed AuxiliaryWindows;
// this file decides which program they belong to and that each waiting program gets exactly one
// answer, also when the window cannot be opened.
#include "auxiliarywindows.h"
#include "screenhandler.h"

#include "common/trace.h"
#include "protocol/frontcalldispatcher.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The reply of "ui.browser.openurl" when no browser has the id.
const QString kNoSuchBrowser = QStringLiteral("408");
// Our answer when a location or file may not be shown or the window cannot be made.
const QString kRefused = QStringLiteral("-1");

} // namespace

QString ScreenHandler::temporaryFileName(const QString& name)
{
    // The files a program sends (FILE) land in the temporary folder without the server's folders,
    // so the names that open them lose their folders too. A name can then never lead out of the
    // folder ("../", an absolute path) and make the server open or overwrite any other file.
    const QString fileName = QFileInfo(QDir::cleanPath(name.trimmed())).fileName();
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    return fileName;
}

void ScreenHandler::createBrowser()
{
    NWT_TRACE("");
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    QWidget* browser = maker ? maker->createBrowser() : nullptr;
    if (!browser) {
        nwtWarning() << "No browser window can be opened";
        sendFrontCallValue(kRefused);
        return;
    }
    const int id = int(m_browsers.size());
    browser->setObjectName(QString::number(id));
    m_browsers.append(browser);
    sendFrontCallValue(QString::number(id));
}

void ScreenHandler::setUrl(int id, const QString& url, bool iso)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + url);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    if (id < 0 || id >= m_browsers.size() || !maker) {
        nwtDebug() << "no browser with id" << id;
        sendFrontCallValue(kNoSuchBrowser);
        return;
    }
    if (!m_browsers.at(id)) {
        // The user closed this browser; the program shows its next page in a new one.
        QWidget* browser = maker->createBrowser();
        if (!browser) {
            sendFrontCallValue(kNoSuchBrowser);
            return;
        }
        browser->setObjectName(QString::number(id));
        m_browsers[id] = browser;
    }
    if (!maker->showInBrowser(m_browsers.at(id), url, iso)) {
        nwtWarning().noquote() << "The browser may not show" << url;
        sendFrontCallValue(kRefused);
        return;
    }
    if (m_currentForm)
        m_currentForm->setCompanion(m_browsers.at(id));
    sendFrontCallValue(QStringLiteral("0"));
}

void ScreenHandler::closeBrowser(int id)
{
    NWT_TRACE(QString::number(id));
    QWidget* browser = this->browser(id);
    // No window brings a closed browser back to the front, also not one that was current when the
    // page was shown.
    const QList<FglForm*> stack = windows();
    for (FglForm* window : stack) {
        if (window && (window->companion() == browser || window == m_currentForm))
            window->setCompanion(nullptr);
    }
    if (browser)
        browser->close();
}

QWidget* ScreenHandler::browser(int id) const
{
    return id >= 0 && id < m_browsers.size() ? m_browsers.at(id).data() : nullptr;
}

void ScreenHandler::createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso)
{
    NWT_TRACE(fileOrText + QLatin1String(", ") + mode + QLatin1String(", ") + QString::number(width));
    const QString name = temporaryFileName(fileOrText);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    QWidget* editor = nullptr;
    if (name.isEmpty()) {
        nwtWarning().noquote() << "No file to edit:" << fileOrText;
    } else if (!maker) {
        nwtWarning() << "No text editor can be opened";
    } else {
        QPointer<ScreenHandler> self(this);
        const int wrap = mode == QLatin1String("wordwrap") ? qMax(0, width) : -1;
        editor = maker->openTextEditor(name, iso, wrap, [self](const QString& reply) {
            if (self)
                self->sendReply(reply);
        });
    }
    if (!editor) {
        // The program waits for the editor; tell it that nothing was edited.
        sendFrontCallValue(QStringLiteral("0"));
        return;
    }
    m_textEditors.removeAll(QPointer<QWidget>());
    m_textEditors.append(editor);
}

bool ScreenHandler::createEditor(const QString& file)
{
    NWT_TRACE(file);
    const QString name = temporaryFileName(file);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    m_htmlEditorOpen = false;
    if (name.isEmpty()) {
        nwtWarning().noquote() << "No file to edit:" << file;
        return false;
    }
    if (!maker) {
        nwtWarning() << "No HTML editor can be opened";
        return false;
    }
    QPointer<ScreenHandler> self(this);
    m_htmlEditor = maker->openHtmlEditor(name, [self] {
        if (self)
            self->m_htmlEditorOpen = false;
    });
    m_htmlEditorOpen = !m_htmlEditor.isNull();
    if (!m_htmlEditorOpen)
        nwtWarning().noquote() << "The HTML editor did not open on" << name;
    return m_htmlEditorOpen;
}

bool ScreenHandler::htmlEditorClosed() const
{
    return !m_htmlEditorOpen || !m_htmlEditor;
}

void ScreenHandler::openChartWindow(const QString& kind, const QString& data)
{
    NWT_TRACE(kind + QLatin1String(", ") + data);
    const QString name = temporaryFileName(data);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    bool answered = false;
    if (name.isEmpty())
        nwtWarning().noquote() << "No chart data file:" << data;
    else if (!maker)
        nwtWarning() << "No chart window can be opened";
    else if (maker->openChart(kind, name, [this, &answered](const QString& reply) {
                 answered = true;
                 sendReply(reply);
             }))
        windowShownOverCompanion();
    if (!answered)
        sendFrontCallValue(kRefused);
}

void ScreenHandler::windowShownOverCompanion()
{
    // A window the program opens after showing a page stays in front of it: were the browser
    // still the companion, it would cover the new window as soon as the program waits again.
    if (m_currentForm)
        m_currentForm->setCompanion(nullptr);
}

void ScreenHandler::addDashboardItem(
    const QString& activity, const QString& icon, const QString& text, const QString& command)
{
    NWT_TRACE(activity + QLatin1String(", ") + icon + QLatin1String(", ") + text + QLatin1String(", ") + command);
    // The tiles go to the dashboard already shown, this program's first, else another's.
    ScreenHandler* owner = m_dashboard ? this : nullptr;
    for (ScreenHandler* handler : registry()) {
        if (!owner && handler->m_dashboard)
            owner = handler;
    }
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    if (!maker) {
        nwtWarning() << "No dashboard can be opened";
        return;
    }
    if (!owner) {
        owner = this;
        QPointer<ScreenHandler> self(this);
        m_dashboard = maker->createDashboard([self](const QString& reply) {
            if (self)
                self->sendDirect(reply);
        });
        if (!m_dashboard)
            return;
        windowShownOverCompanion();
    }
    maker->addDashboardItem(owner->m_dashboard, activity, icon, text, command);
}

void ScreenHandler::releaseAuxiliaryWindows()
{
    // The program is gone: editors stay open so the user keeps the text but answer no one; a
    // dashboard can start nothing any more.
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    for (const QPointer<QWidget>& editor : std::as_const(m_textEditors)) {
        if (editor && maker)
            maker->detachTextEditor(editor);
    }
    m_textEditors.clear();
    if (m_dashboard)
        m_dashboard->close();
}
