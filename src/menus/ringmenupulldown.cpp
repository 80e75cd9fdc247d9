/*
 * Stacks the commands of a menu as flat, numbered buttons in a window that stays on top, and
 * reports a choice through actionTriggered. Mouse presses, keys and closing the window all end in
 * a button's click(), which triggers the Action tied to it in createButton and so emits the
 * signal. m_pendingTrigger is the shared state: it starts at 1, drops to 0 before a choice is
 * clicked from the keyboard, the mouse or an exit, and while it is positive, closing means
 * choosing an exit command first.
 */
#include "menus/ringmenupulldown.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kEnde = QStringLiteral("&Ende");

// The number or letter a command is chosen by: "1" to "9", then "a" for 10, "b" for 11, ...
QString commandMark(int id)
{
    if (id < 10)
        return QString::number(id);
    // 10 + 55 is 65, the code of "A", lowered to "a"; the letters last up to id 35, which gives
    // "z".
    return QString(QChar(id + 55)).toLower();
}
} // namespace

RingMenuPulldown::RingMenuPulldown(const QString& title, const QString& comment, const QString& style,
                                   const QString& image, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    NWT_TRACE(title + QLatin1String(", ") + comment + QLatin1String(", ") + style + QLatin1String(", ") + image);
    setWindowTitle(title.trimmed());
    // An accepted close deletes the window together with its buttons and actions, so pointers to
    // them must not be kept past it. An ignored close leaves everything alive.
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setSpacing(0);
    m_buttonGroup = new QButtonGroup(this);
}

QString RingMenuPulldown::numberIconName(int id)
{
    return QStringLiteral("pics:%1.png").arg(commandMark(id));
}

QPushButton* RingMenuPulldown::createButton(int id, const QString& text, const QString& tooltip)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text + QLatin1String(", ") + tooltip);
    // "Ende" becomes "&Ende", so it matches kEnde whether or not the program sent the ampersand. A
    // text that already has one is kept as it is, blanks included.
    const QString qs_label = text.contains(QLatin1Char('&')) ? text : QLatin1Char('&') + text.trimmed();
    auto* button = new QPushButton(qs_label, this);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setToolTip(tooltip);
    button->setFlat(true);
    // The window sees the button's events before the button does; eventFilter relies on this to
    // act on the press and to take over the arrow keys.
    button->installEventFilter(this);
    button->setStyleSheet(QStringLiteral("QPushButton {text-align:left;}"));
    button->setIcon(QIcon(qs_label == kEnde ? QStringLiteral("pics:pulldown-abbrechen.png") : numberIconName(id)));
    button->setIconSize(MenuButtons::iconSize());
    button->setShortcut(QKeySequence(QStringLiteral("&%1").arg(id)));

    auto* action = Action::menuCommand(text.toLower(), text, this);
    action->setComment(tooltip);
    action->setImage(commandMark(id) + QLatin1String(".png"));
    button->addAction(action);
    // click() runs through trigger() to actionTriggered by direct connections, so directly
    // connected receivers have finished before click() returns.
    connect(button, &QPushButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::triggered, this, [this, action] { Q_EMIT actionTriggered(action); });

    // The button is hidden but still joins the group below, so it keeps its place in buttons() and
    // counts as a position in handleKey.
    if (text.toLower().trimmed() == QLatin1String("fgl_exit_menu"))
        button->hide();
    m_layout->addWidget(button);
    // The group lists its buttons in the order they were added. handleKey picks by that position
    // and not by the id, so key and mark agree only while the ids run 1, 2, 3 without gaps.
    m_buttonGroup->addButton(button, id);
    button->adjustSize();
    adjustSize();
    return button;
}

QList<QAbstractButton*> RingMenuPulldown::buttons() const
{
    return m_buttonGroup->buttons();
}

QList<Action*> RingMenuPulldown::actions() const
{
    return MenuButtons::actionsOf(buttons());
}

Action* RingMenuPulldown::getAction(const QString& name)
{
    NWT_TRACE(name);
    return MenuButtons::actionNamed(actions(), name, this);
}

void RingMenuPulldown::setCommandShown(QAbstractButton* button, bool shown)
{
    // In hiding mode the command leaves the layout and the ones below move up; otherwise it keeps
    // its place, greyed. Digit keys and mouse presses refuse it either way.
    if (m_hideButtons)
        button->setVisible(shown);
    else
        button->setEnabled(shown);
    if (shown) {
        m_shownButtons.append(button);
        button->setIcon(QIcon(QStringLiteral("pics:%1.png").arg(m_shownButtons.size())));
    }
}

