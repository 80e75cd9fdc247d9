#pragma once
// A window's toolbar, read from a toolbar file (".4tb").
#include <QDomDocument>
#include <QList>
#include <QToolBar>

class Action;

class ToolBar : public QToolBar {
    Q_OBJECT
public:
    explicit ToolBar(QWidget* parent = nullptr);

    void parseFile(const QDomDocument& xmlToolBar);
    // In file order.
    QList<Action*> items() const { return m_items; }

private:
    QList<Action*> m_items;
};
