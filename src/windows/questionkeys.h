#pragma once
// Makes the keys of a question's buttons (F12, Escape, ...) press those buttons as soon as the
// question is shown. A button's shortcut works only once the window system has made the question
// the active window; a key typed right after the question appeared would otherwise reach the
// question unhandled and be lost, and the program behind the editor would wait on. Installed on
// the question and its buttons; a key the shortcuts already handled never reaches it, so nothing
// is pressed twice. The filter belongs to the question and goes with it.
#include <QObject>

class Dialog;

class QuestionKeys : public QObject {
    Q_OBJECT
public:
    // Call after the question's buttons are made.
    static void install(Dialog* question);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit QuestionKeys(Dialog* question);
    Dialog* m_question;
};
