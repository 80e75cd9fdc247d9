// The dashboard: which tiles show (subscriptions, "neue-aufgabe"), subscribing through the list,
// the EXEC reply a click sends, and the rows the tiles wrap into.
#include "common/settings.h"
#include "windows/dashboarditem.h"
#include "windows/dashboardlabel.h"
#include "windows/dashboardscene.h"
#include "windows/dashboardview.h"
#include "windows/dashboardwidgetlist.h"

#include <QGraphicsProxyWidget>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Goes from the tile's proxy rectangle in scene coordinates to viewport coordinates, which
// QTest::mouseClick on view.viewport() expects. The activity must have been added with addItem
// first.
QPoint tileCentre(DashboardView& view, const QString& activity)
{
    QGraphicsProxyWidget* proxy = view.dashboardScene()->proxyOf(view.dashboardScene()->tile(activity));
    return view.mapFromScene(proxy->sceneBoundingRect().center());
}

// Reads the proxy's own visible flag, which QGraphicsItem keeps apart from whether a view is on
// screen. Tests can therefore ask before or without view.show().
bool shown(DashboardView& view, const QString& activity)
{
    return view.dashboardScene()->proxyOf(view.dashboardScene()->tile(activity))->isVisible();
}

} // namespace

// The tests share one store, the "Dashboard" settings group, where a subscription is the
// activity's name with the value "1". init() empties that group, so a test writes the
// subscriptions it needs before it adds tiles. Most tests drive a real DashboardView and read the
// result back from the scene, the settings or the execRequested signal. Slots ending in _data fill
// the rows that the slot of the same name fetches by column name.
class TestDashboard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void subscriptionsDecideWhatShows();
    void subscribingThroughTheList();
    void clickSendsExec_data();
    void clickSendsExec();
    void addingAgainUpdatesTile();
    void removeItemEndsSubscription();
    void tilesWrap_data();
    void tilesWrap();
    void oneListAtATime();
    void listKeepsItsOwnLook();
    void tilePicture_data();
    void tilePicture();

private:
    // Lives as long as the test object and deletes the directory with its contents when destroyed.
    QTemporaryDir m_dir;
};

void TestDashboard::initTestCase()
{
    // A failure here makes QtTest skip the test functions, so none runs without its own directory.
    QVERIFY(m_dir.isValid());
    // Set before the first settings call, so the subscriptions written here land in the temporary
    // directory.
    qputenv("NWT_SETTINGS_DIR", QFile::encodeName(m_dir.path()));
}

// QtTest calls this before each test function and again before each data row, so no row sees the
// subscriptions of the one before.
void TestDashboard::init()
{
    // The keys come as one string with a bar after each, such as "b|". Splitting that leaves an
    // empty last part, which SkipEmptyParts drops. The loop walks its own list of names, so
    // removing settings does not disturb it.
    for (const QString& key : Nwt::settingKeys(QStringLiteral("Dashboard")).split(QLatin1Char('|'), Qt::SkipEmptyParts))
        Nwt::removeSetting(QStringLiteral("Dashboard"), key);
}

void TestDashboard::subscriptionsDecideWhatShows()
{
    // Written before the tiles are added, because nothing later in this test asks the dashboard to
    // look again.
    Nwt::writeSetting(QStringLiteral("Dashboard"), QStringLiteral("kunden"), QStringLiteral("1"));
    DashboardView view;
    view.addItem(
        QStringLiteral("neue-aufgabe"), QStringLiteral("plus"), QStringLiteral("Neue Aufgabe"), QStringLiteral("x"));
    view.addItem(
        QStringLiteral("kunden"), QStringLiteral("kunden"), QStringLiteral("Kunden"), QStringLiteral("kunden_prg"));
    view.addItem(
        QStringLiteral("rechnungen"), QStringLiteral("rech"), QStringLiteral("Rechnungen"), QStringLiteral("rech_prg"));
    // "neue-aufgabe" shows without a stored subscription, while "rechnungen", which has none
    // either, stays hidden.
    QVERIFY(shown(view, QStringLiteral("neue-aufgabe")));
    QVERIFY(shown(view, QStringLiteral("kunden")));
    QVERIFY(!shown(view, QStringLiteral("rechnungen")));
    // The tile was added with the command "x", yet it reports its activity name: for
    // "neue-aufgabe" the passed command does not count.
    QCOMPARE(view.dashboardScene()->tile(QStringLiteral("neue-aufgabe"))->command(), QStringLiteral("neue-aufgabe"));
    // Hidden tiles are listed too, in the order they were added.
    QCOMPARE(view.dashboardScene()->activities(), (QStringList { "neue-aufgabe", "kunden", "rechnungen" }));
}

