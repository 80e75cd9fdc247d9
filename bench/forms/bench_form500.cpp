// Building a form of 500 fields: the time from the parsed definition to the laid-out widgets.
// Prints the numbers; the goal is below 150 ms per form.
#include "common/log.h"
#include "formdefinition.h"
#include "forms/xmlparser.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

// Parses one definition document up front, then builds a new form from it eleven times, noting two
// times per run from the same start: after parseForm, and after the form was shown and its pending
// events handled. The settings directory and the platform are set in the environment before
// QApplication is created, which reads the platform at that point. A run with a wrong number of
// fields ends the program with 1, so no times of an incomplete form are printed.
int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("NWT_SETTINGS_DIR", settings.path().toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();

    const int fields = 500;
    QDomDocument doc;
    doc.setContent(Bench::formDefinition(fields, Bench::FieldOrder::Reversed, true));

    QList<double> parseTimes;
    QList<double> shownTimes;
    for (int run = 0; run < 11; ++run) {
        QWidget form;
        form.setAccessibleName(QStringLiteral("FGLFORM"));
        form.setProperty("windowId", QStringLiteral("w_bench"));
        QElapsedTimer timer;
        timer.start();
        auto* parser = new XmlParser(&form);
        parser->parseForm(doc);
        parseTimes.append(timer.nsecsElapsed() / 1e6);
        form.show();
        // Handles the events that showing the form queued, such as layout and painting, so the
        // second time includes them.
        QApplication::processEvents();
        shownTimes.append(timer.nsecsElapsed() / 1e6);
        if (parser->getFieldList().size() != fields) {
            QTextStream(stderr) << "wrong field count " << parser->getFieldList().size() << "\n";
            return 1;
        }
    }
    // The first run pays for fonts and styles once.
    const double first = parseTimes.takeFirst();
    shownTimes.removeFirst();
    std::sort(parseTimes.begin(), parseTimes.end());
    std::sort(shownTimes.begin(), shownTimes.end());
    QTextStream out(stdout);
    out << "form of " << fields << " fields (plus " << fields << " labels), 10 runs after a first of "
        << QString::number(first, 'f', 1) << " ms\n";
    // With ten values this is the sixth smallest, the upper of the two middle ones.
    out << "  built:          median " << QString::number(parseTimes.at(parseTimes.size() / 2), 'f', 1) << " ms, best "
        << QString::number(parseTimes.first(), 'f', 1) << " ms, worst " << QString::number(parseTimes.last(), 'f', 1)
        << " ms\n";
    out << "  built and shown: median " << QString::number(shownTimes.at(shownTimes.size() / 2), 'f', 1) << " ms\n";
    out << "  goal: below 150 ms\n";
    return 0;
}
