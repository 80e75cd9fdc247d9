// Charts from the program's data files: reading the file (decimal comma, bad lines, header only,
// missing file), the three kinds, the saved picture and the one answer.
#include "windows/chartdata.h"
#include "windows/chartwidget.h"
#include "windows/editorfiles.h"
#include "windowstestsupport.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace WindowsTest;

namespace {

// The values a chart draws, whatever its kind.
QList<double> drawnValues(QChart* chart)
{
    // Values come out in the order of the series and their points. For a line only y counts, since
    // x is the position; a series of another type adds nothing.
    QList<double> values;
    for (QAbstractSeries* s : chart->series()) {
        if (auto* bars = qobject_cast<QBarSeries*>(s)) {
            for (QBarSet* set : bars->barSets()) {
                for (int i = 0; i < set->count(); ++i)
                    values << set->at(i);
            }
        } else if (auto* line = qobject_cast<QLineSeries*>(s)) {
            for (const QPointF& p : line->points())
                values << p.y();
        } else if (auto* pie = qobject_cast<QPieSeries*>(s)) {
            for (QPieSlice* slice : pie->slices())
                values << slice->value();
        }
    }
    return values;
}

} // namespace

// ChartData is tested alone first, then the widget through showChart() or a single chart method.
// Data files go to the temporary folder with writeTemp(), and charts are opened by bare file name.
// Windows made with new are closed and deleted by Qt, while those on the stack must switch that
// off.
class TestChartWidget : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void parse_data();
    void parse();
    void encodings_data();
    void encodings();
    void charts_data();
    void charts();
    void barAxisCarriesLabels();
    void lineNamesAndAxes();
    void pieHoverPullsSliceOut();
    void lineWithoutNumberLeftOutAndNamed();
    void missingFileLogsAndAnswersFailure_data();
    void missingFileLogsAndAnswersFailure();

private:
    // Holds the temporary folder and also serves as the current folder, so both the data files and
    // the saved picture disappear with the test object.
    QTemporaryDir m_dir;
};

void TestChartWidget::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    // The subfolder must exist before TMPDIR names it, since writing a data file into a missing
    // folder would fail.
    qputenv("TMPDIR", QFile::encodeName(m_dir.path() + QStringLiteral("/tmp")));
    // The picture goes to the current folder.
    QVERIFY(QDir::setCurrent(m_dir.path()));
}

void TestChartWidget::parse_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("axisTitle");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<double>>("values");
    QTest::addColumn<QList<int>>("badLines");
    // 12,5 and 12.5 must both give 12.5; the decimal sign does not depend on the locale.
    QTest::newRow("comma and point alike")
        << "Umsatz|EUR\nJan|12,5\nFeb|12.5\n"
        << "Umsatz"
        << "EUR" << QStringList { "Jan", "Feb" } << QList<double> { 12.5, 12.5 } << QList<int> {};
    QTest::newRow("header only") << "Leer|Stk\n"
                                 << "Leer"
                                 << "Stk" << QStringList {} << QList<double> {} << QList<int> {};
    // Without a separator the whole first line is the title. The last line also has no line end
    // and must still be read.
    QTest::newRow("header without axis title") << "Nur Titel\nA|1"
                                               << "Nur Titel"
                                               << "" << QStringList { "A" } << QList<double> { 1 } << QList<int> {};
    QTest::newRow("bad lines count 0, no crash")
        << "T|Y\nA|x\nB\nC|3|extra\nD|\nE|1e999\nF| -2,25 \nG|nan\nH|inf\n"
        << "T"
        << "Y" << QStringList { "A", "B", "C", "D", "E", "F", "G", "H" } << QList<double> { 0, 0, 3, 0, 0, -2.25, 0, 0 }
        << QList<int> { 2, 3, 5, 6, 8, 9 };
    // The header is the first line with content, not the first line of the file. A line of spaces
    // counts as blank too.
    QTest::newRow("blank lines skipped") << "\nT|Y\n\n  \nA|1\n\n"
                                         << "T"
                                         << "Y" << QStringList { "A" } << QList<double> { 1 } << QList<int> {};
    // The carriage return must not end up in the axis title or make the value 2 unreadable.
    QTest::newRow("windows line ends") << "T|Y\r\nA|2\r\n"
                                       << "T"
                                       << "Y" << QStringList { "A" } << QList<double> { 2 } << QList<int> {};
}

void TestChartWidget::parse()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QString, axisTitle);
    QFETCH(QStringList, labels);
    QFETCH(QList<double>, values);
    QFETCH(QList<int>, badLines);
    writeTemp(QStringLiteral("data.txt"), file.toUtf8());
    ChartData data;
    // Bad lines do not make reading fail; they are reported by badLines() while their entries stay
    // in the list with the value 0.
    QVERIFY(data.readFile(Nwt::temporaryFile(QStringLiteral("data.txt"))));
    // A header alone is enough for hasLines(), as the row without entries shows.
    QVERIFY(data.hasLines());
    QCOMPARE(data.title(), title);
    QCOMPARE(data.axisTitle(), axisTitle);
    QStringList gotLabels;
    QList<double> gotValues;
    for (const ChartEntry& e : data.entries()) {
        gotLabels << e.label;
        gotValues << e.value;
    }
    QCOMPARE(gotLabels, labels);
    QCOMPARE(gotValues, values);
    QCOMPARE(data.badLines(), badLines);
}

