/*
 * A click on the inner button reads the field's text as a date and opens a calendar just below the
 * field, closing the one still open.
 */
#include "forms/dateedit.h"

#include "common/trace.h"
#include "format/programenvironment.h"
#include "forms/popupcalendar.h"

#include <QPushButton>

DateEdit::DateEdit(QWidget* parent)
    : LineEdit(parent)
{
    QPushButton* button = addInnerButton(QStringLiteral("dateEditButton"));
    button->setText(QStringLiteral("\u25BE"));
    setStyleSheet(QStringLiteral(" QLineEdit { padding-right: %0px; } ").arg(innerButtonWidth()));
}

void DateEdit::buttonClicked()
{
    NWT_TRACE("");
    if (m_popup)
        m_popup->close();
    const Nwt::DbDate dbdate = Nwt::programFormat(this).dbdate();
    // The display format is tried first; what it rejects goes to dbdate.parse, whose result is
    // passed on even if invalid.
    QDate date = QDate::fromString(text().trimmed(), dbdate.displayFormat());
    if (!date.isValid())
        date = dbdate.parse(text().trimmed());
    auto* popup = new PopupCalendar(this, date);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->move(mapToGlobal(QPoint(0, height() - 3)));
    popup->show();
    m_popup = popup;
}
