// The command dispatcher: every command element, the attributes it reads and the screen operations
// it calls, in order.
#include "common/settings.h"
#include "protocol/commanddispatcher.h"
#include "protocol/protocolhandler.h"
#include "testregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Files and forms travel inside command elements as base64. Encoding them here keeps the rows
// readable, and the result needs no XML escaping.
QByteArray b64(const QByteArray& text)
{
    return text.toBase64();
}

} // namespace

// Most slots hand a piece of XML to run() and compare the list it returns. A slot ending in _data
// fills the table for the slot of the same name, and Qt Test calls init() again before each row,
// so rows do not see each other's files or settings.
class TestDispatch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void commands_data();
    void commands();
    void everyCommandStopsTheProtocolTimer();
    void callsRunOnTheScreenThreadInOrder();
    void decodeBase64File_data();
    void decodeBase64File();
    void resourceBySuffix_data();
    void resourceBySuffix();
    void programStopWritesErrorLog();
    void programStopWithoutErrorLog();
    void startupChecksForUpdateOnlyWithVersion_data();
    void startupChecksForUpdateOnlyWithVersion();
    void startupResourceFiles();
    void fileIconDefinitionsAreParsedDirect();
    void withoutScreenHandlerNothingRuns();
    void frontCallGoesToTheFrontCallDispatcher();

private:
    // Returns the recorded calls, or a list with one sentence when the batch hangs or no screen
    // appears, so the caller's comparison fails and prints the reason. A screen returned through
    // screenOut belongs to the caller; on those early returns the pointer is left as it was.
    QStringList run(const QByteArray& commands, RecordingScreen** screenOut = nullptr);
    // Root of everything the tests write: tmp, work, settings and logfolder. It is deleted
    // together with the test object.
    QTemporaryDir m_dir;
    QString m_tmp;
};

// Redirects the temporary folder, settings, logs and current folder into m_dir once, before any
// handler exists, so that the user's own files neither influence the tests nor get changed.
void TestDispatch::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_tmp = m_dir.filePath("tmp");
    QDir().mkpath(m_tmp);
    QDir().mkpath(m_dir.filePath("work"));
    QDir().mkpath(m_dir.filePath("settings"));
    // On Unix QDir::tempPath() follows TMPDIR, so the fallback files that startupResourceFiles()
    // puts into m_tmp are the ones found.
    qputenv("TMPDIR", m_tmp.toUtf8());
    qputenv("NWT_SETTINGS_DIR", m_dir.filePath("settings").toUtf8());
    qputenv("NWT_LOG_DIR", m_dir.filePath("logfolder").toUtf8());
    // Relative names such as "p.4st" resolve against this folder from here on, both in the tests
    // and in the code they call.
    QVERIFY(QDir::setCurrent(m_dir.filePath("work")));
}

// Removes what an earlier test or row left behind. The log folder is not covered, so a test that
// depends on error.log being absent has to remove it itself.
void TestDispatch::init()
{
    for (const QString& dir : { m_tmp, m_dir.filePath("work") }) {
        QDir d(dir);
        // Lists files only, so folders inside these two directories stay.
        for (const QString& f : d.entryList(QDir::Files))
            d.remove(f);
    }
    // A version stored by one row of the startup test would otherwise still be set for the next
    // one. A missing file is no problem, as the result of remove() is ignored.
    QFile::remove(Nwt::settingsFilePath());
}

// Wraps the commands in an envelope, waits for the batch to end and returns the direct calls
// followed by the queued ones, without the timer calls. Expected lists must follow that grouping:
// they show the true order within each kind, not between the two.
QStringList TestDispatch::run(const QByteArray& commands, RecordingScreen** screenOut)
{
    // Has to exist before the envelope is read, or no screen is found for it. Being declared
    // before the handler, it is also destroyed after it.
    TestRegistry registry;
    ProtocolHandler handler;
    handler.feed("<ENVELOPE ID=\"4\" PID=\"1\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>");
    if (!handler.waitUntilIdle())
        return { QStringLiteral("the batch did not end") };
    // The number matches the envelope's ID above.
    RecordingScreen* screen = registry.screen(4);
    if (!screen)
        return { QStringLiteral("no screen") };
    // Direct calls run on the worker as it reads, queued ones whenever the screen's thread gets to
    // them: each kind keeps its own order, not the order between the two.
    QStringList calls = screen->directCalls();
    // Takes one entry out for each direct call, not every equal one. With direct calls [a] and all
    // calls [a,b,a] the rest is [b,a], so a queued call with the same text survives.
    QStringList queued = screen->calls();
    for (const QString& call : calls)
        queued.removeOne(call);
    calls += queued;
    // Each command, even an unknown one, leaves this entry. Dropping it keeps the rows short;
    // everyCommandStopsTheProtocolTimer() checks it separately.
    calls.removeAll(QStringLiteral("stopProtocolTimer()"));
    // The new screen has no recorded calls of its own. The direct calls are carried over in its
    // object name, each followed by a semicolon: "a;b;".
    if (screenOut) {
        // keep the screen alive past the registry for direct-call checks
        *screenOut = new RecordingScreen;
        for (const QString& call : screen->directCalls())
            (*screenOut)->setObjectName((*screenOut)->objectName() + call + QLatin1Char(';'));
    }
    return calls;
}

