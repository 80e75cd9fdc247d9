#pragma once
// The web engine, Qt Charts and the windows built on them (browser, text and HTML editors, charts,
// dashboard, the browser field of forms) live in the module "nwt_webparts" beside the program.
// Linked into it they would be mapped at every start and make the application create a GL
// context: some 70 MB for a client that may never show a page. The protocol's debug window needs
// neither and is the program's own.
//
// installLoaders() puts stand-ins where the real makers go (AuxiliaryWindows, BrowserField, the
// help menu's page opener). The first of them that is needed loads the module, whose entry
// installs the real makers, and hands the work on. When the module cannot
// be loaded every stand-in answers as if no maker were installed (the program hears that the
// window cannot be opened, a browser field stays a placeholder) and the log says why; the next
// use tries again.
//
// GUI thread only.
#include <QString>

class WebParts {
public:
    // At start, before any form or window is made.
    static void installLoaders();
    // Loads the module (once) and lets it install its makers; false, logged, when it cannot.
    static bool load();
};
