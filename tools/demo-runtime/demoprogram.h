#pragma once
#include "customerstore.h"
#include "envelope.h"
#include "reply.h"

#include <QByteArray>
#include <QString>

class RuntimeConnection;

// The demo application: a customer maintenance program as a 4GL program would drive the
// client, reacting to the command chosen, the values typed and accept or interrupt.
class DemoProgram
{
public:
    enum Outcome { Stopped = 0, ConnectionLost = 2, Refused = 3 };

    DemoProgram(RuntimeConnection* connection, int programId);

    void setCustomerCount(int count) { m_customerCount = count; }
    // Pause between the steps of the progress window, so that a person can watch it.
    void setPaceMs(int ms) { m_paceMs = ms; }
    // The handshake is skipped when the launcher already spoke with the client.
    void setHandshake(bool on) { m_handshake = on; }

    Outcome run();
    QString errorString() const { return m_error; }
    CustomerStore& store() { return m_store; }

    // The resource and form files the program sends, read from the embedded data.
    static QByteArray resource(const QString& name);

    // Each form the program opens, with every field name its statements address in it (DISPLAY
    // TO, INPUT, CONSTRUCT, field events, NEXT FIELD, screen records of the arrays).
    struct FormFields
    {
        QString form;
        QStringList names;
    };
    static QList<FormFields> addressedFields();
    // The fields a customer is displayed to, in the order of CustomerStore::displayValues.
    static QStringList customerFields();
    // The texts of the ring menu's commands.
    static QStringList menuCommands();

    // Menu command ids, as the client echoes them in its replies.
    enum Command { CmdQuery = 1, CmdAdd, CmdBrowse, CmdOrders, CmdReport, CmdExit, CmdNote, CmdLetter, CmdView,
                   CmdChart, CmdDashboard, CmdHelp };

private:
    Envelope envelope() const { return Envelope(m_id, 0); }
    bool send(const Envelope& e);
    // Waits for the reply to a WAITFOREVENT, skipping replies that belong to nothing waiting.
    // One user action may raise several events (AFTER FIELD of one field, BEFORE FIELD of the
    // next); the client then writes one reply per event with CNT and MAXCNT, and only the
    // first carries the values. `reply` is the first; `parts` receives all of them.
    bool waitEvent(Reply* reply, QList<Reply>* parts = nullptr);
    void addWaitForEvent(Envelope& e);
    static void addFrontCall(Envelope& e, const QString& name, const QStringList& params, int expect);
    // Sends `e` with a synchronous front call and the WAITFOREVENT that releases its result, and
    // reads the result.
    bool frontCallHeld(Envelope& e, const QString& name, const QStringList& params, QStringList* values);
    void addMessage(Envelope& e, const QString& text, bool error = false);
    void addDisplayCustomer(Envelope& e, const CustomerStore::Customer& c);
    void addFieldList(Envelope& e, QDomElement parent, const QStringList& names);
    void addStartup(Envelope& e, const QString& programName, int id);
    void addRunInfo(Envelope& e, bool start, const QString& command);

    bool startUp();
    bool menuLoop();
    bool doQuery();
    bool doAdd();
    bool doBrowse();
    // The orders of the current customer in an INPUT ARRAY: on the customer form, or, as the
    // start menu's "Order entry" does, in a child program that the demo RUNs on the same
    // connection with a window and form of its own.
    bool doOrders(bool asChild = false);
    bool doReport();
    // The workstation windows a program opens through front calls: the customer's note in the
    // text editor, a letter in the HTML editor, the customer sheet in the browser, a chart of the
    // customer's orders, the dashboard of program shortcuts.
    bool doNote();
    bool doLetter();
    bool doView();
    bool doChart();
    bool doDashboard();
    // Reads the next asynchronous front-call result ("-123"), skipping other replies.
    bool waitFrontCallResult(QStringList* values);
    // Fetches a file of the workstation's temporary folder with REQUESTFILE; `complete` tells
    // whether it arrived whole.
    bool fetchFile(const QString& name, QByteArray* content, bool* complete);
    static void addFile(Envelope& e, const QString& name, const QByteArray& content);
    // Shows the current customer again with a message and waits for the next menu command.
    bool showCustomerAndWait(const QString& message, bool error = false);
    bool confirmExit(bool* leave);

    RuntimeConnection* m_connection;
    int m_id;
    int m_customerCount = 10000;
    int m_paceMs = 200;
    bool m_handshake = true;
    int m_current = 0;
    int m_runCount = 0;
    int m_browserId = -1;
    bool m_closedByClient = false;
    QString m_error;
    CustomerStore m_store;
};