void TestChartWidget::encodings_data()
{
    // Programs write the file in their connection's encoding.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("label");
    // Umlauts take two bytes here and the euro sign three.
    QTest::newRow("UTF-8") << QByteArray("Auftr\xc3\xa4ge|\xe2\x82\xac\nM\xc3\xbcller|1\n")
                           << QStringLiteral("Aufträge") << QStringLiteral("Müller");
    // One byte per character: a4 is the euro sign in ISO-8859-15, whereas in ISO-8859-1 it is the
    // general currency sign. The bytes are not valid UTF-8, because e4 would need continuation
    // bytes after it, so the two encodings can be told apart.
    QTest::newRow("ISO-8859-15") << QByteArray("Auftr\xe4ge|\xa4\nM\xfcller|1\n") << QStringLiteral("Aufträge")
                                 << QStringLiteral("Müller");
}

void TestChartWidget::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, title);
    QFETCH(QString, label);
    writeTemp(QStringLiteral("data.txt"), file);
    ChartData data;
    QVERIFY(data.readFile(Nwt::temporaryFile(QStringLiteral("data.txt"))));
    QCOMPARE(data.title(), title);
    QCOMPARE(data.axisTitle(), QStringLiteral("€"));
    // value(0) gives a default entry for an empty list, so a failed read shows up as a wrong label
    // and not as a crash.
    QCOMPARE(data.entries().value(0).label, label);
}

void TestChartWidget::charts_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QList<double>>("drawn");
    // The value of Mar is not a number, so it is left out of all three kinds and only 10.5 and 20
    // are drawn.
    const QString sales = QStringLiteral("Umsatz|EUR\nJan|10,5\nFeb|20\nMar|x\n");
    for (const char* kind : { "bar", "line", "pie" }) {
        // A line chart has no chart title, hence the empty text for that kind.
        QTest::addRow("%s", kind) << kind << sales << (QByteArray(kind) == "line" ? "" : "Umsatz")
                                  << QList<double> { 10.5, 20 };
        // A header without entries is not an error: the chart opens empty and the answer is still
        // 0.
        QTest::addRow("%s header only", kind) << kind << "Leer|Stk\n"
                                              << (QByteArray(kind) == "line" ? "" : "Leer") << QList<double> {};
    }
    // A slice is as large as the value's amount; a pie of zeros draws nothing but must not fail.
    QTest::newRow("pie of zeros and negatives") << "pie"
                                                << "P|Y\nA|0\nB|-3\nC|0\n"
                                                << "P" << QList<double> { 0, 3, 0 };
}

void TestChartWidget::charts()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(QList<double>, drawn);
    writeTemp(QStringLiteral("chart.txt"), file.toUtf8());
    // Every row saves under the same name, so the old picture must go before its presence can
    // prove anything.
    QFile::remove(ChartWidget::pictureName());
    // The window deletes itself after closing; the QPointer turns null then, which the last check
    // relies on.
    QPointer<ChartWidget> window = new ChartWidget;
    // Connected before showChart(), because the answer is already there when that call returns.
    QSignalSpy answers(window.data(), &ChartWidget::answered);
    QCOMPARE(window->showChart(kind, QStringLiteral("chart.txt")), 0);
    QCOMPARE(answers.size(), 1);
    // The SV element carries the same number that showChart() returns, 0 for success.
    QCOMPARE(
        answers.at(0).at(0).toString(), QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>"));
    QVERIFY(window->isVisible());
    QCOMPARE(window->size(), QSize(1000, 600));
    QCOMPARE(window->chart()->title(), title);
    QCOMPARE(drawnValues(window->chart()), drawn);
    const QImage picture(ChartWidget::pictureName());
    QVERIFY(!picture.isNull());
    QVERIFY(picture.width() >= 1000);
    window->close();
    // Closing only schedules the deletion. No event loop runs here to carry it out, so the
    // deferred delete is sent by hand; without this line the window would still exist at the next
    // check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!window);
}

void TestChartWidget::barAxisCarriesLabels()
{
    writeTemp(QStringLiteral("bar.txt"), "Titel|Y\nNord|1\nSüd|2\n");
    ChartWidget window;
    // The window is on the stack, so Qt must not delete it on close; it would be destroyed a
    // second time at the end of the function.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window.barChart(QStringLiteral("bar.txt")), 0);
    const QList<QAbstractAxis*> x = window.chart()->axes(Qt::Horizontal);
    // Exactly one horizontal axis, so no default axis may remain beside the categories.
    QCOMPARE(x.size(), 1);
    auto* categories = qobject_cast<QBarCategoryAxis*>(x.first());
    QVERIFY(categories);
    QCOMPARE(categories->categories(), (QStringList { "Nord", "Süd" }));
    QVERIFY(!window.chart()->legend()->isVisible());
}

