#include "webparts.h"

#include "common/trace.h"
#include "forms/browserfield.h"
#include "helpmenu.h"
#include "programmodule.h"
#include "screen/auxiliarywindows.h"

#include <QDesktopServices>
#include <QUrl>
#include <QWidget>

namespace {

const QString kModule = QStringLiteral("nwt_webparts");

// Stands in for the auxiliary windows until the module installs the real maker in its place.
class LoadingAuxiliaryWindows final : public AuxiliaryWindows {
public:
    QWidget* openTextEditor(const QString& fileName, bool iso, int wrapColumns, Reply answered) override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker ? maker->openTextEditor(fileName, iso, wrapColumns, std::move(answered)) : nullptr;
    }
    void detachTextEditor(QWidget* editor) override
    {
        // An editor exists only once the module is loaded; never load it for this.
        AuxiliaryWindows* maker = AuxiliaryWindows::installed();
        if (Nwt::isProgramModuleLoaded(kModule) && maker != this && maker)
            maker->detachTextEditor(editor);
    }
    QWidget* openHtmlEditor(const QString& fileName, std::function<void()> closed) override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker ? maker->openHtmlEditor(fileName, std::move(closed)) : nullptr;
    }
    QWidget* createBrowser() override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker ? maker->createBrowser() : nullptr;
    }
    bool showInBrowser(QWidget* browser, const QString& location, bool iso) override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker && maker->showInBrowser(browser, location, iso);
    }
    QWidget* openChart(const QString& kind, const QString& fileName, Reply answered) override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker ? maker->openChart(kind, fileName, std::move(answered)) : nullptr;
    }
    QWidget* createDashboard(Reply execRequested) override
    {
        AuxiliaryWindows* maker = loadedMaker();
        return maker ? maker->createDashboard(std::move(execRequested)) : nullptr;
    }
    void addDashboardItem(QWidget* dashboard, const QString& activity, const QString& icon, const QString& text,
        const QString& command) override
    {
        if (AuxiliaryWindows* maker = loadedMaker())
            maker->addDashboardItem(dashboard, activity, icon, text, command);
    }

private:
    // The module's maker, or none when the module cannot be loaded or installed none.
    AuxiliaryWindows* loadedMaker()
    {
        if (!WebParts::load())
            return nullptr;
        AuxiliaryWindows* maker = AuxiliaryWindows::installed();
        if (maker == this) {
            nwtWarning() << "The web parts module installed no window maker";
            return nullptr;
        }
        return maker;
    }
};

// A stand-in still installed after loading means the module did not replace it; it must not call
// itself.
bool g_makingBrowserField = false;

QWidget* loadingBrowserField(QWidget* parent)
{
    if (g_makingBrowserField || !WebParts::load())
        return nullptr;
    g_makingBrowserField = true;
    QWidget* field = BrowserField::create(parent);
    g_makingBrowserField = false;
    return field;
}

void openPage(const QUrl& url)
{
    AuxiliaryWindows* maker = WebParts::load() ? AuxiliaryWindows::installed() : nullptr;
    QWidget* browser = maker ? maker->createBrowser() : nullptr;
    if (browser) {
        browser->setAttribute(Qt::WA_DeleteOnClose);
        if (maker->showInBrowser(browser, url.toString(), true))
            return;
        browser->close();
    }
    // Without the program's browser the desktop's shows the page.
    if (!QDesktopServices::openUrl(url))
        nwtWarning().noquote() << "Cannot open the page" << url.toString();
}

} // namespace

void WebParts::installLoaders()
{
    static LoadingAuxiliaryWindows windows;
    AuxiliaryWindows::install(&windows);
    BrowserField::setMaker(&loadingBrowserField);
    HelpMenu::setPageOpener(&openPage);
}

bool WebParts::load()
{
    return Nwt::loadProgramModule(kModule, "nwtRegisterWebParts", QStringLiteral("The web engine's windows"));
}
