// Keys, clicks and menu commands through the real nwt on a real X server, as a table: each row
// opens the window, runs one statement, plays the user's key or click with xdotool, and the runtime
// (the demo runtime playing a scripted conversation) checks the exact reply. ON KEY with control
// keys, function keys above F12 and named keys; MENU commands named like keys; keys typed ahead for
// a dialog, pulldown or ring menu; the start-menu tree by keyboard; Shift+Tab in an INPUT ARRAY;
// clicks that start input, the lookup button of a field, the calendar of a date cell, a combo box's
// list and a double click in an INPUT ARRAY row. With NWT_E2E_SCREENSHOTS set to a folder, the
// screen is saved there before the user acts.
#include "e2esupport.h"

#include <QtTest>

namespace {

const QString kWait = QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>");

QString send(const QString& commands)
{
    return QStringLiteral("send <ENVELOPE ID=\"95\" PID=\"0\"><COMMANDS>%1</COMMANDS></ENVELOPE>").arg(commands);
}

// The whole reply of an INPUT: its ID, whether the user typed, and every field value in the
// statement's order (name, touched, value); the cursor position and its field are not fixed here.
QString inputReply(const QString& id, int touched, const QList<QStringList>& values)
{
    QString svs;
    for (const QStringList& v : values) {
        svs += v.at(2).isEmpty() ? QStringLiteral("<SV FN=\"%1\" T=\"%2\"/>").arg(v.at(0), v.at(1))
                                 : QStringLiteral("<SV FN=\"%1\" T=\"%2\">%3</SV>")
                                       .arg(v.at(0), v.at(1), QRegularExpression::escape(v.at(2)));
    }
    return QStringLiteral("expect ^<TRIGGERED ID=\"%1\" ENVELOPEID=\"95\"(?: INFIELD=\"[\\w.]+\")? BUFFERTOUCHED=\"%2\" "
                          "LASTCURSOR=\"\\d+\"><SVS>%3</SVS></TRIGGERED>\\s*$")
        .arg(id)
        .arg(touched)
        .arg(svs);
}

// The reply to an INPUT of the two empty fields nr and name that nobody typed into.
QString untouchedReply(const QString& id)
{
    return inputReply(id, 0, { { "nr", "0", "" }, { "name", "0", "" } });
}

// A MENU's reply carries no values.
QString menuReply(const QString& id)
{
    return QStringLiteral("expect ^<TRIGGERED ID=\"%1\" ENVELOPEID=\"95\"(?: INFIELD=\"\\w+\")? BUFFERTOUCHED=\"0\" "
                          "LASTCURSOR=\"0\"/>\\s*$")
        .arg(id);
}

// Attributes of a reply's start tag, each wherever it stands; the rest of the reply follows.
QString replyWith(const QStringList& attributes, const QString& rest = QString())
{
    QString pattern = QStringLiteral("expect (?s)^<TRIGGERED");
    for (const QString& attribute : attributes)
        pattern += QStringLiteral("(?=[^>]* %1)").arg(QRegularExpression::escape(attribute));
    return pattern + rest;
}

QString input(const QString& events, const QStringList& fields)
{
    QString list;
    for (const QString& field : fields)
        list += QStringLiteral("<FIELD NAME=\"%1\"/>").arg(field);
    return QStringLiteral("<INPUT CONTEXT=\"1\" WITHOUT_DEFAULTS=\"1\" WRAP=\"0\" ATTRIBUTE=\"0\"><EVENTS>%1</EVENTS>"
                          "<FIELDLIST>%2</FIELDLIST></INPUT>")
        .arg(events, list);
}

QString onKey(int code, int id)
{
    return QStringLiteral("<ONKEY_EVENT KEY=\"%1\" ID=\"%2\"/>").arg(code).arg(id);
}

QString menu(const QString& style, const QStringList& commands, int firstId = 1)
{
    QString xml = QStringLiteral("<MENU CONTEXT=\"0\" TITLE=\"Tasten\" COMMENT=\"Auswahl\" STYLE=\"%1\" IMAGE=\"\">").arg(style);
    for (int i = 0; i < commands.size(); ++i)
        xml += QStringLiteral("<MENUCOMMAND ID=\"%1\" TEXT=\"%2\" DESCRIPTION=\"\" KEYS=\"\" CONTEXT=\"0\"/>")
                   .arg(firstId + i)
                   .arg(commands.at(i));
    return xml + QStringLiteral("</MENU>");
}

QString positions()
{
    return QStringLiteral("<ROW SUBSCRIPT=\"1\"><VS><V>1</V><V>01.02.2026</V><V>Stuhl</V></VS></ROW>"
                          "<ROW SUBSCRIPT=\"2\"><VS><V>2</V><V>15.03.2026</V><V>Lampe</V></VS></ROW>");
}

QString inputArray(const QString& events)
{
    return QStringLiteral("<INPUTARRAY CONTEXT=\"1\" ARRCOUNT=\"2\" ARRVARIABLES=\"2\" MAXARRSIZE=\"10\" "
                          "WITHOUT_DEFAULTS=\"1\" ALLOWINSERT=\"1\" ALLOWDELETE=\"1\"><EVENTS>%1</EVENTS>"
                          "<FIELDLIST><FIELD NAME=\"sr_pos.*\"/></FIELDLIST><ROWS>%2</ROWS></INPUTARRAY>")
        .arg(events, positions());
}

// Each row names its group differently: the window remembers which groups the user opened.
QString startMenu(const QByteArray& group)
{
    const QByteArray document = "<StartMenu text=\"Funktionen\"><StartMenuGroup text=\"" + group + "\">"
                                "<StartMenuCommand text=\"Kunden\" exec=\"p_kunden\"/>"
                                "<StartMenuCommand text=\"Artikel\" exec=\"p_artikel\"/>"
                                "</StartMenuGroup></StartMenu>";
    return QStringLiteral("<FILE NAME=\"p_tasten.4sm\">%1</FILE>").arg(QString::fromLatin1(document.toBase64()));
}

// Where the user clicks, inside the window "w_tasten" (the form's grid starts at its top left).
const QString kNameField = QStringLiteral("click w_tasten 92 42");
const QString kLookupButton = QStringLiteral("click w_tasten 125 65");
const QString kComboBox = QStringLiteral("click w_tasten 92 88");
const QString kComboThirdItem = QStringLiteral("click w_tasten 92 131");
const QString kSecondOfFebruary = QStringLiteral("click w_tasten 99 230");
const QString kAcceptButton = QStringLiteral("click w_tasten 328 23");
const QString kFirstCellOfFirstRow = QStringLiteral("click w_tasten 32 163");

QString conversation(const QString& setup, const QStringList& user)
{
    QStringList lines;
    lines << "timeout 15000"
          << "handshake"
          << send("<PROGRAMSTARTUP PROGRAMNAME=\"p_tasten\" ID=\"95\"><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/>"
                  "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>"
                  "<OPENWINDOWWITHFORM WINDOW=\"w_tasten\" ID=\"95\" X=\"2\" Y=\"2\" SOURCE=\"f_tasten\" STYLE=\"\">"
                  "<XMLFORM>"
                 + E2e::base64Fixture("keys.xml") + "</XMLFORM></OPENWINDOWWITHFORM>" + setup);
    // There is no window manager to give the window the focus: the user's keys go where he would
    // have clicked first. A dialog menu is a window of its own that takes the focus when it opens;
    // a pulldown menu, also a window of its own, is clicked into (it does not ask for the focus,
    // which a window manager gives a new window).
    if (setup.contains("STYLE=\"pulldown\""))
        lines << "focus Tasten";
    else if (!setup.contains("STYLE=\"dialog\""))
        lines << "focus w_tasten";
    lines << "settle";
    // The test takes its picture of the screen meanwhile.
    if (!qEnvironmentVariableIsEmpty("NWT_E2E_SCREENSHOTS"))
        lines << "sleep 1500";
    lines << user;
    lines << send("<CLOSEWINDOW WINDOW=\"w_tasten\"/><PROGRAMSTOP EXITCODE=\"0\"/>") << "settle";
    return lines.join('\n') + '\n';
}

} // namespace

