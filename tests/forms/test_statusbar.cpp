// The form's status line: texts as they are shown, their colours, how long they stay, and "OVR".
#include "common/fileutils.h"
#include "forms/statusbar.h"

#include <QLabel>
#include <QtTest>

// Drives a StatusBar through its public calls and reads its labels back, so that wording, colour
// and lifetime of a text are checked as the user sees them. Errors, messages and comments share
// one label and differ in trimming and colour; the overwrite sign and the message with an icon
// have their own places beside it. Each test makes its own bar, so no state passes from one to the
// next. The timing test waits in real time, so its length depends on kShowMs.
class TestStatusBar : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void textsAndColours_data();
    void textsAndColours();
    void everyTextStaysItsFullTime();
    void overwriteIndicator();
    void waitingMessageWithIcon();
};

void TestStatusBar::textsAndColours_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QColor>("colour");
    // The bar puts one space in front of what it shows: the blanks on both sides are trimmed off
    // and a single one is added. A comment is not trimmed, so its two leading blanks become three.
    QTest::newRow("error is trimmed") << "error" << "  Satz gesperrt  " << " Satz gesperrt" << QColor(Qt::red);
    QTest::newRow("message is trimmed") << "message" << " 12 Zeilen " << " 12 Zeilen" << QColor(Qt::black);
    QTest::newRow("comment keeps its spaces") << "comment" << "  Kundennummer eingeben" << "   Kundennummer eingeben"
                                              << QColor(Qt::red);
}

void TestStatusBar::textsAndColours()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QColor, colour);
    StatusBar bar;
    if (kind == QLatin1String("error"))
        bar.displayError(text);
    else if (kind == QLatin1String("message"))
        bar.displayMessage(text);
    else
        bar.displayComment(text);
    QCOMPARE(bar.messageLabel()->text(), shown);
    QCOMPARE(bar.messageLabel()->palette().color(QPalette::WindowText), colour);
    QCOMPARE(bar.messageLabel()->palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(bar.messageLabel()->autoFillBackground());
}

void TestStatusBar::everyTextStaysItsFullTime()
{
    StatusBar bar;
    bar.displayError(QStringLiteral("erster Fehler"));
    // The second error arrives one second before the first one's time is up, and the wait of 2000
    // ms below ends one second after it. A timer still running for the first text would have
    // cleared the second by then.
    QTest::qWait(StatusBar::kShowMs - 1000);
    bar.displayError(QStringLiteral("zweiter Fehler"));
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral(" zweiter Fehler"));
    // Past the first error's time the second is still there to be read.
    QTest::qWait(2000);
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral(" zweiter Fehler"));
    QTRY_COMPARE_WITH_TIMEOUT(bar.messageLabel()->text(), QString(), StatusBar::kShowMs);
    QVERIFY(!bar.messageLabel()->autoFillBackground());
}

void TestStatusBar::overwriteIndicator()
{
    StatusBar bar;
    QCOMPARE(bar.overwriteLabel()->text(), QStringLiteral("OVR"));
    QVERIFY(!bar.overwriteLabel()->isEnabled());
    bar.toggleOverwriteMode();
    QVERIFY(bar.overwriteMode());
    QVERIFY(bar.overwriteLabel()->isEnabled());
    bar.toggleOverwriteMode();
    QVERIFY(!bar.overwriteLabel()->isEnabled());
    QCOMPARE(bar.objectName(), QStringLiteral("StatusBar"));
}

void TestStatusBar::waitingMessageWithIcon()
{
    Nwt::setPictureSearchPaths();
    StatusBar bar;
    bar.QWidget::show();
    QCOMPARE(bar.messageWithIconText(), QString());
    bar.setMessageWithIcon(QStringLiteral("Waiting for Server."), QStringLiteral("pics:progressbar.gif"));
    QCOMPARE(bar.messageWithIconText(), QStringLiteral("Waiting for Server."));
    QVERIFY(bar.messageWithIconAnimated());
    // Field comments and messages keep their own label beside it.
    bar.displayMessage(QStringLiteral("gespeichert"));
    QCOMPARE(bar.messageLabel()->text(), QStringLiteral(" gespeichert"));
    QCOMPARE(bar.messageWithIconText(), QStringLiteral("Waiting for Server."));
    // Counted while the icon message is open, so it can be compared with the second opening: an
    // equal count shows that no label was left over from the first.
    const int labels = int(bar.findChildren<QLabel*>().size());
    bar.closeMessageWithIcon();
    QCOMPARE(bar.messageWithIconText(), QString());
    QVERIFY(!bar.messageWithIconAnimated());
    // The next wait uses the same place in the bar.
    bar.setMessageWithIcon(QStringLiteral("Waiting for Server."), QStringLiteral("pics:progressbar.gif"));
    QCOMPARE(bar.messageWithIconText(), QStringLiteral("Waiting for Server."));
    QCOMPARE(int(bar.findChildren<QLabel*>().size()), labels);
    bar.closeMessageWithIcon();
    // The second close finds nothing open and has to leave the text empty.
    bar.closeMessageWithIcon();
    QCOMPARE(bar.messageWithIconText(), QString());
}

QTEST_MAIN(TestStatusBar)
#include "test_statusbar.moc"
