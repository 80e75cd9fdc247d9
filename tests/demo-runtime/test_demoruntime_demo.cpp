/*
 * Checks the customer search directly on CustomerStore, and whole statements by running the demo
 * runtime as a process against a FakeClient. Each conversation row pairs a list of replies with
 * the texts expected from the program. conversation() appends the replies that end the program,
 * waits for its exit, and then searches the recorded lines for the expected texts. The replies are
 * used strictly in order, so a row's rules have to follow the program's own sequence of waits and
 * front calls.
 */
#include "customerstore.h"
#include "fakeclient.h"

#include <QDomDocument>
#include <QProcess>
#include <QTest>

// The demo application reacts to the replies it receives as a program would: these tests play
// the client's side of whole statements and check what the program answers.
class TestDemoRuntimeDemo : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void queryCriterion_data();
    void queryCriterion();
    void queryCombinesColumns();
    void conversation_data();
    void conversation();
};

// The numeric column tells matches() to compare as numbers instead of as text; several rows give
// the opposite result if that flag is ignored.
void TestDemoRuntimeDemo::queryCriterion_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<bool>("matches");
    QTest::newRow("empty matches all") << "" << "x" << false << true;
    QTest::newRow("exact") << "Köln" << "Köln" << false << true;
    QTest::newRow("exact is case-sensitive") << "köln" << "Köln" << false << false;
    QTest::newRow("star") << "Schm*" << "Schmidt, Anna" << false << true;
    // "chm" does occur inside "Schmidt", so this row fails if the pattern is searched for anywhere
    // in the value instead of from its start.
    QTest::newRow("star anchored") << "chm*" << "Schmidt, Anna" << false << false;
    QTest::newRow("question mark") << "1011?" << "10115" << false << true;
    QTest::newRow("alternatives") << "Berlin|Bremen" << "Bremen" << false << true;
    QTest::newRow("numeric range") << "1005:1010" << "1009" << true << true;
    // 1011 lies just one past the upper bound of 1010.
    QTest::newRow("numeric range outside") << "1005:1010" << "1011" << true << false;
    // As text "1000" sorts before "900", because '1' comes before '9'; only a numeric comparison
    // makes this true.
    QTest::newRow("numbers compare as numbers") << ">900" << "1000" << true << true;
    // The two are equal in value although their spelling differs, and ">=" has to accept equality.
    QTest::newRow("money as the runtime writes it") << ">=1000" << "1000.00" << true << true;
    // As text "999.50" would sort after "1000", so this too depends on the numeric comparison.
    QTest::newRow("money below") << "<1000" << "999.50" << true << true;
    QTest::newRow("not equal") << "<>B" << "A" << false << true;
    // A lone "=" asks for an empty value, unlike the empty criterion of the first row, which
    // accepts any value.
    QTest::newRow("equals nothing") << "=" << "" << false << true;
}

void TestDemoRuntimeDemo::queryCriterion()
{
    QFETCH(QString, criterion);
    QFETCH(QString, value);
    QFETCH(bool, numeric);
    QFETCH(bool, matches);
    QCOMPARE(CustomerStore::matches(criterion, value, numeric), matches);
}

// Criteria on several columns must all hold for a customer to be found. The test relies on
// generate(300) producing Köln customers on both sides of number 1100.
void TestDemoRuntimeDemo::queryCombinesColumns()
{
    CustomerStore store;
    store.generate(300);
    const QList<int> byCity = store.query({{QStringLiteral("city"), QStringLiteral("Köln")}});
    QVERIFY(!byCity.isEmpty());
    const QList<int> both = store.query({{QStringLiteral("city"), QStringLiteral("Köln")}, {QStringLiteral("cust_no"), QStringLiteral("<1100")}});
    QVERIFY(!both.isEmpty());
    // Strictly smaller: if the second criterion were ignored, both lists would have the same size.
    QVERIFY(both.size() < byCity.size());
    // The query returns positions in customers(), not customer numbers, so each hit is looked up
    // by index.
    for (int i : both) {
        QCOMPARE(store.customers().at(i).city, QStringLiteral("Köln"));
        QVERIFY(store.customers().at(i).number < 1100);
    }
    // Dates are typed as DBDATE says and compared as dates.
    const QList<int> since = store.query({{QStringLiteral("since"), QStringLiteral(">=01.01.2020")}});
    // The first of January 2020 itself counts as a hit, since the criterion is ">=".
    for (int i : since)
        QVERIFY(store.customers().at(i).since >= QDate(2020, 1, 1));
    QVERIFY(store.query({{QStringLiteral("name"), QStringLiteral("Nobody*")}}).isEmpty());
}

