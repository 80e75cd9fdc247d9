// From a key press that completes an event to its reply on a socket, through the real form
// widgets and the screen handler: Tab out of a field with an AFTER FIELD, and F12 in an INPUT of
// 50 fields (its AFTER FIELD reply, and the ACCEPT that follows the runtime's next WAITFOREVENT,
// which carries all 50 values). The reply is timed until the runtime's end of a loopback
// connection has read it. Prints the numbers; the goal is a median below 5 ms.
#include "../forms/formdefinition.h"
#include "common/log.h"
#include "forms/fglform.h"
#include "screen/screenhandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <algorithm>

namespace {

// Where the screen handler hands its replies: the client's end of the connection.
class ReplyWriter : public QObject {
    Q_OBJECT
public:
    QTcpSocket* socket = nullptr;
public Q_SLOTS:
    void fglFormResponse(const QString& reply)
    {
        socket->write(reply.toUtf8() + '\n');
        socket->flush();
    }
};

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

QString report(const QString& what, const QList<double>& times)
{
    QList<double> sorted = times;
    std::sort(sorted.begin(), sorted.end());
    return QStringLiteral("  %1: median %2 ms, best %3 ms, worst %4 ms (%5 runs)\n")
        .arg(what)
        .arg(median(times), 0, 'f', 2)
        .arg(sorted.first(), 0, 'f', 2)
        .arg(sorted.last(), 0, 'f', 2)
        .arg(times.size());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("NWT_SETTINGS_DIR", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Nwt::silenceDebugOutput();

    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    QTcpSocket client;
    client.connectToHost(QHostAddress::LocalHost, server.serverPort());
    if (!client.waitForConnected(5000) || !server.waitForNewConnection(5000))
        return 1;
    QTcpSocket* runtime = server.nextPendingConnection();
    ReplyWriter writer;
    writer.socket = &client;

    const int fields = 50;
    ScreenHandler screen;
    screen.pid = 1;
    screen.setReplyTarget(&writer);
    screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "1");
    screen.createWindow(QStringLiteral("w_bench"), QString(), 1, 1, 24, 80, QStringLiteral("f_bench"), "1");
    // The fields are found by name through the form's record, as the form compiler writes it.
    QString xml = Bench::formDefinition(fields, Bench::FieldOrder::AsWritten, false);
    QString record = QStringLiteral("<RecordView tabName=\"t\">");
    for (int i = 0; i < fields; ++i)
        record += QStringLiteral("<Link colName=\"f%1\" fieldIdRef=\"%1\"/>").arg(i);
    xml.replace(QStringLiteral("</Form>"), record + QStringLiteral("</RecordView></Form>"));
    screen.handleXMLForm(QStringLiteral("f_bench"), xml, false);
    screen.displayForm(QStringLiteral("f_bench"));
    FglForm* form = screen.currForm();

    const auto startInput = [&] {
        screen.startOrEndStatement(QStringLiteral("INPUT"), true, 1);
        screen.setStatementOption(QStringLiteral("INPUT"), QStringLiteral("WITHOUT_DEFAULTS"), 1);
        for (int i = 0; i < fields; ++i)
            screen.setEvent(QStringLiteral("AFTER_FIELD_EVENT"), QStringLiteral("f%1").arg(i), QString::number(100 + i));
        for (int i = 0; i < fields; ++i)
            screen.setFieldEnabled(QStringLiteral("f%1").arg(i), true, false, 0);
        screen.setFieldFocus();
        screen.checkFglformState();
        screen.waitForEvent();
        QApplication::processEvents();
    };
    const auto endInput = [&] { screen.startOrEndStatement(QStringLiteral("INPUT"), false, 1); };
    // Times one key until the runtime's end has read a whole reply.
    const auto timedKey = [&](Qt::Key key) -> double {
        QWidget* field = QApplication::focusWidget();
        if (!field)
            field = form->currentField();
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(field, key);
        while (!runtime->canReadLine())
            runtime->waitForReadyRead(1000);
        const double ms = timer.nsecsElapsed() / 1e6;
        runtime->readAll();
        return ms;
    };
    const auto timedWait = [&]() -> double {
        QElapsedTimer timer;
        timer.start();
        screen.waitForEvent();
        while (!runtime->canReadLine())
            runtime->waitForReadyRead(1000);
        const double ms = timer.nsecsElapsed() / 1e6;
        runtime->readAll();
        return ms;
    };

    startInput();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form))
        return 1;
    QList<double> tab;
    for (int i = 0; i < 200; ++i) {
        if (i % (fields - 1) == 0) {
            endInput();
            startInput();
        }
        tab.append(timedKey(Qt::Key_Tab));
        screen.waitForEvent();
    }
    endInput();

    QList<double> f12;
    QList<double> accept;
    for (int i = 0; i < 100; ++i) {
        startInput();
        f12.append(timedKey(Qt::Key_F12));
        accept.append(timedWait());
        endInput();
    }

    QTextStream out(stdout);
    out << "key press to reply read by the runtime, INPUT of " << fields << " fields, each with an AFTER FIELD\n";
    out << report(QStringLiteral("Tab out of a field (AFTER FIELD)"), tab);
    out << report(QStringLiteral("F12 (AFTER FIELD with 50 values)"), f12);
    out << report(QStringLiteral("then WAITFOREVENT to ACCEPT (50 values)"), accept);
    out << "  goal: median below 5 ms\n";
    return 0;
}

#include "bench_fieldkeys.moc"
