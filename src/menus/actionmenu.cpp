#include "menus/actionmenu.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"
#include "menus/menunames.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>

ActionMenu::ActionMenu(const QString& title, const QString& style, QWidget* parent)
    : QGroupBox(title, parent)
{
    NWT_TRACE(title + QLatin1String(", ") + style);
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setAlignment(Qt::AlignTop);
    m_buttonGroup = new QButtonGroup(this);
    setEnabled(false);
    hide();
}

QPushButton* ActionMenu::createButton(int id, const QString& text, const QString& shortcut, Action* action)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text + QLatin1String(", ") + shortcut);
    const QString qs_text = text.trimmed();
    auto* button = new QPushButton(qs_text, this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setShortcut(QKeySequence(shortcut));
    button->setIcon(QIcon(MenuNames::blankIcon));
    button->setIconSize(MenuButtons::iconSize());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_palettes.insert(qs_text, button->palette());
    button->setVisible(!text.isEmpty());
    if (action) {
        button->setIcon(action->icon());
        button->addAction(action);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::triggered, this, [this, action] { Q_EMIT actionTriggered(action); });
    }
    m_icons.insert(qs_text, button->icon());
    m_layout->addWidget(button);
    m_buttonGroup->addButton(button);
    return button;
}

QList<QAbstractButton*> ActionMenu::buttons() const
{
    return m_buttonGroup->buttons();
}

QList<Action*> ActionMenu::actions() const
{
    return MenuButtons::actionsOf(buttons());
}

Action* ActionMenu::getAction(const QString& name)
{
    NWT_TRACE(name);
    return MenuButtons::actionNamed(actions(), name, this);
}

void ActionMenu::removeButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        if (button->text() == name) {
            m_buttonGroup->removeButton(button);
            m_layout->removeWidget(button);
            button->hide();
            // Deletion waits for the event loop, so a button can be removed from within its own
            // click.
            button->deleteLater();
            return;
        }
    }
}

// Horizontal stacks the buttons in a column and Vertical sets them in a row, the reverse of the
// layout's own direction.
void ActionMenu::setOrientation(Qt::Orientation orientation)
{
    NWT_TRACE(QString::number(int(orientation)));
    if (orientation == Qt::Horizontal)
        m_layout->setDirection(QBoxLayout::TopToBottom);
    else if (orientation == Qt::Vertical)
        m_layout->setDirection(QBoxLayout::LeftToRight);
}
