#include "menus/dialog.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"
#include "menus/menunames.h"
#include "menus/menuowner.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

Dialog::Dialog(const QString& title, const QString& comment, const QString& style, const QString& image,
               QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , StatementMenu(this)
{
    NWT_TRACE(title + QLatin1String(", ") + comment + QLatin1String(", ") + style + QLatin1String(", ") + image);
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    m_imageLabel = new QLabel(this);
    m_imageLabel->setObjectName(QStringLiteral("dialogImage"));
    m_imageLabel->setPixmap(QPixmap(QStringLiteral("pics:%1.png").arg(image)));
    m_messageLabel = new QLabel(comment, this);
    m_messageLabel->setObjectName(QStringLiteral("dialogMessage"));
    header->addWidget(m_imageLabel);
    header->addWidget(m_messageLabel);
    header->addStretch();
    layout->addLayout(header);

    m_buttonLayout = new QHBoxLayout;
    m_buttonLayout->addStretch();
    m_buttonLayout->addStretch();
    layout->addLayout(m_buttonLayout);
}

QPushButton* Dialog::addButton(int id, const QString& text, const QString& icon, Action* action, bool clickChooses)
{
    auto* button = new QPushButton(text.trimmed(), this);
    const QString qs_key = MenuButtons::withoutMnemonic(text.trimmed()).left(1);
    if (!qs_key.isEmpty())
        button->setShortcut(QKeySequence(qs_key));
    button->setIcon(QIcon(icon));
    button->setIconSize(MenuButtons::iconSize());
    button->installEventFilter(this);
    // Keep the buttons between the two stretches, so the row stays centred.
    m_buttonLayout->insertWidget(m_buttonLayout->count() - 1, button);
    addCommandButton(id, button, action, clickChooses);
    return button;
}

QPushButton* Dialog::createButton(int id, const QString& text, const QString& tooltip, const QString& image)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text + QLatin1String(", ") + tooltip + QLatin1String(", ") + image);
    // Trimmed like the button text, or getAction could never find the action again.
    auto* action = Action::menuCommand(text.trimmed().toLower(), text.trimmed(), this);
    action->setComment(tooltip);
    action->setImage(image);
    const QString qs_icon = image.isEmpty() ? MenuNames::blankIcon : QStringLiteral("pics:") + image;
    QPushButton* button = addButton(id, text, qs_icon, action, true);
    button->setToolTip(tooltip);
    return button;
}

QPushButton* Dialog::createAction(int id, const QString& text)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text);
    auto* action = Action::menuCommand(text.trimmed().toLower(), text.trimmed(), this);
    action->setImage(MenuNames::blankPicture);
    QPushButton* button = addButton(id, text, MenuNames::blankIcon, action, false);
    button->hide();
    return button;
}

QPushButton* Dialog::addCommand(int id, const QString& text, const QString& description, bool visible)
{
    return visible ? createButton(id, text, description, QString()) : createAction(id, text);
}

QList<Action*> Dialog::actions() const
{
    QList<Action*> list;
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        if (!button->isEnabled())
            continue;
        if (Action* action = MenuButtons::attachedAction(button))
            list.append(action);
    }
    return list;
}

// Ignores case but not "&": a button "&Ende" is found by "&ende", not by "ende". The button text
// and the name of its action must both match. The empty action returned on a miss is owned by the
// dialog and is not connected to actionTriggered.
Action* Dialog::getAction(const QString& name)
{
    NWT_TRACE(name);
    const QString qs_name = name.toLower();
    const QList<QAbstractButton*> all = buttons();
    // Searched from the end, so of two commands with the same name the one created last wins.
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if ((*it)->text().toLower() != qs_name)
            continue;
        const QList<QAction*> attached = (*it)->actions();
        for (QAction* a : attached) {
            auto* action = qobject_cast<Action*>(a);
            if (action && action->name().toLower() == qs_name)
                return action;
        }
    }
    return new Action(this);
}

bool Dialog::isNamed(const QAbstractButton* button, const QString& name)
{
    QString qs_text = button->text();
    if (qs_text.startsWith(QLatin1Char('&')))
        qs_text.remove(0, 1);
    return qs_text == name;
}

void Dialog::hideButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        if (isNamed(button, name)) {
            button->hide();
            adjustSize();
            return;
        }
    }
}

void Dialog::showButton(const QString& name)
{
    NWT_TRACE(name);
    // Compared like hideButton, so that what was hidden by a name can be shown again by it.
    const QList<QAbstractButton*> all = buttons();
    bool shown = false;
    for (QAbstractButton* button : all) {
        if (isNamed(button, name)) {
            button->show();
            shown = true;
        }
    }
    if (shown)
        adjustSize();
}

QAbstractButton* Dialog::exitCommand() const
{
    return commandLabelled(exitWords());
}

void Dialog::present(const QRect& area)
{
    if (isVisible())
        return;
    const QSize size = sizeHint();
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    show();
    adjustSize();
    activateWindow();
    raise();
    setFocus(Qt::OtherFocusReason);
}

void Dialog::closeByProgram()
{
    setClosing(true);
    close();
}

QMetaObject::Connection Dialog::onChosen(QObject* context, std::function<void(Action*)> slot)
{
    return connect(this, &Dialog::actionTriggered, context, std::move(slot));
}

void Dialog::setMessageText(const QString& text)
{
    NWT_TRACE(text);
    m_messageLabel->setText(text);
}

QString Dialog::messageText() const
{
    return m_messageLabel->text();
}

QString Dialog::skinButtonStyleSheet()
{
    return QStringLiteral("QPushButton { border-image: url(pics:QUENDA_9_knopf_menu_inaktiv.png); padding-top: -1; "
                          "padding-right: 10; text-align: left; height: 36px; min-width: 50px; }");
}

void Dialog::applySkin()
{
    NWT_TRACE("");
    QPalette pal = palette();
    pal.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(pal);
    setAutoFillBackground(true);
    const QString qs_sheet = skinButtonStyleSheet();
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all)
        button->setStyleSheet(qs_sheet);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractButton*>(watched)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            clickFocused(qobject_cast<QAbstractButton*>(watched));
            return true;
        }
        if (key->key() == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Dialog::keyPressEvent(QKeyEvent* event)
{
    // Escape must not close a menu behind the program's back; the program decides when it ends.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event)
{
    NWT_TRACE("");
    auto* owner = dynamic_cast<MenuOwner*>(parentWidget());
    if (!owner || m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    const int state = owner->menuOwnerState();
    if (state == Nwt::Menu) {
        if (QAbstractButton* exit = exitCommand())
            exit->animateClick();
        else
            owner->menuOwnerCommand(MenuNames::exitMenuCommand);
        event->ignore();
        return;
    }
    if (state >= Nwt::Input && state <= Nwt::InputArray) {
        owner->menuOwnerEvent(QStringLiteral("INTERRUPT"));
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
