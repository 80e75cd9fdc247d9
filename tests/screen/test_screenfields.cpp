// The fields of a form in the screen handler: values the program displays (formatted, with their
// display attributes), INPUT and CONSTRUCT with the field events they collect, the checks on
// leaving a field, keys with their form meaning, and keys typed while the runtime works.
#include "formfixture.h"
#include "forms/buttonedit.h"
#include "forms/combobox.h"
#include "forms/fglform.h"
#include "forms/fieldvalues.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/textedit.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "screen/screenhandler.h"

#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Text that is not well-formed XML gives a null element. Its attributes read as empty strings, so
// a test comparing an ID fails there without a crash.
QDomElement parsed(const QString& reply)
{
    QDomDocument document;
    document.setContent(reply);
    return document.documentElement();
}

// The values of a reply, field name -> (touched, value).
QMap<QString, QPair<QString, QString>> values(const QDomElement& reply)
{
    // Both parts stay text as sent, so the touched flag is compared with "0" or "1". If a field
    // name occurred twice, the later value would replace the earlier one.
    QMap<QString, QPair<QString, QString>> result;
    const QDomNodeList list = reply.elementsByTagName(QStringLiteral("SV"));
    for (int i = 0; i < list.size(); ++i) {
        const QDomElement sv = list.at(i).toElement();
        result.insert(sv.attribute("FN"), { sv.attribute("T"), sv.text() });
    }
    return result;
}

// The three arguments of setEvent. The attribute is a field name for field events, a key number
// for ONKEY_EVENT and empty for BEFORE_INPUT_EVENT. The id comes back as the ID of the reply,
// which is how the tests recognise an event.
struct Event {
    QString name;
    QString attribute;
    QString id;
};

// A program with the input form in a real window.
class Program {
public:
    ScreenHandler screen;
    // Declared after the screen it listens to: members are initialised in order of declaration, so
    // the screen exists when the spy connects. Each write of the screen is one entry, and the take
    // functions remove entries from the front.
    QSignalSpy replies { &screen, &ScreenOperations::fglFormResponse };

    // Leaves the form displayed but no statement running, so a test can fill fields first and then
    // call start().
    Program()
    {
        // The accept test finds this number again as ENVELOPEID; both windows below are created
        // with the same one.
        screen.pid = 9;
        // DBMONEY and A4GL_NUMERIC differ deliberately: amounts are shown with a comma and sent
        // back with a point. A displayed 2.5 stands as 2,50 in the field and leaves as 2.50.
        screen.storeEnv("DBMONEY", "EUR,");
        screen.storeEnv("DBDATE", "DMY4.");
        screen.storeEnv("A4GL_NUMERIC", ".");
        screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "9");
        // The window names "f_art" as its form, and the form's XML is then delivered and displayed
        // under that same name.
        screen.createWindow("w_art", QString(), 1, 1, 20, 80, "f_art", "9");
        screen.handleXMLForm("f_art", formXml("input.xml"), false);
        screen.displayForm("f_art");
    }
    FglForm* form() const { return screen.currForm(); }
    // Gives null when the field has another widget type than T. The tests use the result directly,
    // so T has to match the form.
    template <typename T = QWidget> T* field(const QString& name) const
    {
        return qobject_cast<T*>(form()->findFieldByName(name));
    }
    // INPUT (or CONSTRUCT) of the given fields, as the command dispatcher runs it.
    void start(const QString& type, const QStringList& fields, const QList<Event>& events = {},
        bool withoutDefaults = true, bool wrap = false)
    {
        // The statement is opened first, because options, events and fields that follow belong to
        // it. The final wait() hands control to the user side, so a reply to the start may already
        // be in the spy when this returns.
        screen.startOrEndStatement(type, true, 1);
        screen.setStatementOption(type, QStringLiteral("WITHOUT_DEFAULTS"), withoutDefaults ? 1 : 0);
        screen.setStatementOption(type, QStringLiteral("WRAP"), wrap ? 1 : 0);
        // Events are set before the focus, because setting the focus is what brings up the BEFORE
        // FIELD of the first field.
        for (const Event& event : events)
            screen.setEvent(event.name, event.attribute, event.id);
        for (const QString& name : fields)
            screen.setFieldEnabled(name, true, false, 0);
        // This order is the way Tab takes through the fields, and also what setFieldBuffer counts
        // by when it is given a position.
        screen.setFieldOrder(fields);
        screen.setFieldFocus();
        screen.checkFglformState();
        wait();
    }
    // Plays the runtime saying it is ready for the next event. A reply that was held back is sent
    // now, so a test calls this between two replies it expects one after the other.
    void wait()
    {
        screen.waitForEvent();
        // Simulated keys go by keyboard focus, and a widget has that only in an active window. A
        // failure here marks the test as failed but returns from this helper only.
        if (form()->isVisible())
            QVERIFY(QTest::qWaitForWindowActive(form()));
    }
    // Takes one write and parses it as a single document. With nothing sent it returns a null
    // element, whose ID is empty. For writes that bundle several events takeReplies() is needed.
    QDomElement takeReply()
    {
        if (replies.isEmpty())
            return QDomElement();
        return parsed(replies.takeFirst().first().toString());
    }
    // One write may carry several replies (one per collected event), separated by line feeds.
    QList<QDomElement> takeReplies()
    {
        QList<QDomElement> result;
        if (replies.isEmpty())
            return result;
        // Several root elements in a row are not one XML document, so the text is split first and
        // each line parsed alone.
        const QStringList parts = replies.takeFirst().first().toString().split('\n');
        for (const QString& part : parts)
            result << parsed(part);
        return result;
    }
};

} // namespace

