/*
 * Checks a modal one-line question through the XML reply it sends. Prompt::replyText() builds that
 * reply as a plain string, and several widget tests expect the same string from the sendDirect
 * signal. Those tests construct a Prompt, which is visible at once without show(), attach a
 * QSignalSpy before anything can end it, then send keys to its line edit or close it. A prompt the
 * user ends replies once, either with ACCEPT and the text or with a bare INTERRUPT; one that is
 * hidden first stays silent.
 */
#include "forms/prompt.h"

#include <QDomDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

class TestPrompt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replyText_data();
    void replyText();
    void opensWithFocusOnField();
    void fieldAttributesApply_data();
    void fieldAttributesApply();
    void keysEndThePrompt_data();
    void keysEndThePrompt();
    void charModeAnswersWithFirstCharacter();
    void promptRemovedByProgramDoesNotAnswer();
    void repliesOnlyOnce();
};

void TestPrompt::replyText_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("accept") << true << "Meier"
                            << "<TRIGGERED ID=\"ACCEPT\">\n <SVS>\n  <SV>Meier</SV>\n </SVS>\n</TRIGGERED>\n";
    // An empty answer still carries its SV element, which sets it apart from an interrupt without
    // children.
    QTest::newRow("accept empty line") << true << "" << "<TRIGGERED ID=\"ACCEPT\">\n <SVS>\n  <SV/>\n </SVS>\n</TRIGGERED>\n";
    // In XML text only "<" and "&" need escaping here, so ">" and the quotes are expected
    // unchanged.
    QTest::newRow("markup is escaped") << true << "a<b>&\"c\""
                                       << "<TRIGGERED ID=\"ACCEPT\">\n <SVS>\n  <SV>a&lt;b>&amp;\"c\"</SV>\n </SVS>\n</TRIGGERED>\n";
    // The typed text is dropped on an interrupt.
    QTest::newRow("interrupt") << false << "Meier" << "<TRIGGERED ID=\"INTERRUPT\"/>\n";
}

void TestPrompt::replyText()
{
    QFETCH(bool, accepted);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const QString reply = Prompt::replyText(accepted, text);
    QCOMPARE(reply, expected);
    // Parsing the reply back proves that the escapes restore the original text, not just that the
    // string looks as expected.
    QDomDocument doc;
    QVERIFY(doc.setContent(reply));
    if (accepted)
        QCOMPARE(doc.documentElement().firstChildElement().firstChildElement().text(), text);
}

void TestPrompt::opensWithFocusOnField()
{
    QWidget owner;
    owner.show();
    Prompt prompt(QStringLiteral("Name:"), false, 0, QString(), &owner);
    QVERIFY(prompt.isVisible());
    QVERIFY(prompt.isModal());
    QCOMPARE(prompt.label()->text(), QStringLiteral("Name:"));
    QVERIFY(prompt.lineEdit()->isEnabled());
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    // Focus arrives through the event loop, so the check is repeated until it holds or times out.
    QTRY_VERIFY(prompt.lineEdit()->hasFocus());
    QVERIFY(!prompt.isCharMode());
    QVERIFY(!prompt.isAccepted());
}

void TestPrompt::fieldAttributesApply_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("none") << 0 << QColor("black") << false << false;
    QTest::newRow("red bold") << 0x4100 << QColor("red") << true << false;
    QTest::newRow("invisible input") << 0x20000 << QColor("black") << false << true;
}

