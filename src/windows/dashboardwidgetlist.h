#pragma once
// The list of activities the user has not subscribed yet; closing it ("Fertig" or the window
// manager) stores the checked ones as subscriptions.
#include <QWidget>

class QListWidget;
class QPushButton;

class DashboardWidgetList : public QWidget {
    Q_OBJECT
public:
    explicit DashboardWidgetList(const QStringList& activities, QWidget* parent = nullptr);
    QListWidget* list() const { return m_list; }
    QPushButton* doneButton() const { return m_done; }

Q_SIGNALS:
    void updateItems();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QPushButton* m_done = nullptr;
};
