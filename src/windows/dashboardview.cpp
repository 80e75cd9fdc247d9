/*
 * Lays out the subscribed tiles in rows and translates a tile's command into the reply the program
 * expects. Adding a new tile, resizing the view and a changed subscription all end in
 * refreshItems(), which reads the subscriptions afresh and places the tiles from the top left. The
 * scene holds the tiles, and the view keeps only the position that follows the last shown one.
 */
#include "windows/dashboardview.h"

#include "common/settings.h"
#include "common/trace.h"
#include "windows/dashboarditem.h"
#include "windows/dashboardscene.h"
#include "windows/windownames.h"

#include <QDebug>
#include <QGraphicsProxyWidget>

namespace {
// Distances in pixels: kStep from one tile to the next, kRow from one row to the next. kLeft is
// the margin on the left and at the top, the same 21 that m_nextPosition starts with.
constexpr int kStep = 195;
constexpr int kRow = 100;
constexpr int kLeft = 21;
} // namespace

DashboardView::DashboardView(QWidget* parent)
    : QGraphicsView(parent)
    , m_scene(new DashboardScene(this))
{
    setObjectName(QStringLiteral("dashboard"));
    setScene(m_scene);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setMinimumSize(450, 350);
    resize(800, 600);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The background picture is the one embedded with the program, whatever the current folder.
    // The rule names the view: as a bare declaration list it would reach every child, and the
    // list of new tiles, a window of the view's, would show the picture and lose its frames.
    setStyleSheet(QStringLiteral("DashboardView { border-style: none; "
                                 "background-image: url(':/pics/master10.png'); "
                                 "background-repeat: no-repeat; background-attachment: fixed; "
                                 "background-position: right bottom; }"));
    connect(m_scene, &DashboardScene::updateItems, this, &DashboardView::refreshItems);
    connect(m_scene, &DashboardScene::sendMenuCommand, this,
        [this](const QString& command) { Q_EMIT execRequested(execReply(command)); });
}

QString DashboardView::execReply(const QString& command)
{
    // Escaping keeps a quote or an ampersand from breaking the attribute: a"b&c is sent as
    // a&quot;b&amp;c.
    return QStringLiteral("<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"%1\"/>").arg(command.toHtmlEscaped());
}

void DashboardView::addItem(const QString& activity, const QString& icon, const QString& text, const QString& command)
{
    NWT_TRACE(activity + QLatin1String(", ") + icon + QLatin1String(", ") + text + QLatin1String(", ") + command);
    const bool special = activity == WindowNames::newTaskActivity;
    // Text and command affect neither the place nor the visibility of a tile, so this path returns
    // without a new layout.
    if (DashboardItem* existing = m_scene->tile(activity)) {
        existing->setText(text);
        if (!special)
            existing->setCommand(command);
        return;
    }
    // The special tile carries its own name as its command, whatever the caller passed, because
    // the scene recognises it by that when it is pressed.
    auto* item = new DashboardItem(activity, icon, text, special ? WindowNames::newTaskActivity : command);
    QGraphicsProxyWidget* proxy = m_scene->addTile(item);
    const bool shown = special || Nwt::dashboardSubscribed(activity);
    proxy->setVisible(shown);
    if (shown) {
        proxy->setPos(m_nextPosition);
        m_nextPosition.rx() += kStep;
    }
    refreshItems();
}

void DashboardView::updateItems()
{
    refreshItems();
}

void DashboardView::refreshItems()
{
    nwtDebug() << "refreshing items";
    int x = kLeft;
    int y = kLeft;
    // The tiles come in the order they were added. A hidden one takes no slot, so the others close
    // the gap.
    for (DashboardItem* item : m_scene->tiles()) {
        QGraphicsProxyWidget* proxy = m_scene->proxyOf(item);
        const bool shown
            = item->activity() == WindowNames::newTaskActivity || Nwt::dashboardSubscribed(item->activity());
        proxy->setVisible(shown);
        if (!shown)
            continue;
        // With a viewport 800 wide and tiles 190 wide, the fourth starts at 606 and ends at 796,
        // so it fits; the fifth would start at 801 and moves to x 21, y 121. The first test keeps
        // a tile wider than the viewport from leaving an empty row above it.
        if (x > kLeft && x + item->width() > viewport()->width()) {
            x = kLeft;
            y += kRow;
        }
        proxy->setPos(x, y);
        x += kStep;
    }
    m_nextPosition = QPointF(x, y);
}

void DashboardView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // The scene is made exactly as large as the viewport, so there is nothing to scroll, and the
    // layout follows because the width decides how many tiles fit in a row.
    m_scene->setSceneRect(0, 0, viewport()->width(), viewport()->height());
    refreshItems();
}
