/*
 * Checks the translation between key codes, carried as decimal strings, and key names in both
 * directions, plus the shift and control names of the higher function keys. Text that keyName()
 * and keyCode() cannot translate comes back unchanged, whereas alternateKeyName() answers with an
 * empty string. The two directions are not exact mirrors, because keyCode() takes more spellings
 * than keyName() produces, so roundTrip() lists just codes that survive both.
 */
#include "format/keycodes.h"

#include <QtTest>

using namespace Nwt;

class TestKeyCodes : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keyName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("f1") << "3000" << "f1";
        // Function keys count from 3000 for f1, so the number is the code minus 2999: 3011 gives
        // f12 and 3028 gives f29.
        QTest::newRow("f12") << "3011" << "f12";
        QTest::newRow("sort key") << "3028" << "f29";
        QTest::newRow("return") << "13" << "return";
        QTest::newRow("escape") << "27" << "escape";
        QTest::newRow("up") << "2000" << "up";
        QTest::newRow("down") << "2001" << "down";
        QTest::newRow("left") << "2002" << "left";
        QTest::newRow("right") << "2003" << "right";
        QTest::newRow("prevpage") << "2006" << "prevpage";
        QTest::newRow("help") << "2008" << "help";
        QTest::newRow("accept") << "2016" << "accept";
        QTest::newRow("letter") << "65" << "A";
        QTest::newRow("small letter") << "97" << "a";
        QTest::newRow("digit") << "49" << "1";
        // The range of codes shown as their character ends below 126, so this one stays a number.
        QTest::newRow("tilde is not below 126") << "126" << "126";
        // Codes 1 to 26 follow the alphabet, 5 being control-e, except where a key has a name of
        // its own: 9 is tab and 13 is return.
        QTest::newRow("CONTROL-A") << "1" << "control-a";
        QTest::newRow("CONTROL-E") << "5" << "control-e";
        QTest::newRow("CONTROL-I is tab") << "9" << "tab";
        QTest::newRow("CONTROL-M is return") << "13" << "return";
        QTest::newRow("CONTROL-Z") << "26" << "control-z";
        QTest::newRow("null is no key") << "0" << "0";
        QTest::newRow("escape is no control letter") << "27" << "escape";
        QTest::newRow("f36") << "3035" << "f36";
        QTest::newRow("unnamed code") << "2004" << "2004";
        QTest::newRow("negative") << "-1" << "-1";
        QTest::newRow("name stays") << "f5" << "f5";
        QTest::newRow("empty") << "" << "";
        // The number does not fit into 64 bits, and the text still has to come back whole.
        QTest::newRow("huge") << "99999999999999999999" << "99999999999999999999";
    }
    void keyName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        // The slot has the same name as the function under test and hides it, so the call needs
        // the namespace.
        QCOMPARE(Nwt::keyName(code), name);
    }

    void keyCode_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("code");
        QTest::newRow("f1") << "f1" << "3000";
        QTest::newRow("F12") << "F12" << "3011";
        QTest::newRow("f5") << "f5" << "3004";
        // Enter and return are different keys here: enter gives 2016, the code that keyName()
        // calls accept, and return gives 13.
        QTest::newRow("enter") << "enter" << "2016";
        QTest::newRow("ENTER") << "ENTER" << "2016";
        QTest::newRow("esc") << "esc" << "27";
        QTest::newRow("Escape") << "Escape" << "27";
        QTest::newRow("return") << "return" << "13";
        QTest::newRow("up") << "up" << "2000";
        QTest::newRow("down") << "down" << "2001";
        QTest::newRow("left") << "left" << "2002";
        QTest::newRow("right") << "right" << "2003";
        QTest::newRow("prevpage") << "prevpage" << "2006";
        QTest::newRow("help") << "help" << "2008";
        // The name that keyName() gives to 2016 is not translated back, which is why 2016 is
        // absent from roundTrip_data().
        QTest::newRow("accept is no accepted name") << "accept" << "accept";
        QTest::newRow("f alone") << "f" << "f";
        // Numbering starts at f1. Counting down to f0 would give 2999, which is no function key.
        QTest::newRow("f0") << "f0" << "f0";
        // An integer conversion would accept the sign, so the rest of the name has to be digits
        // only.
        QTest::newRow("f with sign") << "f+1" << "f+1";
        QTest::newRow("word starting with f") << "find" << "find";
        QTest::newRow("huge function key") << "f99999999999" << "f99999999999";
        QTest::newRow("action name") << "Save" << "Save";
        QTest::newRow("control-a") << "control-a" << "1";
        // Case does not matter, and the letter's place in the alphabet is the code: s is the 19th.
        QTest::newRow("Control-S") << "Control-S" << "19";
        QTest::newRow("ctrl+z") << "ctrl+z" << "26";
        QTest::newRow("tab") << "Tab" << "9";
        QTest::newRow("control with a function key stays") << "Control-F5" << "Control-F5";
        QTest::newRow("control with two letters stays") << "control-ab" << "control-ab";
        QTest::newRow("empty") << "" << "";
    }
    void keyCode()
    {
        QFETCH(QString, name);
        QFETCH(QString, code);
        QCOMPARE(Nwt::keyCode(name), code);
    }

    void roundTrip_data()
    {
        QTest::addColumn<int>("code");
        for (int code : { 1, 9, 13, 19, 26, 27, 2000, 2001, 2002, 2003, 2006, 2008, 3000, 3011, 3035, 3063 })
            QTest::newRow(QByteArray::number(code).constData()) << code;
    }
    void roundTrip()
    {
        QFETCH(int, code);
        QCOMPARE(Nwt::keyCode(Nwt::keyName(QString::number(code))), QString::number(code));
    }

    void alternateKeyName_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("f12 has none") << "3011" << "";
        // Twelve function keys make one block: 3012 is f13, which is shift-f1, and 3024 is f25,
        // which is control-f1. The blocks end with f36.
        QTest::newRow("f13") << "3012" << "shift-f1";
        QTest::newRow("f24") << "3023" << "shift-f12";
        QTest::newRow("f25") << "3024" << "control-f1";
        QTest::newRow("f36") << "3035" << "control-f12";
        QTest::newRow("f37 has none") << "3036" << "";
        QTest::newRow("control key has none") << "1" << "";
        // Only codes are looked up here. The name f13 finds nothing, although its code 3012 does.
        QTest::newRow("not a code") << "f13" << "";
    }
    void alternateKeyName()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(Nwt::alternateKeyName(code), name);
    }
};

QTEST_GUILESS_MAIN(TestKeyCodes)
#include "test_keycodes.moc"
