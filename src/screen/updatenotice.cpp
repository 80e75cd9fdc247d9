/*
 * Builds a non-modal dialog that stays on top, wires its ok action to close it, and returns at
 * once without waiting for the user.
 */
#include "screen/updatenotice.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/dialog.h"

#include <QCoreApplication>
#include <QPushButton>

Dialog* UpdateNotice::show()
{
    NWT_TRACE("");
    auto* dialog = new Dialog(QCoreApplication::translate("ScreenHandler", "NWT Update"),
        QCoreApplication::translate("ScreenHandler", "NWT update available. Windows 7 or higher needed."),
        QStringLiteral("dialog"), QStringLiteral("stop"), nullptr, Qt::WindowStaysOnTopHint);
    dialog->setObjectName(QStringLiteral("updateNotice"));
    dialog->setWindowModality(Qt::NonModal);
    dialog->createButton(1, QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("ok_gruen.png"));
    dialog->applySkin();
    // The pointer is used unchecked, so the dialog must already hold an action named "ok" here.
    Action* ok = dialog->getAction(QStringLiteral("ok"));
    ok->setShortcut(QKeySequence(Qt::Key_F12));
    ok->setShortcutContext(Qt::WindowShortcut);
    // Qt honours an action's shortcut only once a widget holds it.
    dialog->addAction(ok);
    QObject::connect(ok, &QAction::triggered, dialog, &QDialog::close);
    dialog->move(600, 400);
    dialog->show();
    return dialog;
}
