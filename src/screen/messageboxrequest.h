#pragma once
// What a WINQUESTION asks for, read from the program's words: the buttons ("OK,Cancel"), the
// default ("cancel"), the icon ("Question"), and the answer word and reply for the button the user
// chose. Pure values; ScreenHandler::showMessageBox shows the box.
//
// Example: buttons "Yes,No", default "no" -> Yes and No, No is the default; pressing Yes answers
// "YES", sent as <TRIGGERED ID="YES" ENVELOPEID="841"/>.
#include <QMessageBox>
#include <QString>

struct MessageBoxRequest {
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;

    // Each of "OK", "YES", "NO", "CANCEL", "ABORT", "RETRY" found in the text (any case) adds
    // its button. Searching "NO" also finds it inside "CANNOT": the program's words are short.
    static QMessageBox::StandardButtons buttonsOf(const QString& buttons);
    // The word found last in the order OK, YES, NO, CANCEL, ABORT, RETRY; none without a word.
    static QMessageBox::StandardButton defaultOf(const QString& defaultButton);
    static QMessageBox::Icon iconOf(const QString& logo);
    static MessageBoxRequest read(const QString& buttons, const QString& defaultButton, const QString& logo);

    // "OK", "YES", "NO", "ABORT", "RETRY", "CANCEL"; "NotSet" for any other way of closing.
    static QString answerOf(QMessageBox::StandardButton button);
    static QString replyText(const QString& answer, int programId);
};
