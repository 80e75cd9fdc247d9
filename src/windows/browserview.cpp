/*
 * Installs the filtering page on the view and builds a new context menu for each request.
 */
#include "windows/browserview.h"

#include "windows/browserpage.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>

BrowserView::BrowserView(QWidget* parent)
    : QWebEngineView(parent)
{
    setPage(new BrowserPage(this));
}

void BrowserView::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // This action belongs to the page and is only borrowed by the menu, so it survives when the
    // local menu is destroyed.
    QAction* reload = pageAction(QWebEnginePage::Reload);
    reload->setToolTip(tr("Reload"));
    menu.addAction(reload);
    menu.addSeparator();
    menu.addAction(tr("Select All"), this, [this] { triggerPageAction(QWebEnginePage::SelectAll); });
    menu.addAction(tr("Copy selected Text"), this, [this] { triggerPageAction(QWebEnginePage::Copy); });
    menu.exec(event->globalPos());
}
