/*
 * Puts notices together from Dialog and wires their buttons so that a click closes the notice and
 * then reports its index. The call returns at once, and the answer arrives only through the
 * callback.
 */
#include "menus/notice.h"

#include "menus/dialog.h"

#include <QCoreApplication>
#include <QKeySequence>
#include <QPushButton>

namespace Nwt {

Dialog* showNotice(QWidget* parent, const QString& title, const QString& text, const QString& image,
    const QList<QStringList>& buttons, const std::function<void(int)>& onClick)
{
    auto* notice = new Dialog(title, text, QString(), image, parent);
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->setObjectName(QStringLiteral("notice"));
    notice->applySkin();
    for (int i = 0; i < buttons.size(); ++i) {
        const QStringList& spec = buttons.at(i);
        QPushButton* button = notice->createButton(i + 1, spec.value(0), spec.value(0), spec.value(1));
        // Replaces the first-letter shortcut that createButton has just set.
        if (spec.size() > 2)
            button->setShortcut(QKeySequence(spec.at(2)));
        // Button ids start at 1, but the callback gets the index from 0. The closing flag must be
        // set before close(), or a MenuOwner parent with a running statement would turn the close
        // into a menu command or an interrupt.
        QObject::connect(button, &QPushButton::clicked, notice, [notice, onClick, i] {
            notice->setClosing(true);
            notice->close();
            if (onClick)
                onClick(i);
        });
    }
    notice->show();
    notice->raise();
    notice->activateWindow();
    return notice;
}

Dialog* showInformation(QWidget* parent, const QString& objectName, const QString& text)
{
    const QString ok = QCoreApplication::translate("Nwt", "Ok");
    Dialog* notice = showNotice(parent, QCoreApplication::translate("Nwt", "Information"), text,
        QStringLiteral("information"), { { ok, QStringLiteral("ok_gruen.png"), QStringLiteral("F12") } });
    notice->setObjectName(objectName);
    return notice;
}

} // namespace Nwt
