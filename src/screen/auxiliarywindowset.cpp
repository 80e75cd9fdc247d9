#include "screen/auxiliarywindowset.h"

#include "common/settings.h"
#include "common/trace.h"
#include "forms/fglform.h"
#include "screen/auxiliarywindows.h"
#include "screen/replypath.h"
#include "screen/screenparts.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The reply of "ui.browser.openurl" when no browser has the id.
const QString kNoSuchBrowser = QStringLiteral("408");
// Our answer when a location or file may not be shown or the window cannot be made.
const QString kRefused = QStringLiteral("-1");

} // namespace

AuxiliaryWindowSet::AuxiliaryWindowSet(
    FormWindows& windows, ReplyPath& replies, std::function<QList<AuxiliaryWindowSet*>()> programs, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_replies(replies)
    , m_programs(std::move(programs))
{
}

QString AuxiliaryWindowSet::temporaryFileName(const QString& name)
{
    // The files a program sends (FILE) land in the temporary folder without the server's folders,
    // so the names that open them lose their folders too. A name can then never lead out of the
    // folder ("../", an absolute path) and make the server open or overwrite any other file.
    const QString fileName = QFileInfo(QDir::cleanPath(name.trimmed())).fileName();
    if (fileName == QLatin1String(".") || fileName == QLatin1String(".."))
        return QString();
    return fileName;
}

void AuxiliaryWindowSet::createBrowser()
{
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    QWidget* browser = maker ? maker->createBrowser() : nullptr;
    if (!browser) {
        nwtWarning() << "No browser window can be opened";
        m_replies.sendFrontCallValue(kRefused);
        return;
    }
    const int id = int(m_browsers.size());
    browser->setObjectName(QString::number(id));
    m_browsers.append(browser);
    m_replies.sendFrontCallValue(QString::number(id));
}

void AuxiliaryWindowSet::setUrl(int id, const QString& url, bool iso)
{
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    if (id < 0 || id >= m_browsers.size() || !maker) {
        nwtDebug() << "no browser with id" << id;
        m_replies.sendFrontCallValue(kNoSuchBrowser);
        return;
    }
    if (!m_browsers.at(id)) {
        // The user closed this browser; the program shows its next page in a new one.
        QWidget* browser = maker->createBrowser();
        if (!browser) {
            m_replies.sendFrontCallValue(kNoSuchBrowser);
            return;
        }
        browser->setObjectName(QString::number(id));
        m_browsers[id] = browser;
    }
    if (!maker->showInBrowser(m_browsers.at(id), url, iso)) {
        nwtWarning().noquote() << "The browser may not show" << url;
        m_replies.sendFrontCallValue(kRefused);
        return;
    }
    if (FglForm* current = m_windows.currentForm())
        current->setCompanion(m_browsers.at(id));
    m_replies.sendFrontCallValue(QStringLiteral("0"));
}

void AuxiliaryWindowSet::closeBrowser(int id)
{
    QWidget* browser = this->browser(id);
    // No window brings a closed browser back to the front, also not one that was current when the
    // page was shown.
    FglForm* current = m_windows.currentForm();
    const QList<FglForm*> stack = m_windows.windows();
    for (FglForm* window : stack) {
        if (window && (window->companion() == browser || window == current))
            window->setCompanion(nullptr);
    }
    if (browser)
        browser->close();
}

QWidget* AuxiliaryWindowSet::browser(int id) const
{
    return id >= 0 && id < m_browsers.size() ? m_browsers.at(id).data() : nullptr;
}

void AuxiliaryWindowSet::createTextEditor(const QString& fileOrText, const QString& mode, int width, bool iso)
{
    const QString name = temporaryFileName(fileOrText);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    QWidget* editor = nullptr;
    if (name.isEmpty()) {
        nwtWarning().noquote() << "No file to edit:" << fileOrText;
    } else if (!maker) {
        nwtWarning() << "No text editor can be opened";
    } else {
        QPointer<AuxiliaryWindowSet> self(this);
        const int wrap = mode == QLatin1String("wordwrap") ? qMax(0, width) : -1;
        editor = maker->openTextEditor(name, iso, wrap, [self](const QString& reply) {
            if (self)
                self->m_replies.sendReply(reply);
        });
    }
    if (!editor) {
        // The program waits for the editor; tell it that nothing was edited.
        m_replies.sendFrontCallValue(QStringLiteral("0"));
        return;
    }
    m_textEditors.removeAll(QPointer<QWidget>());
    m_textEditors.append(editor);
}

bool AuxiliaryWindowSet::createEditor(const QString& file)
{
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
    QPointer<AuxiliaryWindowSet> self(this);
    m_htmlEditor = maker->openHtmlEditor(name, [self] {
        if (self)
            self->m_htmlEditorOpen = false;
    });
    m_htmlEditorOpen = !m_htmlEditor.isNull();
    if (!m_htmlEditorOpen)
        nwtWarning().noquote() << "The HTML editor did not open on" << name;
    return m_htmlEditorOpen;
}

bool AuxiliaryWindowSet::htmlEditorClosed() const
{
    return !m_htmlEditorOpen || !m_htmlEditor;
}

void AuxiliaryWindowSet::openChartWindow(const QString& kind, const QString& data)
{
    const QString name = temporaryFileName(data);
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    bool answered = false;
    if (name.isEmpty())
        nwtWarning().noquote() << "No chart data file:" << data;
    else if (!maker)
        nwtWarning() << "No chart window can be opened";
    else if (maker->openChart(kind, name, [this, &answered](const QString& reply) {
                 answered = true;
                 m_replies.sendReply(reply);
             }))
        windowShownOverCompanion();
    if (!answered)
        m_replies.sendFrontCallValue(kRefused);
}

void AuxiliaryWindowSet::windowShownOverCompanion()
{
    // A window the program opens after showing a page stays in front of it: were the browser
    // still the companion, it would cover the new window as soon as the program waits again.
    if (FglForm* current = m_windows.currentForm())
        current->setCompanion(nullptr);
}

void AuxiliaryWindowSet::addDashboardItem(
    const QString& activity, const QString& icon, const QString& text, const QString& command)
{
    // The tiles go to the dashboard already shown, this program's first, else another's.
    AuxiliaryWindowSet* owner = m_dashboard ? this : nullptr;
    for (AuxiliaryWindowSet* program : m_programs()) {
        if (!owner && program->m_dashboard)
            owner = program;
    }
    AuxiliaryWindows* maker = AuxiliaryWindows::installed();
    if (!maker) {
        nwtWarning() << "No dashboard can be opened";
        return;
    }
    if (!owner) {
        owner = this;
        QPointer<AuxiliaryWindowSet> self(this);
        m_dashboard = maker->createDashboard([self](const QString& reply) {
            if (self)
                self->m_replies.sendDirect(reply);
        });
        if (!m_dashboard)
            return;
        windowShownOverCompanion();
    }
    maker->addDashboardItem(owner->m_dashboard, activity, icon, text, command);
}

void AuxiliaryWindowSet::getDashboardAbonnements()
{
    m_replies.sendFrontCallValue(Nwt::dashboardEntries());
}

void AuxiliaryWindowSet::release()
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