class TestScreenFields : public QObject {
    Q_OBJECT
    QTemporaryDir m_settings;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        // Set before the first Program is created, so that its settings come from an empty
        // temporary directory.
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    }

    // ---- DISPLAY TO ----

    void displayShowsValuesFormatted_data()
    {
        QTest::addColumn<QString>("dbmoney");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("decimal comma") << "DM,"
                                       << "preis"
                                       << "1234.50"
                                       << "1234,50";
        QTest::newRow("decimal point") << "$."
                                       << "preis"
                                       << "1234.50"
                                       << "1234.50";
        QTest::newRow("integer") << "DM,"
                                 << "nr"
                                 << "42"
                                 << "42";
        QTest::newRow("date") << "DM,"
                              << "datum"
                              << "31.12.2024"
                              << "31.12.2024";
        QTest::newRow("text with blanks") << "DM,"
                                          << "name"
                                          << "Anna  "
                                          << "Anna";
    }
    void displayShowsValuesFormatted()
    {
        QFETCH(QString, dbmoney);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        Program program;
        // Replaces the "EUR," of the constructor, and does so before the value arrives, since the
        // value is formatted when it is put into the field.
        program.screen.storeEnv("DBMONEY", dbmoney);
        program.screen.setFieldBuffer(QStringList { field }, QStringList { value }, 0);
        QCOMPARE(program.field<LineEdit>(field)->text(), shown);
        // What the user leaves untouched goes back as the program sent it.
        QCOMPARE(FieldValues::fieldText(program.field(field)), value.trimmed());
    }

    void displayAttributesChangeTheLookNotTheValue_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("underline");
        QTest::newRow("red bold") << 0x4100 << QColor("red") << true << false;
        QTest::newRow("green bold underline") << 0x6200 << QColor("green") << true << true;
        // Blue is expected as a shade of its own and not as Qt's named colour, unlike red and
        // green.
        QTest::newRow("blue") << 0x400 << QColor(25, 59, 165) << false << false;
        // The row without an attribute passes -1 and expects the plain look: black, neither bold
        // nor underlined.
        QTest::newRow("none") << -1 << QColor("black") << false << false;
    }
    void displayAttributesChangeTheLookNotTheValue()
    {
        QFETCH(int, attribute);
        QFETCH(QColor, colour);
        QFETCH(bool, bold);
        QFETCH(bool, underline);
        Program program;
        program.screen.setFieldBuffer(QStringList { "name" }, QStringList { "Rot" }, attribute);
        auto* edit = program.field<LineEdit>("name");
        QCOMPARE(edit->text(), QStringLiteral("Rot"));
        // Colour and font are read from the widget itself, while the text above has to be exactly
        // what was displayed.
        QCOMPARE(edit->palette().color(QPalette::Text), colour);
        QCOMPARE(edit->font().bold(), bold);
        QCOMPARE(edit->font().underline(), underline);
    }

    void displayByPatternAndByPosition()
    {
        Program program;
        // The pattern stands for the fields of the record, and the values are dealt out in their
        // order: 7 to nr, Lampe to name, 9.95 to preis.
        program.screen.setFieldBuffer(QStringList { "art.*" }, QStringList { "7", "Lampe", "9.95" }, 0);
        QCOMPARE(program.field<LineEdit>("nr")->text(), QStringLiteral("7"));
        QCOMPARE(program.field<LineEdit>("name")->text(), QStringLiteral("Lampe"));
        QCOMPARE(program.field<LineEdit>("preis")->text(), QStringLiteral("9,95"));

        // By position: the fields of the running statement in their order; one too many is refused.
        program.start("INPUT", { "name", "preis" });
        // Positions count from zero within the statement's fields, so 1 is preis here although it
        // is the third field of the record.
        program.screen.setFieldBuffer(1, "1.5", 0);
        QCOMPARE(program.field<LineEdit>("preis")->text(), QStringLiteral("1,50"));
        // The statement has two fields, so position 2 is past the end. That nr still holds 7 shows
        // the 99 has not gone to a field outside the statement.
        program.screen.setFieldBuffer(2, "99", 0);
        QCOMPARE(program.field<LineEdit>("nr")->text(), QStringLiteral("7"));
    }

    // CLEAR empties the ordinary fields it names; the next INPUT WITHOUT DEFAULTS hands back the
    // cleared value, not the one displayed before.
    void clearEmptiesNamedFields_data()
    {
        QTest::addColumn<QStringList>("cleared");
        QTest::addColumn<QStringList>("expected"); // nr, name, preis after the CLEAR
        QTest::newRow("plain name") << QStringList { "name" } << QStringList { "7", "", "9,95" };
        QTest::newRow("two names") << QStringList { "nr", "preis" } << QStringList { "", "Lampe", "" };
        QTest::newRow("with table") << QStringList { "art.name" } << QStringList { "7", "", "9,95" };
        QTest::newRow("record pattern") << QStringList { "art.*" } << QStringList { "", "", "" };
        // A name the form does not know is passed over and leaves the other fields as they were.
        QTest::newRow("no such field") << QStringList { "gibtsnicht" } << QStringList { "7", "Lampe", "9,95" };
    }
    void clearEmptiesNamedFields()
    {
        QFETCH(QStringList, cleared);
        QFETCH(QStringList, expected);
        Program program;
        program.screen.setFieldBuffer(QStringList { "art.*" }, QStringList { "7", "Lampe", "9.95" }, 0);
        // Despite its name the call also takes plain field names and record patterns, which is how
        // CLEAR reaches ordinary fields.
        program.screen.clearDisplayArrayRows(cleared);
        const QStringList names { "nr", "name", "preis" };
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(program.field<LineEdit>(names.at(i))->text(), expected.at(i));

        // Started WITHOUT DEFAULTS, the default of start(), so the fields keep their present
        // content and the accept can show what the CLEAR left behind.
        program.start("INPUT", names);
        // No field events are set, so the first reply to F12 is already the ACCEPT.
        QTest::keyClick(program.field(names.first()), Qt::Key_F12);
        const QDomElement accept = program.takeReply();
        QCOMPARE(accept.attribute("ID"), QStringLiteral("ACCEPT"));
        const auto sent = values(accept);
        QCOMPARE(sent.value("name").second, expected.at(1));
        QCOMPARE(sent.value("nr").second, expected.at(0));
    }

    void programValueDoesNotTouchATextEdit()
    {
        Program program;
        program.start("INPUT", { "notiz" });
        auto* notiz = program.field<TextEdit>("notiz");
        // A Qt text editor reports a change of its text for program values as well as for typing.
        // The flag must therefore stay 0 here, or the field would go back as edited by the user.
        program.screen.setFieldBuffer(QStringList { "notiz" }, QStringList { "Zeile 1\nZeile 2" }, 0);
        QCOMPARE(notiz->property("touched").toInt(), 0);
        QTest::keyClicks(notiz, "x");
        QCOMPARE(notiz->property("touched").toInt(), 1);
    }

    // ---- INPUT ----

    void acceptSendsAfterFieldThenAcceptWithValues()
    {
        Program program;
        program.screen.setFieldBuffer(QStringList { "nr", "name", "preis" }, QStringList { "7", "Alt", "2.5" }, 0);
        // The AFTER FIELD on nr makes accepting a two-step affair: F12 first ends the field with
        // reply 31, and ACCEPT has to wait for the runtime.
        program.start("INPUT", { "nr", "name", "preis" }, { { "AFTER_FIELD_EVENT", "nr", "31" } });
        auto* nr = program.field<LineEdit>("nr");
        QVERIFY(nr->hasFocus());
        // Selected, so that typing replaces the 7. The integer field drops the x, which makes 42
        // out of "4x2".
        nr->selectAll();
        QTest::keyClicks(nr, "4x2");
        QCOMPARE(nr->text(), QStringLiteral("42"));
        QTest::keyClick(nr, Qt::Key_F12);
        const QDomElement after = program.takeReply();
        QCOMPARE(after.attribute("ID"), QStringLiteral("31"));
        QCOMPARE(after.attribute("BUFFERTOUCHED"), QStringLiteral("1"));
        QCOMPARE(values(after).value("nr"), qMakePair(QStringLiteral("1"), QStringLiteral("42")));
        // The runtime has not finished with the AFTER FIELD yet and could still change values, so
        // ACCEPT must not be out already. The wait() below releases it.
        QVERIFY(program.replies.isEmpty());
        program.wait();
        const QDomElement accept = program.takeReply();
        QCOMPARE(accept.attribute("ID"), QStringLiteral("ACCEPT"));
        QCOMPARE(accept.attribute("ENVELOPEID"), QStringLiteral("9"));
        const auto sent = values(accept);
        QCOMPARE(sent.value("nr"), qMakePair(QStringLiteral("1"), QStringLiteral("42")));
        // Fields the user did not touch are sent as well, with flag 0 and their present value.
        QCOMPARE(sent.value("name"), qMakePair(QStringLiteral("0"), QStringLiteral("Alt")));
        // Sent with two decimals and a point: the 2.5 took on the format of the field, and
        // A4GL_NUMERIC decides the separator in the reply.
        QCOMPARE(sent.value("preis"), qMakePair(QStringLiteral("0"), QStringLiteral("2.50")));
        // The AFTER FIELD reply cleared the flag; nothing was typed since.
        QCOMPARE(accept.attribute("BUFFERTOUCHED"), QStringLiteral("0"));
    }

    // Escape stands for the interrupt key here, as F12 stands for accept in the other tests.
    void escapeInterrupts()
    {
        Program program;
        program.start("INPUT", { "nr", "name" });
        QTest::keyClick(program.field("nr"), Qt::Key_Escape);
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("INTERRUPT"));
    }

    void statementStartSendsBeforeInputThenBeforeField()
    {
        Program program;
        // BEFORE INPUT belongs to the statement, so its event carries no field name; BEFORE FIELD
        // is tied to the first field.
        program.start("INPUT", { "name", "preis" },
            { { "BEFORE_INPUT_EVENT", QString(), "1" }, { "BEFORE_FIELD_EVENT", "name", "2" } }, false);
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("1"));
        // The second event is sent only after the runtime is ready again, so its code runs after
        // that of BEFORE INPUT has finished.
        program.wait();
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("2"));
        program.wait();
        QVERIFY(program.replies.isEmpty());
        QVERIFY(program.field("name")->hasFocus());
    }

    // Moving between fields collects the events along the way into one write, one reply per event.
    void tabCollectsFieldEvents_data()
    {
        // Ids 11 to 14 are the AFTER FIELD of nr, name, preis and datum, 21 to 24 their BEFORE
        // FIELD. Tab from nr to name therefore gives 11, then 22.
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("wrap");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("focus");
        QTest::newRow("tab") << QStringList { "Tab" } << false << QStringList { "11", "22" } << "name";
        QTest::newRow("return") << QStringList { "Return" } << false << QStringList { "11", "22" } << "name";
        QTest::newRow("down") << QStringList { "Down" } << false << QStringList { "11", "22" } << "name";
        // Without WRAP the way from the first field to the last runs forward through every field.
        QTest::newRow("backtab to the last")
            << QStringList { "Backtab" } << false << QStringList { "11", "22", "12", "23", "13", "24" } << "datum";
        // With WRAP the step from nr back to datum is direct, so the fields between them add no
        // events.
        QTest::newRow("backtab to the last with wrap")
            << QStringList { "Backtab" } << true << QStringList { "11", "24" } << "datum";
        // The second key starts in name: its 12 comes first, then 21 for the return to nr.
        QTest::newRow("shift tab back") << QStringList { "Tab", "Backtab" } << false
                                        << QStringList { "11", "22", "12", "21" } << "nr";
        // Backtab brings the cursor to datum, and Tab then leaves the last field: its AFTER FIELD
        // 14 is sent and ACCEPT follows. The focus column is empty because no field is current
        // afterwards that the test could check.
        QTest::newRow("tab on the last without wrap accepts")
            << QStringList { "Backtab", "Tab" } << false
            << QStringList { "11", "22", "12", "23", "13", "24", "14", "ACCEPT" } << "";
    }
    void tabCollectsFieldEvents()
    {
        QFETCH(QStringList, keys);
        QFETCH(bool, wrap);
        QFETCH(QStringList, ids);
        QFETCH(QString, focus);
        Program program;
        // Each field gets both events, so a field that is skipped or visited once too often shows
        // up in the list of ids.
        QList<Event> events;
        const QStringList fields { "nr", "name", "preis", "datum" };
        for (int i = 0; i < fields.size(); ++i) {
            events.append({ "AFTER_FIELD_EVENT", fields.at(i), QString::number(11 + i) });
            events.append({ "BEFORE_FIELD_EVENT", fields.at(i), QString::number(21 + i) });
        }
        program.start("INPUT", fields, events, true, wrap);
        // The first field's BEFORE FIELD comes first.
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("21"));
        // Without this the runtime would still count as busy with the first BEFORE FIELD when the
        // keys arrive.
        program.wait();
        QStringList sent;
        for (const QString& key : keys) {
            // The focus widget is asked for again for each key, because the key before has moved
            // the cursor to another field.
            QTest::keySequence(QApplication::focusWidget(), QKeySequence::fromString(key));
            // A wait() can release a further write, as with the ACCEPT that follows 14, so this
            // goes on until nothing more comes.
            while (!program.replies.isEmpty()) {
                const QList<QDomElement> parts = program.takeReplies();
                for (const QDomElement& part : parts) {
                    sent << part.attribute("ID");
                    // In a write with several replies each one states their number as MAXCNT, so
                    // the receiver knows how many belong together.
                    if (parts.size() > 1)
                        QCOMPARE(part.attribute("MAXCNT").toInt(), parts.size());
                }
                program.wait();
            }
        }
        QCOMPARE(sent, ids);
        if (!focus.isEmpty())
            QCOMPARE(program.form()->currentField(), program.field(focus));
    }

    // ---- checks on leaving a field ----

    void leavingAFieldChecksItsValue_data()
    {
        // "left" is what stands in the field after Tab, and "error" says whether the status bar
        // then shows a message.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("error");
        // INPUT empties a field whose text does not fit its type, while the CONSTRUCT rows below
        // keep a wrong criterion so that it can be corrected.
        QTest::newRow("input integer letters") << "INPUT"
                                               << "nr"
                                               << "12a"
                                               << "" << true;
        QTest::newRow("input integer") << "INPUT"
                                       << "nr"
                                       << "12"
                                       << "12" << false;
        QTest::newRow("input decimal reformatted") << "INPUT"
                                                   << "preis"
                                                   << "3,5"
                                                   << "3,50" << false;
        // Six digits without separators are read by DBDATE "DMY4.": 01, 02 and 26 become
        // 01.02.2026.
        QTest::newRow("input date short") << "INPUT"
                                          << "datum"
                                          << "010226"
                                          << "01.02.2026" << false;
        QTest::newRow("input date wrong") << "INPUT"
                                          << "datum"
                                          << "45.45.45"
                                          << "" << true;
        // For CONSTRUCT the content is a search criterion: ranges and comparisons pass the check
        // and are left as typed, without being brought into the format of the field.
        QTest::newRow("construct integer range") << "CONSTRUCT"
                                                 << "nr"
                                                 << "1005:1010"
                                                 << "1005:1010" << false;
        QTest::newRow("construct integer compare") << "CONSTRUCT"
                                                   << "nr"
                                                   << ">5"
                                                   << ">5" << false;
        QTest::newRow("construct integer letters") << "CONSTRUCT"
                                                   << "nr"
                                                   << "abc"
                                                   << "abc" << true;
        QTest::newRow("construct decimal range") << "CONSTRUCT"
                                                 << "preis"
                                                 << "1.5:9"
                                                 << "1.5:9" << false;
        // What follows the operator is checked too: > is allowed, but the letter after it is no
        // number.
        QTest::newRow("construct decimal sign letter") << "CONSTRUCT"
                                                       << "preis"
                                                       << ">a"
                                                       << ">a" << true;
        // The short dates stay short. Rewriting them as INPUT does would change the text of the
        // criterion.
        QTest::newRow("construct date range") << "CONSTRUCT"
                                              << "datum"
                                              << "1.1.24:31.12.24"
                                              << "1.1.24:31.12.24" << false;
    }
    void leavingAFieldChecksItsValue()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, left);
        QFETCH(bool, error);
        Program program;
        // The second field gives Tab a place to go; on the last field without WRAP it would accept
        // the statement instead.
        program.start(type, { field, "name" });
        auto* edit = program.field<LineEdit>(field);
        QVERIFY(edit->hasFocus());
        // setText bypasses the filter for typed keys, so a text such as "12a" gets into the
        // integer field and is left for the check on leaving.
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), left);
        // A valid value must leave the message empty, and a wrong one must bring a message.
        QCOMPARE(program.form()->statusBar()->messageLabel()->text().isEmpty(), !error);
    }

    // The same widget serves both statements. CONSTRUCT lets it take operators and aligns it left;
    // the INPUT after it must find the integer field as it was, with its key filter, right
    // alignment and type code.
    void constructGivesTheFieldsTheirTypeBack()
    {
        Program program;
        program.start("CONSTRUCT", { "nr", "preis" });
        auto* nr = program.field<LineEdit>("nr");
        QTest::keyClicks(nr, ">1");
        QCOMPARE(nr->text(), QStringLiteral(">1"));
        QCOMPARE(nr->alignment() & Qt::AlignLeft, Qt::AlignLeft);
        // The CONSTRUCT is ended first, since its end is where the fields have to get their own
        // type back before the INPUT begins.
        program.screen.startOrEndStatement("CONSTRUCT", false, 1);
        program.start("INPUT", { "nr", "preis" });
        nr->clear();
        // Now > and a are dropped again and only the digits get through, so ">1a2" leaves 12.
        QTest::keyClicks(nr, ">1a2");
        QCOMPARE(nr->text(), QStringLiteral("12"));
        QCOMPARE(nr->alignment() & Qt::AlignRight, Qt::AlignRight);
        QCOMPARE(nr->sqlTypeCode(), 2);
    }

    // ---- keys ----

    void autoNextMovesOnceTheFieldIsFull_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("focus");
        // The field holds three characters: with "ab" in it, the c fills it and the cursor moves
        // on to notiz.
        QTest::newRow("third letter fills it") << "c"
                                               << "notiz";
        // The blank is taken into the text as the third character, yet the cursor stays in the
        // field.
        QTest::newRow("a blank does not move") << " "
                                               << "code";
    }
    void autoNextMovesOnceTheFieldIsFull()
    {
        QFETCH(QString, typed);
        QFETCH(QString, focus);
        Program program;
        program.start("INPUT", { "code", "notiz" });
        auto* code = program.field<LineEdit>("code");
        // Two characters are set by the program, so that the one key typed afterwards is what
        // fills the field.
        code->setText("ab");
        code->setCursorPosition(2);
        QTest::keyClicks(code, typed);
        QCOMPARE(code->text(), QStringLiteral("ab") + typed);
        // Checked repeatedly until it holds, because the move may come from the event loop after
        // the key has been handled.
        QTRY_COMPARE(program.form()->currentField(), program.field(focus));
    }

    // The cursor stands at 2 in "12345": in overwrite mode the 7 replaces the 3 and the cursor
    // moves to 3. After the second Insert the 8 is put in at 3 and replaces nothing, giving
    // "127845".
    void overwriteModeReplacesTheCharacterAtTheCursor()
    {
        Program program;
        program.start("INPUT", { "name" });
        auto* name = program.field<LineEdit>("name");
        name->setText("12345");
        name->setCursorPosition(2);
        QTest::keyClick(name, Qt::Key_Insert);
        QVERIFY(program.form()->statusBar()->overwriteMode());
        QTest::keyClicks(name, "7");
        QCOMPARE(name->text(), QStringLiteral("12745"));
        QCOMPARE(name->cursorPosition(), 3);
        // Overwriting has to count as an edit like normal typing, or the changed value would be
        // sent as untouched.
        QCOMPARE(name->property("touched").toInt(), 1);
        QTest::keyClick(name, Qt::Key_Insert);
        QTest::keyClicks(name, "8");
        QCOMPARE(name->text(), QStringLiteral("127845"));
    }

    void returnInATextEditWithoutReturnsMovesOn()
    {
        Program program;
        program.start("INPUT", { "notiz", "name" });
        auto* notiz = program.field<TextEdit>("notiz");
        QTest::keyClicks(notiz, "ab");
        // Shift+Return still puts a line break into the field, while Return alone works like Tab.
        // The text is checked before the move to show the difference.
        QTest::keyClick(notiz, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(notiz->toPlainText(), QStringLiteral("ab\n"));
        QTest::keyClick(notiz, Qt::Key_Return);
        QCOMPARE(program.form()->currentField(), program.field("name"));
    }

    void nextFieldJumpsWithItsBeforeField()
    {
        Program program;
        program.start("INPUT", { "nr", "name", "preis" },
            { { "BEFORE_FIELD_EVENT", "preis", "5" }, { "AFTER_FIELD_EVENT", "nr", "6" } });
        // Naming a field is the program's NEXT FIELD, unlike the call without a name in start(),
        // which goes to the first field.
        program.screen.setFieldFocus("preis");
        program.wait();
        // NEXT FIELD runs the target's BEFORE FIELD, not the AFTER FIELD of the field it leaves.
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("5"));
        program.wait();
        QCOMPARE(program.form()->currentField(), program.field("preis"));
    }

    // The MENU that ran the query answers again once the statement has ended, by FREE or by
    // its end.
    void theMenuAroundAStatementKeepsItsCommands_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("byFree");
        QTest::newRow("construct ended") << "CONSTRUCT" << false;
        QTest::newRow("input ended") << "INPUT" << false;
        QTest::newRow("input freed") << "INPUT" << true;
    }
    void theMenuAroundAStatementKeepsItsCommands()
    {
        QFETCH(QString, type);
        QFETCH(bool, byFree);
        Program program;
        // The MENU is started and not ended before the INPUT or CONSTRUCT begins, so the statement
        // runs inside it, as when a menu command opens a query.
        program.screen.startOrEndStatement("MENU", true, 0);
        program.screen.createMenu("Artikel", QString(), QString(), QString());
        program.screen.createMenuButton(1, "Suchen", "Artikel suchen", {});
        program.screen.createMenuButton(2, "Neu", "Artikel anlegen", {});
        program.wait();
        // The command is given in lower case although the button reads "Suchen". The reply carries
        // the number the button was created with.
        program.form()->menuOwnerCommand("suchen");
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("1"));
        program.start(type, { "nr", "name" });
        QTest::keyClick(program.field("nr"), Qt::Key_F12);
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("ACCEPT"));
        // A statement can end in two ways, by its regular end or by FREE, and either has to give
        // the form back to the menu.
        if (byFree)
            program.screen.free(type);
        else
            program.screen.startOrEndStatement(type, false, 1);
        program.wait();
        // The state alone would not show that the commands still work, so the second button is
        // used as well and has to answer with its 2.
        QCOMPARE(program.form()->state(), int(FglForm::Menu));
        program.form()->menuOwnerCommand("neu");
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("2"));
    }

    void constructStartsAChoiceFieldEmpty()
    {
        Program program;
        // The program sends the code D, and the box shows the text that belongs to it, "Dienste".
        program.screen.setFieldBuffer(QStringList { "gruppe" }, QStringList { "D" }, 0);
        QCOMPARE(program.field<ComboBox>("gruppe")->currentText(), QStringLiteral("Dienste"));
        // Started without WITHOUT DEFAULTS, so the displayed group must not become a search
        // criterion. An empty, untouched value has to be sent for it.
        program.start("CONSTRUCT", { "name", "gruppe" }, {}, false);
        QTest::keyClick(program.field("name"), Qt::Key_F12);
        const auto sent = values(program.takeReply());
        QCOMPARE(sent.value("gruppe"), qMakePair(QStringLiteral("0"), QString()));
    }

    void nextFieldToAHiddenFieldShowsTheErrorAndStillMoves()
    {
        Program program;
        program.start("INPUT", { "nr", "name" });
        // Hidden by hand after the start, so the field belongs to the statement but cannot be seen
        // when NEXT FIELD names it.
        program.field("name")->hide();
        program.screen.setFieldFocus("name");
        QCOMPARE(program.form()->statusBar()->messageLabel()->text().trimmed(),
            QStringLiteral("Next Field name is required field!"));
        // The message does not stop the jump: the field becomes current, as the program asked.
        QCOMPARE(program.form()->currentField(), program.field("name"));
    }

    void cursorPositionInTheCurrentField_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("expected");
        QTest::newRow("inside") << 2 << 2;
        // A position past the end is brought back to the end of the text. "Lampe" and "Zeile" both
        // have five letters, so 40 becomes 5 in either field.
        QTest::newRow("beyond the text") << 40 << 5;
        QTest::newRow("start") << 0 << 0;
    }
    void cursorPositionInTheCurrentField()
    {
        QFETCH(int, position);
        QFETCH(int, expected);
        Program program;
        program.screen.setFieldBuffer(QStringList { "name", "notiz" }, QStringList { "Lampe", "Zeile" }, 0);
        program.start("INPUT", { "name", "notiz" });
        program.screen.setCursorPosition(position);
        QCOMPARE(program.field<LineEdit>("name")->cursorPosition(), expected);
        // A selection left over would be replaced by the next character typed, and the position
        // set by the program would be pointless.
        QVERIFY(!program.field<LineEdit>("name")->hasSelectedText());
        // Tab makes notiz current, so the same call now has to act on a text editor, which keeps
        // its position in a text cursor.
        QTest::keyClick(program.field("name"), Qt::Key_Tab);
        program.screen.setCursorPosition(position);
        QCOMPARE(program.field<TextEdit>("notiz")->textCursor().position(), expected);
    }

    // A click on the button of a button field that is not the current one moves there first (with
    // the field events) and then sends the button's key.
    void buttonFieldClickMovesThenSendsItsKey()
    {
        Program program;
        // The ONKEY event is tied to the key number 3001, the one the button's key F2 leads to;
        // its reply is recognised by 41.
        program.start(
            "INPUT", { "nr", "lager" }, { { "AFTER_FIELD_EVENT", "nr", "40" }, { "ONKEY_EVENT", "3001", "41" } });
        auto* lager = program.field<ButtonEdit>("lager");
        lager->setButtonKey("F2");
        // The cursor is still in nr, so this one click has to cause two replies: first the AFTER
        // FIELD of nr, then the key.
        QTest::mouseClick(lager->button(), Qt::LeftButton);
        QCOMPARE(program.takeReply().attribute("ID"), QStringLiteral("40"));
        // The move is complete before the key goes out, so the program's ON KEY code finds lager
        // as the current field.
        QCOMPARE(program.form()->currentField(), lager);
        program.wait();
        const QDomElement key = program.takeReply();
        QCOMPARE(key.attribute("ID"), QStringLiteral("41"));
        // The field's name (with its table), as the button reports it.
        QCOMPARE(key.attribute("INFIELD"), QStringLiteral("art.lager"));
    }

    void keyLabelAddsAndRemovesAnActionButton()
    {
        Program program;
        program.start("INPUT", { "nr" });
        program.screen.setKeyLabel("F5", "Suchen");
        Action* action = nullptr;
        // The actions are searched by their text, because the form may hold others besides the new
        // one.
        const QList<Action*> actions = program.form()->formActions();
        for (Action* candidate : actions) {
            if (candidate->text() == QLatin1String("Suchen"))
                action = candidate;
        }
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Suchen"));
        QCOMPARE(action->shortcuts(), QList<QKeySequence> { QKeySequence(Qt::Key_F5) });
        // The state check is what brings the form's action menu up to date, so it follows each
        // change of a label.
        program.screen.checkFglformState();
        QVERIFY(program.form()->actionMenu());
        // An empty label takes the button away. The action object stays, which is why the pointer
        // found above can still be asked; its default view turns to "no".
        program.screen.setKeyLabel("F5", QString());
        program.screen.checkFglformState();
        QCOMPARE(action->defaultView(), QStringLiteral("no"));
    }

    void displayAtWritesIntoTheScreenLine_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The label "Preis" stands at line 2, column 0.
        QTest::newRow("over the start") << 2 << 0 << false << "Wert"
                                        << "Werts";
        // Two characters stay in front, two are replaced and the s remains: Pr, XY, s.
        QTest::newRow("inside") << 2 << 2 << false << "XY"
                                << "PrXYs";
        // The text may run past the end of the label, which grows with it: P and "reisliste".
        QTest::newRow("longer than the label") << 2 << 1 << false << "reisliste"
                                               << "Preisliste";
        // With clear set, the rest of the line from the column on is dropped even though there is
        // no new text.
        QTest::newRow("clear the rest of the line") << 2 << 2 << true << ""
                                                    << "Pr";
        QTest::newRow("another line") << 3 << 0 << false << "Tag"
                                      << "Preis";
        // A line outside the screen must leave the label alone, as must a line it does not stand
        // on.
        QTest::newRow("negative line") << -1 << 0 << false << "Tag"
                                       << "Preis";
    }
    void displayAtWritesIntoTheScreenLine()
    {
        QFETCH(int, line);
        QFETCH(int, column);
        QFETCH(bool, clear);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        Program program;
        program.screen.displayAt(line, column, clear, text);
        QLabel* preis = nullptr;
        const QList<QLabel*> labels = program.form()->formWidget()->findChildren<QLabel*>();
        for (QLabel* label : labels) {
            if (label->property("fieldId").toInt() == 2 && label->property("posX").toInt() == 0)
                preis = label;
        }
        QVERIFY(preis);
        QCOMPARE(preis->text(), shown);
    }

    void keysTypedWhileBusyAreReplayedInOrder()
    {
        Program program;
        program.start("INPUT", { "nr", "name", "preis" }, { { "AFTER_FIELD_EVENT", "nr", "8" } });
        // Puts the form into the state where the runtime is working, so that keys are kept instead
        // of handled.
        program.form()->setServerWaiting(false);
        const auto typeAhead = [&program](Qt::Key key, const QString& text) {
            // Ownership of the event passes to the screen, which has to keep it until the keys are
            // replayed.
            program.screen.bufferKey(std::make_unique<QKeyEvent>(QEvent::KeyPress, key, Qt::NoModifier, text));
        };
        typeAhead(Qt::Key_1, "1");
        typeAhead(Qt::Key_2, "2");
        typeAhead(Qt::Key_Tab, QString());
        typeAhead(Qt::Key_A, "a");
        typeAhead(Qt::Key_B, "b");
        // While the runtime is busy nothing may go out, not even for the Tab that ends a field.
        QVERIFY(program.replies.isEmpty());
        program.wait();
        // The Tab ends the first field: its AFTER FIELD leaves with what was typed before it.
        const QDomElement after = program.takeReply();
        QCOMPARE(after.attribute("ID"), QStringLiteral("8"));
        QCOMPARE(values(after).value("nr").second, QStringLiteral("12"));
        // The replay stops at the Tab, because its AFTER FIELD has to be answered first. Of the
        // five keys 1, 2 and Tab are used up; a and b are still kept.
        QCOMPARE(program.screen.bufferedKeyCount(), 2);
        // Ready again, the screen replays the rest. The cursor is in name by now, so the letters
        // land there and not in nr.
        program.wait();
        QCOMPARE(program.screen.bufferedKeyCount(), 0);
        QCOMPARE(program.field<LineEdit>("name")->text(), QStringLiteral("ab"));
    }
};

QTEST_MAIN(TestScreenFields)
#include "test_screenfields.moc"