// Each row pairs the XML of one or more commands with the complete list run() must return. An
// extra call, a missing one or a changed order within a kind fails the row.
void TestDispatch::commands_data()
{
    QTest::addColumn<QByteArray>("commands");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("unknown element") << QByteArray("<NOSUCH A=\"1\"/><uioption/>") << QStringList();
    QTest::newRow("UIOPTION does nothing") << QByteArray("<UIOPTION NAME=\"a\" VALUE=\"b\"/>") << QStringList();
    QTest::newRow("RUNINFO") << QByteArray("<RUNINFO STARTSTOP=\"1\" CMD=\"fglrun p_x\" RUNCNT=\"3\" MODE=\"2\"/>")
                             << QStringList { "setRuninfo(2|fglrun p_x|3|true)" };
    // A mode that is not a number becomes 0, a missing count becomes 0, a missing command stays
    // empty and a missing STARTSTOP counts as false.
    QTest::newRow("RUNINFO defaults") << QByteArray("<RUNINFO MODE=\"x\"/>")
                                      << QStringList { "setRuninfo(0||0|false)" };
    QTest::newRow("REQUESTFILE") << QByteArray("<REQUESTFILE FILEID=\"a.txt\"/>") << QStringList { "sendFile(a.txt)" };
    // Four parameters are always passed on; those the command does not give are empty, hence the
    // two trailing separators.
    QTest::newRow("CALL openfile") << QByteArray("<CALL><F>openfile</F><P>a</P><P>b</P></CALL>")
                                   << QStringList { "fileBrowser(openfile|a|b||)" };
    // Only the function name differs in kind from the row above: "format" reaches no screen
    // operation.
    QTest::newRow("CALL other") << QByteArray("<CALL><F>format</F><P>a</P></CALL>") << QStringList();
    // ATTRIBUTE and TEXT are present but must not show up in the call.
    QTest::newRow("CREATEWINDOW") << QByteArray(
        "<CREATEWINDOW NAME=\"w\" ID=\"9\" X=\"1\" Y=\"2\" H=\"3\" W=\"4\" SOURCE=\"f\" STYLE=\"s\" "
        "ATTRIBUTE=\"x\" TEXT=\"t\"/>")
                                  << QStringList { "createWindow(w|s|1|2|3|4|f|9)" };
    QTest::newRow("DISPLAYFORM") << QByteArray("<DISPLAYFORM FORMNAME=\"f1\"/>") << QStringList { "displayForm(f1)" };
    // The XML declaration and the line break after it are gone from the form text. The last
    // argument is false because OPENFORM only loads the form and opens no window.
    QTest::newRow("OPENFORM XMLFORM") << "<OPENFORM FORMNAME=\"f1\"><XMLFORM>"
            + b64("<?xml version=\"1.0\"?>\n<FORM a=\"1\"/>")
            + "</XMLFORM></OPENFORM>" << QStringList { "handleXMLForm(f1|<FORM a=\"1\"/>|false)" };
    // The window must be created before its form arrives. The form is passed under the window's
    // name "w", not its own NAME "x", and the inline element is written out again as a document,
    // which adds the DOCTYPE line, the line breaks and the indent of one blank. Without H and W
    // the size is 0.
    QTest::newRow("OPENWINDOWWITHFORM FORM")
        << QByteArray("<OPENWINDOWWITHFORM WINDOW=\"w\" ID=\"2\" X=\"3\" Y=\"4\" SOURCE=\"s\" STYLE=\"st\">"
                      "<FORM NAME=\"x\"><A/></FORM></OPENWINDOWWITHFORM>")
        << QStringList { "createWindow(w|st|3|4|0|0|s|2)",
               "handleAubitForm(w|<!DOCTYPE FORM>\n<FORM NAME=\"x\">\n <A/>\n</FORM>\n|true)" };
    QTest::newRow("OPTIONS") << QByteArray("<OPTIONS TYPE=\"f\" VALUE=\"1\"/>") << QStringList { "setOptions(f|1)" };
    QTest::newRow("SETWINDOWTITLE") << QByteArray("<SETWINDOWTITLE TEXT=\"T\"/>")
                                    << QStringList { "setInterfaceText(T)" };
    QTest::newRow("CURRENTWINDOW") << QByteArray("<CURRENTWINDOW WINDOW=\"w\"/>") << QStringList { "activeWindow(w)" };
    // The blanks around the option are trimmed before the call.
    QTest::newRow("NEXTOPTION") << QByteArray("<NEXTOPTION CONTEXT=\"2\" OPTION=\" Find \"/>")
                                << QStringList { "nextOption(Find|2)" };
    QTest::newRow("PROMPT") << QByteArray(
        "<PROMPT TEXT=\"Name\" CHARMODE=\"1\" FIELDATTRIBUTE=\"5\" ATTRIB_STYLE=\"s\"/>")
                            << QStringList { "createPrompt(Name|1|5|s)" };
    QTest::newRow("SETKEYLABEL") << QByteArray("<SETKEYLABEL LABEL=\"F5\" TEXT=\" Save \"/>")
                                 << QStringList { "setKeyLabel(F5|Save)", "checkFglformState()" };
    // The protocol counts positions from 1 and the screen from 0, so 1 becomes 0.
    QTest::newRow("SETCURSOR 1") << QByteArray("<SETCURSOR POSITION=\"1\"/>") << QStringList { "setCursorPosition(0)" };
    // A missing attribute reads as 0 and is shifted all the same: 0 - 1 = -1.
    QTest::newRow("SETCURSOR missing") << QByteArray("<SETCURSOR/>") << QStringList { "setCursorPosition(-1)" };
    // The text of nested elements is joined to the surrounding text: "bad " and "value".
    QTest::newRow("ERROR") << QByteArray("<ERROR>bad <B>value</B></ERROR>")
                           << QStringList { "displayError(bad value)" };
    QTest::newRow("MESSAGE") << QByteArray("<MESSAGE>x &amp; y</MESSAGE>") << QStringList { "displayMessage(x & y)" };
    QTest::newRow("HIDEOPTION/SHOWOPTION") << QByteArray("<HIDEOPTION OPTION=\"a\"/><SHOWOPTION OPTION=\"b\"/>")
                                           << QStringList { "hideOption(a)", "showOption(b)" };
    QTest::newRow("CLEAR") << QByteArray("<CLEAR><FIELDLIST><FIELD NAME=\"a\"/><FIELD NAME=\"b\"/></FIELDLIST></CLEAR>")
                           << QStringList { "clearDisplayArrayRows([a,b])" };
    // An empty command still makes the call, with an empty list.
    QTest::newRow("CLEAR empty") << QByteArray("<CLEAR/>") << QStringList { "clearDisplayArrayRows([])" };
    // Only the column is shifted: X=1 becomes 0, while Y=5 stays 5.
    QTest::newRow("DISPLAYAT") << QByteArray("<DISPLAYAT Y=\"5\" X=\"1\" CLRLINE=\"1\">Hi</DISPLAYAT>")
                               << QStringList { "displayAt(5|0|true|Hi)" };
    // Line numbers are passed on unchanged, without the shift that SETCURSOR applies.
    QTest::newRow("SETARRLINE/SETSCRLINE") << QByteArray("<SETARRLINE LINE=\"4\"/><SETSCRLINE LINE=\"2\"/>")
                                           << QStringList { "setArrLine(4)", "setScrLine(2)" };
    QTest::newRow("NEXTFIELD") << QByteArray("<NEXTFIELD FIELD=\"f\"/>") << QStringList { "setFieldFocus(f)" };
    // Responses still pending are cleared before the statement ends; false marks the end rather
    // than the start.
    QTest::newRow("FREE") << QByteArray("<FREE TYPE=\"INPUT\" CONTEXT=\"3\"/>")
                          << QStringList { "clearPendingResponses()", "startOrEndStatement(INPUT|false|3)" };
    QTest::newRow("CLOSEWINDOW") << QByteArray("<CLOSEWINDOW WINDOW=\"w\"/>") << QStringList { "closeWindow(w)" };
    // The buttons themselves contain the separator, so the parts read T, Sure?, Question,
    // "Yes|No", No and 1. The final 1 is the reply argument, which is 0 in the box shown by
    // PROGRAMSTOP.
    QTest::newRow("WINQUESTION") << QByteArray(
        "<WINQUESTION TITLE=\"T\" TEXT=\"Sure?\" DEFAULT=\"No\" POS=\"Yes|No\" ICON=\"Question\"/>")
                                 << QStringList { "showMessageBox(T|Sure?|Question|Yes|No|No|1)" };

    // EXECUTE routing; the letter case of the text does not matter
    QTest::newRow("EXECUTE mailto any case")
        << QByteArray("<EXECUTE>MailTo:a@b.c</EXECUTE>") << QStringList { "openEmail(MailTo:a@b.c)" };
    // An address containing both words is opened as a link: http takes precedence over mailto.
    QTest::newRow("EXECUTE mailto and http")
        << QByteArray("<EXECUTE>http://x/?mailto:a</EXECUTE>") << QStringList { "openLocalFile(http://x/?mailto:a)" };
    QTest::newRow("EXECUTE tobit") << QByteArray("<EXECUTE>TIC://x</EXECUTE>")
                                   << QStringList { "openEmailWithTobit(TIC://x)" };
    // "TO=" is recognised in capitals too, and the text is passed on with its letter case kept and
    // the entity resolved.
    QTest::newRow("EXECUTE to=") << QByteArray("<EXECUTE>x?TO=a&amp;attach=f</EXECUTE>")
                                 << QStringList { "openEmailWithAttach(x?TO=a&attach=f)" };
    QTest::newRow("EXECUTE file") << QByteArray("<EXECUTE>/tmp/a.pdf</EXECUTE>")
                                  << QStringList { "openLocalFile(/tmp/a.pdf)" };

    // menus
    QTest::newRow("MENU") << QByteArray("<MENU CONTEXT=\"1\" TITLE=\"Main\" COMMENT=\"c\" STYLE=\"s\" IMAGE=\"i\">"
                                        "<MENUCOMMAND KEYS=\"F1,,F2\" ID=\"3\" TEXT=\"Find\" DESCRIPTION=\"d\"/>"
                                        "<MENUCOMMAND KEYS=\"F3\" ID=\"4\" TEXT=\"\" DESCRIPTION=\"hidden\"/>"
                                        "<MENUACTION ID=\"5\" ACTION=\"help\"/><MENUACTION ID=\"6\" ACTION=\"\"/>"
                                        "<GROUP><MENUCOMMAND ID=\"7\" TEXT=\"Nested\"/></GROUP></MENU>")
                          << QStringList { "startOrEndStatement(MENU|true|1)", "createMenu(Main|c|s|i)",
                                 "createMenuButton(3|Find|d|[F1,F2])", "setIconForCommand(Find)",
                                 "createMenuAction(5|help)", "createMenuButton(7|Nested||[])",
                                 "setIconForCommand(Nested)", "setWaitCursor()" };

    // input, construct, events
    QTest::newRow("INPUT") << QByteArray(
        "<INPUT CONTEXT=\"2\" WITHOUT_DEFAULTS=\"1\" WRAP=\"0\" ATTRIBUTE=\"7\">"
        "<EVENTS><BEFORE_INPUT_EVENT ID=\"10\"/><AFTER_FIELD_EVENT FIELD=\"b\" ID=\"11\"/>"
        "<ONKEY_EVENT KEY=\"3004\" ID=\"12\"/><ON_ACTION_EVENT ACTION=\"zoom\" ID=\"13\"/></EVENTS>"
        "<FIELDLIST><FIELD NAME=\"a\"/><FIELD NAME=\"b\"/></FIELDLIST></INPUT>")
                           << QStringList { "startOrEndStatement(INPUT|true|2)", "setEvent(BEFORE_INPUT_EVENT||10)",
                                  "setEvent(AFTER_FIELD_EVENT|b|11)", "setEvent(ONKEY_EVENT|3004|12)",
                                  "setEvent(ON_ACTION_EVENT|zoom|13)", "setStatementOption(INPUT|WITHOUT_DEFAULTS|1)",
                                  "setStatementOption(INPUT|WRAP|0)", "setStatementOption(INPUT|ATTRIBUTE|7)",
                                  "createActionMenu()", "setFieldEnabled(a|true|false|7)",
                                  "setFieldEnabled(b|true|false|7)", "setFieldOrder([a,b])", "setFieldFocus()",
                                  "checkFglformState()" };
    // "F1" is no number and becomes 0, whereas 3004 in the row above is kept. The event also
    // counts when it stands directly in INPUT without an EVENTS element, and a statement without
    // fields still runs through the whole sequence with an empty field order.
    QTest::newRow("ONKEY_EVENT key not a number")
        << QByteArray("<INPUT><ONKEY_EVENT KEY=\"F1\" ID=\"1\"/></INPUT>")
        << QStringList { "startOrEndStatement(INPUT|true|0)", "setEvent(ONKEY_EVENT|0|1)",
               "setStatementOption(INPUT|WITHOUT_DEFAULTS|0)", "setStatementOption(INPUT|WRAP|0)",
               "setStatementOption(INPUT|ATTRIBUTE|0)", "createActionMenu()", "setFieldOrder([])", "setFieldFocus()",
               "checkFglformState()" };
    // Fields from the FIELDLIST are enabled with attribute 0, a FIELD standing directly in
    // CONSTRUCT with the statement's own 4. Only the very first field gets first=true, and the
    // order covers both sources: a, b, c. Unlike INPUT, the action menu is created before the
    // options are set.
    QTest::newRow("CONSTRUCT") << QByteArray(
        "<CONSTRUCT CONTEXT=\"1\" WRAP=\"1\" ATTRIBUTE=\"4\"><BEFORE_CONSTRUCT_EVENT ID=\"2\"/>"
        "<FIELDLIST><FIELD NAME=\"a\"/><FIELD NAME=\"b\"/></FIELDLIST><FIELD NAME=\"c\"/></CONSTRUCT>")
                               << QStringList { "startOrEndStatement(CONSTRUCT|true|1)",
                                      "setEvent(BEFORE_CONSTRUCT_EVENT||2)", "createActionMenu()",
                                      "setStatementOption(CONSTRUCT|WRAP|1)",
                                      "setStatementOption(CONSTRUCT|ATTRIBUTE|4)", "setFieldEnabled(a|true|true|0)",
                                      "setFieldEnabled(b|true|false|0)", "setFieldEnabled(c|true|false|4)",
                                      "setFieldOrder([a,b,c])", "setFieldFocus()", "checkFglformState()" };

    // arrays
    QTest::newRow("DISPLAYARRAY")
        << QByteArray("<DISPLAYARRAY CONTEXT=\"3\" ARRCOUNT=\"2\" ARRVARIABLES=\"2\" MAXARRSIZE=\"100\" "
                      "WITHOUT_DEFAULTS=\"5\" ALLOWINSERT=\"0\" ALLOWDELETE=\"1\" NONEWLINES=\"x\" WRAP=\"1\">"
                      "<BEFORE_ROW_EVENT ID=\"8\"/>"
                      "<FIELDLIST><FIELD NAME=\"sa.a\"/><FIELD NAME=\"sa.b\"/></FIELDLIST>"
                      "<ROWS><ROW SUBSCRIPT=\"1\"><VS><V>x</V><V> </V></VS></ROW>"
                      "<ROW SUBSCRIPT=\"2\"><VS><V>y</V><V>z</V></VS><VS><V>ignored</V></VS></ROW></ROWS>"
                      "</DISPLAYARRAY>")
        << QStringList { "startOrEndStatement(DISPLAYARRAY|true|3)", "setEvent(BEFORE_ROW_EVENT||8)",
               "setStatementOption(DISPLAYARRAY|ARRCOUNT|2)", "setStatementOption(DISPLAYARRAY|ARRVARIABLES|2)",
               "setStatementOption(DISPLAYARRAY|MAXARRSIZE|100)", "setStatementOption(DISPLAYARRAY|WITHOUT_DEFAULTS|1)",
               "setStatementOption(DISPLAYARRAY|ALLOWINSERT|0)", "setStatementOption(DISPLAYARRAY|ALLOWDELETE|1)",
               "setStatementOption(DISPLAYARRAY|NONEWLINES|0)", "setStatementOption(DISPLAYARRAY|WRAP|1)",
               "createActionMenu()", "setScreenRecordEnabled(sa.a|true|false)",
               "setScreenRecordEnabled(sa.b|true|false)", "setArrayRows(sa.b|1:[x,]|2:[y,z])", "checkFglformState()" };
    // Options that are missing are still reported, as 0. Without a field list no screen record is
    // enabled and the field name is empty; the row above passes its last field, "sa.b". That row
    // also shows flags being reduced to 0 or 1: WITHOUT_DEFAULTS="5" gives 1 and NONEWLINES="x"
    // gives 0.
    QTest::newRow("INPUTARRAY without field list")
        << QByteArray(
               "<INPUTARRAY CONTEXT=\"1\"><ROWS><ROW SUBSCRIPT=\"3\"><VS><V>a</V></VS></ROW></ROWS></INPUTARRAY>")
        << QStringList { "startOrEndStatement(INPUTARRAY|true|1)", "setStatementOption(INPUTARRAY|ARRCOUNT|0)",
               "setStatementOption(INPUTARRAY|ARRVARIABLES|0)", "setStatementOption(INPUTARRAY|MAXARRSIZE|0)",
               "setStatementOption(INPUTARRAY|WITHOUT_DEFAULTS|0)", "setStatementOption(INPUTARRAY|ALLOWINSERT|0)",
               "setStatementOption(INPUTARRAY|ALLOWDELETE|0)", "setStatementOption(INPUTARRAY|NONEWLINES|0)",
               "setStatementOption(INPUTARRAY|WRAP|0)", "createActionMenu()", "setArrayRows(|3:[a])",
               "checkFglformState()" };

    // field values
    QTest::newRow("DISPLAYTO positional")
        << QByteArray("<DISPLAYTO ATTRIBUTE=\"3\"><VS><V> a </V><V>b</V><TEXT> c </TEXT></VS></DISPLAYTO>")
        << QStringList { "setFieldBuffer(0| a |3)", "setFieldBuffer(1|b|3)", "setFieldBuffer(2|c|3)" };
    // With a field list, names and values go out in one call instead of one call per index. The
    // BLOB text arrives as base64 and is decoded; the missing ATTRIBUTE counts as 0.
    QTest::newRow("DISPLAYTO named")
        << "<DISPLAYTO><FIELDLIST><FIELD NAME=\"a\"/><FIELD NAME=\"b\"/></FIELDLIST><VS><V>1</V>"
           "<TEXT TYPE=\"BLOB\">"
            + b64("blob text") + "</TEXT></VS></DISPLAYTO>"
        << QStringList { "setFieldBuffer([a,b]|[1,blob text]|0)" };

    // waiting
    QTest::newRow("WAITFOREVENT cached") << QByteArray(
        "<WAITFOREVENT CACHED=\"1\" CHANGED=\"2\"><VS><V>a</V></VS></WAITFOREVENT>")
                                         << QStringList();
    // With CHANGED="0" the values sent along are ignored, and only the wait begins.
    QTest::newRow("WAITFOREVENT unchanged values")
        << QByteArray("<WAITFOREVENT CHANGED=\"0\"><VS><V>a</V></VS></WAITFOREVENT>")
        << QStringList { "waitForEvent()" };
    // The values have to be in the fields before the wait starts. They carry attribute -1, where
    // DISPLAYTO passes its own attribute or 0.
    QTest::newRow("WAITFOREVENT changed values")
        << QByteArray("<WAITFOREVENT CHANGED=\"1\"><VS><V>a</V></VS></WAITFOREVENT>")
        << QStringList { "setFieldBuffer(0|a|-1)", "waitForEvent()" };
    // Rows are passed on even though CHANGED is missing. No field list comes with them, so the
    // field name is empty.
    QTest::newRow("WAITFOREVENT rows") << QByteArray(
        "<WAITFOREVENT><ROWS><ROW SUBSCRIPT=\"5\"><VS><V>r</V></VS></ROW></ROWS></WAITFOREVENT>")
                                       << QStringList { "setArrayRows(|5:[r])", "waitForEvent()" };
    // The program refused what the user did: the user must see it, after the wait has begun.
    QTest::newRow("WAITFOREVENT bad id") << QByteArray("<WAITFOREVENT ERR=\"Bad Id in Triggered\"/>")
                                         << QStringList { "waitForEvent()", "displayError(Bad Id in Triggered)" };
    // A cached wait does not call waitForEvent(), yet the error is still shown. The message is
    // fixed text: ERR="1" gives the same words as the row above.
    QTest::newRow("WAITFOREVENT bad id, cached")
        << QByteArray("<WAITFOREVENT ERR=\"1\" CACHED=\"1\"/>") << QStringList { "displayError(Bad Id in Triggered)" };

    // files by suffix
    const QByteArray toolbar = b64("<ToolBar/>");
    // A 4tb file is both saved and applied.
    QTest::newRow("FILE 4tb applied and saved") << "<FILE NAME=\"/srv/a.4tb\">" + toolbar
            + "</FILE>" << QStringList { "saveFile(/srv/a.4tb|)", "handleXMLToolBar(<ToolBar/>)" };
    // The start menu is the exception among the applied files: no saveFile() call is expected.
    QTest::newRow("FILE 4sm applied, not saved") << "<FILE NAME=\"m.4sm\">" + b64("<StartMenu/>") + "</FILE>"
                                                 << QStringList { "handleXMLStartMenu(<StartMenu/>)" };
    // The three saves come first only because saveFile() is a direct call and run() lists those
    // ahead of the queued ones. The files in the batch are not collected before they are applied.
    QTest::newRow("FILE 4ad 4st 4cf") << "<FILE NAME=\"a.4ad\">" + b64("<A/>") + "</FILE><FILE NAME=\"a.4st\">"
            + b64("<S/>") + "</FILE><FILE NAME=\"a.4cf\">" + b64("<C/>") + "</FILE>"
                                      << QStringList { "saveFile(a.4ad|)", "saveFile(a.4st|)", "saveFile(a.4cf|)",
                                             "handleXMLActions(<A/>)", "handleXMLStyles(<S/>)",
                                             "handleXMLColors(<C/>)" };
    // An unknown suffix is saved and nothing else happens with its content.
    QTest::newRow("FILE other") << QByteArray("<FILE NAME=\"report.pdf\">AAAA</FILE>")
                                << QStringList { "saveFile(report.pdf|)" };
    // Content that cannot be decoded still reaches the tool bar handler, as empty text.
    QTest::newRow("FILE bad base64") << QByteArray("<FILE NAME=\"x.4tb\">!!!</FILE>")
                                     << QStringList { "saveFile(x.4tb|)", "handleXMLToolBar()" };
    // Here nothing is saved, and the 4cf entry causes no call at all, although a FILE with that
    // suffix is applied. The blanks around the first name are trimmed before its suffix is looked
    // at.
    QTest::newRow("SETAPPLICATIONLAUNCHERXML") << "<SETAPPLICATIONLAUNCHERXML NAME=\" a.4ad \">" + b64("<A/>")
            + "</SETAPPLICATIONLAUNCHERXML>"
              "<SETAPPLICATIONLAUNCHERXML NAME=\"a.4cf\">"
            + b64("<C/>")
            + "</SETAPPLICATIONLAUNCHERXML>"
              "<SETAPPLICATIONLAUNCHERXML NAME=\"a.4sm\">"
            + b64("<M/>")
            + "</SETAPPLICATIONLAUNCHERXML>" << QStringList { "handleXMLActions(<A/>)", "handleXMLStartMenu(<M/>)" };
}