void TestChartWidget::lineNamesAndAxes()
{
    writeTemp(QStringLiteral("line.txt"), "Titel|Stueck\nMo|1\nDi|4\n");
    ChartWidget window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window.lineChart(QStringLiteral("line.txt")), 0);
    auto* series = qobject_cast<QLineSeries*>(window.chart()->series().value(0));
    QVERIFY(series);
    // x is the place of the entry counted from 1: Mo gives (1, 1) and Di gives (2, 4).
    QCOMPARE(series->points(), (QList<QPointF> { { 1, 1 }, { 2, 4 } }));
    // The series takes the label of the last entry as its name.
    QCOMPARE(series->name(), QStringLiteral("Di"));
    QCOMPARE(window.chart()->axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Stueck"));
    // Unlike the vertical title, which comes from the header, this text does not appear in the
    // file.
    QCOMPARE(window.chart()->axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Days"));
}

void TestChartWidget::pieHoverPullsSliceOut()
{
    writeTemp(QStringLiteral("pie.txt"), "Anteile|x\nA|1,5\nB|2\n");
    ChartWidget window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QCOMPARE(window.pieChart(QStringLiteral("pie.txt")), 0);
    auto* series = qobject_cast<QPieSeries*>(window.chart()->series().value(0));
    QVERIFY(series);
    QCOMPARE(series->name(), QStringLiteral("2"));
    QPieSlice* slice = series->slices().at(0);
    // Emitting the signal directly stands in for the mouse, so the check does not depend on where
    // the slice lies on the screen.
    Q_EMIT series->hovered(slice, true);
    QVERIFY(slice->isExploded());
    QVERIFY(slice->isLabelVisible());
    // Leaving the slice must undo both effects, the pulled-out position and the label.
    Q_EMIT series->hovered(slice, false);
    QVERIFY(!slice->isExploded());
    QVERIFY(!slice->isLabelVisible());
}

void TestChartWidget::lineWithoutNumberLeftOutAndNamed()
{
    writeTemp(QStringLiteral("gaps.txt"), "Titel|Stueck\nMo|1\nDi|x\nMi|3\n");
    QPointer<ChartWidget> window = new ChartWidget;
    QCOMPARE(window->showChart(QStringLiteral("line"), QStringLiteral("gaps.txt")), 0);
    auto* series = qobject_cast<QLineSeries*>(window->chart()->series().value(0));
    QVERIFY(series);
    // Wednesday keeps its place; Tuesday is not drawn as 0.
    QCOMPARE(series->points(), (QList<QPointF> { { 1, 1 }, { 3, 3 } }));
    QVERIFY(window->statusBar()->isVisible());
    // Only the end of the message is compared, so its wording may change as long as the line
    // number comes last.
    QVERIFY2(window->statusBar()->currentMessage().endsWith(QStringLiteral(": 3")),
        qPrintable(window->statusBar()->currentMessage()));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestChartWidget::missingFileLogsAndAnswersFailure_data()
{
    // An empty file column means that no file is written at all; a file with blank lines only is
    // given as line ends.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("bar, missing file") << "bar"
                                       << ""
                                       << "No values for barChart";
    // The file can be opened, so no read error is logged, but without a header there is nothing to
    // draw.
    QTest::newRow("line, empty file") << "line"
                                      << "\n\n"
                                      << "No values for Line Chart";
    QTest::newRow("pie, missing file") << "pie"
                                       << ""
                                       << "No values for Pie Chart";
    // The data is good here, so the failure comes from the kind alone.
    QTest::newRow("unknown kind") << "donut"
                                  << "T|Y\nA|1\n"
                                  << "unknown chart kind: donut";
}

void TestChartWidget::missingFileLogsAndAnswersFailure()
{
    QFETCH(QString, kind);
    QFETCH(QString, file);
    QFETCH(QString, message);
    const QString name = QStringLiteral("failing.txt");
    // All rows share one name, so a file from an earlier row would spoil a row that needs it
    // missing.
    QFile::remove(Nwt::temporaryFile(name));
    if (!file.isEmpty())
        writeTemp(name, file.toUtf8());
    else
        QTest::ignoreMessage(QtDebugMsg, qPrintable("Failed to read file: " + Nwt::temporaryFile(name)));
    // An announced message that never comes fails the test, so this also checks that the text is
    // logged. It has to be announced before the call that logs it.
    QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
    ChartWidget window;
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QSignalSpy answers(&window, &ChartWidget::answered);
    QCOMPARE(window.showChart(kind, name), -1);
    // On failure the window stays hidden, yet the caller still gets exactly one answer, with -1 in
    // place of 0.
    QVERIFY(!window.isVisible());
    QCOMPARE(answers.size(), 1);
    QCOMPARE(
        answers.at(0).at(0).toString(), QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>-1</SV></SVS></TRIGGERED>"));
}

// Widgets and charts need a full QApplication, which this macro sets up.
QTEST_MAIN(TestChartWidget)
#include "test_chartwidget.moc"
