/*
 * Builds the command buttons that sit inside a form window and reports which one was chosen.
 * createButton() and createAction() pair a button with an Action and register both through
 * addCommandButton(), so a click triggers the Action and ends in the actionTriggered signal. The
 * event filter on the visible buttons notes the last used command in m_currentText, and present()
 * gives that command the focus again. The menu starts hidden and disabled.
 */
#include "menus/ringmenu.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"
#include "menus/menunames.h"
#include "menus/menuowner.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QIcon>
#include <QKeyEvent>
#include <QPushButton>
#include <QShortcut>
#include <QStyleOptionGroupBox>

namespace {
// Buttons made by createAction() stay invisible whatever the program shows.
const char* const kInvisibleCommand = "invisibleCommand";
}

RingMenu::RingMenu(const QString& title, QWidget* form, const QString& style, QWidget* parent)
    : QGroupBox(title, parent)
    , StatementMenu(this)
    , m_form(form)
{
    NWT_TRACE(title + QLatin1String(", ") + style);
    setAlignment(Qt::AlignRight);
    if (!style.isEmpty())
        m_menuStyle = style;
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    // blocksFields() reports the enabled state, so a new menu does not block the form's fields
    // until it is enabled.
    setEnabled(false);
    hide();
}

namespace {
// Used twice and must stay the same in both places: a box whose normal minimum is 120 wide asks
// for 124, and the style then draws it in 120.
const int kRightInset = 4;
}

QSize RingMenu::minimumSizeHint() const
{
    return QGroupBox::minimumSizeHint() + QSize(kRightInset, 0);
}

void RingMenu::initStyleOption(QStyleOptionGroupBox* option) const
{
    QGroupBox::initStyleOption(option);
    option->rect.setRight(option->rect.right() - kRightInset);
}

QString RingMenu::iconFileName(const QString& text)
{
    // Lowering the case first means only the small umlauts need replacing: "Ö" has become "ö" by
    // then and ends as "oe". An "&" is kept and becomes part of the file name.
    QString qs_name = text.trimmed().toLower();
    qs_name.replace(QChar(0x00f6), QLatin1String("oe"));
    qs_name.replace(QChar(0x00fc), QLatin1String("ue"));
    qs_name.replace(QChar(0x00e4), QLatin1String("ae"));
    qs_name.replace(QChar(0x00df), QLatin1String("ss"));
    return qs_name + QLatin1String(".png");
}

QPushButton* RingMenu::createButton(int id, const QString& text, const QString& tooltip)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text + QLatin1String(", ") + tooltip);
    QString qs_icon = iconFileName(text);
    QString qs_label;
    QString qs_key;
    const int amp = int(text.indexOf(QLatin1Char('&')));
    // A label without a mnemonic gets one on its first letter: "Drucken" becomes "&Drucken" with
    // key "D", while "Dr&ucken" stays as it is with key "u". selectButton() and exitCommand() look
    // for labels with this leading "&".
    if (amp < 0) {
        qs_label = QLatin1Char('&') + text.trimmed();
        qs_key = text.trimmed().left(1);
    } else {
        qs_label = text;
        qs_key = text.mid(amp + 1, 1);
    }
    // Opened only to learn whether the picture exists. The fallback goes into qs_icon, so the
    // button's icon and the action's image stay the same picture.
    QFile iconFile(QLatin1String("pics:") + qs_icon);
    if (!iconFile.open(QIODevice::ReadOnly))
        qs_icon = MenuNames::blankPicture;

    auto* button = new QPushButton(qs_label, this);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setToolTip(tooltip);
    button->setFlat(true);
    button->installEventFilter(this);
    button->setStyleSheet(MenuNames::commandButtonStyle);
    button->setIcon(QIcon(QLatin1String("pics:") + qs_icon));
    button->setIconSize(MenuButtons::iconSize());
    // The bare letter chooses the command; Alt plus the letter answers to the mnemonic as usual.
    button->setShortcut(QKeySequence(qs_key));
    // setShortcut() has replaced the Alt shortcut Qt derives from the "&", so Alt plus the letter
    // needs a shortcut of its own. Setting the button's text later would make Qt derive the
    // shortcut again and lose the bare letter. An empty text, or one ending in "&", has no letter
    // to combine.
    if (!qs_key.isEmpty()) {
        auto* alt = new QShortcut(QKeySequence(Qt::ALT | QKeySequence(qs_key)[0].key()), button);
        connect(alt, &QShortcut::activated, button, &QPushButton::animateClick);
    }
    // Room for the text plus 100 pixels for icon and margins: 10 characters at an average of 7
    // pixels give 170.
    button->setMinimumWidth(int(text.size()) * button->fontMetrics().averageCharWidth() + 100);

    auto* action = Action::menuCommand(text.toLower(), text, this);
    action->setComment(tooltip);
    action->setImage(qs_icon);

    m_layout->addWidget(button);
    addCommandButton(id, button, action);
    return button;
}

