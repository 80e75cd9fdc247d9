/*
 * Builds a tile of fixed size with a picture from the resources, or a plain colour if there is
 * none, as its background, and a wrapped caption below the picture area. The activity is kept as
 * the object name, which removeItem() uses as the key of the stored subscription.
 */
#include "windows/dashboarditem.h"

#include "common/trace.h"

#include "common/settings.h"
#include "windows/dashboardlabel.h"

#include <QDebug>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

DashboardItem::DashboardItem(
    const QString& activity, const QString& icon, const QString& text, const QString& command, QWidget* parent)
    : QWidget(parent)
    , m_command(command)
{
    setObjectName(activity);
    setFixedSize(180, 90);
    const QPixmap picture(QStringLiteral(":/pics/dashboard/") + icon + QStringLiteral(".png"));
    QPalette pal = palette();
    if (!picture.isNull())
        pal.setBrush(QPalette::Window, QBrush(picture));
    else
        pal.setColor(QPalette::Window, QColor(QStringLiteral("#dfe8f2")));
    setPalette(pal);
    // A child widget does not paint its Window brush by itself, so without this the picture set
    // above would stay unseen.
    setAutoFillBackground(true);
    m_picture = new DashboardLabel(this);
    m_text = new QLabel(text, this);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_picture, 1);
    layout->addWidget(m_text);
}

QString DashboardItem::text() const
{
    return m_text->text();
}

void DashboardItem::setText(const QString& text)
{
    m_text->setText(text);
}

void DashboardItem::removeItem()
{
    nwtDebug() << "hier";
    hide();
    // Stored before the signal goes out: the refresh that follows reads the setting again and
    // would otherwise show the tile once more.
    Nwt::setDashboardSubscribed(objectName(), false);
    Q_EMIT updateItems();
}
