// The question when a host nobody knows wants to open programs here: its words, its three
// answers, Escape and closing refuse, "Allow always" is remembered by the listener's trust.
#include "common/settings.h"
#include "protocol/peertrust.h"

#include "programhostquestion.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <optional>

// Tests the question box and the memory behind it separately. ask() returns the open box at once
// and hands the answer to a callback later, so the tests act on the box and then wait until it has
// deleted itself. The last test needs no box: it gives an answer straight to PeerTrust and checks
// the verdicts that follow.
class TestProgramHostQuestion : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before any settings access, so that the remembered hosts go to the temporary
        // directory.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toLocal8Bit());
    }

    void wording_data()
    {
        QTest::addColumn<QString>("peer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // An IPv4 address mapped into IPv6 must be shown in its plain IPv4 form.
        QTest::newRow("named") << "::ffff:192.0.2.7"
                               << "lager.example"
                               << "Allow programs from 192.0.2.7 (lager.example) to open windows on this workstation?";
        // An empty name becomes "name unknown" and not an empty pair of brackets.
        QTest::newRow("no name") << "2001:db8::7"
                                 << ""
                                 << "Allow programs from 2001:db8::7 (name unknown) to open windows on this workstation?";
    }
    void wording()
    {
        QFETCH(QString, peer);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QPointer<QMessageBox> box = ProgramHostQuestion::ask(QHostAddress(peer), name, [](PeerTrust::Answer) {});
        QVERIFY(box);
        QCOMPARE(box->text(), text);
        QStringList buttons;
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        // Sorted, so the order in which the box returns its buttons does not matter.
        buttons.sort();
        QCOMPARE(buttons, (QStringList { "Allow always", "Allow this time", "Refuse" }));
        // Pressing Enter without reading must refuse.
        QCOMPARE(box->defaultButton()->text(), QString("Refuse"));
        box->close();
        QTRY_VERIFY(!box);
    }

    // The first column is a button's object name, except for "escape" and "close", which answers()
    // handles itself.
    void answers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::newRow("Allow always") << "allowAlways" << int(PeerTrust::Answer::AllowAlways);
        QTest::newRow("Allow this time") << "allowThisTime" << int(PeerTrust::Answer::AllowThisTime);
        QTest::newRow("Refuse") << "refuse" << int(PeerTrust::Answer::Refuse);
        QTest::newRow("Escape") << "escape" << int(PeerTrust::Answer::Refuse);
        QTest::newRow("window closed") << "close" << int(PeerTrust::Answer::Refuse);
    }
    void answers()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        // A list and not a single value, so that a callback that runs twice or not at all fails
        // the comparison. It is captured by reference and must outlive the box.
        QList<int> given;
        QPointer<QMessageBox> box = ProgramHostQuestion::ask(
            QHostAddress("192.0.2.7"), "lager", [&given](PeerTrust::Answer a) { given << int(a); });
        QVERIFY(box);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        if (how == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else if (how == "close")
            box->close();
        else
            box->findChild<QPushButton*>(how)->click();
        QTRY_VERIFY(!box);
        QCOMPARE(given, QList<int> { answer });
    }

    void allowAlwaysIsRemembered()
    {
        // Clears both the session's memory and the stored list, so the first verdict does not
        // depend on earlier tests.
        PeerTrust::forgetSession();
        Nwt::removeLocalSetting(QString(), QStringLiteral("allowedProgramHosts"));
        const QHostAddress peer("::ffff:192.0.2.7");
        QCOMPARE(PeerTrust::verdict(peer), PeerTrust::Verdict::Ask);
        PeerTrust::remember(peer, PeerTrust::Answer::AllowAlways);
        // The host is stored in plain IPv4 form although it was given as a mapped address, so the
        // later lookup has to convert it in the same way.
        QCOMPARE(Nwt::readLocalSetting(QString(), "allowedProgramHosts"), QString("192.0.2.7"));
        // A new session (the client started again) still knows it; its neighbour is still asked.
        PeerTrust::forgetSession();
        QCOMPARE(PeerTrust::verdict(peer), PeerTrust::Verdict::Accept);
        // Trust is for the exact address, not for its network.
        QCOMPARE(PeerTrust::verdict(QHostAddress("192.0.2.8")), PeerTrust::Verdict::Ask);
    }
};

QTEST_MAIN(TestProgramHostQuestion)
#include "test_programhostquestion.moc"
