/*
 * Compares each key press reaching the question or one of its buttons with the buttons' shortcuts
 * and clicks the first match. Other events and keys take their normal way.
 */
#include "windows/questionkeys.h"

#include "menus/dialog.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QKeySequence>

QuestionKeys::QuestionKeys(Dialog* question)
    : QObject(question)
    , m_question(question)
{
}

void QuestionKeys::install(Dialog* question)
{
    auto* keys = new QuestionKeys(question);
    question->installEventFilter(keys);
    // After the dialog's own filter on its buttons, so this one sees the keys first.
    for (QAbstractButton* button : question->buttons())
        button->installEventFilter(keys);
}

bool QuestionKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Includes the modifiers, so Shift+F12 does not press a button whose shortcut is F12.
    const QKeySequence typed(key->keyCombination());
    for (QAbstractButton* button : m_question->buttons()) {
        // A hidden or disabled button must not be triggered by its key.
        if (button->isVisible() && button->isEnabled() && !button->shortcut().isEmpty()
            && button->shortcut().matches(typed) == QKeySequence::ExactMatch) {
            button->click();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
