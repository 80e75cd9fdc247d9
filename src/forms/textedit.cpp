/*
 * Keeps the text of a multi-line field within the length of its SQL type and records whether the
 * user has changed it. Both checks hang on textChanged, so they run for typing, pasting and
 * program values alike; m_programChange tells the last of these apart.
 */
#include "forms/textedit.h"

#include "common/trace.h"
#include "format/formatting.h"
#include "format/sqltype.h"
#include "forms/formnames.h"

TextEdit::TextEdit(QWidget* parent)
    : QTextEdit(parent)
{
    setProperty(FormNames::touchedProperty, 0);
    setTabChangesFocus(true);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setEnabled(false);
    connect(this, &QTextEdit::textChanged, this, &TextEdit::checkLength);
    connect(this, &QTextEdit::textChanged, this, &TextEdit::isTouched);
}

void TextEdit::setNoEntry(bool b_noEntry)
{
    NWT_TRACE(QString::number(b_noEntry));
    m_noEntry = b_noEntry;
    setReadOnly(b_noEntry);
    setFocusPolicy(b_noEntry ? Qt::NoFocus : Qt::StrongFocus);
}

void TextEdit::setWantTabs(bool b_wantTabs)
{
    m_wantTabs = b_wantTabs;
    setTabChangesFocus(!b_wantTabs);
}

void TextEdit::setSqlType(const QString& qs_sqlType)
{
    NWT_TRACE(qs_sqlType);
    m_sqlType = qs_sqlType;
    m_sqlTypeCode = Nwt::sqlTypeCode(qs_sqlType);
    m_maxInputLength = Nwt::sqlTypeLength(qs_sqlType);
}

// Cutting the text emits textChanged and enters this slot again, where the shortened text passes.
// With a limit of 5, a sixth typed character is deleted before the cursor, while nine pasted ones
// are cut from position 5 on.
void TextEdit::checkLength()
{
    if (m_maxInputLength <= 0)
        return;
    const QString text = toPlainText();
    if (text.size() <= m_maxInputLength)
        return;
    // Whatever was typed last goes again; a pasted block loses its tail.
    QTextCursor cursor = textCursor();
    if (cursor.position() > 0 && text.size() - m_maxInputLength == 1) {
        cursor.deletePreviousChar();
    } else {
        cursor.setPosition(m_maxInputLength);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
}

void TextEdit::copyText()
{
    NWT_TRACE("");
    if (!textCursor().hasSelection())
        selectAll();
    copy();
}

void TextEdit::isTouched()
{
    if (!m_programChange)
        setProperty(FormNames::touchedProperty, 1);
}

void TextEdit::setFieldValue(const QString& qs_value)
{
    const QString shown = Nwt::programFormat(this).displayFormat(QString(), qs_value, m_sqlTypeCode);
    // An unchanged value is not written again, which would reset the cursor.
    if (shown.trimmed() == toPlainText())
        return;
    // setPlainText emits textChanged before it returns, so the flag must span the call.
    m_programChange = true;
    setPlainText(shown);
    m_programChange = false;
}

void TextEdit::showDefaultValue()
{
    m_programChange = true;
    setPlainText(defaultValue());
    m_programChange = false;
}
