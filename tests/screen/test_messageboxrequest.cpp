// How a WINQUESTION's words become a message box: its buttons, its default, its icon, and the
// answer word and reply for the button pressed.
#include "screen/messageboxrequest.h"

#include <QtTest>

using Buttons = QMessageBox::StandardButtons;
using Button = QMessageBox::StandardButton;
// Test data columns keep their values by meta-type, so the flag set has to be declared here before
// addColumn() and QFETCH can carry it. Single buttons and icons travel as plain int and need no
// declaration.
Q_DECLARE_METATYPE(QMessageBox::StandardButtons)

class TestMessageBoxRequest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void buttonsAndDefault_data()
    {
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("defaultText");
        QTest::addColumn<Buttons>("expectedButtons");
        QTest::addColumn<int>("expectedDefault");
        QTest::newRow("yes and no, default in lower case")
            << "Yes,No"
            << "no" << Buttons(QMessageBox::Yes | QMessageBox::No) << int(QMessageBox::No);
        // The text may name more than one button, but defaultButton holds a single one, so two
        // hits must come down to one: here Cancel, not a combination of both.
        QTest::newRow("ok and cancel named as default: the later word wins")
            << "OK,Cancel"
            << "OK Cancel" << Buttons(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Cancel);
        QTest::newRow("retry") << "Abort,Retry,Cancel"
                               << "RETRY" << Buttons(QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Cancel)
                               << int(QMessageBox::Retry);
        // The words are split by a space and reversed here, while other rows use commas. Buttons
        // is a flag set, so the order in the text leaves no trace in the result.
        QTest::newRow("words in any order and case")
            << "cancel ok"
            << "Ok" << Buttons(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok);
        QTest::newRow("no words: no buttons, no default") << ""
                                                          << "" << Buttons() << int(QMessageBox::NoButton);
        // A word outside the known set gives the same result as an empty text: it adds no button
        // and brings in no substitute default.
        QTest::newRow("unknown words") << "Weiter"
                                       << "Weiter" << Buttons() << int(QMessageBox::NoButton);
    }

    void buttonsAndDefault()
    {
        QFETCH(QString, buttons);
        QFETCH(QString, defaultText);
        QFETCH(Buttons, expectedButtons);
        QFETCH(int, expectedDefault);
        // The third argument stays empty because only buttons and default matter here; the icon
        // words are tested through iconOf() alone.
        const MessageBoxRequest request = MessageBoxRequest::read(buttons, defaultText, QString());
        QCOMPARE(request.buttons, expectedButtons);
        QCOMPARE(int(request.defaultButton), expectedDefault);
    }

    void icons_data()
    {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("icon");
        QTest::newRow("warning") << "Warning" << int(QMessageBox::Warning);
        QTest::newRow("question") << "question" << int(QMessageBox::Question);
        // Several words share an icon: "INFO" and "Information" both give Information, "Critical"
        // and "error" both give Critical. The word therefore cannot be recovered from the icon.
        QTest::newRow("info") << "INFO" << int(QMessageBox::Information);
        QTest::newRow("information") << "Information" << int(QMessageBox::Information);
        QTest::newRow("critical") << "Critical" << int(QMessageBox::Critical);
        QTest::newRow("error") << "error" << int(QMessageBox::Critical);
        QTest::newRow("stop is no icon") << "stop" << int(QMessageBox::NoIcon);
        QTest::newRow("empty") << "" << int(QMessageBox::NoIcon);
    }

    void icons()
    {
        QFETCH(QString, logo);
        QFETCH(int, icon);
        QCOMPARE(int(MessageBoxRequest::iconOf(logo)), icon);
    }

    void answers_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("answer");
        QTest::newRow("ok") << int(QMessageBox::Ok) << "OK";
        QTest::newRow("yes") << int(QMessageBox::Yes) << "YES";
        QTest::newRow("no") << int(QMessageBox::No) << "NO";
        QTest::newRow("abort") << int(QMessageBox::Abort) << "ABORT";
        QTest::newRow("retry") << int(QMessageBox::Retry) << "RETRY";
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << "CANCEL";
        // NoButton stands for a box that ended without one of the six buttons above. Its answer is
        // in mixed case, unlike the upper-case button words, and the comparison is exact.
        QTest::newRow("closed otherwise") << int(QMessageBox::NoButton) << "NotSet";
    }

    void answers()
    {
        QFETCH(int, button);
        QFETCH(QString, answer);
        QCOMPARE(MessageBoxRequest::answerOf(Button(button)), answer);
    }

    void replyIsOneEmptyElementWithTheProgramId()
    {
        const QString reply = MessageBoxRequest::replyText(QStringLiteral("NO"), 841);
        // The two lookaheads find ID and ENVELOPEID in either order, and {2} then allows no third
        // attribute. The blank before ID matters: without it, the end of ENVELOPEID would also
        // match. So both ID="NO" ENVELOPEID="841" and the reverse pass, while an element with
        // content or a separate end tag fails.
        QVERIFY2(QRegularExpression(QStringLiteral("^<TRIGGERED(?=[^>]* ID=\"NO\")(?=[^>]* ENVELOPEID=\"841\")"
                                                   "(?:\\s+\\w+=\"[^\"]*\"){2}/>$"))
                     .match(reply)
                     .hasMatch(),
            qPrintable(reply));
    }
};

QTEST_MAIN(TestMessageBoxRequest)
#include "test_messageboxrequest.moc"
