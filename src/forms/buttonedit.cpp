/*
 * Adds a picture button to the line edit if an image is named, and sends the button's key code
 * with the field name.
 */
#include "forms/buttonedit.h"

#include "common/trace.h"
#include "format/keycodes.h"

#include <QPushButton>

ButtonEdit::ButtonEdit(const QString& qs_image, QWidget* parent)
    : LineEdit(parent)
{
    if (qs_image.isEmpty())
        return;
    m_imageName = qs_image;
    if (!m_imageName.contains(QLatin1Char('.')))
        m_imageName += QStringLiteral(".png");
    addInnerButton(QStringLiteral("buttonEditButton"));
    // arg() fills the lowest-numbered marker first, so the width goes to %0 and the image to %1,
    // although %1 stands first in the text.
    setStyleSheet(QStringLiteral(" ButtonEdit QPushButton {border-image: url(pics:%1);} QLineEdit { padding-right: %0px; } ")
                          .arg(innerButtonWidth())
                          .arg(m_imageName));
}

void ButtonEdit::buttonClicked()
{
    NWT_TRACE(m_buttonKey);
    if (m_buttonKey.isEmpty())
        return;
    Fgl::Event event;
    event.type = Fgl::ACTION_EVENT;
    event.attribute = Nwt::keyCode(m_buttonKey);
    event.extra = name();
    Q_EMIT fieldEvent(event);
}
