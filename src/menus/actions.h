#pragma once
// Reader of an action defaults file (".4ad"): the texts, accelerators and pictures of a window's commands.
#include <QDomDocument>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

class Action;
class QWidget;

class Actions : public QObject {
    Q_OBJECT
public:
    explicit Actions(QWidget* form, QObject* parent = nullptr);

    void parseFile(const QDomDocument& xmlActions);
    void parseElement(const QDomNode& xmlNode);

    // In file order.
    QList<Action*> actions() const { return m_actions; }
    // Lower-cased names of the commands that have defaults, in file order.
    QStringList names() const { return m_names; }
    QWidget* form() const { return m_form; }

private:
    Action* addAction(const QString& name, const QString& text);

    QPointer<QWidget> m_form;
    QList<Action*> m_actions;
    QStringList m_names;
};