void TestDispatch::commands()
{
    QFETCH(QByteArray, commands);
    QFETCH(QStringList, calls);
    QCOMPARE(run(commands), calls);
}

// Reads the screen's list itself because run() removes the timer calls. Three commands give three
// stops, each ahead of its command's own call. The unknown element in the middle contributes a
// stop and nothing more, and the batch goes on after it.
void TestDispatch::everyCommandStopsTheProtocolTimer()
{
    TestRegistry registry;
    ProtocolHandler handler;
    handler.feed("<ENVELOPE ID=\"4\"><COMMANDS><MESSAGE>a</MESSAGE><NOSUCH/><SETARRLINE LINE=\"1\"/>"
                           "</COMMANDS></ENVELOPE>");
    QVERIFY2(handler.waitUntilIdle(), "the batch did not end");
    QCOMPARE(registry.screen(4)->calls(),
        (QStringList { "stopProtocolTimer()", "displayMessage(a)", "stopProtocolTimer()", "stopProtocolTimer()",
            "setArrLine(1)" }));
}

// Sends 200 numbered messages in one batch, so that a lost, doubled or swapped call shows up as a
// wrong number at its index.
void TestDispatch::callsRunOnTheScreenThreadInOrder()
{
    TestRegistry registry;
    ProtocolHandler handler;
    QByteArray commands;
    for (int i = 0; i < 200; ++i)
        commands += "<MESSAGE>" + QByteArray::number(i) + "</MESSAGE>";
    handler.feed("<ENVELOPE ID=\"4\"><COMMANDS>" + commands + "</COMMANDS></ENVELOPE>");
    QVERIFY(handler.waitUntilIdle());
    RecordingScreen* screen = registry.screen(4);
    QVERIFY(screen);
    QStringList calls = screen->calls();
    calls.removeAll(QStringLiteral("stopProtocolTimer()"));
    // Checked before the loop, which would otherwise read past the end of a shorter list.
    QCOMPARE(calls.size(), 200);
    for (int i = 0; i < 200; ++i)
        QCOMPARE(calls.at(i), QStringLiteral("displayMessage(%1)").arg(i));
    // Neither displayMessage() nor stopProtocolTimer() may run on the worker's thread; both have
    // to be queued.
    QVERIFY(screen->directCalls().isEmpty());
}

