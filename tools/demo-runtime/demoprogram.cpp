/*
 * Plays the server side of a 4GL program: it sends envelopes of commands over a RuntimeConnection
 * and acts on the replies of the client. run() fills the store, shakes hands, sends the first
 * window with its menu and then hands control to the menu loop, which calls one function per
 * command. Such a function runs its own dialog to the end and leaves exactly one WAITFOREVENT
 * outstanding, which the menu loop's next wait then uses. The functions share the selected
 * customer, kept as an index into the store. A false result means that the session is over, with
 * the reason kept as the error text.
 */
#include "demoprogram.h"

#include "common/trace.h"
#include "runtimeconnection.h"

#include <QCryptographicHash>
#include <QFile>
#include <QThread>

// Q_INIT_RESOURCE must not be used inside a namespace, so this function stands outside the one
// below. The constructor calls it, and so does resource(), which can be used without a DemoProgram
// object.
static void initDemoResources()
{
    Q_INIT_RESOURCE(demo);
}

namespace {
// The names the statements address; the forms must find each through their record views.
const QString kFieldName = QStringLiteral("name"), kFieldZip = QStringLiteral("zip"),
              kFieldCity = QStringLiteral("city"), kFieldCredit = QStringLiteral("credit");
// The order is that of CustomerStore::displayValues(), because addDisplayCustomer() pairs names
// and values by position. The kField names are defined above in the same file and are therefore
// initialised before they are used here.
const QStringList kCustomerFields = {QStringLiteral("cust_no"), kFieldName,  kFieldZip,
                                     kFieldCity,                QStringLiteral("since"), QStringLiteral("category"),
                                     QStringLiteral("active"),  kFieldCredit, QStringLiteral("notes")};
// Everything but cust_no: the number is given by the program in doAdd() and is not open for input.
const QStringList kInputFields = kCustomerFields.mid(1);
// The names must be column names that CustomerStore::query() knows, since it skips a criterion
// whose column it cannot find.
const QStringList kQueryFields = {QStringLiteral("cust_no"), kFieldName, kFieldZip,
                                  kFieldCity, QStringLiteral("since"), QStringLiteral("category"),
                                  kFieldCredit};
// Each entry holds the id, the text, the description and the key. startUp() sends the entries as
// menu commands, and the id comes back as the id of the reply, on which menuLoop() switches. A new
// command needs an entry here and a case there.
const QList<std::tuple<int, QString, QString, QString>> kMenuCommands = {
        {DemoProgram::CmdQuery, QStringLiteral("Query"), QStringLiteral("Search customers"), QStringLiteral("F2")},
        {DemoProgram::CmdAdd, QStringLiteral("Add"), QStringLiteral("Add a customer"), QStringLiteral("F3")},
        {DemoProgram::CmdBrowse, QStringLiteral("Browse"), QStringLiteral("Browse all customers"), QStringLiteral("F4")},
        {DemoProgram::CmdOrders, QStringLiteral("Orders"), QStringLiteral("Edit the orders of the customer"), QStringLiteral("F6")},
        {DemoProgram::CmdReport, QStringLiteral("Report"), QStringLiteral("Write the customer report"), QStringLiteral("F7")},
        {DemoProgram::CmdNote, QStringLiteral("Note"), QStringLiteral("Edit the customer's note in the text editor"), QStringLiteral("F8")},
        {DemoProgram::CmdLetter, QStringLiteral("Letter"), QStringLiteral("Write a letter to the customer"), QStringLiteral("Control-L")},
        {DemoProgram::CmdView, QStringLiteral("View"), QStringLiteral("Show the customer sheet in the browser"), QStringLiteral("F11")},
        {DemoProgram::CmdChart, QStringLiteral("Chart"), QStringLiteral("Chart of the customer's orders"), QStringLiteral("F10")},
        {DemoProgram::CmdDashboard, QStringLiteral("Dashboard"), QStringLiteral("Open the dashboard"), QStringLiteral("Control-D")},
        {DemoProgram::CmdHelp, QStringLiteral("Help"), QStringLiteral("What the commands do"), QStringLiteral("F1")},
        {DemoProgram::CmdExit, QStringLiteral("Exit"), QStringLiteral("Leave the program"), QStringLiteral("Control-Q")}};
const QString kBrowseRecord = QStringLiteral("sr_cust.*"), kOrdersRecord = QStringLiteral("sr_orders.*");
// These ids are sent with the events of a statement and come back as the id of the reply. They
// must differ within one statement: doAdd() uses 10 to 14, doBrowse() 20 and 21, doOrders() 30 to
// 34.
const int kEvBeforeName = 10, kEvAfterName = 11, kEvAfterZip = 12, kEvLookup = 13, kEvToday = 14;
// A key code, sent as KEY and not as ID, so it does not clash with the event id 20.
const int kKeyToday = 20; // CONTROL-T
const int kEvBrowseOrders = 20, kEvBrowseRow = 21, kEvAfterRow = 30, kEvBeforeDelete = 31, kEvAfterDelete = 32, kEvAfterInsert = 33,
          kEvTotal = 34;
const int kKeyTotal = 3004; // F5
const QString kOrdersWindow = QStringLiteral("w_orders");
const QStringList kOrderHeaderFields = {QStringLiteral("cust_no"), kFieldName};
const QString kReportName = QStringLiteral("demo-report.txt");
const QString kOfficeTemplate = QStringLiteral("customer-report.ods");
const QString kOfficeData = QStringLiteral("customer-report.sed");
const QString kOfficeDocument = QStringLiteral("customers.ods");

bool isId(const Reply& r, const char* id) { return r.id() == QLatin1String(id); }
} // namespace

DemoProgram::DemoProgram(RuntimeConnection* connection, int programId)
    : m_connection(connection), m_id(programId)
{
    initDemoResources();
}