void TestDashboard::subscribingThroughTheList()
{
    DashboardView view;
    view.addItem(QStringLiteral("neue-aufgabe"), QString(), QStringLiteral("Neu"), QString());
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden"), QStringLiteral("kunden_prg"));
    view.addItem(QStringLiteral("artikel"), QString(), QStringLiteral("Artikel"), QStringLiteral("art_prg"));
    view.show();
    // The click positions depend on the laid out scene, so the view has to be exposed before any
    // are computed.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy exec(&view, &DashboardView::execRequested);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, tileCentre(view, QStringLiteral("neue-aufgabe")));
    // A click on "neue-aufgabe" opens the list and must not reach the program as an EXEC.
    QVERIFY(exec.isEmpty());
    // findChild searches the whole tree under the view, so the list is found at whatever depth it
    // is parented.
    auto* list = view.findChild<DashboardWidgetList*>();
    QVERIFY(list);
    QStringList offered;
    for (int i = 0; i < list->list()->count(); ++i)
        offered << list->list()->item(i)->text();
    // The entries are activity names, not the titles "Kunden" and "Artikel", and "neue-aufgabe"
    // does not offer itself.
    QCOMPARE(offered, (QStringList { "kunden", "artikel" }));
    // Row 1 is "artikel". The stored setting is looked at only after the done button has been
    // clicked.
    list->list()->item(1)->setCheckState(Qt::Checked);
    list->doneButton()->click();
    QCOMPARE(Nwt::readSetting(QStringLiteral("Dashboard"), QStringLiteral("artikel")), QStringLiteral("1"));
    QVERIFY(shown(view, QStringLiteral("artikel")));
    QVERIFY(!shown(view, QStringLiteral("kunden")));
    // A hidden tile takes no place: "kunden" was added earlier but stays unsubscribed, so
    // "artikel" gets the second place at x = 21 + 195 = 216, right after "neue-aufgabe".
    QCOMPARE(view.dashboardScene()->proxyOf(view.dashboardScene()->tile(QStringLiteral("artikel")))->pos(),
        QPointF(21 + 195, 21));
}

void TestDashboard::clickSendsExec_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("reply");
    QTest::newRow("program") << "kunden_prg"
                             << "<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"kunden_prg\"/>";
    // The ampersand has to be escaped before the quote. The other way round, the quote's own
    // &quot; would be escaped again and give a&amp;quot;b&amp;c.
    QTest::newRow("quote and ampersand escaped") << "a\"b&c"
                                                 << "<TRIGGERED ID=\"EXEC\" PROGRAMNAME=\"a&quot;b&amp;c\"/>";
}

void TestDashboard::clickSendsExec()
{
    QFETCH(QString, command);
    QFETCH(QString, reply);
    Nwt::writeSetting(QStringLiteral("Dashboard"), QStringLiteral("kunden"), QStringLiteral("1"));
    DashboardView view;
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden"), command);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy exec(&view, &DashboardView::execRequested);
    // Anywhere on the tile, also on its text or its picture area.
    const QRectF tile
        = view.dashboardScene()->proxyOf(view.dashboardScene()->tile(QStringLiteral("kunden")))->sceneBoundingRect();
    // Five pixels inside the corner, since a point right on the edge could round to a pixel
    // outside the tile.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(tile.topLeft() + QPointF(5, 5)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(tile.bottomRight() - QPointF(5, 5)));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(700, 500)); // empty board
    // One signal for each of the two clicks on the tile and none for the one on the empty board.
    QCOMPARE(exec.size(), 2);
    QCOMPARE(exec.at(0).at(0).toString(), reply);
}