class TestE2eKeys : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(true);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        m_port = m_home.startOnXServer(m_nwt);
        QVERIFY2(m_port > 0, "nwt did not start");
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void userActionReachesTheProgram_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("user");
        const QStringList fields { "nr", "name" };

        // ON KEY: the key the runtime registers reaches the program as the statement's event,
        // also where the field would take it for editing (select all, undo, cursor left).
        const struct {
            const char* row;
            int code;
            const char* key;
        } keys[] = {
            { "ON KEY CONTROL-A", 1, "ctrl+a" },
            { "ON KEY CONTROL-E", 5, "ctrl+e" },
            { "ON KEY CONTROL-Z", 26, "ctrl+z" },
            { "ON KEY TAB", 9, "Tab" },
            { "ON KEY RETURN", 13, "Return" },
            { "ON KEY ESCAPE instead of the interrupt", 27, "Escape" },
            { "ON KEY UP", 2000, "Up" },
            { "ON KEY LEFT in a field", 2002, "Left" },
            { "ON KEY PREVPAGE", 2006, "Prior" },
            { "ON KEY ACCEPT on the accept key", 2016, "F12" },
            { "ON KEY F1", 3000, "F1" },
            { "ON KEY F12 before the accept", 3011, "F12" },
            { "ON KEY F13 as Shift+F1", 3012, "shift+F1" },
            { "ON KEY F24 as its own key", 3023, "F24" },
            { "ON KEY F36 as Control+F12", 3035, "ctrl+F12" },
        };
        for (const auto& k : keys) {
            QTest::newRow(k.row) << input(onKey(k.code, 51), fields) + kWait
                                 << QStringList { QStringLiteral("key ") + k.key, untouchedReply("51") };
        }

        // MENU commands named like keys keep their names: letter and click choose them.
        const QStringList named { "Help", "Enter", "Up", "Down", "Left", "Right", "F1" };
        const struct {
            const char* row;
            const char* letter;
            int id;
        } letters[] = {
            { "ring menu Help by its letter", "h", 1 },
            { "ring menu Enter by its letter", "e", 2 },
            { "ring menu Down by its letter", "d", 4 },
            { "ring menu Right by its letter", "r", 6 },
            { "ring menu F1 by its letter", "f", 7 },
        };
        for (const auto& l : letters)
            QTest::newRow(l.row) << menu(QString(), named) + kWait
                                 << QStringList { QStringLiteral("key ") + l.letter, menuReply(QString::number(l.id)) };
        QTest::newRow("ring menu Return by its letter")
            << menu(QString(), { "Return", "Escape" }) + kWait << QStringList { "key r", menuReply("1") };
        QTest::newRow("ring menu Escape by its letter")
            << menu(QString(), { "Return", "Escape" }) + kWait << QStringList { "key e", menuReply("2") };
        QTest::newRow("dialog menu Help by its letter")
            << menu("dialog", { "Ja", "Help" }, 11) + kWait << QStringList { "key h", menuReply("12") };
        QTest::newRow("pulldown menu Help by its number")
            << menu("pulldown", { "Help", "Ende" }) + kWait << QStringList { "key 1", menuReply("1") };

        // Keys typed while the runtime works wait for the menu that comes next.
        const QString accepted = untouchedReply("ACCEPT");
        const QString free = QStringLiteral("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>");
        QTest::newRow("typed ahead for a dialog menu")
            << input(QString(), fields) + kWait
            << QStringList { "key F12", accepted, "key n", "settle",
                   send(free + menu("dialog", { "Ja", "Nein" }, 11) + kWait), menuReply("12") };
        QTest::newRow("typed ahead for a pulldown menu")
            << input(QString(), fields) + kWait
            << QStringList { "key F12", accepted, "key 2", "settle",
                   send(free + menu("pulldown", { "Liste", "Etiketten", "Ende" }) + kWait), menuReply("2") };
        QTest::newRow("typed ahead for a ring menu")
            << input(QString(), fields) + kWait
            << QStringList { "key F12", accepted, "key s", "settle",
                   send(free + menu(QString(), { "Neu", "Suchen" }) + kWait), menuReply("2") };

        // The start menu's tree: its key takes the keyboard there, Return and Space open the group
        // and start a command.
        const QString exec = replyWith({ "ID=\"EXEC\"", "PROGRAMNAME=\"p_artikel\"" });
        QTest::newRow("start menu by Return")
            << startMenu("Stammdaten") + menu(QString(), { "Ende" }) + kWait
            << QStringList { "key ctrl+shift+m", "settle", "key Return Down Down Return", exec };
        QTest::newRow("start menu by Space")
            << startMenu("Bewegungsdaten") + menu(QString(), { "Ende" }) + kWait
            << QStringList { "key ctrl+shift+m", "settle", "key space Down Down space", exec };

        // Shift+Tab in a cell goes back with the cell's AFTER FIELD.
        QTest::newRow("Shift+Tab in an INPUT ARRAY")
            << inputArray("<AFTER_FIELD_EVENT FIELD=\"datum\" ID=\"81\"/>") + kWait
            << QStringList { "key Tab", "settle", "key shift+Tab",
                   replyWith({ "ID=\"81\"", "ARRLINE=\"1\"", "ENVELOPEID=\"95\"" }) };

        // Clicks: on a field outside the statement, on the lookup button, in the combo box list,
        // twice in a row of an INPUT ARRAY.
        QTest::newRow("click on a field outside the INPUT")
            << input("<ON_ACTION_EVENT ACTION=\"activateinput\" ID=\"61\"/>", { "nr" }) + kWait
            << QStringList { kNameField, inputReply("61", 0, { { "nr", "0", "" } }) };
        QTest::newRow("click on a field between statements")
            << menu(QString(), { "Suchen", "activateinput" }) + kWait << QStringList { kNameField, menuReply("2") };
        QTest::newRow("lookup button sends its action")
            << input("<ON_ACTION_EVENT ACTION=\"zoom\" ID=\"62\"/>", { "lager", "nr" }) + kWait
            << QStringList { kLookupButton, inputReply("62", 0, { { "lager", "0", "" }, { "nr", "0", "" } }) };
        QTest::newRow("lookup button while the runtime works")
            << input("<ON_ACTION_EVENT ACTION=\"zoom\" ID=\"62\"/><AFTER_FIELD_EVENT FIELD=\"lager\" ID=\"64\"/>",
                   { "lager", "nr" })
                + kWait
            << QStringList { "key Tab", inputReply("64", 0, { { "lager", "0", "" }, { "nr", "0", "" } }), kLookupButton,
                   "settle", send(kWait), inputReply("62", 0, { { "lager", "0", "" }, { "nr", "0", "" } }) };
        QTest::newRow("combo box list chosen with the mouse")
            << input("<AFTER_FIELD_EVENT FIELD=\"gruppe\" ID=\"63\"/>", { "gruppe", "nr" }) + kWait
            << QStringList { kComboBox, "settle", kComboThirdItem,
                   inputReply("63", 1, { { "gruppe", "1", "M" }, { "nr", "0", "" } }) };
        QTest::newRow("double click in an INPUT ARRAY row")
            << inputArray("<AFTER_FIELD_EVENT FIELD=\"pos\" ID=\"82\"/>") + kWait
            << QStringList { kFirstCellOfFirstRow + " 2", replyWith({ "ID=\"82\"", "ARRLINE=\"1\"" }) };
        // A text field's selection ends with its statement: typed into again later, the text stays.
        QTest::newRow("text field selection cleared when the INPUT ends")
            << input(QString(), { "notiz" }) + kWait
            << QStringList { "type abc", "key shift+Home", "key F12", inputReply("ACCEPT", 0, { { "notiz", "1", "abc" } }),
                   send("<FREE TYPE=\"INPUT\" CONTEXT=\"1\"/>" + input(QString(), { "nr", "notiz" }) + kWait),
                   "settle", "key Tab", "type x", "key F12",
                   inputReply("ACCEPT", 0, { { "nr", "0", "" }, { "notiz", "1", "xabc" } }) };
    }

    void userActionReachesTheProgram()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, user);
        play(m_nwt, m_home, setup, user);
    }

    // The calendar popup stands where the window and its columns were last left: a client of its
    // own, with nothing remembered.
    void calendarOfADateCellByF9()
    {
        E2e::NwtHome home;
        QVERIFY(home.isValid());
        QProcess nwt;
        const quint16 port = E2e::freePort();
        nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        home.start(nwt, { "-p", QString::number(port), "-squish" }, QString());
        QVERIFY(nwt.waitForStarted(10000));
        const quint16 saved = m_port;
        m_port = port;
        play(nwt, home, inputArray(QString()) + kWait,
            { "key Tab", "settle", "key F9", "settle", kSecondOfFebruary + " 2", "settle", kAcceptButton,
                replyWith({ "ID=\"ACCEPT\"" }, ".*<ROW SUBSCRIPT=\"1\"><SVS><SV>1</SV><SV>02.02.2026</SV>") });
        m_port = saved;
        E2e::stopNwt(nwt);
    }

private:
    void play(QProcess& nwtProcess, const E2e::NwtHome& home, const QString& setup, const QStringList& user)
    {
        QProcess& m_nwt = nwtProcess;
        const E2e::NwtHome& m_home = home;
        const QString script = m_home.filePath("keys.conv");
        QProcess runtime;
        QVERIFY(E2e::startScript(runtime, script, conversation(setup, user), m_port, m_nwt.processId()));
        // The picture before the user acts: the script waits for it.
        if (!qEnvironmentVariableIsEmpty("NWT_E2E_SCREENSHOTS")
            && !E2e::waitForWindowMatching(m_nwt.processId(), "^(w_tasten|Tasten)$").isEmpty()) {
            QTest::qWait(300);
            E2e::screenshot(
                QStringLiteral("keys-%1").arg(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-')));
        }
        QVERIFY(runtime.waitForFinished(60000));
        const QString report = QString::fromUtf8(runtime.readAll());
        QVERIFY2(runtime.exitCode() == 0, qPrintable(report));
        QVERIFY(E2e::waitForNoWindowMatching(m_nwt.processId(), "^(w_tasten|Tasten)$"));
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eKeys)
#include "test_e2e_keys.moc"
