// Helpers the tests of the auxiliary windows share: files of the temporary folder, and buttons and
// keys on a window's question.
#pragma once

#include "menus/dialog.h"
#include "windows/editorfiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QtTest>

namespace WindowsTest {

inline void writeTemp(const QString& name, const QByteArray& bytes)
{
    QFile file(Nwt::temporaryFile(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

inline QByteArray readTemp(const QString& name)
{
    QFile file(Nwt::temporaryFile(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void click(Dialog* dialog, const QString& text)
{
    QVERIFY(dialog);
    for (QAbstractButton* b : dialog->buttons()) {
        if (b->text() == text) {
            b->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

// Types key on a question just shown: at once, before the window system has made it the active
// window, or once it is active and its button has the keyboard.
inline void pressOnQuestion(Dialog* question, int key, bool settled)
{
    QVERIFY(question && question->isVisible());
    QWidget* target = question;
    if (settled) {
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(question));
        target = QApplication::focusWidget();
        QVERIFY(target && target->window() == question);
    }
    QTest::keyClick(target, Qt::Key(key));
}

} // namespace WindowsTest
