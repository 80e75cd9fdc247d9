#pragma once
// The picture area of a dashboard tile; reports a press.
#include <QLabel>

class DashboardLabel : public QLabel {
    Q_OBJECT
public:
    explicit DashboardLabel(QWidget* parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