void TestDispatch::resourceBySuffix_data()
{
    QTest::addColumn<QString>("name");
    // The enum travels as int, a type Qt Test can store and print without any registration.
    QTest::addColumn<int>("resource");
    using R = CommandDispatcher::Resource;
    QTest::newRow("styles") << "p.4st" << int(R::Styles);
    // Blanks around the name and the folders in front of it play no part in the choice.
    QTest::newRow("tool bar, path and blanks") << " /srv/a.4tb " << int(R::ToolBar);
    QTest::newRow("actions") << "p.4ad" << int(R::Actions);
    QTest::newRow("colours") << "nwt.4cf" << int(R::Colors);
    QTest::newRow("start menu") << "p.4sm" << int(R::StartMenu);
    QTest::newRow("icons") << "p.4id" << int(R::Definitions);
    // Shortcuts and icons share one kind, since both are definition documents for parseXmlFile().
    QTest::newRow("shortcuts") << "p.4sc" << int(R::Definitions);
    QTest::newRow("other file") << "report.pdf" << int(R::None);
    // Only the end of the name counts, so the inner ".4st" must not match.
    QTest::newRow("suffix inside the name") << "p.4st.bak" << int(R::None);
}

void TestDispatch::resourceBySuffix()
{
    QFETCH(QString, name);
    QFETCH(int, resource);
    QCOMPARE(int(CommandDispatcher::resourceOf(name)), resource);
}