void RingMenuPulldown::hideButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> hidden = MenuButtons::commandsToHide(buttons(), name);
    for (QAbstractButton* button : hidden)
        setCommandShown(button, false);
}

void RingMenuPulldown::showButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> shown = MenuButtons::commandsToShow(buttons(), name);
    for (QAbstractButton* button : shown)
        setCommandShown(button, true);
}

void RingMenuPulldown::selectButton(const QString& name)
{
    NWT_TRACE(name);
    const QList<QAbstractButton*> all = buttons();
    for (QAbstractButton* button : all) {
        // isHidden() tells only of buttons hidden themselves. isVisible() would be false for every
        // button until the window is shown, and nothing would get the focus.
        if (!button->isHidden()) {
            MenuButtons::focusLater(button);
            return;
        }
    }
}

void RingMenuPulldown::setHideButtons(const QString& text)
{
    NWT_TRACE(text);
    // Only the exact text "disable" greys commands out; an empty or different text hides them.
    m_hideButtons = text != QLatin1String("disable");
}

QString RingMenuPulldown::hideButtonsText() const
{
    return m_hideButtons ? QString() : QStringLiteral("disable");
}

void RingMenuPulldown::closeWindowAndTrigger()
{
    NWT_TRACE(QString::number(m_pendingTrigger));
    // Once a choice was made this does nothing, not even close, so Escape cannot send a second
    // command.
    if (m_pendingTrigger <= 0)
        return;
    const QList<QAbstractButton*> all = buttons();
    // The search runs from the last command to the first: with "&Quit", "&Drucken" and "&Ende" it
    // takes "&Ende". Without a match the window stays open and m_pendingTrigger stays positive,
    // which closeEvent reads as "no exit command".
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const QString qs_label = (*it)->text();
        if (qs_label == kEnde || qs_label == QLatin1String("&Abbruch") || qs_label == QLatin1String("&Quit")) {
            // Cleared before the click and the close, because the closeEvent that follows would
            // otherwise choose the exit command again.
            m_pendingTrigger = 0;
            // Clicked at once: the window is deleted as it closes and would take a delayed click with it.
            (*it)->click();
            close();
            return;
        }
    }
}

// "on" is the focused button when the key comes through eventFilter, and null when it reaches the
// window itself. The result is true when the key is used up, even if it chose nothing.
bool RingMenuPulldown::handleKey(QKeyEvent* event, QAbstractButton* on)
{
    const int key = event->key();
    const QList<QAbstractButton*> all = buttons();
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (QAbstractButton* next = MenuButtons::neighbour(all, on, key == Qt::Key_Down ? 1 : -1))
            next->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Escape:
        closeWindowAndTrigger();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (on) {
            m_pendingTrigger = 0;
            on->click();
        }
        return true;
    default:
        break;
    }
    // Key codes become list positions: "1" is 49 and gives 0, "9" gives 8, and "A" is 65 and gives
    // 9, the tenth command. Lower codes such as "0" or Space give a negative position and are
    // consumed without a choice.
    int position = -1;
    if (key >= 65 && key <= 91)
        position = key - 56;
    else if (key <= 57)
        position = key - 49;
    else
        return false;
    if (position >= 0 && position < all.size() && !all.at(position)->isHidden() && all.at(position)->isEnabled()) {
        m_pendingTrigger = 0;
        all.at(position)->click();
    }
    return true;
}

bool RingMenuPulldown::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (button && event->type() == QEvent::MouseButtonPress) {
        // "&Ende" only closes here; closeEvent then clicks the exit command if no choice was made
        // yet. Clicking it here as well would send it twice.
        if (button->text() == kEnde) {
            close();
            return true;
        }
        if (!button->isHidden() && button->isEnabled()) {
            // The command runs on the press. Returning true keeps the press from the button, so
            // the later release does not click it a second time.
            m_pendingTrigger = 0;
            button->click();
            return true;
        }
    }
    if (button && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl, Alt or Meta are left to shortcuts and to the button; Shift still
        // counts as a plain key.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QWidget::eventFilter(watched, event);
        if (handleKey(key, button))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void RingMenuPulldown::keyPressEvent(QKeyEvent* event)
{
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && handleKey(event, nullptr))
        return;
    QWidget::keyPressEvent(event);
}

void RingMenuPulldown::closeEvent(QCloseEvent* event)
{
    NWT_TRACE("");
    // A window closed from outside, for example by its title bar, first sends its exit command.
    // The second test is true only when none was found, since a successful search sets the value
    // to 0.
    if (m_pendingTrigger > 0) {
        closeWindowAndTrigger();
        if (m_pendingTrigger > 0) {
            // No exit command: the program still waits for a choice, so the window stays.
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}
