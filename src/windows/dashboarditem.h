#pragma once
// One tile of the dashboard: an activity (its object name) with a picture, a text and the program
// it starts.
#include <QWidget>

class DashboardLabel;
class QLabel;

class DashboardItem : public QWidget {
    Q_OBJECT
public:
    DashboardItem(const QString& activity, const QString& icon, const QString& text, const QString& command,
        QWidget* parent = nullptr);

    QString activity() const { return objectName(); }
    QString command() const { return m_command; }
    QString text() const;
    void setCommand(const QString& command) { m_command = command; }
    void setText(const QString& text);
    DashboardLabel* pictureArea() const { return m_picture; }

public Q_SLOTS:
    // Hides the tile and ends its subscription.
    void removeItem();

Q_SIGNALS:
    void updateItems();

private:
    DashboardLabel* m_picture = nullptr;
    QLabel* m_text = nullptr;
    QString m_command;
};