void TestDispatch::decodeBase64File_data()
{
    QTest::addColumn<QByteArray>("base64");
    QTest::addColumn<QString>("text");
    // Besides the declaration, the line breaks go as well, including the one between A and B.
    QTest::newRow("declaration dropped") << b64("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<A>\n<B/></A>")
                                         << QStringLiteral("<A><B/></A>");
    // The letter takes two bytes in UTF-8 and must come back as a single character, so decoding as
    // Latin-1 would fail here.
    QTest::newRow("plain") << b64("<A>ä</A>") << QStringLiteral("<A>ä</A>");
    // The length is given because the literal contains a zero byte: 4 + 1 + 4 = 9. Without it
    // QByteArray would already stop at the zero, and the decoder would never see the second
    // element.
    QTest::newRow("up to zero byte") << b64(QByteArray("<A/>\0<B/>", 9)) << QStringLiteral("<A/>");
    QTest::newRow("not base64") << QByteArray("***") << QString();
    // Once the declaration is dropped nothing remains, so the result is empty rather than the
    // declaration itself.
    QTest::newRow("declaration without element") << b64("<?xml version=\"1.0\"?>") << QString();
}

void TestDispatch::decodeBase64File()
{
    QFETCH(QByteArray, base64);
    QFETCH(QString, text);
    QCOMPARE(CommandDispatcher::decodeBase64File(QString::fromLatin1(base64)), text);
}

