/*
 * Builds the notice, wires its button and returns it already shown; as it deletes itself when
 * closed, a caller must not rely on the pointer afterwards.
 */
#include "windows/windownotice.h"

#include "menus/dialog.h"

#include <QCoreApplication>
#include <QPushButton>

Dialog* WindowNotice::show(QWidget* parent, const QString& objectName, const QString& text)
{
    auto* notice = new Dialog(QCoreApplication::translate("WindowNotice", "Information"), text, QString(),
        QStringLiteral("information"), parent, Qt::Dialog);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setObjectName(objectName);
    notice->applySkin();
    QPushButton* ok = notice->createButton(1, QCoreApplication::translate("WindowNotice", "Ok"),
        QCoreApplication::translate("WindowNotice", "Ok"), QStringLiteral("ok_gruen.png"));
    ok->setShortcut(Qt::Key_F12);
    // The closing mark is set first, because close() ends the notice's life.
    QObject::connect(ok, &QPushButton::clicked, notice, [notice] {
        notice->setClosing(true);
        notice->close();
    });
    notice->show();
    notice->activateWindow();
    return notice;
}
