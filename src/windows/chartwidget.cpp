/*
 * showChart() picks a builder, which reads the file through readData() and fills m_chart. Only
 * when the builder returns 0 does finish() put the chart into a view, show the window and save its
 * picture; the result then goes out through answered(). The builders add to m_chart without
 * clearing it, so each widget serves one chart.
 */
#include "windows/chartwidget.h"

#include "common/trace.h"
#include "protocol/frontcalldispatcher.h"
#include "windows/editorfiles.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDebug>
#include <QDir>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QStatusBar>
#include <QValueAxis>

ChartWidget::ChartWidget(QWidget* parent)
    : QMainWindow(parent)
    , m_chart(new QChart)
{
    // Takes effect only when the window is closed, so a caller whose chart failed must delete the
    // widget itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("chartWindow"));
}

ChartWidget::~ChartWidget()
{
    // Once shown, the view owns the chart.
    if (!m_view)
        delete m_chart;
}

int ChartWidget::showChart(const QString& kind, const QString& fileName)
{
    NWT_TRACE(kind + QLatin1String(", ") + fileName);
    int result = -1;
    if (kind == QLatin1String("bar"))
        result = barChart(fileName);
    else if (kind == QLatin1String("line"))
        result = lineChart(fileName);
    else if (kind == QLatin1String("pie"))
        result = pieChart(fileName);
    else
        nwtDebug().noquote() << "unknown chart kind: " + kind;
    // The result of finish() is not used: a picture that cannot be saved still leaves the answer
    // at 0.
    if (result == 0)
        finish();
    // A further call would not answer again, as the program expects one reply per request.
    if (!m_answered) {
        m_answered = true;
        Q_EMIT answered(FrontCallDispatcher::asyncReply(QString::number(result)));
    }
    return result;
}

bool ChartWidget::readData(const QString& fileName, const char* noValuesMessage)
{
    // The return value is not needed, since a failed read leaves no lines. A file with just a
    // header does have lines, so it gives an empty chart and result 0.
    m_data.readFile(Nwt::temporaryFile(fileName));
    if (!m_data.hasLines()) {
        nwtDebug() << noValuesMessage;
        return false;
    }
    return true;
}

int ChartWidget::barChart(const QString& fileName)
{
    if (!readData(fileName, "No values for barChart"))
        return -1;
    auto* set = new QBarSet(QString());
    QStringList categories;
    for (const ChartEntry& e : m_data.entries()) {
        // Value and label are skipped together, which keeps bars and categories aligned: Jan 12.5,
        // Feb x, Mar 3 gives the bars 12.5 and 3 under Jan and Mar.
        if (!e.hasNumber)
            continue;
        *set << e.value;
        categories << e.label;
    }
    auto* series = new QBarSeries;
    series->append(set);
    m_chart->addSeries(series);
    m_chart->setTitle(m_data.title());
    m_chart->createDefaultAxes();
    // The default horizontal axis makes room for one with the labels. axes() returns a copy of the
    // list, so removing inside the loop is fine, and removeAxis() gives ownership back, hence the
    // delete.
    for (QAbstractAxis* axis : m_chart->axes(Qt::Horizontal)) {
        series->detachAxis(axis);
        m_chart->removeAxis(axis);
        delete axis;
    }
    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(categories);
    // The chart must hold the axis before the series can be attached to it.
    m_chart->addAxis(categoryAxis, Qt::AlignBottom);
    series->attachAxis(categoryAxis);
    m_chart->legend()->setVisible(false);
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    return 0;
}

int ChartWidget::lineChart(const QString& fileName)
{
    if (!readData(fileName, "No values for Line Chart"))
        return -1;
    auto* series = new QLineSeries;
    int position = 0;
    for (const ChartEntry& e : m_data.entries()) {
        // A line without a number keeps its place on the axis but draws no point.
        ++position;
        if (!e.hasNumber)
            continue;
        // Jan 12.5, Feb x, Mar 3 gives the points (1, 12.5) and (3, 3), joined by one straight
        // line across position 2.
        series->append(position, e.value);
        series->setName(e.label);
    }
    m_chart->addSeries(series);
    // Default axes are derived from the series already in the chart, so this has to follow
    // addSeries().
    m_chart->createDefaultAxes();
    const QList<QAbstractAxis*> vertical = m_chart->axes(Qt::Vertical);
    if (!vertical.isEmpty())
        vertical.first()->setTitleText(m_data.axisTitle());
    const QList<QAbstractAxis*> horizontal = m_chart->axes(Qt::Horizontal);
    if (!horizontal.isEmpty())
        horizontal.first()->setTitleText(tr("Days"));
    m_chart->legend()->setVisible(false);
    return 0;
}

int ChartWidget::pieChart(const QString& fileName)
{
    if (!readData(fileName, "No values for Pie Chart"))
        return -1;
    m_chart->setTitle(m_data.title());
    auto* series = new QPieSeries;
    for (const ChartEntry& e : m_data.entries()) {
        if (!e.hasNumber)
            continue;
        series->append(e.label, e.value);
        series->setName(QString::number(e.value, 'g', 6));
    }
    connect(series, &QPieSeries::hovered, this, &ChartWidget::pieHovered);
    m_chart->addSeries(series);
    m_chart->createDefaultAxes();
    m_chart->legend()->setAlignment(Qt::AlignBottom);
    return 0;
}

// state is true when the pointer enters a slice and false when it leaves, so a slice is pulled out
// and labelled only while hovered.
void ChartWidget::pieHovered(QPieSlice* slice, bool state)
{
    slice->setExploded(state);
    slice->setLabelVisible(state);
}

bool ChartWidget::finish()
{
    // The view takes over the chart here; a non-null m_view tells the destructor not to delete it
    // a second time.
    m_view = new QChartView(m_chart, this);
    m_view->setRenderHint(QPainter::Antialiasing);
    // Without animation, grab() below catches the finished chart and not a stage of its build-up.
    m_chart->setAnimationOptions(QChart::NoAnimation);
    setCentralWidget(m_view);
    if (!m_data.badLines().isEmpty()) {
        QStringList lines;
        for (int line : m_data.badLines())
            lines << QString::number(line);
        // Drawn as 0 they would pass for real values; the user learns what is missing instead.
        statusBar()->showMessage(
            tr("Lines without a number were left out of the chart: %1").arg(lines.join(QStringLiteral(", "))));
    }
    resize(1000, 600);
    show();
    // The name is fixed, so each chart overwrites the picture of the one before it in the same
    // folder. The window is sized and shown first because grab() renders it at its current size.
    const QString path = QDir::current().filePath(pictureName());
    if (!grab().save(path)) {
        nwtDebug().noquote() << "cannot save chart picture: " + path;
        return false;
    }
    return true;
}