// A non-zero exit code shows a message box, writes the log and ends the batch: the MESSAGE behind
// it must leave no call.
void TestDispatch::programStopWritesErrorLog()
{
    const QStringList calls = run("<PROGRAMSTOP EXITCODE=\"2\"><line>Fehler 1</line><line>in p_x</line></PROGRAMSTOP>"
                                  "<MESSAGE>not reached</MESSAGE>");
    // Each line element ends with a line break of its own, in the box as well as in the log, so
    // the text also ends with one.
    QCOMPARE(calls, QStringList { "showMessageBox(Program stopped|Fehler 1\nin p_x\n|Warning|Ok|Ok|0)" });
    // Beside the other logs, not in the current folder.
    QVERIFY(!QFile::exists(QStringLiteral("error.log")));
    // The log folder is the one set in initTestCase(), with "logs" below it.
    QFile log(m_dir.filePath("logfolder/logs/error.log"));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(log.readAll(), QByteArray("Fehler 1\nin p_x\n"));
}

void TestDispatch::programStopWithoutErrorLog()
{
    // An earlier test may have left the log there, and init() does not clean this folder. The
    // check for its absence below would then fail.
    QFile::remove(m_dir.filePath("logfolder/logs/error.log"));
    // Exit code 0 is a normal end: no box and no log, even though the command carries a line of
    // text.
    QCOMPARE(run("<PROGRAMSTOP EXITCODE=\"0\"><line>x</line></PROGRAMSTOP>"), QStringList());
    QVERIFY(!QFile::exists(m_dir.filePath("logfolder/logs/error.log")));
    // A folder in the way: the log cannot be written, and the user still learns that the program stopped.
    const QString blocked = m_dir.filePath("logfolder/logs/error.log");
    // Creates a folder with the name of the log file, so opening it for writing must fail.
    QVERIFY(QDir().mkpath(blocked));
    QCOMPARE(run("<PROGRAMSTOP EXITCODE=\"1\"><line>x</line></PROGRAMSTOP>"),
        QStringList { "showMessageBox(Program stopped|x\n|Warning|Ok|Ok|0)" });
    // Clears the way for later logs. rmdir() removes only an empty folder, so this also confirms
    // that nothing was put inside it.
    QVERIFY(QDir().rmdir(blocked));
}

