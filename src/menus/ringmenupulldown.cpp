/*
 * Shows a MENU as a window of its own with numbered commands, and turns leaving that window into a
 * choice of its exit command. m_pendingTrigger carries this: it starts at 1, meaning nothing was
 * chosen yet, and the key and mouse handlers set it to 0 before they click a command. closeEvent()
 * finds it still set when the user just closes the window and lets closeWindowAndTrigger() click
 * the exit. Without an exit command the window refuses to close until a choice is made or
 * closeByProgram() clears the value.
 */
#include "menus/ringmenupulldown.h"

#include "common/trace.h"
#include "menus/action.h"
#include "menus/menubuttons.h"
#include "menus/menunames.h"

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
    // 10 + 55 is 65, the code of "A", lowered to "a"; 35 gives "z", the last letter.
    return QString(QChar(id + 55)).toLower();
}
} // namespace

RingMenuPulldown::RingMenuPulldown(const QString& title, const QString& comment, const QString& style,
                                   const QString& image, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
    , StatementMenu(this)
{
    NWT_TRACE(title + QLatin1String(", ") + comment + QLatin1String(", ") + style + QLatin1String(", ") + image);
    setWindowTitle(title.trimmed());
    // The object is deleted once a close is accepted, so a plain pointer to the menu must not be
    // used after that. A close that closeEvent() ignores keeps it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    m_layout = new QVBoxLayout(this);
    m_layout->setAlignment(Qt::AlignTop);
    m_layout->setSpacing(0);
}

QString RingMenuPulldown::numberIconName(int id)
{
    return QStringLiteral("pics:%1.png").arg(commandMark(id));
}

QPushButton* RingMenuPulldown::createButton(int id, const QString& text, const QString& tooltip)
{
    NWT_TRACE(QString::number(id) + QLatin1String(", ") + text + QLatin1String(", ") + tooltip);
    const QString qs_label = text.contains(QLatin1Char('&')) ? text : QLatin1Char('&') + text.trimmed();
    auto* button = new QPushButton(qs_label, this);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setToolTip(tooltip);
    button->setFlat(true);
    button->installEventFilter(this);
    button->setStyleSheet(MenuNames::commandButtonStyle);
    button->setIcon(QIcon(qs_label == kEnde ? QStringLiteral("pics:pulldown-abbrechen.png") : numberIconName(id)));
    button->setIconSize(MenuButtons::iconSize());
    button->setShortcut(QKeySequence(QStringLiteral("&%1").arg(id)));

    auto* action = Action::menuCommand(text.toLower(), text, this);
    action->setComment(tooltip);
    action->setImage(commandMark(id) + QLatin1String(".png"));

    // Hidden but still registered below, so it keeps its place in buttons() and can be found by
    // name.
    if (text.toLower().trimmed() == MenuNames::exitMenuCommand)
        button->hide();
    m_layout->addWidget(button);
    addCommandButton(id, button, action);
    button->adjustSize();
    adjustSize();
    return button;
}

QPushButton* RingMenuPulldown::addCommand(int id, const QString& text, const QString& description, bool visible)
{
    // Both kinds of command get a button; one that is not visible merely loses its tooltip.
    return createButton(id, text, visible ? description : QString());
}

void RingMenuPulldown::setCommandShown(QAbstractButton* button, bool shown)
{
    StatementMenu::setCommandShown(button, shown);
    if (shown) {
        m_shownButtons.append(button);
        button->setIcon(QIcon(QStringLiteral("pics:%1.png").arg(m_shownButtons.size())));
    }
}

QAbstractButton* RingMenuPulldown::exitCommand() const
{
    static const QStringList exits = { kEnde, QStringLiteral("&Abbruch"), QStringLiteral("&Quit") };
    // Searched from the end: with "&Abbruch" added before "&Quit", "&Quit" is the exit. The order
    // of the labels in the list plays no part.
    return commandLabelled(exits, true);
}

void RingMenuPulldown::present(const QRect& area)
{
    // A menu already on screen keeps the place the user gave it.
    if (isVisible())
        return;
    const QSize size = sizeHint();
    QPoint at = area.center() - QPoint(size.width() / 2, size.height() / 2);
    // A tall menu must not start above the top edge: a centre at y 300 and a height of 700 give
    // -50, raised to 0.
    at.setY(qMax(0, at.y()));
    move(at);
    show();
    setFocus(Qt::OtherFocusReason);
}

void RingMenuPulldown::closeByProgram()
{
    // A command chosen without the window's own keys or mouse (a key of the action defaults)
    // leaves the trigger pending; choosing the exit now would answer the program's next wait.
    m_pendingTrigger = 0;
    close();
}

void RingMenuPulldown::bringToFront()
{
    raise();
    activateWindow();
}

QMetaObject::Connection RingMenuPulldown::onChosen(QObject* context, std::function<void(Action*)> slot)
{
    return connect(this, &RingMenuPulldown::actionTriggered, context, std::move(slot));
}

void RingMenuPulldown::closeWindowAndTrigger()
{
    NWT_TRACE(QString::number(m_pendingTrigger));
    if (m_pendingTrigger <= 0)
        return;
    // Without an exit command m_pendingTrigger stays set, which tells closeEvent() to keep the
    // window. With one, it is cleared before the click, so a close that happens during the click
    // does not choose the exit a second time.
    if (QAbstractButton* exit = exitCommand()) {
        m_pendingTrigger = 0;
        // Clicked at once: the window is deleted as it closes and would take a delayed click with it.
        exit->click();
        close();
    }
}

bool RingMenuPulldown::handleKey(QKeyEvent* event, QAbstractButton* on)
{
    const int key = event->key();
    // When the key came to the window itself, on is null: Down then focuses the first shown
    // command and Up the last.
    if (moveFocus(on, key))
        return true;
    switch (key) {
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
    int position = -1;
    // Turns the key into an index in buttons(), in step with commandMark(): "1" is 49 and gives 0,
    // "A" is 65 and gives 9, the tenth command. Keys below "1" give a negative index and are
    // consumed without a click, as are keys of hidden, disabled or absent commands.
    if (key >= 65 && key <= 91)
        position = key - 56;
    else if (key <= 57)
        position = key - 49;
    else
        return false;
    const QList<QAbstractButton*> all = buttons();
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
        // Closing goes through closeEvent(), which clicks the exit command if nothing was chosen
        // before.
        if (button->text() == kEnde) {
            close();
            return true;
        }
        if (!button->isHidden() && button->isEnabled()) {
            // The command runs on the press. Returning true keeps the press from the button, so
            // the release does not click it again.
            m_pendingTrigger = 0;
            button->click();
            return true;
        }
    }
    if (button && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Combinations with Ctrl, Alt or Meta are not command marks and go on to the normal
        // handling. Shift is not tested, so a capital letter chooses like a small one.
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