void TestPrompt::fieldAttributesApply()
{
    QFETCH(int, attribute);
    QFETCH(QColor, colour);
    QFETCH(bool, bold);
    QFETCH(bool, hidden);
    Prompt prompt(QStringLiteral("Kennwort:"), false, attribute, QString());
    QVERIFY(prompt.lineEdit()->inherits("LineEdit"));
    QCOMPARE(prompt.lineEdit()->palette().color(QPalette::Active, QPalette::Text), colour);
    QCOMPARE(prompt.lineEdit()->font().bold(), bold);
    // Compared as a bool, so the rows without hidden input also prove that the password echo is
    // off.
    QCOMPARE(prompt.lineEdit()->echoMode() == QLineEdit::Password, hidden);
    // The answer is what was typed, whatever is shown.
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    QTest::keyClicks(prompt.lineEdit(), QStringLiteral("geheim"));
    QTest::keyClick(prompt.lineEdit(), Qt::Key_Return);
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replies.first().first().toString(), Prompt::replyText(true, QStringLiteral("geheim")));
}

void TestPrompt::keysEndThePrompt_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("id");
    // Qt reports the main Return key and the keypad's Enter as different keys, so each has its own
    // row.
    QTest::newRow("Return accepts") << int(Qt::Key_Return) << "ACCEPT";
    QTest::newRow("Enter accepts") << int(Qt::Key_Enter) << "ACCEPT";
    QTest::newRow("Escape interrupts") << int(Qt::Key_Escape) << "INTERRUPT";
}

void TestPrompt::keysEndThePrompt()
{
    QFETCH(int, key);
    QFETCH(QString, id);
    Prompt prompt(QStringLiteral("Name:"), false, 0, QString());
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    QTest::keyClicks(prompt.lineEdit(), QStringLiteral("Meier"));
    // Outside char mode typing alone sends nothing; the key that follows ends the prompt.
    QCOMPARE(replies.count(), 0);
    QTest::keyClick(prompt.lineEdit(), Qt::Key(key));
    QCOMPARE(replies.count(), 1);
    QVERIFY(!prompt.isVisible());
    QDomDocument doc;
    QVERIFY(doc.setContent(replies.first().first().toString()));
    QCOMPARE(doc.documentElement().tagName(), QStringLiteral("TRIGGERED"));
    QCOMPARE(doc.documentElement().attribute(QStringLiteral("ID")), id);
    if (id == QLatin1String("ACCEPT"))
        QCOMPARE(doc.documentElement().firstChildElement(QStringLiteral("SVS")).firstChildElement(QStringLiteral("SV")).text(),
                 QStringLiteral("Meier"));
    else
        QVERIFY(!doc.documentElement().hasChildNodes());
}

void TestPrompt::charModeAnswersWithFirstCharacter()
{
    Prompt prompt(QStringLiteral("Weiter (j/n)?"), true, 0, QString());
    QVERIFY(QTest::qWaitForWindowActive(&prompt));
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    // "j" already ends the prompt. The "n" after it must neither cause a second reply nor get into
    // the first one.
    QTest::keyClicks(prompt.lineEdit(), QStringLiteral("jn"));
    QCOMPARE(replies.count(), 1);
    QVERIFY(prompt.isAccepted());
    QCOMPARE(replies.first().first().toString(), Prompt::replyText(true, QStringLiteral("j")));
}

void TestPrompt::promptRemovedByProgramDoesNotAnswer()
{
    Prompt prompt(QStringLiteral("Name:"), false, 0, QString());
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    // The order matters: close() on a visible prompt replies with an interrupt, as
    // repliesOnlyOnce() shows, while after hide() it has nothing left to answer.
    prompt.hide();
    prompt.close();
    QCOMPARE(replies.count(), 0);
}

void TestPrompt::repliesOnlyOnce()
{
    Prompt prompt(QStringLiteral("Name:"), false, 0, QString());
    QSignalSpy replies(&prompt, &Prompt::sendDirect);
    // Closing the visible prompt counts as an interrupt. The second close() still returns true but
    // adds no reply.
    QVERIFY(prompt.close());
    QVERIFY(prompt.close());
    QCOMPARE(replies.count(), 1);
    QCOMPARE(replies.first().first().toString(), Prompt::replyText(false, QString()));
}

QTEST_MAIN(TestPrompt)
#include "test_prompt.moc"