void TestDispatch::startupChecksForUpdateOnlyWithVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("checks");
    // An empty version means that the setting is not written at all.
    QTest::newRow("no version") << QString() << "./p_master.4ae" << false;
    QTest::newRow("version, master") << "7.1"
                                     << "./p_master.4ae" << true;
    // The version alone is not enough; the program has to be the master as well.
    QTest::newRow("version, other program") << "7.1"
                                            << "./p_other.4ae" << false;
}

// Goes through a complete program start and compares all its calls, so the update check is tested
// for its place in the sequence as well as for its presence.
void TestDispatch::startupChecksForUpdateOnlyWithVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, program);
    QFETCH(bool, checks);
    // Written before run() because the startup command reads it. init() has removed the settings
    // file, so the row without a version really starts without one.
    if (!version.isEmpty())
        Nwt::writeSetting(QString(), QStringLiteral("a4gl_version"), version);
    const QStringList calls = run("<PROGRAMSTARTUP PROGRAMNAME=\"" + program.toUtf8()
        + "\" ID=\"12\"><ENV NAME=\"DBDATE\" VALUE=\"DMY4.\"/><OTHER/>"
          "<ENV NAME=\"DB_LOCALE\" VALUE=\"de_DE.UTF8\"/></PROGRAMSTARTUP>");
    // Both variables are stored and set in the order they were sent, and the OTHER element between
    // them leaves no trace.
    QStringList expected { "storeEnv(DBDATE|DMY4.)", "storeEnv(DB_LOCALE|de_DE.UTF8)", "setEnv(DBDATE|DMY4.)",
        "setEnv(DB_LOCALE|de_DE.UTF8)", "refreshImageSearchPaths()", "setProgramName(" + program + ")",
        "relinkRunChain()" };
    // The check comes after the run chain is relinked and before the window is created.
    if (checks)
        expected << "checkForUpdate()";
    // The window ends the sequence. Its last argument is the ID of the startup command, 12, and
    // its size is fixed at 100 by 100.
    expected << "createWindow(dummy_quenda||0|0|100|100||12)";
    QCOMPARE(calls, expected);
}