// Each row is one statement: the client's replies in turn (the first chooses the menu command),
// each sent when the program's line matches its pattern, and texts that the program's envelopes
// must contain, in this order, several possibly in one envelope ("re:" marks a pattern).
static FakeClient::Rule onWait(const QByteArray& reply)
{
    // Matches a line in which the program waits for the user, either in a statement or in a
    // question box. FakeClient sends a reply as it stands, so the line end is added here. One
    // matching line uses up one rule, even if it holds several commands.
    return {QStringLiteral("WAITFOREVENT|WINQUESTION"), reply + '\n'};
}

void TestDemoRuntimeDemo::conversation_data()
{
    // A list of rules can be a column because fakeclient.h declares Rule as a metatype; Qt then
    // handles the QList of it by itself.
    QTest::addColumn<QList<FakeClient::Rule>>("rules");
    QTest::addColumn<QStringList>("answers");

    QTest::newRow("query accepted") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"1\"/>"),
            onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"cust_no\" T=\"1\">1005</SV><SV FN=\"name\" T=\"0\"/></SVS></TRIGGERED>")}
                                    << QStringList{"re:<CONSTRUCT [^>]*CONTEXT=\"1\"", "1 customer(s) found, showing 1005."};
    // The criterion is valid but finds nobody, so the program has to answer with an error instead
    // of a count.
    QTest::newRow("query without hits") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"1\"/>"),
            onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"name\" T=\"1\">Nobody*</SV></SVS></TRIGGERED>")}
                                        << QStringList{"<CONSTRUCT ", "<ERROR>No customer matches the criteria.</ERROR>"};
    QTest::newRow("query interrupted") << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"1\"/>"), onWait("<TRIGGERED ID=\"INTERRUPT\"/>")}
                                       << QStringList{"<CONSTRUCT ", "<MESSAGE>Query cancelled.</MESSAGE>"};
    // The event numbers are traced in turn: 10 brings the message for the name, 11 with an empty
    // name sends the cursor back to it, and 12 with zip 50667 fills in Köln. The first ACCEPT
    // still has an empty name and is refused, which leaves the input open for the second. The new
    // customer gets 1031, because the run starts with 30 customers numbered from 1001.
    QTest::newRow("input with field events") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"2\"/>"),
            onWait("<TRIGGERED ID=\"10\" INFIELD=\"name\"/>"),
            onWait("<TRIGGERED ID=\"11\" INFIELD=\"name\"><SVS><SV FN=\"name\" T=\"0\"/></SVS></TRIGGERED>"),
            onWait("<TRIGGERED ID=\"12\" INFIELD=\"zip\"><SVS><SV FN=\"name\" T=\"1\">Ölmann</SV><SV FN=\"zip\" T=\"1\">50667</SV></SVS></TRIGGERED>"),
            onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"name\" T=\"1\"/></SVS></TRIGGERED>"),
            onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"name\" T=\"1\">Ölmann, Eva</SV><SV FN=\"zip\" T=\"1\">50667</SV>"
                   "<SV FN=\"city\" T=\"0\">Köln</SV><SV FN=\"credit\" T=\"1\">1500.50</SV></SVS></TRIGGERED>")}
            << QStringList{"re:<AFTER_FIELD_EVENT (?=[^>]*FIELD=\"zip\")[^>]*ID=\"12\"",
                           "<MESSAGE>Enter the customer's name; it is required.</MESSAGE>",
                           "<NEXTFIELD FIELD=\"name\"/>",
                           "<FIELD NAME=\"city\"/></FIELDLIST><VS><V>Köln</V>",
                           "<ERROR>The name must not be empty.</ERROR>",
                           "Customer 1031 (Ölmann, Eva) added."};
    // Numbers belong to the statement that is active: 12 is the help command at the menu, but the
    // AFTER FIELD event of the zip code within the input above.
    QTest::newRow("help command") << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"12\"/>")}
                                  << QStringList{"Control-T enters today's date"};
    // Key 20 is Control-T. The program announces it with ID 14, and the reply quotes that ID to
    // raise it. The lookahead (?=[^>]*KEY="20") tests for the attribute without moving on, so KEY
    // and ID may come in either order, while [^>]* keeps the match within one tag.
    QTest::newRow("control key enters today's date") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"2\"/>"),
            onWait("<TRIGGERED ID=\"14\" INFIELD=\"since\"/>"),
            onWait("<TRIGGERED ID=\"INTERRUPT\"/>")}
            << QStringList{"re:<ONKEY_EVENT (?=[^>]*KEY=\"20\")[^>]*ID=\"14\"",
                           "<FIELD NAME=\"since\"/></FIELDLIST><VS><V>" + QDate::currentDate().toString("dd.MM.yyyy")};
    // Leaving the zip code backwards raises AFTER FIELD zip and BEFORE FIELD name in one write;
    // both are answered in one envelope with a single WAITFOREVENT.
    QTest::newRow("input with a two-part reply") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"2\"/>"),
            onWait("<TRIGGERED ID=\"12\" CNT=\"1\" MAXCNT=\"2\" ENVELOPEID=\"9\"><SVS><SV FN=\"zip\" T=\"1\">80331</SV></SVS></TRIGGERED>\n"
                   "<TRIGGERED ID=\"10\" CNT=\"2\" MAXCNT=\"2\" ENVELOPEID=\"9\"/>"),
            onWait("<TRIGGERED ID=\"INTERRUPT\"/>")}
            << QStringList{"re:<V>München</V>.*Enter the customer's name; it is required\\.</MESSAGE><WAITFOREVENT [^>]*/></COMMANDS>",
                           "Input cancelled, nothing was added."};
    // The name is filled in, so only "lots" can cause the refusal. The cursor goes to the credit
    // field and the input stays open, which is why an INTERRUPT is needed to leave it.
    QTest::newRow("input rejects a bad credit limit") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"2\"/>"),
            onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV FN=\"name\" T=\"1\">X</SV><SV FN=\"credit\" T=\"1\">lots</SV></SVS></TRIGGERED>"),
            onWait("<TRIGGERED ID=\"INTERRUPT\"/>")}
            << QStringList{"re:<INPUT [^>]*CONTEXT=\"1\"", "<NEXTFIELD FIELD=\"credit\"/>", "Input cancelled, nothing was added."};
    // Rows carry money with a decimal point and dates in DBDATE's order; the statement ends with
    // the FREE type the client knows for a display array.
    QTest::newRow("browse picks a row") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"3\"/>"), onWait("<TRIGGERED ID=\"ACCEPT\" ARRCOUNT=\"30\" ARRLINE=\"7\" SCRLINE=\"3\"/>")}
            << QStringList{"re:<DISPLAYARRAY (?=[^>]*CONTEXT=\"1\")[^>]*ARRCOUNT=\"30\"",
                           "re:<ROW SUBSCRIPT=\"1\"><VS><V>1001</V><V>[^<]*</V><V>\\d{5}</V><V>[^<]*</V><V>\\d\\d\\.\\d\\d\\.\\d{4}</V><V>\\d+\\.\\d\\d</V></VS></ROW>",
                           "re:<FREE (?=[^>]*TYPE=\"DISPLAY\")[^>]*CONTEXT=\"1\"", "<CLOSEWINDOW WINDOW=\"w_browse\"/>", "Customer 1007 selected."};
    // The statement opens with one row and the client returns two in SYNCROWS. The total adds up
    // the last column as it stands, 100.00 + 20.50 = 120.50, without multiplying by the quantity 2
    // of the first row; it is shown with a decimal comma.
    QTest::newRow("orders accepted") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"4\"/>"),
            onWait("<TRIGGERED ID=\"ACCEPT\" ARRCOUNT=\"2\"><SYNCROWS>"
                   "<ROW SUBSCRIPT=\"1\"><SVS><SV>1</SV><SV>01.02.2024</SV><SV>Desk</SV><SV>2</SV><SV>100.00</SV></SVS></ROW>"
                   "<ROW SUBSCRIPT=\"2\"><SVS><SV>2</SV><SV>02.02.2024</SV><SV>Lamp</SV><SV>1</SV><SV>20.50</SV></SVS></ROW>"
                   "</SYNCROWS></TRIGGERED>")}
            << QStringList{"re:<INPUTARRAY (?=[^>]*CONTEXT=\"1\")[^>]*ARRCOUNT=\"1\"", "2 order(s) saved for customer 1001, total EUR120,50."};
    // Answers the creation of the progress window with 0. The report row below expects that 0
    // again as the first parameter of the settitle call.
    const FakeClient::Rule progress{QStringLiteral("ui.progress.create"), "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>\n"};
    // The checksum is a synchronous front call: its result is held until a WAITFOREVENT, which
    // it uses up, so the program asks for it together with one and needs a new one afterwards.
    const FakeClient::Rule checksum{QStringLiteral("ui.nwt.md5hashfile"), "{md5file}"};
    // The report's title is asked with a PROMPT, whose answer uses up the WAITFOREVENT sent with it.
    const FakeClient::Rule title = onWait("<TRIGGERED ID=\"ACCEPT\"><SVS><SV>Quartalsbericht</SV></SVS></TRIGGERED>");
    // The office document: template and data sent, filled by the workstation, then opened there.
    const FakeClient::Rule generated{QStringLiteral("ui.nwt.repgen"), "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV><SV>0</SV></SVS></TRIGGERED>\n"};
    // The rules follow the program's steps: menu, title, progress window, checksum, file request,
    // document. The checksum and the echoed file are both taken from the last FILE line recorded,
    // here the one with demo-report.txt, so both agree with what was sent. The template and data
    // files go out only after the report has been read back, and thus don't disturb this. Patterns
    // with ".*" between two commands also prove that they share one envelope and stand in that
    // order.
    QTest::newRow("report sent and fetched back")
            << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"5\"/>"), title, progress, checksum, {QStringLiteral("<REQUESTFILE "), "{echofile}"}, generated}
            << QStringList{"re:<PROMPT (?=[^>]*TEXT=\"Title of the report:\").*<WAITFOREVENT ",
                           "re:<FREE (?=[^>]*TYPE=\"PROMPT\").*ui.progress.create",
                           "re:NAME=\"ui.progress.settitle\"[^>]*><PARAMS><P>0</P><P>Quartalsbericht</P>",
                           "re:<FILE NAME=\"demo-report.txt\">.*<FRONTCALL [^>]*NAME=\"ui.nwt.md5hashfile\".*<WAITFOREVENT ",
                           "<REQUESTFILE FILEID=\"demo-report.txt\"/>",
                           "re:<FILE NAME=\"customer-report.ods\">.*<FILE NAME=\"customer-report.sed\">.*NAME=\"ui.nwt.repgen\"[^>]*><PARAMS>"
                           "<P>customer-report.ods</P><P>customer-report.sed</P><P>customers.ods</P>.*<WAITFOREVENT ",
                           "re:read back intact; customers.ods written\\..*<EXECUTE>customers.ods</EXECUTE><WAITFOREVENT "};
    // All steps up to the document succeed, so the error can only come from the first result, -1.
    // The message quotes both results as "-1,0", and the WAITFOREVENT after it shows that the
    // program carries on.
    QTest::newRow("office document not generated")
            << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"5\"/>"), title, progress, checksum, {QStringLiteral("<REQUESTFILE "), "{echofile}"},
                                       {QStringLiteral("ui.nwt.repgen"), "<TRIGGERED ID=\"-123\"><SVS><SV>-1</SV><SV>0</SV></SVS></TRIGGERED>\n"}}
            << QStringList{"re:<ERROR>[^<]*could not fill customer-report.ods \\(\"-1,0\"\\)\\.</ERROR>.*<WAITFOREVENT "};
    // The checksum is still the right one, as it is computed from the file as sent; only the
    // content read back differs. The damage swaps 'C' for 'X' in the decoded bytes, so the length
    // stays the same and the program has to compare the content. The report must contain a 'C' for
    // this row to work.
    QTest::newRow("report fetched back damaged")
            << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"5\"/>"), title, progress, checksum, {QStringLiteral("<REQUESTFILE "), "{damagefile}"}}
            << QStringList{"<REQUESTFILE FILEID=\"demo-report.txt\"/>", "<ERROR>The report read back from the workstation differs"};
    // A checksum of "0" makes the program stop before it asks for the file. There is no rule for a
    // REQUESTFILE here, so a program that went on would get no answer to it.
    QTest::newRow("report not stored")
            << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"5\"/>"), title, progress,
                                       {QStringLiteral("ui.nwt.md5hashfile"), "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>\n"}}
            << QStringList{"re:<ERROR>The workstation did not store the report \\(checksum \"0\"\\)\\.</ERROR>.*<WAITFOREVENT "};
    // The interrupted prompt has to be freed and the program has to wait again at once. No rule
    // for the progress window is given, since no report is begun.
    QTest::newRow("report cancelled at the prompt")
            << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"5\"/>"), onWait("<TRIGGERED ID=\"INTERRUPT\"/>")}
            << QStringList{"<PROMPT ", "re:<FREE (?=[^>]*TYPE=\"PROMPT\").*<MESSAGE>No report written.</MESSAGE><WAITFOREVENT "};
    // The reply quotes 21, the ID announced for BEFORE ROW, with row 2 as the current one, and the
    // message must describe that customer. The number of orders and the credit limit are matched
    // by patterns only, so the row does not depend on their exact values.
    QTest::newRow("browse shows the row entered") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"3\"/>"), onWait("<TRIGGERED ID=\"21\" ARRCOUNT=\"30\" ARRLINE=\"2\" SCRLINE=\"2\"/>"),
            onWait("<TRIGGERED ID=\"INTERRUPT\" ARRCOUNT=\"30\" ARRLINE=\"2\" SCRLINE=\"2\"/>")}
            << QStringList{"re:<BEFORE_ROW_EVENT ID=\"21\"/>", "re:<MESSAGE>[^<]*, 70173 Stuttgart: \\d+ order\\(s\\), credit limit EUR[0-9]+,\\d\\d\\.</MESSAGE><WAITFOREVENT "};
    // The start menu's "Order entry" runs a child program on the same connection: RUN in the
    // parent, the child's own id with the parent's as PID, its own window, and back.
    QTest::newRow("order entry as a child program") << QList<FakeClient::Rule>{
            onWait("<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"demo orders\" ENVELOPEID=\"9\"/>"),
            onWait("<TRIGGERED ID=\"34\" ARRCOUNT=\"1\" ARRLINE=\"1\" SCRLINE=\"1\" ENVELOPEID=\"10\"/>"),
            onWait("<TRIGGERED ID=\"ACCEPT\" ARRCOUNT=\"2\" ENVELOPEID=\"10\"><SYNCROWS>"
                   "<ROW SUBSCRIPT=\"1\"><SVS><SV>1</SV><SV>01.02.2024</SV><SV>Desk</SV><SV>2</SV><SV>100.00</SV></SVS></ROW>"
                   "<ROW SUBSCRIPT=\"2\"><SVS><SV>2</SV><SV>02.02.2024</SV><SV>Lamp</SV><SV>1</SV><SV>20.50</SV></SVS></ROW>"
                   "</SYNCROWS></TRIGGERED>")}
            << QStringList{"re:^<ENVELOPE(?=[^>]* ID=\"9\")[^>]*><COMMANDS><RUNINFO (?=[^>]*STARTSTOP=\"1\")(?=[^>]*CMD=\"fglrun p_orders.42r 1001\")",
                           "re:^<ENVELOPE(?=[^>]* ID=\"10\")(?=[^>]* PID=\"9\")[^>]*><COMMANDS><PROGRAMSTARTUP (?=[^>]*PROGRAMNAME=\"p_orders\")",
                           "re:<ONKEY_EVENT (?=[^>]*KEY=\"3004\")",
                           "1 row(s), total EUR19,90.",
                           "<CLOSEWINDOW WINDOW=\"w_orders\"/><PROGRAMSTOP EXITCODE=\"0\"/>",
                           "re:^<ENVELOPE(?=[^>]* ID=\"9\")[^>]*><COMMANDS><RUNINFO (?=[^>]*STARTSTOP=\"0\")",
                           "2 order(s) saved for customer 1001, total EUR120,50."};
    // The NO answers the question box and leads back to the menu. The closing rules added in
    // conversation() then choose the exit a second time and confirm it.
    QTest::newRow("exit declined") << QList<FakeClient::Rule>{onWait("<TRIGGERED ID=\"6\"/>"), onWait("<TRIGGERED ID=\"NO\"/>")}
                                   << QStringList{"<WINQUESTION ", "<WAITFOREVENT"};
}

