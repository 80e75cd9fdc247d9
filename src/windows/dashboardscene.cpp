/*
 * Keeps the dashboard's tiles as proxies in the order they were added and turns mouse presses into
 * commands. A press is matched to a visible tile by position and then opens the subscription list,
 * offers removal or emits sendMenuCommand. Changes reported by a tile or by the list are passed on
 * through updateItems, and the layout is left to whoever listens to it.
 */
#include "windows/dashboardscene.h"

#include "common/settings.h"
#include "windows/dashboarditem.h"
#include "windows/dashboardwidgetlist.h"
#include "windows/windownames.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMenu>

DashboardScene::DashboardScene(QObject* parent)
    : QGraphicsScene(parent)
{
}

QGraphicsProxyWidget* DashboardScene::addTile(DashboardItem* item)
{
    // addWidget() needs a widget without a parent, and from here on the proxy owns the item.
    QGraphicsProxyWidget* proxy = addWidget(item);
    m_proxies.append(proxy);
    m_activities.append(item->activity());
    connect(item, &DashboardItem::updateItems, this, &DashboardScene::updateItems);
    return proxy;
}

DashboardItem* DashboardScene::tile(const QString& activity) const
{
    for (QGraphicsProxyWidget* proxy : m_proxies) {
        // The cast holds because addTile() alone fills m_proxies, and it takes nothing but
        // DashboardItem.
        auto* item = static_cast<DashboardItem*>(proxy->widget());
        if (item->activity() == activity)
            return item;
    }
    return nullptr;
}

QList<DashboardItem*> DashboardScene::tiles() const
{
    QList<DashboardItem*> result;
    for (QGraphicsProxyWidget* proxy : m_proxies)
        result.append(static_cast<DashboardItem*>(proxy->widget()));
    return result;
}

QGraphicsProxyWidget* DashboardScene::proxyOf(const DashboardItem* item) const
{
    for (QGraphicsProxyWidget* proxy : m_proxies) {
        if (proxy->widget() == item)
            return proxy;
    }
    return nullptr;
}

DashboardItem* DashboardScene::tileAt(const QPointF& scenePos) const
{
    for (QGraphicsProxyWidget* proxy : m_proxies) {
        // A hidden tile keeps its last position, where a visible one may lie by now, so without
        // the visibility test a press could start the wrong program.
        if (proxy->isVisible() && proxy->sceneBoundingRect().contains(scenePos))
            return static_cast<DashboardItem*>(proxy->widget());
    }
    return nullptr;
}

DashboardWidgetList* DashboardScene::openWidgetList()
{
    // A second list would undo the first one's choices when it is closed after it.
    if (m_list && m_list->isVisible()) {
        m_list->raise();
        m_list->activateWindow();
        return m_list;
    }
    QStringList hidden;
    for (const QString& activity : m_activities) {
        if (activity != WindowNames::newTaskActivity && !Nwt::dashboardSubscribed(activity))
            hidden << activity;
    }
    // With no view attached the list opens without a parent.
    QWidget* owner = views().isEmpty() ? nullptr : views().first()->window();
    auto* list = new DashboardWidgetList(hidden, owner);
    connect(list, &DashboardWidgetList::updateItems, this, &DashboardScene::updateItems);
    list->show();
    // The QPointer turns null when the list is destroyed, and a list that is merely closed fails
    // the isVisible() test, so the next call builds a new one in both cases.
    m_list = list;
    return list;
}

void DashboardScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class is not called, so the press never reaches the widgets inside a tile.
    event->accept();
    DashboardItem* item = tileAt(event->scenePos());
    if (!item)
        return;
    // Tested before the button, so a right press on this tile opens the list as well and never
    // offers to remove it.
    if (item->command() == WindowNames::newTaskActivity) {
        openWidgetList();
        return;
    }
    if (event->button() == Qt::RightButton) {
        // The only way to give up a subscription from the board itself.
        auto* menu = new QMenu;
        // popup() returns at once, so the menu has to outlive this function and deletes itself
        // when it closes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(tr("Remove tile"), item, &DashboardItem::removeItem);
        menu->popup(event->screenPos());
        return;
    }
    Q_EMIT sendMenuCommand(item->command());
}
