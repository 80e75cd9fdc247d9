#pragma once
// The scene of the dashboard: the tiles and the names of all activities. It takes every mouse
// press itself: a tile starts its program (sendMenuCommand), "neue-aufgabe" opens the list of
// activities to subscribe, the right button offers to remove a tile.
#include <QGraphicsScene>
#include <QList>
#include <QPointer>
#include <QStringList>

class DashboardItem;
class DashboardWidgetList;
class QGraphicsProxyWidget;

class DashboardScene : public QGraphicsScene {
    Q_OBJECT
public:
    explicit DashboardScene(QObject* parent = nullptr);

    // The tile's proxy in the scene; the scene owns both.
    QGraphicsProxyWidget* addTile(DashboardItem* item);
    DashboardItem* tile(const QString& activity) const;
    QList<DashboardItem*> tiles() const;
    QGraphicsProxyWidget* proxyOf(const DashboardItem* item) const;
    const QStringList& activities() const { return m_activities; }
    DashboardItem* tileAt(const QPointF& scenePos) const;
    // Opens the list of activities without subscription ("neue-aufgabe" excepted); while one is
    // open it is brought to the front instead, since each list stores all its entries on closing.
    DashboardWidgetList* openWidgetList();

Q_SIGNALS:
    void sendMenuCommand(const QString& cmd);
    void updateItems();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;

private:
    QList<QGraphicsProxyWidget*> m_proxies;
    QPointer<DashboardWidgetList> m_list;
    QStringList m_activities;
};