void TestDemoRuntimeDemo::conversation()
{
    QFETCH(QList<FakeClient::Rule>, rules);
    QFETCH(QStringList, answers);

    // After the scene the program is asked to stop.
    rules.append(onWait("<TRIGGERED ID=\"6\"/>"));
    // Matches the question box alone, unlike onWait, so that YES can't be spent on an ordinary
    // wait. It has to remain the last rule, after the one that chooses the exit.
    rules.append({QStringLiteral("WINQUESTION"), "<TRIGGERED ID=\"YES\"/>\n"});
    // Created before the process, so if a check below returns early, the runtime is destroyed
    // first and the client's thread is joined after it.
    FakeClient client(rules);
    // Returns once the client has tried to listen, so the port is known and open before the
    // runtime is started with it.
    const quint16 port = client.start();
    QProcess runtime;
    // Error output goes straight to the test's own output, where it can be read even if the run
    // hangs.
    runtime.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The rows depend on these values. With 30 customers from 1001 on, row 7 is customer 1007 and
    // the next free number is 1031. The id 9 is the one the envelope checks look for, both here
    // and in the row with the child program.
    runtime.start(QStringLiteral(DEMO_RUNTIME_BINARY), {QStringLiteral("--port"), QString::number(port), QStringLiteral("--customers"),
                                                        QStringLiteral("30"), QStringLiteral("--pace"), QStringLiteral("0"),
                                                        QStringLiteral("--id"), QStringLiteral("9")});
    // This blocks the test thread for up to a minute; the replies still go out, because the client
    // runs on its own thread.
    QVERIFY(runtime.waitForFinished(60000));
    // Joins the client's thread, so no more lines are added and the count of rules is final when
    // they are read below.
    client.stop();
    QCOMPARE(runtime.exitCode(), 0);
    // A rule left over means that the program never reached the wait or front call it was meant
    // for, even if it ended with exit code 0.
    QCOMPARE(client.rulesLeft(), 0);
    const QStringList lines = client.lines();
    qsizetype at = 2; // after "PROTOCOL?" and the start-up
    for (const QString& answer : answers) {
        // "re:" marks a pattern, needed where the order of attributes is not fixed.
        const QRegularExpression re(answer.startsWith(QLatin1String("re:")) ? answer.mid(3)
                                                                            : QRegularExpression::escape(answer));
        // The position is not moved on after a hit, so the next text may be found in the same line
        // but not in an earlier one. Within one line, the order is checked only where a single
        // pattern spans both texts.
        while (at < lines.size() && !re.match(lines.at(at)).hasMatch())
            ++at;
        // Running off the end means the text is missing; the message then shows the recorded lines
        // without the first two, cut to 6000 characters.
        QVERIFY2(at < lines.size(), qPrintable(QStringLiteral("missing \"%1\" in:\n%2").arg(answer, lines.mid(2).join(QLatin1Char('\n')).left(6000))));
        QDomDocument doc;
        // Each recorded line must be a complete, well-formed XML document by itself, which a text
        // search alone would not notice.
        QVERIFY2(doc.setContent(lines.at(at)), qPrintable(lines.at(at).left(300)));
        // The program's own envelopes, or those of a child program it runs.
        const QDomElement root = doc.documentElement();
        // An envelope of the program has ID 9. A child has its own id and names the parent as PID:
        // the order entry, for instance, sends ID 10 with PID 9.
        QVERIFY2(root.attribute(QStringLiteral("ID")) == QLatin1String("9") || root.attribute(QStringLiteral("PID")) == QLatin1String("9"),
                 qPrintable(lines.at(at).left(300)));
    }
}

// No GUI is needed in the test process, as the client's side is played over a socket only.
QTEST_GUILESS_MAIN(TestDemoRuntimeDemo)
#include "test_demoruntime_demo.moc"
