#include "forms/buttonedit.h"

#include "common/trace.h"
#include "format/keycodes.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

ButtonEdit::ButtonEdit(const QString& qs_image, QWidget* parent)
    : LineEdit(parent)
{
    if (qs_image.isEmpty())
        return;
    m_imageName = qs_image;
    if (!m_imageName.contains(QLatin1Char('.')))
        m_imageName += QStringLiteral(".png");
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("buttonEditButton"));
    m_button->setFixedSize(18, 18);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    setStyleSheet(QStringLiteral(" ButtonEdit QPushButton {border-image: url(pics:%1);} QLineEdit { padding-right: %0px; } ")
                          .arg(innerButtonWidth())
                          .arg(m_imageName));
}

int ButtonEdit::innerButtonWidth() const
{
    return m_button ? m_button->width() + style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 1 : 0;
}

void ButtonEdit::resizeEvent(QResizeEvent* event)
{
    LineEdit::resizeEvent(event);
    if (!m_button)
        return;
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    m_button->move(rect().right() - frame - m_button->width() + 1, (rect().height() - m_button->height()) / 2);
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