QByteArray DemoProgram::resource(const QString& name)
{
    initDemoResources();
    QFile file(QStringLiteral(":/demo/") + name);
    // A name that is not among the resources gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<DemoProgram::FormFields> DemoProgram::addressedFields()
{
    // The input and query fields are also in the customer fields, hence the removal of duplicates.
    // The orders record belongs to the customer form too, because doOrders() edits the orders
    // there when it does not run as a child program.
    QStringList customer = kCustomerFields + kInputFields + kQueryFields;
    customer << kFieldName << kFieldZip << kFieldCity << kFieldCredit << kOrdersRecord;
    customer.removeDuplicates();
    return {{QStringLiteral("customer.xml"), customer},
            {QStringLiteral("browse.xml"), {kBrowseRecord}},
            {QStringLiteral("orders.xml"), kOrderHeaderFields + QStringList{kOrdersRecord}}};
}

QStringList DemoProgram::customerFields()
{
    return kCustomerFields;
}

QStringList DemoProgram::menuCommands()
{
    QStringList texts;
    for (const auto& command : kMenuCommands)
        texts.append(std::get<1>(command));
    return texts;
}

bool DemoProgram::send(const Envelope& e)
{
    // The error text is fetched at once on failure, so callers need only pass the false on.
    if (m_connection->sendEnvelope(e))
        return true;
    m_error = m_connection->errorString();
    return false;
}

// Waits for the next event that belongs to the running statement and returns its first part in
// *reply. One user action can trigger several event blocks, which arrive as separate replies; with
// parts given, all of them are collected there in order, the first included.
bool DemoProgram::waitEvent(Reply* reply, QList<Reply>* parts)
{
    if (parts)
        parts->clear();
    for (;;) {
        const auto w = m_connection->waitReply(reply, -1);
        if (w != RuntimeConnection::Wait::Ok) {
            m_error = m_connection->errorString();
            return false;
        }
        // An asynchronous front-call result that comes after its caller stopped waiting, or a
        // file chunk, goes straight to the connection without using up the WAITFOREVENT:
        // the event is still to come. (Held results are read by frontCallHeld.)
        if (isId(*reply, "-123") || isId(*reply, "FILEREQUEST"))
            continue;
        if (isId(*reply, "-999")) { // the user closed the program in the client
            m_closedByClient = true;
            m_error = QStringLiteral("the client closed the program");
            return false;
        }
        break;
    }
    if (parts)
        parts->append(*reply);
    // CNT is the part's own number and MAXCNT the total: with CNT 1 and MAXCNT 3 the loop reads
    // two more replies. A CNT that is not positive means a single reply. The further parts are
    // read even if the caller does not want them, otherwise the next wait would take them for new
    // events.
    const int count = reply->intAttribute(QStringLiteral("MAXCNT"));
    for (int k = reply->intAttribute(QStringLiteral("CNT")); k > 0 && k < count; ++k) {
        Reply more;
        // The first part may take as long as the user does, but the others belong to the same
        // action, so a gap of ten seconds counts as a failure.
        if (m_connection->waitReply(&more, 10000) != RuntimeConnection::Wait::Ok) {
            m_error = m_connection->errorString();
            return false;
        }
        if (parts)
            parts->append(more);
    }
    return true;
}

// Lets the client send its next event. The functions here add it as the last command of an
// envelope, after the messages and displays the user should see while the program waits. One
// command stands for one event, so each pass of a dialog loop adds a new one.
void DemoProgram::addWaitForEvent(Envelope& e)
{
    QDomElement w = e.command(QStringLiteral("WAITFOREVENT"));
    w.setAttribute(QStringLiteral("CACHED"), 0);
    w.setAttribute(QStringLiteral("CHANGED"), 0);
}

// The parameters are sent in list order, each as a P element. The callers here pass 1 for expect
// when they go on to read a result and 0 when they do not; a result nobody reads would turn up in
// a later wait.
void DemoProgram::addFrontCall(Envelope& e, const QString& name, const QStringList& params, int expect)
{
    QDomElement f = e.command(QStringLiteral("FRONTCALL"));
    f.setAttribute(QStringLiteral("MODULE"), QStringLiteral("INTERNAL"));
    f.setAttribute(QStringLiteral("NAME"), name);
    f.setAttribute(QStringLiteral("EXPECT"), expect);
    QDomElement p = e.child(f, QStringLiteral("PARAMS"));
    for (const QString& v : params)
        e.child(p, QStringLiteral("P"), v);
}

// Sends e with the call and a WAITFOREVENT added at its end, then waits for the result. Commands
// the caller has put into e, such as the files the call works on, come before the call. *values is
// written only on success.
bool DemoProgram::frontCallHeld(Envelope& e, const QString& name, const QStringList& params, QStringList* values)
{
    NWT_TRACE(name);
    // The client holds a synchronous result while the program is busy and releases it at the
    // next WAITFOREVENT, which the result then uses up: the next event needs a WAITFOREVENT of its own.
    addFrontCall(e, name, params, 1);
    addWaitForEvent(e);
    if (!send(e))
        return false;
    // Replies other than the result and the closing notice are dropped here, so the loop ends with
    // one of these two or with a failed connection.
    for (;;) {
        Reply r;
        if (m_connection->waitReply(&r, -1) != RuntimeConnection::Wait::Ok) {
            m_error = m_connection->errorString();
            return false;
        }
        if (isId(r, "-999")) {
            m_closedByClient = true;
            m_error = QStringLiteral("the client closed the program");
            return false;
        }
        if (isId(r, "-123")) {
            *values = r.values;
            return true;
        }
    }
}

void DemoProgram::addMessage(Envelope& e, const QString& text, bool error)
{
    QDomElement cmd = e.command(error ? QStringLiteral("ERROR") : QStringLiteral("MESSAGE"));
    // The text goes in as a text node, so characters such as "<" and "&" in names or user input
    // are escaped when the document is written.
    cmd.appendChild(e.document().createTextNode(text));
}

void DemoProgram::addFieldList(Envelope& e, QDomElement parent, const QStringList& names)
{
    QDomElement list = e.child(parent, QStringLiteral("FIELDLIST"));
    for (const QString& n : names)
        e.child(list, QStringLiteral("FIELD")).setAttribute(QStringLiteral("NAME"), n);
}

void DemoProgram::addDisplayCustomer(Envelope& e, const CustomerStore::Customer& c)
{
    QDomElement d = e.command(QStringLiteral("DISPLAYTO"));
    d.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
    addFieldList(e, d, kCustomerFields);
    QDomElement vs = e.child(d, QStringLiteral("VS"));
    // Each value gets its V element even if it is empty, because the client can match values to
    // the field list only by position. For an empty value the element simply has no text inside.
    for (const QString& v : CustomerStore::displayValues(c)) {
        QDomElement ve = e.child(vs, QStringLiteral("V"));
        if (!v.isEmpty())
            ve.appendChild(e.document().createTextNode(v));
    }
}

// Refused means that the handshake failed and nothing was started. Stopped covers both a confirmed
// Exit and the user closing the program in the client; other failures after the handshake give
// ConnectionLost. The customers are generated first, since startUp() already displays one of them.
DemoProgram::Outcome DemoProgram::run()
{
    NWT_TRACE("");
    m_store.generate(m_customerCount);
    if (m_handshake && !m_connection->handshake(10000)) {
        m_error = m_connection->errorString();
        return Refused;
    }
    if (!startUp() || !menuLoop())
        return m_closedByClient ? Stopped : ConnectionLost;
    return Stopped;
}

// Also used by doOrders() for its child program, which announces itself with its own name and id
// but the same environment. The environment has to fit the texts CustomerStore writes and reads:
// day-first dates with four-digit years and a decimal point in numbers.
void DemoProgram::addStartup(Envelope& e, const QString& programName, int id)
{
    QDomElement start = e.command(QStringLiteral("PROGRAMSTARTUP"));
    start.setAttribute(QStringLiteral("PROGRAMNAME"), programName);
    start.setAttribute(QStringLiteral("ID"), id);
    const QList<QPair<QString, QString>> env = {{QStringLiteral("DBDATE"), QStringLiteral("DMY4.")},
                                                {QStringLiteral("DBMONEY"), QStringLiteral("EUR,")},
                                                // numbers come back with the decimal point the program reads
                                                {QStringLiteral("A4GL_NUMERIC"), QStringLiteral(".")},
                                                {QStringLiteral("DB_LOCALE"), QStringLiteral("de_DE.UTF8")}};
    for (const auto& [name, value] : env) {
        QDomElement v = e.child(start, QStringLiteral("ENV"));
        v.setAttribute(QStringLiteral("NAME"), name);
        v.setAttribute(QStringLiteral("VALUE"), value);
    }
}

// Announces the start or the end of a child program on behalf of the parent. Both calls for one
// child must carry the same command and count; this holds because m_runCount is raised only when
// the next child is started.
void DemoProgram::addRunInfo(Envelope& e, bool start, const QString& command)
{
    QDomElement run = e.command(QStringLiteral("RUNINFO"));
    run.setAttribute(QStringLiteral("STARTSTOP"), start ? 1 : 0);
    run.setAttribute(QStringLiteral("CMD"), command);
    run.setAttribute(QStringLiteral("RUNCNT"), m_runCount);
    run.setAttribute(QStringLiteral("MODE"), 0);
}

// Puts the whole start into one envelope: program start, resource files, window with its form,
// start menu, current customer, menu, greeting and the first WAITFOREVENT. The order matters,
// because the display needs the open form and menuLoop() expects to find an event already asked
// for.
bool DemoProgram::startUp()
{
    NWT_TRACE("");
    Envelope e = envelope();
    addStartup(e, QStringLiteral("demo"), m_id);
    auto addFile = [&e](const QString& name) {
        QDomElement f = e.command(QStringLiteral("FILE"));
        f.setAttribute(QStringLiteral("NAME"), name);
        f.appendChild(e.document().createTextNode(Envelope::base64(resource(name))));
    };
    for (const char* file : {"demo.4st", "demo.4tb", "demo.4ad"})
        addFile(QString::fromLatin1(file));
    e.command(QStringLiteral("SETWINDOWTITLE")).setAttribute(QStringLiteral("TEXT"), QStringLiteral("NWT Demo"));
    QDomElement w = e.command(QStringLiteral("OPENWINDOWWITHFORM"));
    w.setAttribute(QStringLiteral("WINDOW"), QStringLiteral("w_customer"));
    w.setAttribute(QStringLiteral("ID"), m_id);
    w.setAttribute(QStringLiteral("X"), 1);
    w.setAttribute(QStringLiteral("Y"), 1);
    w.setAttribute(QStringLiteral("SOURCE"), QStringLiteral("customer"));
    w.setAttribute(QStringLiteral("STYLE"), QString());
    w.setAttribute(QStringLiteral("TEXT"), QStringLiteral("Customers"));
    e.child(w, QStringLiteral("XMLFORM"), Envelope::base64(resource(QStringLiteral("customer.xml"))));
    // A start menu goes to the window that is current when it arrives; the hidden window of the
    // start-up would drop it, so it follows the first real window.
    addFile(QStringLiteral("demo.4sm"));
    // at() needs a valid index, so the store must hold at least one customer here. The same goes
    // for the later uses of m_current.
    addDisplayCustomer(e, m_store.customers().at(m_current));

    QDomElement menu = e.command(QStringLiteral("MENU"));
    // The menu keeps context 0 until confirmExit() frees it. The query, the input and the two
    // arrays use context 1, so freeing one of them leaves the menu in place.
    menu.setAttribute(QStringLiteral("CONTEXT"), 0);
    menu.setAttribute(QStringLiteral("TITLE"), QStringLiteral("Customers"));
    menu.setAttribute(QStringLiteral("COMMENT"), QStringLiteral("Customer maintenance"));
    menu.setAttribute(QStringLiteral("STYLE"), QString());
    menu.setAttribute(QStringLiteral("IMAGE"), QString());
    for (const auto& [id, text, description, keys] : kMenuCommands) {
        QDomElement c = e.child(menu, QStringLiteral("MENUCOMMAND"));
        c.setAttribute(QStringLiteral("ID"), id);
        c.setAttribute(QStringLiteral("TEXT"), text);
        c.setAttribute(QStringLiteral("DESCRIPTION"), description);
        c.setAttribute(QStringLiteral("KEYS"), keys);
        c.setAttribute(QStringLiteral("CONTEXT"), 0);
    }
    addMessage(e, QStringLiteral("Welcome to the demo: %1 customers loaded.").arg(m_store.customers().size()));
    addWaitForEvent(e);
    return send(e);
}

// Reads one event, runs the matching command and repeats. It returns true only after a confirmed
// Exit and false when a command or the wait fails. The loop itself never asks for an event; each
// command has done so by the time it returns.
bool DemoProgram::menuLoop()
{
    NWT_TRACE("");
    for (;;) {
        Reply r;
        if (!waitEvent(&r))
            return false;
        bool ok = true;
        // A text id such as "EXEC" converts to 0 and lands in the default branch, so no command
        // may use the id 0.
        switch (r.id().toInt()) {
        case CmdQuery: ok = doQuery(); break;
        case CmdAdd: ok = doAdd(); break;
        case CmdBrowse: ok = doBrowse(); break;
        case CmdOrders: ok = doOrders(); break;
        case CmdReport: ok = doReport(); break;
        case CmdNote: ok = doNote(); break;
        case CmdLetter: ok = doLetter(); break;
        case CmdView: ok = doView(); break;
        case CmdChart: ok = doChart(); break;
        case CmdDashboard: ok = doDashboard(); break;
        case CmdHelp: {
            Envelope e = envelope();
            addMessage(e, QStringLiteral("Query, Add and Browse work on the customers; in Add, Control-T enters today's "
                                         "date and the button beside the zip code looks up the city."));
            addWaitForEvent(e);
            ok = send(e);
            break;
        }
        case CmdExit: {
            bool leave = false;
            if (!confirmExit(&leave))
                return false;
            // When the user stays, confirmExit() has already sent a WAITFOREVENT for the menu, so
            // the loop can simply go on.
            if (leave)
                return true;
            break;
        }
        default: {
            // The start menu asks for a function by its exec text.
            const QString exec = r.attributes.value(QStringLiteral("PROGRAMNAME"));
            // The exec texts are compared as a whole and must equal those in doDashboard(). Orders
            // started this way run as a child program, unlike the menu command Orders, which edits
            // them in the customer window.
            if (isId(r, "EXEC") && exec == QLatin1String("demo orders")) {
                ok = doOrders(true);
                break;
            }
            if (isId(r, "EXEC") && exec == QLatin1String("demo report")) {
                ok = doReport();
                break;
            }
            // The dashboard's tiles.
            if (isId(r, "EXEC") && exec == QLatin1String("demo note")) {
                ok = doNote();
                break;
            }
            if (isId(r, "EXEC") && exec == QLatin1String("demo chart")) {
                ok = doChart();
                break;
            }
            if (isId(r, "EXEC") && exec == QLatin1String("demo view")) {
                ok = doView();
                break;
            }
            // An unknown command is answered with a message, any other event with nothing. In both
            // cases the event used up the WAITFOREVENT, so a new one must follow or the client
            // could send no more.
            Envelope e = envelope();
            if (isId(r, "EXEC"))
                addMessage(e, QStringLiteral("\"%1\" is part of this demo program already.").arg(r.attributes.value(QStringLiteral("PROGRAMNAME"))));
            addWaitForEvent(e);
            ok = send(e);
        }
        }
        if (!ok)
            return false;
    }
}

// Asks whether to leave and carries out the answer. *leave is set only once an answer has arrived;
// the return value tells only whether the connection still works. An answer other than "Yes"
// counts as staying, and the menu is given a new WAITFOREVENT.
bool DemoProgram::confirmExit(bool* leave)
{
    NWT_TRACE("bool* leave");
    Envelope q = envelope();
    QDomElement w = q.command(QStringLiteral("WINQUESTION"));
    w.setAttribute(QStringLiteral("TITLE"), QStringLiteral("Exit"));
    w.setAttribute(QStringLiteral("TEXT"), QStringLiteral("Do you really want to leave the demo?"));
    w.setAttribute(QStringLiteral("DEFAULT"), QStringLiteral("No"));
    w.setAttribute(QStringLiteral("POS"), QStringLiteral("Yes,No"));
    w.setAttribute(QStringLiteral("ICON"), QStringLiteral("Question"));
    if (!send(q))
        return false;
    Reply r;
    if (!waitEvent(&r))
        return false;
    Envelope e = envelope();
    *leave = r.id().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    // The end goes from the inside out: menu, window, program. No WAITFOREVENT is added, as there
    // is nothing left to wait for, and the connection is closed only after the envelope has been
    // sent.
    if (*leave) {
        QDomElement free = e.command(QStringLiteral("FREE"));
        free.setAttribute(QStringLiteral("TYPE"), QStringLiteral("MENU"));
        free.setAttribute(QStringLiteral("CONTEXT"), 0);
        e.command(QStringLiteral("CLOSEWINDOW")).setAttribute(QStringLiteral("WINDOW"), QStringLiteral("w_customer"));
        e.command(QStringLiteral("PROGRAMSTOP")).setAttribute(QStringLiteral("EXITCODE"), 0);
        if (!send(e))
            return false;
        m_connection->close();
        return true;
    }
    addWaitForEvent(e);
    return send(e);
}

static QHash<QString, QString> valuesByField(const Reply& r)
{
    QHash<QString, QString> values;
    // The shorter list sets the limit, so a name without a value or a value without a name is left
    // out. Callers then get an empty string or their own default for it.
    for (int i = 0; i < r.fieldNames.size() && i < r.values.size(); ++i)
        values.insert(r.fieldNames.at(i), r.values.at(i));
    return values;
}

// Ends a statement in the client. Context must be the one it was opened with; the type can be
// shorter than the command, as with the DISPLAYARRAY of doBrowse(), which is freed as "DISPLAY".
static void addFree(Envelope& e, const char* type, int context)
{
    QDomElement f = e.command(QStringLiteral("FREE"));
    f.setAttribute(QStringLiteral("TYPE"), QLatin1String(type));
    f.setAttribute(QStringLiteral("CONTEXT"), context);
}

// Lets the user type criteria into the customer form itself and makes the first match the current
// customer. The loop ends with accept or cancel; the statement is freed in both cases before the
// form is filled again.
bool DemoProgram::doQuery()
{
    NWT_TRACE("");
    Envelope e = envelope();
    QDomElement c = e.command(QStringLiteral("CONSTRUCT"));
    c.setAttribute(QStringLiteral("CONTEXT"), 1);
    c.setAttribute(QStringLiteral("WRAP"), 0);
    c.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
    addFieldList(e, c, kQueryFields);
    addMessage(e, QStringLiteral("Enter the search criteria (for example Schm* or >5000) and accept."));
    addWaitForEvent(e);
    if (!send(e))
        return false;
    for (;;) {
        Reply r;
        if (!waitEvent(&r))
            return false;
        Envelope next = envelope();
        if (isId(r, "ACCEPT")) {
            addFree(next, "CONSTRUCT", 1);
            const QList<int> found = m_store.query(valuesByField(r));
            // Without a match m_current stays as it was, and the user is back in the menu with an
            // error message.
            if (found.isEmpty()) {
                addMessage(next, QStringLiteral("No customer matches the criteria."), true);
            } else {
                m_current = found.first();
                addDisplayCustomer(next, m_store.customers().at(m_current));
                addMessage(next, QStringLiteral("%1 customer(s) found, showing %2.")
                                         .arg(found.size()).arg(m_store.customers().at(m_current).number));
            }
        } else if (isId(r, "INTERRUPT")) {
            addFree(next, "CONSTRUCT", 1);
            // The fields were used for the criteria, so the current customer has to be displayed
            // again.
            addDisplayCustomer(next, m_store.customers().at(m_current));
            addMessage(next, QStringLiteral("Query cancelled."));
        } else {
            addWaitForEvent(next); // an event this statement did not register: keep waiting
            if (!send(next))
                return false;
            continue;
        }
        addWaitForEvent(next);
        return send(next);
    }
}

// Collects a new customer in a local record that reaches the store only on a valid accept. Until
// then the number is merely proposed, so a cancelled input leaves no gap in the numbering. The
// loop answers the field, key and button events in between.
bool DemoProgram::doAdd()
{
    NWT_TRACE("");
    CustomerStore::Customer c;
    c.number = m_store.nextNumber();
    c.since = QDate::currentDate();
    c.category = QStringLiteral("B");
    Envelope e = envelope();
    // The proposed values are displayed before the INPUT starts, and WITHOUT_DEFAULTS keeps them
    // in the fields as the starting point.
    addDisplayCustomer(e, c);
    QDomElement in = e.command(QStringLiteral("INPUT"));
    in.setAttribute(QStringLiteral("CONTEXT"), 1);
    in.setAttribute(QStringLiteral("WITHOUT_DEFAULTS"), 1);
    in.setAttribute(QStringLiteral("WRAP"), 0);
    in.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
    QDomElement events = e.child(in, QStringLiteral("EVENTS"));
    // Adds one event to the statement: attr names what triggers it, a field, an action or a key,
    // and id is what the client sends back when it happens.
    auto addEvent = [&](const char* kind, const char* attr, const QString& value, int id) {
        QDomElement ev = e.child(events, QLatin1String(kind));
        if (attr)
            ev.setAttribute(QLatin1String(attr), value);
        ev.setAttribute(QStringLiteral("ID"), id);
    };
    addEvent("BEFORE_FIELD_EVENT", "FIELD", kFieldName, kEvBeforeName);
    addEvent("AFTER_FIELD_EVENT", "FIELD", kFieldName, kEvAfterName);
    addEvent("AFTER_FIELD_EVENT", "FIELD", kFieldZip, kEvAfterZip);
    addEvent("ON_ACTION_EVENT", "ACTION", QStringLiteral("lookup"), kEvLookup);
    addEvent("ONKEY_EVENT", "KEY", QString::number(kKeyToday), kEvToday);
    addFieldList(e, in, kInputFields);
    addWaitForEvent(e);
    if (!send(e))
        return false;

    for (;;) {
        Reply r;
        QList<Reply> parts;
        if (!waitEvent(&r, &parts))
            return false;
        const QHash<QString, QString> v = valuesByField(r); // only the first part carries values
        Envelope next = envelope();
        // The form still shows the proposed record, so the current customer is put back.
        if (isId(r, "INTERRUPT")) {
            addFree(next, "INPUT", 1);
            addDisplayCustomer(next, m_store.customers().at(m_current));
            addMessage(next, QStringLiteral("Input cancelled, nothing was added."));
            addWaitForEvent(next);
            return send(next);
        }
        if (isId(r, "ACCEPT")) {
            const QString name = v.value(kFieldName).trimmed();
            double credit = 0;
            const QString creditText = v.value(kFieldCredit).trimmed();
            // A refused accept does not end the input: the message and the NEXTFIELD go into next,
            // and control runs on to the common WAITFOREVENT at the end of the loop. The id
            // "ACCEPT" converts to 0 there and matches none of the events.
            if (name.isEmpty()) {
                addMessage(next, QStringLiteral("The name must not be empty."), true);
                next.command(QStringLiteral("NEXTFIELD")).setAttribute(QStringLiteral("FIELD"), kFieldName);
            } else if (!creditText.isEmpty() && !CustomerStore::parseNumber(creditText, &credit)) {
                addMessage(next, QStringLiteral("The credit limit is not a number."), true);
                next.command(QStringLiteral("NEXTFIELD")).setAttribute(QStringLiteral("FIELD"), kFieldCredit);
            } else {
                c.name = name;
                c.zip = v.value(kFieldZip).trimmed();
                c.city = v.value(kFieldCity).trimmed();
                const QDate since = CustomerStore::parseDate(v.value(QStringLiteral("since")));
                // An empty or unreadable date keeps the one set at the start, which is today.
                if (since.isValid())
                    c.since = since;
                if (!v.value(QStringLiteral("category")).isEmpty())
                    c.category = v.value(QStringLiteral("category")).trimmed();
                // Only "N" makes the customer inactive; a reply without this field counts as "Y".
                c.active = v.value(QStringLiteral("active"), QStringLiteral("Y")) != QLatin1String("N");
                c.credit = credit;
                c.notes = v.value(QStringLiteral("notes"));
                m_store.customers().append(c);
                // The new customer is the last in the list and becomes the current one, so later
                // commands work on it.
                m_current = int(m_store.customers().size()) - 1;
                addFree(next, "INPUT", 1);
                addDisplayCustomer(next, c);
                addMessage(next, QStringLiteral("Customer %1 (%2) added.").arg(c.number).arg(c.name));
                addWaitForEvent(next);
                return send(next);
            }
        }
        // Every part is one event block of the statement; a NEXT FIELD ends the chain, as in 4GL.
        for (const Reply& part : parts) {
            const int id = part.id().toInt();
            bool nextField = false;
            if (id == kEvBeforeName) {
                addMessage(next, QStringLiteral("Enter the customer's name; it is required."));
            } else if (id == kEvAfterName) {
                // Leaving the name field empty sends the cursor back. The remaining blocks are
                // then skipped, since they belong to the move that does not take place.
                if (v.value(kFieldName).trimmed().isEmpty()) {
                    addMessage(next, QStringLiteral("The name must not be empty."), true);
                    next.command(QStringLiteral("NEXTFIELD")).setAttribute(QStringLiteral("FIELD"), kFieldName);
                    nextField = true;
                }
            } else if (id == kEvToday) {
                QDomElement d = next.command(QStringLiteral("DISPLAYTO"));
                d.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
                addFieldList(next, d, {QStringLiteral("since")});
                next.child(next.child(d, QStringLiteral("VS")), QStringLiteral("V"),
                           CustomerStore::formatDate(QDate::currentDate()));
            } else if (id == kEvAfterZip || id == kEvLookup) {
                // Leaving the field and pressing the button share this branch: "10115" fills in
                // "Berlin" either way. They differ for an empty zip code, where leaving the field
                // stays silent and the button reports that it found nothing.
                const QString zip = v.value(kFieldZip).trimmed();
                const QString city = CustomerStore::cityOfZip(zip);
                if (!city.isEmpty()) {
                    QDomElement d = next.command(QStringLiteral("DISPLAYTO"));
                    d.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
                    addFieldList(next, d, {kFieldCity});
                    next.child(next.child(d, QStringLiteral("VS")), QStringLiteral("V"), city);
                } else if (id == kEvLookup || !zip.isEmpty()) {
                    addMessage(next, QStringLiteral("Zip code \"%1\" is not known; enter the city yourself.").arg(zip), true);
                }
            }
            if (nextField)
                break;
        }
        addWaitForEvent(next);
        if (!send(next))
            return false;
    }
}

// Shows all customers in a window of its own and takes over the chosen row as the current
// customer. Accept and the orders action both select; the latter then goes straight on to
// doOrders(). Cancel closes the window and keeps the old selection.
bool DemoProgram::doBrowse()
{
    NWT_TRACE("");
    const QList<CustomerStore::Customer>& all = m_store.customers();
    Envelope e = envelope();
    QDomElement w = e.command(QStringLiteral("OPENWINDOWWITHFORM"));
    w.setAttribute(QStringLiteral("WINDOW"), QStringLiteral("w_browse"));
    w.setAttribute(QStringLiteral("ID"), m_id);
    w.setAttribute(QStringLiteral("X"), 3);
    w.setAttribute(QStringLiteral("Y"), 3);
    w.setAttribute(QStringLiteral("SOURCE"), QStringLiteral("browse"));
    w.setAttribute(QStringLiteral("STYLE"), QString());
    e.child(w, QStringLiteral("XMLFORM"), Envelope::base64(resource(QStringLiteral("browse.xml"))));
    QDomElement da = e.command(QStringLiteral("DISPLAYARRAY"));
    da.setAttribute(QStringLiteral("CONTEXT"), 1);
    da.setAttribute(QStringLiteral("ARRCOUNT"), int(all.size()));
    da.setAttribute(QStringLiteral("MAXARRSIZE"), int(all.size()));
    // Must equal the number of values written for each row below, which is six: number, name, zip,
    // city, date and credit.
    da.setAttribute(QStringLiteral("ARRVARIABLES"), 6);
    QDomElement ev = e.child(e.child(da, QStringLiteral("EVENTS")), QStringLiteral("ON_ACTION_EVENT"));
    ev.setAttribute(QStringLiteral("ACTION"), QStringLiteral("orders"));
    ev.setAttribute(QStringLiteral("ID"), kEvBrowseOrders);
    // The second event needs the same EVENTS element, which is reached as the parent of the first
    // one.
    e.child(ev.parentNode().toElement(), QStringLiteral("BEFORE_ROW_EVENT")).setAttribute(QStringLiteral("ID"), kEvBrowseRow);
    addFieldList(e, da, {kBrowseRecord});
    QDomElement rows = e.child(da, QStringLiteral("ROWS"));
    for (int i = 0; i < all.size(); ++i) {
        const CustomerStore::Customer& c = all.at(i);
        QDomElement row = e.child(rows, QStringLiteral("ROW"));
        row.setAttribute(QStringLiteral("SUBSCRIPT"), i + 1);
        QDomElement vs = e.child(row, QStringLiteral("VS"));
        for (const QString& v : {QString::number(c.number), c.name, c.zip, c.city, CustomerStore::formatDate(c.since),
                                 CustomerStore::formatMoney(c.credit)})
            e.child(vs, QStringLiteral("V"), v);
    }
    addMessage(e, QStringLiteral("%1 customers. Accept takes the current row, Cancel leaves.").arg(all.size()));
    addWaitForEvent(e);
    if (!send(e))
        return false;
    for (;;) {
        Reply r;
        if (!waitEvent(&r))
            return false;
        Envelope next = envelope();
        const int line = r.intAttribute(QStringLiteral("ARRLINE"));
        const bool accept = isId(r, "ACCEPT");
        const bool orders = r.id().toInt() == kEvBrowseOrders;
        if (r.id().toInt() == kEvBrowseRow && line >= 1 && line <= all.size()) {
            // The row the cursor enters: what a user looks for before taking it.
            const CustomerStore::Customer& c = all.at(line - 1);
            addMessage(next, QStringLiteral("%1, %2 %3: %4 order(s), credit limit %5.")
                                     .arg(c.name, c.zip, c.city).arg(c.orders.size()).arg(CustomerStore::moneyText(c.credit)));
        }
        // The customer form must be the current window before the customer is displayed, so the
        // array is freed, its window closed and w_customer made current first.
        if (accept || orders || isId(r, "INTERRUPT")) {
            addFree(next, "DISPLAY", 1);
            next.command(QStringLiteral("CLOSEWINDOW")).setAttribute(QStringLiteral("WINDOW"), QStringLiteral("w_browse"));
            next.command(QStringLiteral("CURRENTWINDOW")).setAttribute(QStringLiteral("WINDOW"), QStringLiteral("w_customer"));
            // A line outside the list, as can come from an empty array, leaves the current
            // customer unchanged.
            if ((accept || orders) && line >= 1 && line <= all.size())
                m_current = line - 1;
            addDisplayCustomer(next, all.at(m_current));
            if (accept || orders)
                addMessage(next, QStringLiteral("Customer %1 selected.").arg(all.at(m_current).number));
            if (orders) {
                // No WAITFOREVENT is added here, because doOrders() sends one with its array; a
                // second one would not be matched by a wait.
                if (!send(next))
                    return false;
                return doOrders();
            }
            addWaitForEvent(next);
            return send(next);
        }
        addWaitForEvent(next);
        if (!send(next))
            return false;
    }
}

// Edits the orders as an array, either in the customer window or, with asChild, as a separate
// program with its own window. The user's changes go into rows, a copy in text form, and replace
// the customer's orders only on accept. sendArray opens the dialog, the loop below keeps rows up
// to date and finish closes it.
bool DemoProgram::doOrders(bool asChild)
{
    NWT_TRACE(asChild ? "child program" : "");
    // A reference into the list: no customer may be appended while it is in use, as that could
    // move the elements.
    CustomerStore::Customer& c = m_store.customers()[m_current];
    QList<QStringList> rows;
    for (const CustomerStore::Order& o : c.orders)
        rows.append(CustomerStore::orderValues(o));
    // A child program is a process of its own on the server: its envelopes carry its own id and
    // the parent's as PID, while the parent waits in RUN.
    int childId = 0;
    QString command;
    if (asChild) {
        // The first child has the id m_id + 1, the second m_id + 2, so no two children of one
        // session share an id. The parent announces the run in its own envelope before the child
        // sends anything.
        ++m_runCount;
        childId = m_id + m_runCount;
        command = QStringLiteral("fglrun p_orders.42r %1").arg(c.number);
        Envelope run = envelope();
        addRunInfo(run, true, command);
        if (!send(run))
            return false;
    }
    // All envelopes of the dialog are made through this, so that the same code speaks either as
    // the child or as the program itself.
    auto programEnvelope = [&] { return asChild ? Envelope(childId, m_id) : envelope(); };
    auto sendArray = [&]() {
        Envelope e = programEnvelope();
        // Only the child opens a window and fills in its header, number and name. Without it the
        // array appears in the customer form, where both are already shown.
        if (asChild) {
            addStartup(e, QStringLiteral("p_orders"), childId);
            QDomElement w = e.command(QStringLiteral("OPENWINDOWWITHFORM"));
            w.setAttribute(QStringLiteral("WINDOW"), kOrdersWindow);
            w.setAttribute(QStringLiteral("ID"), childId);
            w.setAttribute(QStringLiteral("X"), 5);
            w.setAttribute(QStringLiteral("Y"), 5);
            w.setAttribute(QStringLiteral("SOURCE"), QStringLiteral("orders"));
            w.setAttribute(QStringLiteral("STYLE"), QString());
            e.child(w, QStringLiteral("XMLFORM"), Envelope::base64(resource(QStringLiteral("orders.xml"))));
            QDomElement d = e.command(QStringLiteral("DISPLAYTO"));
            d.setAttribute(QStringLiteral("ATTRIBUTE"), 0);
            addFieldList(e, d, kOrderHeaderFields);
            QDomElement vs = e.child(d, QStringLiteral("VS"));
            e.child(vs, QStringLiteral("V"), QString::number(c.number));
            e.child(vs, QStringLiteral("V"), c.name);
        }
        QDomElement ia = e.command(QStringLiteral("INPUTARRAY"));
        ia.setAttribute(QStringLiteral("CONTEXT"), 1);
        ia.setAttribute(QStringLiteral("ARRCOUNT"), int(rows.size()));
        ia.setAttribute(QStringLiteral("MAXARRSIZE"), 100);
        // Must equal the number of values in CustomerStore::orderValues(), which is also the order
        // in which the rows are read back on accept.
        ia.setAttribute(QStringLiteral("ARRVARIABLES"), 5);
        ia.setAttribute(QStringLiteral("WITHOUT_DEFAULTS"), 1);
        ia.setAttribute(QStringLiteral("ALLOWINSERT"), 1);
        ia.setAttribute(QStringLiteral("ALLOWDELETE"), 1);
        QDomElement events = e.child(ia, QStringLiteral("EVENTS"));
        e.child(events, QStringLiteral("AFTER_ROW_EVENT")).setAttribute(QStringLiteral("ID"), kEvAfterRow);
        // The events for deleting, inserting and adding up are registered only for the child; the
        // array in the customer window reports just the leaving of a row.
        if (asChild) {
            e.child(events, QStringLiteral("BEFORE_DELETE_EVENT")).setAttribute(QStringLiteral("ID"), kEvBeforeDelete);
            e.child(events, QStringLiteral("AFTER_DELETE_EVENT")).setAttribute(QStringLiteral("ID"), kEvAfterDelete);
            e.child(events, QStringLiteral("AFTER_INSERT_EVENT")).setAttribute(QStringLiteral("ID"), kEvAfterInsert);
            QDomElement key = e.child(events, QStringLiteral("ONKEY_EVENT"));
            key.setAttribute(QStringLiteral("KEY"), kKeyTotal);
            key.setAttribute(QStringLiteral("ID"), kEvTotal);
        }
        addFieldList(e, ia, {kOrdersRecord});
        QDomElement rowsEl = e.child(ia, QStringLiteral("ROWS"));
        for (int i = 0; i < rows.size(); ++i) {
            QDomElement row = e.child(rowsEl, QStringLiteral("ROW"));
            row.setAttribute(QStringLiteral("SUBSCRIPT"), i + 1);
            QDomElement vs = e.child(row, QStringLiteral("VS"));
            for (const QString& v : rows.at(i))
                e.child(vs, QStringLiteral("V"), v);
        }
        addMessage(e, asChild ? QStringLiteral("Orders of %1: edit, insert or delete rows, F5 adds them up, then accept.").arg(c.name)
                              : QStringLiteral("Orders of %1: edit, insert or delete rows, then accept.").arg(c.name));
        addWaitForEvent(e);
        return send(e);
    };
    auto totalOf = [](const QList<QStringList>& list) {
        double total = 0;
        for (const QStringList& row : list) {
            double amount = 0;
            // value(4) is the amount. A row that is too short gives an empty text, and an amount
            // that is no number is left out of the total.
            if (CustomerStore::parseNumber(row.value(4), &amount))
                total += amount;
        }
        return total;
    };
    // Ends the statement; a child program then stops and its parent comes back from RUN.
    auto finish = [&](const QString& message) {
        Envelope next = programEnvelope();
        addFree(next, "INPUTARRAY", 1);
        if (!asChild) {
            addMessage(next, message);
            addWaitForEvent(next);
            return send(next);
        }
        // Two envelopes are needed: the child closes its window and stops under its own id, then
        // the parent reports the end of the run under its own. The message and the WAITFOREVENT
        // belong to the parent, whose menu goes on.
        next.command(QStringLiteral("CLOSEWINDOW")).setAttribute(QStringLiteral("WINDOW"), kOrdersWindow);
        next.command(QStringLiteral("PROGRAMSTOP")).setAttribute(QStringLiteral("EXITCODE"), 0);
        if (!send(next))
            return false;
        Envelope back = envelope();
        addRunInfo(back, false, command);
        addMessage(back, message);
        addWaitForEvent(back);
        return send(back);
    };
    if (!sendArray())
        return false;
    for (;;) {
        Reply r;
        if (!waitEvent(&r))
            return false;
        // Rows the client reports replace ours by subscript; on accept it reports all of them.
        auto applyRows = [&](bool all) {
            if (all)
                rows.clear();
            for (const auto& [subscript, values] : r.rows) {
                if (subscript < 1)
                    continue;
                // Pads the list up to the reported subscript: with three rows and a report for
                // subscript 5, row 4 is added empty before row 5 is stored.
                while (rows.size() < subscript)
                    rows.append(QStringList());
                rows[subscript - 1] = values;
            }
            // The count the client reports also shortens the list, which is how deleted rows
            // disappear at the end. In a partial report a missing or zero count leaves the length
            // alone; on accept the number of reported rows is taken.
            if (all || r.intAttribute(QStringLiteral("ARRCOUNT")) > 0) {
                const int count = all ? int(r.rows.size()) : r.intAttribute(QStringLiteral("ARRCOUNT"));
                while (rows.size() > count && count >= 0)
                    rows.removeLast();
            }
        };
        if (isId(r, "ACCEPT")) {
            applyRows(true);
            QList<CustomerStore::Order> orders;
            double total = 0;
            for (const QStringList& row : rows) {
                // Blank rows, such as one inserted but never filled in, are not saved as orders.
                if (row.join(QString()).trimmed().isEmpty())
                    continue;
                CustomerStore::Order o;
                o.number = row.value(0).toInt();
                o.date = CustomerStore::parseDate(row.value(1));
                o.item = row.value(2).trimmed();
                o.quantity = row.value(3).toInt();
                // The result may be ignored: when the text is no number, amount keeps its initial
                // 0. Number and quantity likewise become 0 through toInt().
                CustomerStore::parseNumber(row.value(4), &o.amount);
                total += o.amount;
                orders.append(o);
            }
            c.orders = orders;
            return finish(QStringLiteral("%1 order(s) saved for customer %2, total %3.")
                                  .arg(orders.size()).arg(c.number).arg(CustomerStore::moneyText(total)));
        }
        // Nothing has to be undone, since the edits went only into rows and not into the customer.
        if (isId(r, "INTERRUPT"))
            return finish(QStringLiteral("Changes to the orders discarded."));
        Envelope next = programEnvelope();
        const int id = r.id().toInt();
        // Only these events take over rows. The total for F5 is therefore that of the rows as last
        // reported by one of them.
        if (id == kEvAfterRow || id == kEvAfterInsert || id == kEvAfterDelete)
            applyRows(false);
        if (id == kEvBeforeDelete)
            addMessage(next, QStringLiteral("Row %1 is deleted when you go on; Cancel keeps all rows.").arg(r.intAttribute(QStringLiteral("ARRLINE"))));
        else if (id == kEvTotal)
            addMessage(next, QStringLiteral("%1 row(s), total %2.").arg(rows.size()).arg(CustomerStore::moneyText(totalOf(rows))));
        addWaitForEvent(next);
        if (!send(next))
            return false;
    }
}

// Runs in stages: ask for the title, open a progress window, collect the figures, store the text
// on the workstation and read it back, have the office document filled, and report the result. A
// false from a stage ends the session; a failure on the workstation's side only leads to a
// different message at the end.
bool DemoProgram::doReport()
{
    NWT_TRACE("");
    // The title is asked with a PROMPT. Its answer is held like a front-call result, so the
    // WAITFOREVENT goes with it.
    Envelope ask = envelope();
    QDomElement prompt = ask.command(QStringLiteral("PROMPT"));
    prompt.setAttribute(QStringLiteral("TEXT"), QStringLiteral("Title of the report:"));
    prompt.setAttribute(QStringLiteral("CHARMODE"), 0);
    prompt.setAttribute(QStringLiteral("FIELDATTRIBUTE"), 0);
    prompt.setAttribute(QStringLiteral("ATTRIB_STYLE"), QString());
    addWaitForEvent(ask);
    if (!send(ask))
        return false;
    Reply answer;
    if (!waitEvent(&answer))
        return false;
    // The prompt has to be freed on both paths; this is the one for cancelling, before anything
    // was created.
    if (!isId(answer, "ACCEPT")) {
        Envelope cancelled = envelope();
        addFree(cancelled, "PROMPT", 0);
        addMessage(cancelled, QStringLiteral("No report written."));
        addWaitForEvent(cancelled);
        return send(cancelled);
    }
    const QString title = answer.values.value(0).trimmed().isEmpty() ? QStringLiteral("Customer report")
                                                                      : answer.values.value(0).trimmed();
    Envelope create = envelope();
    addFree(create, "PROMPT", 0);
    addFrontCall(create, QStringLiteral("ui.progress.create"), {}, 1);
    if (!send(create))
        return false;
    Reply r;
    QString progressId = QStringLiteral("0");
    // The progress window is a convenience: without its answer the report is still written.
    if (m_connection->waitReply(&r, 5000) == RuntimeConnection::Wait::Ok && isId(r, "-123") && !r.values.isEmpty())
        progressId = r.values.first();
    Envelope show = envelope();
    addFrontCall(show, QStringLiteral("ui.progress.settitle"), {progressId, title}, 0);
    addFrontCall(show, QStringLiteral("ui.progress.settext"), {progressId, QStringLiteral("Collecting customers..."), QStringLiteral("1")}, 0);
    addFrontCall(show, QStringLiteral("ui.progress.show"), {progressId}, 0);
    if (!send(show))
        return false;

    const QList<CustomerStore::Customer>& all = m_store.customers();
    QString text = QStringLiteral("%1, %2\n\n").arg(title, CustomerStore::formatDate(QDate::currentDate()));
    // QMap keeps its keys sorted, so categories and cities appear in the report in a fixed order.
    QMap<QString, int> perCategory;
    QMap<QString, double> creditPerCity;
    const int steps = 5;
    for (int step = 0; step < steps; ++step) {
        // Multiplying before dividing spreads the remainder and leaves no customer out: 7
        // customers in 5 steps give the limits 0, 1, 2, 4, 5 and 7.
        const qsizetype from = all.size() * step / steps, to = all.size() * (step + 1) / steps;
        for (qsizetype i = from; i < to; ++i) {
            perCategory[all.at(i).category] += 1;
            creditPerCity[all.at(i).city] += all.at(i).credit;
        }
        Envelope p = envelope();
        addFrontCall(p, QStringLiteral("ui.progress.settext"),
                  {progressId, QStringLiteral("Customers %1 to %2 of %3").arg(from + 1).arg(to).arg(all.size()),
                   QString::number(20 * (step + 1))}, 0);
        if (!send(p))
            return false;
        QThread::msleep(m_paceMs);
    }
    text += QStringLiteral("Customers: %1\n").arg(all.size());
    for (auto it = perCategory.cbegin(); it != perCategory.cend(); ++it)
        text += QStringLiteral("Category %1: %2\n").arg(it.key()).arg(it.value());
    text += QStringLiteral("\nCredit limit per city:\n");
    // The negative width pads the city on the right to 20 characters, which lines up the amounts.
    for (auto it = creditPerCity.cbegin(); it != creditPerCity.cend(); ++it)
        text += QStringLiteral("%1 %2\n").arg(it.key(), -20).arg(CustomerStore::moneyText(it.value()));
    // The same bytes are sent, hashed and later compared with what comes back, so the encoding is
    // done just once.
    const QByteArray report = text.toUtf8();

    // Send the report to the workstation, let it check what it stored, and fetch it back, as
    // programs do with documents.
    Envelope file = envelope();
    QDomElement f = file.command(QStringLiteral("FILE"));
    f.setAttribute(QStringLiteral("NAME"), kReportName);
    f.appendChild(file.document().createTextNode(Envelope::base64(report)));
    QStringList hash;
    // The file precedes the call in one envelope, so the workstation has received it when it
    // computes the checksum.
    if (!frontCallHeld(file, QStringLiteral("ui.nwt.md5hashfile"), {kReportName}, &hash))
        return false;
    const bool stored = hash.value(0) == QString::fromLatin1(QCryptographicHash::hash(report, QCryptographicHash::Md5).toHex());
    bool complete = false;
    // Without a matching checksum the report is not fetched; complete then stays false and the
    // later stages are skipped.
    QByteArray content;
    if (stored && !fetchFile(kReportName, &content, &complete))
        return false;
    // The same figures as an office document: the template and the data go to the workstation,
    // which fills the template there; the program then has it opened with its program.
    QStringList generated;
    const bool intact = stored && complete && content == report;
    if (intact) {
        QFile templateFile(QStringLiteral(":/demo/customer-report.ods"));
        // A missing template is a fault of the program itself. It sets its own error text and
        // returns false, which ends the menu loop.
        if (!templateFile.open(QIODevice::ReadOnly)) {
            m_error = QStringLiteral("the report template is missing");
            return false;
        }
        // One line per value: "@" name "%/" value "@#"; record values carry the record number.
        QString sed;
        const auto line = [&sed](const QString& name, const QString& value) {
            sed += QLatin1Char('@') + name + QStringLiteral("%/") + value + QStringLiteral("@#\n");
        };
        // Unlike CustomerStore::moneyText() this adds no currency. The first generated customer
        // gives the line "@1CREDIT%/500,00@#".
        const auto amount = [](double v) { return QString::number(v, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')); };
        line(QStringLiteral("TITLE"), title);
        line(QStringLiteral("DATE"), CustomerStore::formatDate(QDate::currentDate()));
        line(QStringLiteral("COUNT"), QString::number(all.size()));
        double total = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            const CustomerStore::Customer& c = all.at(i);
            const QString r = QString::number(i + 1);
            line(r + QStringLiteral("NO"), QString::number(c.number));
            line(r + QStringLiteral("NAME"), c.name);
            line(r + QStringLiteral("CITY"), c.city);
            line(r + QStringLiteral("CATEGORY"), c.category);
            line(r + QStringLiteral("CREDIT"), amount(c.credit));
            total += c.credit;
        }
        line(QStringLiteral("TOTAL"), amount(total));
        Envelope office = envelope();
        for (const auto& [name, content] : {std::pair{kOfficeTemplate, templateFile.readAll()}, std::pair{kOfficeData, sed.toUtf8()}}) {
            QDomElement fe = office.command(QStringLiteral("FILE"));
            fe.setAttribute(QStringLiteral("NAME"), name);
            fe.appendChild(office.document().createTextNode(Envelope::base64(content)));
        }
        // Template and data travel in the same envelope ahead of the call that combines them, and
        // the wait lasts until the workstation has answered.
        if (!frontCallHeld(office, QStringLiteral("ui.nwt.repgen"), {kOfficeTemplate, kOfficeData, kOfficeDocument}, &generated))
            return false;
    }

    Envelope done = envelope();
    addFrontCall(done, QStringLiteral("ui.progress.close"), {progressId}, 0);
    // The progress window is closed whatever happened. The tests follow the order of the stages,
    // so the first failure is the one reported; generated is filled only when all earlier stages
    // went well.
    if (!stored)
        addMessage(done, QStringLiteral("The workstation did not store the report (checksum \"%1\").").arg(hash.value(0)), true);
    else if (!complete)
        addMessage(done, QStringLiteral("The workstation did not send the report back."), true);
    else if (content != report)
        addMessage(done, QStringLiteral("The report read back from the workstation differs from the one sent."), true);
    else if (generated.value(0) != QLatin1String("0"))
        addMessage(done, QStringLiteral("Report %1 (%2 bytes) stored on the workstation and read back intact; "
                                        "the workstation could not fill %3 (\"%4\").")
                                 .arg(kReportName).arg(report.size()).arg(kOfficeTemplate, generated.join(QLatin1Char(','))), true);
    else {
        addMessage(done, QStringLiteral("Report %1 (%2 bytes) stored on the workstation and read back intact; %3 written.")
                                 .arg(kReportName).arg(report.size()).arg(kOfficeDocument));
        // Opened with the workstation's program for spreadsheets, without holding up the program.
        done.command(QStringLiteral("EXECUTE")).appendChild(done.document().createTextNode(kOfficeDocument));
    }
    addWaitForEvent(done);
    return send(done);
}

// Base64 lets arbitrary bytes, such as the office template, pass through an XML text unchanged.
void DemoProgram::addFile(Envelope& e, const QString& name, const QByteArray& content)
{
    QDomElement f = e.command(QStringLiteral("FILE"));
    f.setAttribute(QStringLiteral("NAME"), name);
    f.appendChild(e.document().createTextNode(Envelope::base64(content)));
}

// Asks the client for a file and joins the chunks it sends. A false result means a closed
// connection; when the client just stops answering, the result is true with *complete false, so
// callers must check both before they use the content.
bool DemoProgram::fetchFile(const QString& name, QByteArray* content, bool* complete)
{
    NWT_TRACE(name);
    *complete = false;
    Envelope request = envelope();
    request.command(QStringLiteral("REQUESTFILE")).setAttribute(QStringLiteral("FILEID"), name);
    if (!send(request))
        return false;
    QByteArray base64;
    while (!*complete) {
        Reply chunk;
        // The 15 seconds apply to each reply, not to the whole file, so a long transfer goes on as
        // long as chunks keep coming.
        const auto w = m_connection->waitReply(&chunk, 15000);
        if (w == RuntimeConnection::Wait::Closed) {
            m_error = m_connection->errorString();
            return false;
        }
        if (w == RuntimeConnection::Wait::Timeout)
            break;
        if (!isId(chunk, "FILEREQUEST"))
            continue;
        // The chunks are joined as base64 text and decoded once at the end, so their borders need
        // not fall on groups of four characters. The last chunk is recognised by a FILELEN that is
        // not negative.
        base64 += chunk.values.value(0).toLatin1();
        *complete = chunk.intAttribute(QStringLiteral("FILELEN")) >= 0;
    }
    *content = QByteArray::fromBase64(base64);
    return true;
}

// Waits for the result of a front call that was sent without a WAITFOREVENT; frontCallHeld() is
// the counterpart for calls that need one. Other replies are dropped. As no event was asked for,
// the caller still has to send a WAITFOREVENT afterwards.
bool DemoProgram::waitFrontCallResult(QStringList* values)
{
    for (;;) {
        Reply r;
        if (m_connection->waitReply(&r, -1) != RuntimeConnection::Wait::Ok) {
            m_error = m_connection->errorString();
            return false;
        }
        if (isId(r, "-999")) {
            m_closedByClient = true;
            m_error = QStringLiteral("the client closed the program");
            return false;
        }
        if (isId(r, "-123")) {
            *values = r.values;
            return true;
        }
    }
}

// The common ending of the commands that work with files and front calls: it refreshes the form,
// shows the outcome and asks for the menu's next event. Callers return its result directly.
bool DemoProgram::showCustomerAndWait(const QString& message, bool error)
{
    Envelope e = envelope();
    addDisplayCustomer(e, m_store.customers().at(m_current));
    addMessage(e, message, error);
    addWaitForEvent(e);
    return send(e);
}

// The customer's note is replaced only when the whole file has come back; until then each failure
// leaves it as it was and returns to the menu with a message.
bool DemoProgram::doNote()
{
    NWT_TRACE("");
    // The note goes to the workstation as a file; the editor answers when the user is done, and
    // the program then reads the file back. The connection speaks ISO-8859-15.
    CustomerStore::Customer& c = m_store.customers()[m_current];
    const QString name = QStringLiteral("note-%1.txt").arg(c.number);
    Envelope e = envelope();
    addFile(e, name, c.notes.toLatin1());
    addFrontCall(e, QStringLiteral("ui.nwt.texteditor"), {name, QStringLiteral("wordwrap"), QStringLiteral("72")}, 1);
    if (!send(e))
        return false;
    QStringList result;
    if (!waitFrontCallResult(&result))
        return false;
    // The text editor reports success with "1", whereas the chart and the browser calls below
    // report it with "0".
    if (result.value(0) != QLatin1String("1"))
        return showCustomerAndWait(QStringLiteral("The workstation could not open the note (\"%1\").").arg(result.value(0)), true);
    QByteArray content;
    bool complete = false;
    if (!fetchFile(name, &content, &complete))
        return false;
    if (!complete)
        return showCustomerAndWait(QStringLiteral("The workstation did not send the note back."), true);
    // Trimming removes the line end an editor may add, so the note does not grow each time it is
    // opened.
    c.notes = QString::fromLatin1(content).trimmed();
    return showCustomerAndWait(QStringLiteral("Note of customer %1 saved (%2 characters).").arg(c.number).arg(c.notes.size()));
}

// Writes a letter from the customer's data, lets the user edit it on the workstation and fetches
// it back. The letter is not kept in the store; only its size and whether it was changed are
// reported.
bool DemoProgram::doLetter()
{
    NWT_TRACE("");
    const CustomerStore::Customer& c = m_store.customers().at(m_current);
    const QString name = QStringLiteral("letter-%1.html").arg(c.number);
    // The name is escaped because it stands inside HTML. Both values are passed in one arg() call,
    // so a "%2" within a name would not be taken for a placeholder.
    const QString letter = QStringLiteral("<h1>Dear %1,</h1>\n<p>thank you for your orders since %2.</p>\n"
                                          "<p><span class=\"rot\">Please check</span> the enclosed statement.</p>\n"
                                          "<div id=\"hinweis\">Kind regards, the NWT demo</div>\n")
                                   .arg(c.name.toHtmlEscaped(), CustomerStore::formatDate(c.since));
    Envelope e = envelope();
    // The preview frames the letter with the company's header and footer.
    addFile(e, QStringLiteral("kopf.html"), "<html><body><p style=\"color:#224488\">NWT Demo GmbH</p><hr/>");
    addFile(e, QStringLiteral("fuss.html"), "<hr/><p style=\"font-size:10px\">NWT Demo GmbH, Musterstrasse 1</p></body></html>");
    addFile(e, name, letter.toLatin1());
    // The editor's result is synchronous: held until the WAITFOREVENT that goes with it.
    QStringList result;
    if (!frontCallHeld(e, QStringLiteral("ui.nwt.openeditor"), {QString(), name}, &result))
        return false;
    QByteArray content;
    bool complete = false;
    if (!fetchFile(name, &content, &complete))
        return false;
    // The held result used up the WAITFOREVENT: the next command needs one of its own.
    if (!complete)
        return showCustomerAndWait(QStringLiteral("The workstation did not send the letter back."), true);
    return showCustomerAndWait(QStringLiteral("Letter to customer %1 stored (%2 bytes%3).")
                                       .arg(c.number)
                                       .arg(content.size())
                                       .arg(content == letter.toLatin1() ? QStringLiteral(", unchanged") : QString()));
}

// Builds an HTML page of the customer with the orders and shows it in a browser window of the
// client. The window's id is kept in m_browserId between calls, so the next sheet reuses the
// window, and a negative id means that there is none.
bool DemoProgram::doView()
{
    NWT_TRACE("");
    const CustomerStore::Customer& c = m_store.customers().at(m_current);
    const QString name = QStringLiteral("customer-%1.html").arg(c.number);
    // "%1" stands in the title and in the heading; a single arg() call fills both. The six texts
    // after it fill "%2" to "%7" together.
    QString html = QStringLiteral("<html><head><title>Customer %1</title></head><body>\n<h2>%1 %2</h2>\n"
                                  "<p>%3 %4, customer since %5, category %6, credit limit %7</p>\n")
                       .arg(c.number)
                       .arg(c.name.toHtmlEscaped(), c.zip, c.city.toHtmlEscaped(), CustomerStore::formatDate(c.since),
                           c.category, CustomerStore::moneyText(c.credit));
    html += QStringLiteral("<table border=\"1\" cellpadding=\"4\"><tr><th>Order</th><th>Date</th><th>Item</th>"
                           "<th>Quantity</th><th>Amount</th></tr>\n");
    for (const CustomerStore::Order& o : c.orders)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>\n")
                    .arg(o.number)
                    .arg(CustomerStore::formatDate(o.date), o.item.toHtmlEscaped())
                    .arg(o.quantity)
                    .arg(CustomerStore::moneyText(o.amount));
    html += QStringLiteral("</table>\n<p>%1 order(s).</p>\n<pre>%2</pre>\n</body></html>\n")
                .arg(c.orders.size())
                .arg(c.notes.toHtmlEscaped());
    Envelope e = envelope();
    addFile(e, name, html.toLatin1());
    QStringList result;
    // Two passes are enough: the first may find that the remembered window is gone, and the second
    // then creates a new one. If that fails as well, the loop ends and the result is reported as
    // an error.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (m_browserId < 0) {
            // On the first pass e already holds the page, which is thus sent with the first call,
            // whichever that is. The second pass starts with an empty envelope and does not send
            // it again.
            addFrontCall(e, QStringLiteral("ui.browser.create"), {}, 1);
            if (!send(e) || !waitFrontCallResult(&result))
                return false;
            e = envelope();
            bool ok = false;
            m_browserId = result.value(0).toInt(&ok);
            if (!ok || m_browserId < 0) {
                // Resetting the id makes the next call try to create a browser again instead of
                // using an unusable id.
                m_browserId = -1;
                return showCustomerAndWait(QStringLiteral("The workstation has no browser (\"%1\").").arg(result.value(0)), true);
            }
        }
        addFrontCall(e, QStringLiteral("ui.browser.openurl"), {QString::number(m_browserId), name}, 1);
        if (!send(e) || !waitFrontCallResult(&result))
            return false;
        e = envelope();
        if (result.value(0) != QLatin1String("408"))
            break;
        m_browserId = -1; // that browser is gone: open a new one
    }
    if (result.value(0) != QLatin1String("0"))
        return showCustomerAndWait(QStringLiteral("The browser did not show %1 (\"%2\").").arg(name, result.value(0)), true);
    return showCustomerAndWait(QStringLiteral("Customer sheet %1 shown in the browser.").arg(name));
}