// Checks which files a program start picks up, in which order they are applied and which of them
// are handled on the worker's thread.
void TestDispatch::startupResourceFiles()
{
    // The file is closed, and so written to disk, when the lambda returns; run() can read it
    // straight away.
    auto write = [](const QString& path, const QByteArray& content) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    // the program's own files in the current folder win; the temporary folder gives the fallbacks
    write("p.4st", "<Styles own=\"1\"/>");
    // Must lose to the program's own p.4st: only the text with own="1" appears in the expected
    // calls.
    write(m_tmp + "/default.4st", "<Styles/>");
    // There is no p.4tb, so this fallback is used.
    write(m_tmp + "/default.4tb", "<ToolBar/>");
    write(m_tmp + "/nwt.4cf", "<FORMS/>");
    write(m_tmp + "/nwt.4id", "<Icons general=\"1\"/>");
    write(m_tmp + "/nwt_de.4id", "<Icons><Icon name=\"a\"/></Icons>");
    // Does not parse and is left out. Three icon files exist, but only two Icons documents are
    // expected below.
    write(m_tmp + "/nwt_fr.4id", "not xml");
    write("p.4sc", "<Shortcuts/>");
    RecordingScreen* direct = nullptr;
    const QStringList calls = run("<PROGRAMSTARTUP PROGRAMNAME=\"p\" ID=\"1\"/>", &direct);
    // The first three entries are the direct calls, moved to the front by run(); the rest were
    // queued. Documents are recorded by the name of their root element, so both icon files read
    // "Icons".
    QCOMPARE(calls,
        (QStringList { "setIconDocument(Icons)", "parseXmlFile(Icons)", "parseXmlFile(Shortcuts)",
            "refreshImageSearchPaths()", "setProgramName(p)", "relinkRunChain()",
            "handleXMLStyles(<Styles own=\"1\"/>)", "handleXMLToolBar(<ToolBar/>)", "handleXMLColors(<FORMS/>)",
            "createWindow(dummy_quenda||0|0|100|100||1)" }));
    // the icon and shortcut documents were handed over on the protocol thread, before any queued call ran
    QCOMPARE(
        direct->objectName(), QStringLiteral("setIconDocument(Icons);parseXmlFile(Icons);parseXmlFile(Shortcuts);"));
    // The copy made by run() belongs to this test.
    delete direct;
}

void TestDispatch::fileIconDefinitionsAreParsedDirect()
{
    RecordingScreen* direct = nullptr;
    // The icon text breaks off inside a tag, so it is valid base64 but not valid XML.
    const QStringList calls = run("<FILE NAME=\"p.4id\">" + b64("<Icons><Icon") + "</FILE><FILE NAME=\"p.4sc\">"
            + b64("<Shortcuts><Shortcut name=\"a\"/></Shortcuts>") + "</FILE>",
        &direct);
    // a definition that does not parse is not passed on; both files are saved
    QCOMPARE(calls, (QStringList { "saveFile(p.4id|)", "parseXmlFile(Shortcuts)", "saveFile(p.4sc|)" }));
    // Equal lists mean that all three calls were direct, which makes their order the real one: the
    // shortcuts are parsed before the file is saved. join() puts semicolons only between entries,
    // hence the extra one at the end.
    QCOMPARE(direct->objectName(), calls.join(';') + ';');
    delete direct;
}

void TestDispatch::withoutScreenHandlerNothingRuns()
{
    // No registry: the envelope finds no screen handler and its commands are ignored.
    ProtocolHandler handler;
    handler.feed("<ENVELOPE ID=\"4\"><COMMANDS><MESSAGE>a</MESSAGE></COMMANDS></ENVELOPE>");
    QVERIFY(handler.waitUntilIdle(10000));
    // The envelope must still be taken out of the buffer, even though nobody carries out its
    // commands.
    QVERIFY(handler.receiveBuffer().isEmpty());
}

// The reply goes out as a direct call, so run() lists it ahead of the queued message.
void TestDispatch::frontCallGoesToTheFrontCallDispatcher()
{
    // A module other than INTERNAL with EXPECT 1 gets a reply with id -123 and no values.
    const QStringList calls = run("<FRONTCALL MODULE=\"Standard\" NAME=\"x\" EXPECT=\"1\"><PARAMS/></FRONTCALL>"
                                  "<MESSAGE>after</MESSAGE>");
    QCOMPARE(calls.size(), 2);
    // Only the beginning is compared, which leaves the remaining attributes of the reply open.
    QVERIFY2(calls.first().startsWith(QLatin1String("sendDirect(<TRIGGERED ID=\"-123\"")), qPrintable(calls.first()));
    QVERIFY2(!calls.first().contains(QLatin1String("<SV>")), qPrintable(calls.first()));
    // The batch continues after the front call.
    QCOMPARE(calls.last(), QStringLiteral("displayMessage(after)"));
}

// Creates a QCoreApplication without a GUI, which is enough for the event loop that delivers
// queued calls. The moc include has to follow because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDispatch)
#include "test_dispatch.moc"
