#pragma once
// The action panel of INPUT, CONSTRUCT and the array statements, placed in the form's splitter.
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPalette>
#include <QString>

class Action;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QPushButton;

class ActionMenu : public QGroupBox {
    Q_OBJECT
public:
    ActionMenu(const QString& title, const QString& style = QString(), QWidget* parent = nullptr);

    // action may be none: the button then only carries its text.
    QPushButton* createButton(int id, const QString& text, const QString& shortcut, Action* action = nullptr);
    QList<QAbstractButton*> buttons() const;
    QList<Action*> actions() const;
    // Never null: an unknown name gives a fresh empty action owned by the panel.
    Action* getAction(const QString& name);
    void removeButton(const QString& name);
    void setOrientation(Qt::Orientation orientation);

    // What a button looked like when it was made, by its trimmed text.
    QPalette buttonPalette(const QString& text) const { return m_palettes.value(text.trimmed()); }
    QIcon buttonIcon(const QString& text) const { return m_icons.value(text.trimmed()); }
    QButtonGroup* buttonGroup() const { return m_buttonGroup; }

Q_SIGNALS:
    void actionTriggered(Action* action);

private:
    QBoxLayout* m_layout = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    QHash<QString, QPalette> m_palettes;
    QHash<QString, QIcon> m_icons;
};
