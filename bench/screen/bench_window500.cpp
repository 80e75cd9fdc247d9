// Opening a window with a form of 500 fields as a program does (CREATEWINDOW, OPENFORM,
// DISPLAYFORM, WAITFOREVENT) through the screen handler: the time until the window is painted.
// Prints the numbers; the goal is below 150 ms per window.
#include "../forms/formdefinition.h"
#include "common/log.h"
#include "forms/fglform.h"
#include "screen/screenhandler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("NWT_SETTINGS_DIR", settings.path().toUtf8());
    // Has to come before QApplication is built, which loads the platform plugin. A platform
    // already chosen in the environment is kept, so the benchmark can also run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Nwt::silenceDebugOutput();

    const int fields = 500;
    const QString xml = Bench::formDefinition(fields, Bench::FieldOrder::AsWritten, false);
    ScreenHandler screen;
    screen.createWindow(FglForm::placeholderName(), QString(), 0, 0, 100, 100, QString(), "1");

    QList<double> times;
    // Eleven runs, each with its own window name. The first also pays for whatever is set up only
    // once, so it is reported apart from the other ten.
    for (int run = 0; run < 11; ++run) {
        const QString name = QStringLiteral("w%1").arg(run);
        QElapsedTimer timer;
        timer.start();
        screen.createWindow(name, QString(), 1, 1, 24, 80, QStringLiteral("f_bench"), "1");
        screen.handleXMLForm(QStringLiteral("f_bench"), xml, false);
        screen.displayForm(QStringLiteral("f_bench"));
        screen.waitForEvent();
        FglForm* form = screen.currForm();
        // repaint() paints at once instead of queuing an update, so the painting falls inside the
        // measured time; processEvents() then handles what the steps above have posted.
        form->repaint();
        QApplication::processEvents();
        times.append(timer.nsecsElapsed() / 1e6);
        // A form that lost fields would be built faster and make the figure meaningless, so the
        // benchmark fails instead.
        if (form->fieldList().size() != fields) {
            QTextStream(stderr) << "wrong field count " << form->fieldList().size() << "\n";
            return 1;
        }
        screen.closeWindow(name);
        // processEvents() leaves deferred deletions pending. Sending them here, outside the timed
        // part, keeps widgets released with deleteLater() from piling up over the runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Must happen before sorting, while the first run is still at the front. Of the ten left,
    // at(5) is the upper of the two middle values.
    const double first = times.takeFirst();
    std::sort(times.begin(), times.end());
    QTextStream out(stdout);
    out << "window with a form of " << fields << " fields (plus " << fields << " labels), 10 runs after a first of "
        << QString::number(first, 'f', 1) << " ms\n";
    out << "  created, laid out and painted: median " << QString::number(times.at(times.size() / 2), 'f', 1)
        << " ms, best " << QString::number(times.first(), 'f', 1) << " ms, worst "
        << QString::number(times.last(), 'f', 1) << " ms\n";
    out << "  goal: below 150 ms\n";
    return 0;
}
