#include "forms/dateedit.h"

#include "common/trace.h"
#include "format/clientenvironment.h"
#include "forms/popupcalendar.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>

DateEdit::DateEdit(QWidget* parent)
    : LineEdit(parent)
{
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("dateEditButton"));
    m_button->setFixedSize(18, 18);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setCursor(Qt::ArrowCursor);
    m_button->setText(QStringLiteral("\u25BE"));
    setStyleSheet(QStringLiteral(" QLineEdit { padding-right: %0px; } ").arg(innerButtonWidth()));
}

int DateEdit::innerButtonWidth() const
{
    return m_button->width() + style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 1;
}

void DateEdit::resizeEvent(QResizeEvent* event)
{
    LineEdit::resizeEvent(event);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    m_button->move(rect().right() - frame - m_button->width() + 1, (rect().height() - m_button->height()) / 2);
}

void DateEdit::buttonClicked()
{
    NWT_TRACE("");
    if (m_popup)
        m_popup->close();
    const Nwt::DbDate dbdate = Nwt::ClientEnvironment::global().valueFormat().dbdate();
    QDate date = QDate::fromString(text().trimmed(), dbdate.displayFormat());
    if (!date.isValid())
        date = dbdate.parse(text().trimmed());
    auto* popup = new PopupCalendar(this, date);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->move(mapToGlobal(QPoint(0, height() - 3)));
    popup->show();
    m_popup = popup;
}
