/*
 * Turns a program's words into message box settings and the pressed button back into a reply. One
 * word table serves both directions, so a button that can be requested is answered with the same
 * word. read() gathers the settings before the box is shown; answerOf() and then replyText()
 * follow once it closes.
 */
#include "screen/messageboxrequest.h"

#include <QDomDocument>
#include <array>
#include <utility>

namespace {
using Word = std::pair<const char*, QMessageBox::StandardButton>;
// The search order decides the default when several words are given.
const std::array<Word, 6> kWords { {
    { "OK", QMessageBox::Ok },
    { "YES", QMessageBox::Yes },
    { "NO", QMessageBox::No },
    { "CANCEL", QMessageBox::Cancel },
    { "ABORT", QMessageBox::Abort },
    { "RETRY", QMessageBox::Retry },
} };
} // namespace

// Words match anywhere in the text, so separators don't matter; empty text gives an empty set.
QMessageBox::StandardButtons MessageBoxRequest::buttonsOf(const QString& buttons)
{
    const QString upper = buttons.toUpper();
    QMessageBox::StandardButtons found;
    for (const Word& word : kWords) {
        if (upper.contains(QLatin1String(word.first)))
            found |= word.second;
    }
    return found;
}

// There is no early exit, so a later match overwrites an earlier one: "yes,no" first sets Yes,
// then ends as No.
QMessageBox::StandardButton MessageBoxRequest::defaultOf(const QString& defaultButton)
{
    const QString upper = defaultButton.toUpper();
    QMessageBox::StandardButton found = QMessageBox::NoButton;
    for (const Word& word : kWords) {
        if (upper.contains(QLatin1String(word.first)))
            found = word.second;
    }
    return found;
}

// Unlike the button words, the whole text must match: "Warning!" gives no icon.
QMessageBox::Icon MessageBoxRequest::iconOf(const QString& logo)
{
    const QString upper = logo.toUpper();
    if (upper == QLatin1String("WARNING"))
        return QMessageBox::Warning;
    if (upper == QLatin1String("QUESTION"))
        return QMessageBox::Question;
    if (upper == QLatin1String("INFO") || upper == QLatin1String("INFORMATION"))
        return QMessageBox::Information;
    if (upper == QLatin1String("CRITICAL") || upper == QLatin1String("ERROR"))
        return QMessageBox::Critical;
    return QMessageBox::NoIcon;
}

MessageBoxRequest MessageBoxRequest::read(const QString& buttons, const QString& defaultButton, const QString& logo)
{
    MessageBoxRequest request;
    request.buttons = buttonsOf(buttons);
    request.defaultButton = defaultOf(defaultButton);
    request.icon = iconOf(logo);
    return request;
}

// Compares single buttons, so NoButton or one outside the table falls through to "NotSet".
QString MessageBoxRequest::answerOf(QMessageBox::StandardButton button)
{
    for (const Word& word : kWords) {
        if (word.second == button)
            return QLatin1String(word.first);
    }
    return QStringLiteral("NotSet");
}

QString MessageBoxRequest::replyText(const QString& answer, int programId)
{
    QDomDocument document;
    QDomElement triggered = document.createElement(QStringLiteral("TRIGGERED"));
    triggered.setAttribute(QStringLiteral("ID"), answer);
    triggered.setAttribute(QStringLiteral("ENVELOPEID"), QString::number(programId));
    document.appendChild(triggered);
    // Indent -1 keeps the reply free of added line breaks.
    return document.toString(-1).trimmed();
}
