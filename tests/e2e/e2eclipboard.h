#pragma once
// What the user sees in a field of the real nwt on the test's X server: the field's text as Ctrl+A,
// Ctrl+C copy it (the clipboard is shared). Tests that include this link Qt6::Gui.
#include "e2esupport.h"

#include <QClipboard>
#include <QGuiApplication>

namespace E2e {

// The text of the field the cursor stands in, as the user would copy it.
inline QString copiedField()
{
    QGuiApplication::clipboard()->clear();
    runTool(QStringLiteral("xdotool"), { QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c") });
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired() && QGuiApplication::clipboard()->text().isEmpty())
        QTest::qWait(50);
    return QGuiApplication::clipboard()->text();
}

} // namespace E2e