// addItem with a known activity changes the text and command of the existing tile instead of
// adding a second one.
void TestDashboard::addingAgainUpdatesTile()
{
    Nwt::writeSetting(QStringLiteral("Dashboard"), QStringLiteral("kunden"), QStringLiteral("1"));
    DashboardView view;
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden"), QStringLiteral("alt"));
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden neu"), QStringLiteral("neu"));
    QCOMPARE(view.dashboardScene()->tiles().size(), 1);
    QCOMPARE(view.dashboardScene()->tile(QStringLiteral("kunden"))->command(), QStringLiteral("neu"));
    QCOMPARE(view.dashboardScene()->tile(QStringLiteral("kunden"))->text(), QStringLiteral("Kunden neu"));
}

void TestDashboard::removeItemEndsSubscription()
{
    Nwt::writeSetting(QStringLiteral("Dashboard"), QStringLiteral("a"), QStringLiteral("1"));
    Nwt::writeSetting(QStringLiteral("Dashboard"), QStringLiteral("b"), QStringLiteral("1"));
    DashboardView view;
    view.addItem(QStringLiteral("a"), QString(), QStringLiteral("A"), QStringLiteral("a"));
    view.addItem(QStringLiteral("b"), QString(), QStringLiteral("B"), QStringLiteral("b"));
    // Removing hides the tile and deletes its setting, but the tile stays in the scene: the next
    // line can still look it up by activity.
    view.dashboardScene()->tile(QStringLiteral("a"))->removeItem();
    QVERIFY(!shown(view, QStringLiteral("a")));
    // Only the setting of "a" is gone; the bar after "b" is part of the format settingKeys
    // returns.
    QCOMPARE(Nwt::settingKeys(QStringLiteral("Dashboard")), QStringLiteral("b|"));
    // The remaining tile moves up to the first place.
    QCOMPARE(view.dashboardScene()->proxyOf(view.dashboardScene()->tile(QStringLiteral("b")))->pos(), QPointF(21, 21));
}

// Places lie 195 apart across and 100 down, starting at (21, 21). The row name's right edge of 591
// for a tile at 411 gives a tile width of 180. At 800 the fourth tile ends at 606 + 180 = 786 and
// still fits, while a fifth would start at 801. At 550 the second ends at 396 and the third would
// end at 591, so it wraps.
void TestDashboard::tilesWrap_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<QPointF>>("positions");
    QTest::newRow("800: four in a row") << 800
                                        << QList<QPointF> { { 21, 21 }, { 216, 21 }, { 411, 21 }, { 606, 21 },
                                               { 21, 121 } };
    QTest::newRow("550: third tile's right edge (591) too far")
        << 550 << QList<QPointF> { { 21, 21 }, { 216, 21 }, { 21, 121 }, { 216, 121 }, { 21, 221 } };
}

