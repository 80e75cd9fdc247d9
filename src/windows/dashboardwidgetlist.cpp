/*
 * Offers the given activities as unticked entries and writes the choices to the settings when the
 * window closes. The button merely calls close(), so closeEvent() handles both ways of closing; it
 * stores first and then emits updateItems(), since listeners read the settings again.
 */
#include "windows/dashboardwidgetlist.h"

#include "common/settings.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

DashboardWidgetList::DashboardWidgetList(const QStringList& activities, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("dashboardWidgetList"));
    resize(400, 600);
    m_list = new QListWidget(this);
    for (const QString& activity : activities) {
        auto* entry = new QListWidgetItem(activity, m_list);
        entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
        entry->setCheckState(Qt::Unchecked);
    }
    m_done = new QPushButton(QStringLiteral("Fertig"), this);
    connect(m_done, &QPushButton::clicked, this, &QWidget::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_done);
}

void DashboardWidgetList::closeEvent(QCloseEvent* event)
{
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* entry = m_list->item(i);
        // The entry's text is the activity itself and serves as the key. Unticked entries are
        // written too, as not subscribed.
        Nwt::setDashboardSubscribed(entry->text(), entry->checkState() == Qt::Checked);
    }
    event->accept();
    Q_EMIT updateItems();
}