QPushButton* RingMenu::createAction(int id, const QString& text)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text);
    auto* button = new QPushButton(text.trimmed(), this);
    button->setIcon(QIcon(MenuNames::blankIcon));
    button->setIconSize(MenuButtons::iconSize());
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // setCommandShown() reads this mark. The button still joins the layout and the group, so its
    // command can be found and triggered like the others.
    button->setProperty(kInvisibleCommand, true);
    auto* action = Action::menuCommand(text.toLower(), text, this);
    action->setImage(MenuNames::blankPicture);
    button->hide();
    m_layout->addWidget(button);
    addCommandButton(id, button, action);
    return button;
}

QPushButton* RingMenu::addCommand(int id, const QString& text, const QString& description, bool visible)
{
    return visible ? createButton(id, text, description) : createAction(id, text);
}

void RingMenu::setCommandShown(QAbstractButton* button, bool shown)
{
    // Only making the button visible is refused. Hiding passes through, and so does showing while
    // commands are merely enabled and disabled, because enabling does not make a hidden button
    // appear.
    if (shown && hidesButtons() && button->property(kInvisibleCommand).toBool())
        return;
    StatementMenu::setCommandShown(button, shown);
}

QAbstractButton* RingMenu::exitCommand() const
{
    // The labels carry the "&" that createButton() puts in front. If several commands match, the
    // first in button order wins, whatever the order of the words.
    static const QStringList labels = [] {
        QStringList list;
        for (const QString& word : exitWords())
            list << QLatin1Char('&') + word;
        return list;
    }();
    return commandLabelled(labels);
}

void RingMenu::present(const QRect&)
{
    // Only while its MENU runs: the focus goes back to the command the user last used.
    auto* owner = dynamic_cast<MenuOwner*>(m_form.data());
    // A form that is gone, or that is no MenuOwner, gives a null owner; the state is then not
    // asked and the focus is restored.
    if (owner && owner->menuOwnerState() != Nwt::Menu)
        return;
    if (!m_currentText.isEmpty())
        selectButton(m_currentText);
}

void RingMenu::adoptImage(Action* command, const QString& image)
{
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        if (!qobject_cast<QPushButton*>(button) || !button->actions().contains(command))
            continue;
        command->setImage(image);
        button->setIcon(QIcon(QStringLiteral("pics:%1").arg(image)));
    }
}

QMetaObject::Connection RingMenu::onChosen(QObject* context, std::function<void(Action*)> slot)
{
    // The connection ends by itself when context is destroyed; the returned handle lets the caller
    // end it sooner.
    return connect(this, &RingMenu::actionTriggered, context, std::move(slot));
}

void RingMenu::selectButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        // A name that matches no label leaves both the focus and the remembered command as they
        // were.
        if (button->text() == QLatin1Char('&') + name) {
            // The menu gives its focus back to the remembered command after every round trip to
            // the runtime; the command the program selected must be the one it comes back to.
            m_currentText = name;
            MenuButtons::focusLater(button);
            return;
        }
    }
}

void RingMenu::setMenuStyle(const QString& text)
{
    NWT_TRACE(text);
    m_menuStyle = text;
    // Only "none" acts at once. Setting another style afterwards does not show the menu again.
    if (text == QLatin1String("none"))
        hide();
}

void RingMenu::setOrientation(Qt::Orientation orientation)
{
    NWT_TRACE(QString::number(int(orientation)));
    if (orientation == Qt::Horizontal)
        m_layout->setDirection(QBoxLayout::TopToBottom);
    else if (orientation == Qt::Vertical)
        m_layout->setDirection(QBoxLayout::LeftToRight);
}

bool RingMenu::isActionButton(QAbstractButton*) const
{
    return false;
}

bool RingMenu::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || (event->type() != QEvent::KeyPress && event->type() != QEvent::MouseButtonRelease))
        return QGroupBox::eventFilter(watched, event);

    // Noted before the event is handled, so the command is already remembered when its click is
    // reported. "&Drucken" is kept as "Drucken", and selectButton() puts the "&" back.
    m_currentText = button->text().remove(QLatin1Char('&'));
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (moveFocus(button, key->key()))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            clickFocused();
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

void RingMenu::keyPressEvent(QKeyEvent* event)
{
    // Reached when the key was not already taken by a button's event filter; the key ends here and
    // is not passed to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        clickFocused();
        return;
    }
    QGroupBox::keyPressEvent(event);
}