void TestDashboard::tilesWrap()
{
    QFETCH(int, width);
    QFETCH(QList<QPointF>, positions);
    DashboardView view;
    view.resize(width, 500);
    for (int i = 0; i < positions.size(); ++i) {
        const QString name = QStringLiteral("t%1").arg(i);
        // Each tile needs its subscription, or it would be hidden and take no place in the grid.
        Nwt::writeSetting(QStringLiteral("Dashboard"), name, QStringLiteral("1"));
        view.addItem(name, QString(), name, name);
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A frame or a vertical scroll bar would narrow the viewport and change how many tiles fit, so
    // the assumed width is checked before the positions.
    QCOMPARE(view.viewport()->width(), width);
    QList<QPointF> got;
    for (DashboardItem* item : view.dashboardScene()->tiles())
        got << view.dashboardScene()->proxyOf(item)->pos();
    // The rows list the positions in the order the tiles were added, and tiles() has to return
    // them in that order.
    QCOMPARE(got, positions);
}

void TestDashboard::oneListAtATime()
{
    DashboardView view;
    view.addItem(QStringLiteral("neue-aufgabe"), QString(), QStringLiteral("Neu"), QString());
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden"), QStringLiteral("kunden_prg"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QPoint neu = tileCentre(view, QStringLiteral("neue-aufgabe"));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, neu);
    // The second click comes while the first list is still open and must not create another.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, neu);
    const QList<DashboardWidgetList*> lists = view.findChildren<DashboardWidgetList*>();
    QCOMPARE(lists.size(), 1);
    // The choice made in the list is the one stored.
    lists.first()->list()->item(0)->setCheckState(Qt::Checked);
    lists.first()->doneButton()->click();
    QCOMPARE(Nwt::readSetting(QStringLiteral("Dashboard"), QStringLiteral("kunden")), QStringLiteral("1"));
    QVERIFY(shown(view, QStringLiteral("kunden")));
    // Once closed, the next click opens a fresh list with what is still unsubscribed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The deferred deletes sent just before have destroyed the closed list, so findChild below
    // cannot return the old one.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, neu);
    auto* next = view.findChild<DashboardWidgetList*>();
    QVERIFY(next && next->isVisible());
    // "kunden" was the only activity to offer and is now subscribed, so the list opens empty.
    QCOMPARE(next->list()->count(), 0);
}

// Compares rendered pixels, because a background set on the dashboard could be inherited by the
// list, which is its child.
void TestDashboard::listKeepsItsOwnLook()
{
    DashboardView view;
    view.addItem(QStringLiteral("neue-aufgabe"), QString(), QStringLiteral("Neu"), QString());
    view.addItem(QStringLiteral("kunden"), QString(), QStringLiteral("Kunden"), QStringLiteral("kunden_prg"));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    DashboardWidgetList* list = view.dashboardScene()->openWidgetList();
    QVERIFY(QTest::qWaitForWindowExposed(list));
    // The same list without the dashboard around it.
    DashboardWidgetList alone(QStringList { QStringLiteral("kunden") });
    // This list is a local variable, so closing it must not delete it.
    alone.setAttribute(Qt::WA_DeleteOnClose, false);
    // Equal size gives both buttons the same geometry; otherwise the images could differ for
    // reasons of layout alone.
    alone.resize(list->size());
    alone.show();
    QVERIFY(QTest::qWaitForWindowExposed(&alone));
    QCOMPARE(list->doneButton()->grab().toImage(), alone.doneButton()->grab().toImage());
    // No picture behind the entries: the empty part of the list is plain, down to its corner.
    const QImage entries = list->list()->viewport()->grab().toImage();
    // With a single entry at the top, both points lie in the empty part of the list: one near the
    // bottom right corner, the other in the middle at y = 300.
    QCOMPARE(entries.pixel(entries.width() - 60, entries.height() - 60), entries.pixel(entries.width() / 2, 300));
    // The dashboard itself still has its picture in the bottom right corner.
    const QImage board = view.grab().toImage();
    // Shows that there is a picture which the list could have taken over; without it the check
    // above would prove nothing.
    QVERIFY(board.pixel(board.width() - 80, board.height() - 80) != board.pixel(300, 300));
}

void TestDashboard::tilePicture_data()
{
    QTest::addColumn<QString>("icon");
    QTest::addColumn<bool>("drawn");
    // The icons the demo application's tiles name.
    for (const char* icon : { "neu", "auftraege", "bericht", "notiz", "diagramm", "blatt" })
        QTest::newRow(icon) << QString::fromLatin1(icon) << true;
    // An unknown name and an empty one must both end in a plain tile, not in a failure.
    QTest::newRow("unknown icon: plain tile") << QStringLiteral("gibtsnicht") << false;
    QTest::newRow("no icon: plain tile") << QString() << false;
}

void TestDashboard::tilePicture()
{
    QFETCH(QString, icon);
    QFETCH(bool, drawn);
    // The tile is built without view or scene, since its picture depends only on the icon name.
    DashboardItem item(QStringLiteral("a"), icon, QStringLiteral("A"), QStringLiteral("a"));
    // The picture is carried as the texture of the palette's Window brush. A brush without a
    // texture returns a null pixmap, which is how a plain tile is told apart.
    const QBrush brush = item.palette().brush(QPalette::Window);
    QCOMPARE(!brush.texture().isNull(), drawn);
    if (drawn) {
        // The picture is the whole tile's background: as big as the tile, so it does not repeat.
        QCOMPARE(brush.texture().size(), item.size());
        QVERIFY(item.pictureArea()->minimumSize().width() >= 60 && item.pictureArea()->minimumSize().height() >= 40);
    } else {
        // Without a picture the tile still needs a colour to fill itself with.
        QVERIFY(brush.color().isValid());
    }
}

// Supplies main() with an application object and runs the slots. The .moc file is included below
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(TestDashboard)
#include "test_dashboard.moc"