// Sends the orders as a small text file and has the client draw them as a bar chart. The first
// generated customer has one order and gives the line "50001|19,90".
bool DemoProgram::doChart()
{
    NWT_TRACE("");
    // The chart data: a header (title | value axis), then one "label|value" line per order, with
    // the decimal comma the program's users write.
    const CustomerStore::Customer& c = m_store.customers().at(m_current);
    const QString name = QStringLiteral("orders-%1.txt").arg(c.number);
    QString data = QStringLiteral("Orders of %1|Amount\n").arg(c.name);
    for (const CustomerStore::Order& o : c.orders)
        data += QStringLiteral("%1|%2\n").arg(o.number).arg(CustomerStore::formatMoney(o.amount).replace(QLatin1Char('.'), QLatin1Char(',')));
    Envelope e = envelope();
    addFile(e, name, data.toLatin1());
    addFrontCall(e, QStringLiteral("ui.nwt.openchartwindow"), {QStringLiteral("bar"), name}, 1);
    if (!send(e))
        return false;
    QStringList result;
    if (!waitFrontCallResult(&result))
        return false;
    if (result.value(0) != QLatin1String("0"))
        return showCustomerAndWait(QStringLiteral("No chart of the orders (\"%1\").").arg(result.value(0)), true);
    return showCustomerAndWait(QStringLiteral("Chart of %1 order(s) of customer %2 shown.").arg(c.orders.size()).arg(c.number));
}

