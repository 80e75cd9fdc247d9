// demo-runtime: the 4GL runtime's side of the client protocol, for the demo, the tests and the
// benchmarks. See docs/scripted-conversations.md.
#include "common/trace.h"
#include "demoprogram.h"
#include "launcher.h"
#include "runtimeconnection.h"
#include "scriptrunner.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <cstdio>

// Parses the command line and runs one of four modes, tested in this order: hashing a password,
// listening as a launcher, playing a script, or running the demo application. The first two return
// before any connection to a client is opened; script and demo share one outgoing
// RuntimeConnection, which is made only after the port and any script have been accepted. The
// result of the chosen mode becomes the exit status: in the checks made here, 2 means that
// listening or connecting failed and 3 that an argument or the launcher configuration was refused.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("demo-runtime"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
            "Plays the 4GL runtime against the client: the demo application (default), a scripted\n"
            "conversation (--script) or a program launcher that waits for the client (--listen)."));
    parser.addHelpOption();
    const QCommandLineOption demoOpt(QStringLiteral("demo"), QStringLiteral("Run the demo application (default)."));
    const QCommandLineOption scriptOpt(QStringLiteral("script"), QStringLiteral("Play a scripted conversation."), QStringLiteral("file"));
    const QCommandLineOption listenOpt(QStringLiteral("listen"), QStringLiteral("Launcher mode: listen on this port (0: any free port)."), QStringLiteral("port"));
    const QCommandLineOption configOpt(QStringLiteral("config"), QStringLiteral("Launcher configuration: users and programs."), QStringLiteral("file"));
    const QCommandLineOption onceOpt(QStringLiteral("once"), QStringLiteral("Launcher mode: stop after one connection."));
    const QCommandLineOption hostOpt(QStringLiteral("host"), QStringLiteral("Client host (default 127.0.0.1)."), QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("Client port (default AFGLPORT, else 1350)."), QStringLiteral("port"));
    const QCommandLineOption retryOpt(QStringLiteral("retry"), QStringLiteral("Seconds to keep trying to connect (default 10)."), QStringLiteral("seconds"), QStringLiteral("10"));
    const QCommandLineOption customersOpt(QStringLiteral("customers"), QStringLiteral("Customers the demo holds (default 10000)."), QStringLiteral("count"), QStringLiteral("10000"));
    const QCommandLineOption paceOpt(QStringLiteral("pace"), QStringLiteral("Pause between progress steps in ms (default 200)."), QStringLiteral("ms"), QStringLiteral("200"));
    const QCommandLineOption idOpt(QStringLiteral("id"), QStringLiteral("Program id of the demo's envelopes (default: the process id)."), QStringLiteral("id"));
    const QCommandLineOption clientPidOpt(QStringLiteral("client-pid"), QStringLiteral("The client's process, for a script's \"settle\"."), QStringLiteral("pid"));
    const QCommandLineOption verboseOpt(QStringLiteral("verbose"), QStringLiteral("Print the traffic to standard error."));
    const QCommandLineOption hashOpt(QStringLiteral("hash-password"), QStringLiteral("Read a password from standard input and print the hash for --config."));
    const QCommandLineOption traceOpt(QStringLiteral("D"), QStringLiteral("Trace calls."));
    parser.addOptions({demoOpt, scriptOpt, listenOpt, configOpt, onceOpt, hostOpt, portOpt, retryOpt, customersOpt, paceOpt,
                       idOpt, clientPidOpt, verboseOpt, hashOpt, traceOpt});
    // Ends the process itself on --help or an unknown option, so the code below sees only declared
    // options. Their values are still unchecked text.
    parser.process(app);
    Nwt::setTraceEnabled(parser.isSet(traceOpt));
    QTextStream err(stderr);

    // Comes before the other values are checked, so hashing needs no further option. The password
    // is read from standard input and so does not appear among the process arguments.
    if (parser.isSet(hashOpt)) {
        QTextStream in(stdin);
        const QString password = in.readLine();
        std::printf("%s\n", qPrintable(Launcher::hashPassword(password)));
        return 0;
    }

    // Checked for script mode too, although only the launcher and the demo use the count. "0",
    // "-5" and "abc" all end here with status 3.
    bool ok = true;
    const int customers = parser.value(customersOpt).toInt(&ok);
    if (!ok || customers < 1) {
        err << "demo-runtime: --customers needs a positive number\n";
        return 3;
    }
    // Lenient, unlike the count above: text that is no number converts to 0 and a negative value
    // is raised to 0, so both mean no pause.
    const int pace = qMax(0, parser.value(paceOpt).toInt());

    if (parser.isSet(listenOpt)) {
        const int port = parser.value(listenOpt).toInt(&ok);
        // The range check must precede the cast to quint16 below, which would silently turn 70000
        // into 4464.
        if (!ok || port < 0 || port > 65535 || !parser.isSet(configOpt)) {
            err << "demo-runtime: --listen needs a port and --config a file\n";
            return 3;
        }
        Launcher launcher;
        launcher.setVerbose(parser.isSet(verboseOpt));
        launcher.setCustomerCount(customers);
        if (parser.isSet(onceOpt))
            launcher.setMaxConnections(1);
        if (!launcher.loadConfig(parser.value(configOpt))) {
            err << "demo-runtime: " << launcher.configError() << "\n";
            return 3;
        }
        if (!launcher.listen(QHostAddress::Any, quint16(port))) {
            err << "demo-runtime: cannot listen on port " << port << ": " << launcher.errorString() << "\n";
            return 2;
        }
        // Prints the port actually bound, which with --listen 0 is the only way for the caller to
        // learn it. The flush matters when standard output is a pipe: the line would otherwise
        // stay in the buffer while the event loop runs.
        std::printf("listening on port %d\n", int(launcher.serverPort()));
        std::fflush(stdout);
        // The server accepts connections from the event loop, so nothing is served before this
        // call.
        return app.exec();
    }

    // A program started by an SSH login finds the forwarded port in AFGLPORT.
    QString portText = parser.value(portOpt);
    // --port wins over AFGLPORT, and 1350 applies only when the variable is unset. A variable that
    // is set but empty yields an empty text, which the check below refuses.
    if (portText.isEmpty())
        portText = qEnvironmentVariable("AFGLPORT", QStringLiteral("1350"));
    const int port = portText.toInt(&ok);
    // Port 0 is refused here, unlike with --listen, because a client to connect to needs a
    // definite port.
    if (!ok || port < 1 || port > 65535) {
        err << "demo-runtime: bad port \"" << portText << "\"\n";
        return 3;
    }

    ScriptRunner runner;
    // Loaded before connecting, so a script that cannot be read ends the run without the client
    // seeing a connection.
    if (parser.isSet(scriptOpt) && !runner.load(parser.value(scriptOpt))) {
        err << "demo-runtime: " << runner.errorString() << "\n";
        return ScriptRunner::ScriptError;
    }
    runner.setClientPid(parser.value(clientPidOpt).toLongLong());

    RuntimeConnection connection;
    connection.setVerbose(parser.isSet(verboseOpt));
    // --retry is in seconds and connectTo is passed milliseconds: the default 10 becomes 10000.
    if (!connection.connectTo(parser.value(hostOpt), quint16(port), parser.value(retryOpt).toInt() * 1000)) {
        err << "demo-runtime: " << connection.errorString() << "\n";
        return 2;
    }

    if (parser.isSet(scriptOpt)) {
        // A passed report goes to standard output, any other to standard error, and the result
        // itself is the exit status.
        const ScriptRunner::Result result = runner.run(&connection);
        (result == ScriptRunner::Passed ? std::printf("%s\n", qPrintable(runner.report()))
                                        : std::fprintf(stderr, "%s\n", qPrintable(runner.report())));
        connection.close();
        return result;
    }

    // The remainder keeps the default id to six digits at most: process 1234567 gives 234567.
    const int id = parser.isSet(idOpt) ? parser.value(idOpt).toInt() : int(QCoreApplication::applicationPid() % 1000000);
    DemoProgram demo(&connection, id);
    demo.setCustomerCount(customers);
    demo.setPaceMs(pace);
    const DemoProgram::Outcome outcome = demo.run();
    if (outcome != DemoProgram::Stopped)
        err << "demo-runtime: " << demo.errorString() << "\n";
    // The enumerators of Outcome serve directly as exit statuses (0, 2 and 3), so renumbering them
    // changes what callers of the program see.
    return outcome;
}
