// ScreenHandler: the workstation functions that front calls reach.
#include "screenhandler.h"

#include "common/settings.h"
#include "common/trace.h"

#include <QClipboard>
#include <QGuiApplication>

void ScreenHandler::setClipboard(const QString& text)
{
    NWT_TRACE(text);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

void ScreenHandler::getDashboardAbonnements()
{
    NWT_TRACE("");
    sendFrontCallValue(Nwt::dashboardEntries());
}
