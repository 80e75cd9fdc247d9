#pragma once
// The main window's central panel until the login window takes its place: it names the program and
// the ports on which 4GL programs can reach it.
#include <QList>
#include <QWidget>

class QLabel;

class StartPanel : public QWidget {
    Q_OBJECT
public:
    explicit StartPanel(QWidget* parent = nullptr);

    void setPorts(const QList<int>& ports);
    // What the panel says, as plain text.
    QString text() const;

public Q_SLOTS:
    // The debug window was closed (the login window unticks its debug option here).
    void debugCheck();

Q_SIGNALS:
    void fontRequested();
    void exitRequested();

private:
    QLabel* m_title = nullptr;
    QLabel* m_status = nullptr;
};