// Opens the dashboard in two steps: it asks which tiles are subscribed, then sends all tiles with
// the menu's next WAITFOREVENT. The function does not stay with the dashboard; clicks arrive later
// in menuLoop().
bool DemoProgram::doDashboard()
{
    NWT_TRACE("");
    // The tiles the user subscribed are shown; "neue-aufgabe" offers the others. A click on a tile
    // comes back as EXEC with the tile's command (see menuLoop).
    Envelope e = envelope();
    addFrontCall(e, QStringLiteral("ui.dashboard.getabonnements"), {}, 1);
    if (!send(e))
        return false;
    QStringList result;
    if (!waitFrontCallResult(&result))
        return false;
    // "auftraege|notiz" gives two entries. Skipping empty parts matters for an empty answer, which
    // would otherwise count as one tile. The list serves only the message, as the tiles are sent
    // regardless of it.
    const QStringList subscribed = result.value(0).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    Envelope tiles = envelope();
    // The fourth text of a tile is the command that menuLoop() compares with the exec text, so
    // both places must be changed together. The first tile has none.
    const QList<QStringList> items = {{QStringLiteral("neue-aufgabe"), QStringLiteral("neu"), QStringLiteral("Neue Aufgabe"), QString()},
                                      {QStringLiteral("auftraege"), QStringLiteral("auftraege"), QStringLiteral("Order entry"), QStringLiteral("demo orders")},
                                      {QStringLiteral("bericht"), QStringLiteral("bericht"), QStringLiteral("Customer report"), QStringLiteral("demo report")},
                                      {QStringLiteral("notiz"), QStringLiteral("notiz"), QStringLiteral("Customer note"), QStringLiteral("demo note")},
                                      {QStringLiteral("diagramm"), QStringLiteral("diagramm"), QStringLiteral("Order chart"), QStringLiteral("demo chart")},
                                      {QStringLiteral("blatt"), QStringLiteral("blatt"), QStringLiteral("Customer sheet"), QStringLiteral("demo view")}};
    for (const QStringList& item : items)
        addFrontCall(tiles, QStringLiteral("ui.dashboard.additem"), item, 0);
    addMessage(tiles, subscribed.isEmpty()
                          ? QStringLiteral("Dashboard opened: choose \"Neue Aufgabe\" to add tiles.")
                          : QStringLiteral("Dashboard opened with %1 subscribed tile(s).").arg(subscribed.size()));
    addWaitForEvent(tiles);
    return send(tiles);
}
