// Building a form of 500 fields: the time from the parsed definition to the laid-out widgets.
// Prints the numbers; the goal is below 150 ms per form.
#include "common/log.h"
#include "forms/xmlparser.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

namespace {

QString formDefinition(int i_fields)
{
    QString xml;
    QTextStream out(&xml);
    out << "<Form><VBox><Grid>";
    const QStringList types = {"CHAR(20)", "INTEGER", "DECIMAL(10,2)", "DATE", "CHAR(40)"};
    for (int i = 0; i < i_fields; ++i) {
        const int row = i / 4;
        const int column = (i % 4) * 30;
        out << "<Label text=\"Feld " << i << "\" posX=\"" << column << "\" posY=\"" << row << "\" gridWidth=\"8\"/>";
        const QString type = types.at(i % types.size());
        const char* kind = type == QLatin1String("DATE") ? "DateEdit" : (i % 10 == 9 ? "ButtonEdit" : "Edit");
        out << "<FormField name=\"t.f" << i << "\" colName=\"f" << i << "\" sqlTabName=\"t\" sqlType=\"" << type
            << "\" fieldId=\"" << (i_fields - 1 - i) << "\" tabIndex=\"" << i << "\">"
            << "<" << kind << " width=\"15\" posX=\"" << column + 9 << "\" posY=\"" << row << "\" gridWidth=\"15\""
            << " comments=\"Feld " << i << "\"/></FormField>";
    }
    out << "</Grid></VBox></Form>";
    return xml;
}

} // namespace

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
    doc.setContent(formDefinition(fields));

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
    out << "  built:          median " << QString::number(parseTimes.at(parseTimes.size() / 2), 'f', 1) << " ms, best "
        << QString::number(parseTimes.first(), 'f', 1) << " ms, worst " << QString::number(parseTimes.last(), 'f', 1)
        << " ms\n";
    out << "  built and shown: median " << QString::number(shownTimes.at(shownTimes.size() / 2), 'f', 1) << " ms\n";
    out << "  goal: below 150 ms\n";
    return 0;
}
