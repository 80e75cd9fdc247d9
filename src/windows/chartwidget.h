#pragma once
// A bar, line or pie chart of a data file the program wrote into the temporary folder (see
// ChartData for the file), shown in its own window; a picture of the window is saved as
// "test.png" in the current folder. showChart() answers the program once through answered():
// 0 when the chart is shown, -1 when there was nothing to draw or the kind is unknown.
#include "windows/chartdata.h"

#include <QMainWindow>

class QChart;
class QChartView;
class QPieSlice;

class ChartWidget : public QMainWindow {
    Q_OBJECT
public:
    explicit ChartWidget(QWidget* parent = nullptr);
    ~ChartWidget() override;

    // Builds the chart of that kind ("bar", "line", "pie"), shows it when it was built and answers.
    int showChart(const QString& kind, const QString& fileName);

    // The builders: fileName is relative to the temporary folder; 0 built, -1 no lines to draw.
    int barChart(const QString& fileName);
    int lineChart(const QString& fileName);
    int pieChart(const QString& fileName);
    // Shows the chart 1000 x 600 and saves the window's picture; false when it cannot be saved.
    bool finish();

    QChart* chart() const { return m_chart; }
    const ChartData& data() const { return m_data; }
    static QString pictureName() { return QStringLiteral("test.png"); }

public Q_SLOTS:
    void pieHovered(QPieSlice* slice, bool state);

Q_SIGNALS:
    void answered(const QString& reply);

private:
    bool readData(const QString& fileName, const char* noValuesMessage);

    QChart* m_chart = nullptr;
    QChartView* m_view = nullptr;
    ChartData m_data;
    bool m_answered = false;
};
