// The one entry of the module: WebParts (app/webparts.h) calls it once after loading the module
// and from then on the program reaches the windows through the makers installed here.
#include "forms/browser/webview.h"
#include "windows/auxiliarywindowmaker.h"

#include <QtGlobal>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>

extern "C" Q_DECL_EXPORT void nwtRegisterWebParts()
{
    // The web engine draws through an OpenGL context shared with the application's. Asked for at
    // start (Qt::AA_ShareOpenGLContexts) that context would be made by every client, mapping the
    // software renderer for nothing; made here it exists only once the first window needs it.
    // Without it the engine crashes on its first page. Qt warns that this is late; it works.
    QtWebEngineQuick::initialize();
    WebView::registerWithForms();
    AuxiliaryWindowMaker::registerWithScreen();
}
