#pragma once
// The dashboard: tiles of program shortcuts the program adds, shown when the user subscribed them.
// A click on a tile asks the program to start the tile's program: execRequested() carries the
// finished reply text for the screen handler's sendDirect.
#include <QGraphicsView>

class DashboardScene;

class DashboardView : public QGraphicsView {
    Q_OBJECT
public:
    explicit DashboardView(QWidget* parent = nullptr);

    // An activity that already has a tile gets the new text and command.
    void addItem(const QString& activity, const QString& icon, const QString& text, const QString& command);
    DashboardScene* dashboardScene() const { return m_scene; }
    // `<TRIGGERED ID="EXEC" PROGRAMNAME="cmd"/>`, the name escaped for the attribute.
    static QString execReply(const QString& command);

public Q_SLOTS:
    void refreshItems();
    void updateItems();

Q_SIGNALS:
    void execRequested(const QString& reply);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    DashboardScene* m_scene = nullptr;
    QPointF m_nextPosition { 21, 21 };
};
