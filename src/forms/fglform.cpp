// FglForm: the window itself — construction, the form inside it, panel positions, geometry per
// window id, bars and documents, and closing.
#include "forms/fglform.h"

#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"
#include "forms/button.h"
#include "forms/combobox.h"
#include "forms/fglformrecordviews.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/statusbar.h"
#include "forms/table/fieldeditordelegate.h"
#include "forms/table/tableview.h"
#include "forms/textedit.h"
#include "forms/xmlparser.h"
#include "menus/action.h"
#include "menus/actionmenu.h"
#include "menus/ringmenu.h"
#include "menus/toolbar.h"
#include "menus/xml2menu.h"
#include "menus/xml2style.h"

#include <QComboBox>
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QResizeEvent>
#include <QDomElement>
#include <QGuiApplication>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// What the window needs: its size hint, and the splitter's handles between the visible panels,
// which the splitter's own hint leaves out.
QSize neededSize(const QMainWindow* window, const QSplitter* splitter)
{
    QSize need = window->sizeHint();
    // Three visible panels have two handles between them: at 5 pixels each, 10 are added to the
    // width of a horizontal splitter or the height of a vertical one. isHidden is asked because
    // isVisible is false for every panel until the window itself is shown.
    int shown = 0;
    for (int i = 0; i < splitter->count(); ++i) {
        if (!splitter->widget(i)->isHidden())
            ++shown;
    }
    const int handles = qMax(0, shown - 1) * splitter->handleWidth();
    if (splitter->orientation() == Qt::Horizontal)
        need.rwidth() += handles;
    else
        need.rheight() += handles;
    return need;
}

const QStringList& panelPositions()
{
    // Any word not in this list is ignored by the ring menu's and the action panel's setters,
    // which then keep the former position.
    static const QStringList positions = { QStringLiteral("top"), QStringLiteral("bottom"), QStringLiteral("left"),
        QStringLiteral("right"), QStringLiteral("none") };
    return positions;
}
} // namespace

FglForm::FglForm(const QString& name, int x, int y, QWidget* parent)
    : QMainWindow(parent)
{
    NWT_TRACE(name + QStringLiteral(", %1, %2").arg(x).arg(y));
    // An accepted close deletes the window, so a plain pointer to it must not be used afterwards;
    // a close that closeEvent ignores leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::NonModal);
    if (!name.isEmpty())
        m_windowName = name;

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_splitter = new QSplitter(central);
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_splitter);
    m_highlightBar = new QWidget(central);
    m_highlightBar->setFixedHeight(3);
    m_highlightBar->setAutoFillBackground(true);
    m_highlightBar->hide();
    layout->addWidget(m_highlightBar);
    setCentralWidget(central);

    // Field widgets and tables recognise their window by this name.
    setAccessibleName(FormNames::formWindow);
    setObjectName(FormNames::formWindow);

    const QString startMenu = Nwt::setting(Nwt::Settings::startMenuPosition);
    m_startMenuPosition = startMenu.isEmpty() || startMenu == QLatin1String("-1") ? QStringLiteral("tree") : startMenu;
    // Copied once from the application; a later change there does not reach a window that already
    // exists.
    for (const char* inherited : { "startMenuShortcut", "ringMenuButtonSize", "position" })
        setProperty(inherited, qApp ? qApp->property(inherited) : QVariant());

    m_statusBar = new StatusBar(this);
    setStatusBar(m_statusBar);
    connect(this, &FglForm::accepted, this, &FglForm::acceptTriggered);
    installEventFilter(this);
    // Kept because setWindowId reads the position again and may need the program's cell once more.
    m_createX = x;
    m_createY = y;
    if (!isPlaceholder())
        readSettingsLocal();
}

FglForm::~FglForm()
{
    NWT_TRACE(m_windowName);
}

void FglForm::setWindowId(const QString& id)
{
    m_windowId = id.trimmed();
    setProperty(FormNames::windowIdProperty, m_windowId);
    // The stored position belongs to the window id, which construction did not know yet.
    if (!isPlaceholder())
        readSettingsLocal();
}

// ---- the form ----------------------------------------------------------------------------------

void FglForm::setFormLayout(const QDomDocument& docLayout)
{
    NWT_TRACE(m_windowName);
    // The old form may be the one whose event led here, so it is only hidden now and deleted once
    // control is back in the event loop.
    if (m_formWidget) {
        m_formWidget->hide();
        m_formWidget->deleteLater();
    }
    auto* parser = new XmlParser(this);
    parser->parseForm(docLayout);
    m_formWidget = parser;
    // The form stands before the ring menu and the action panel unless they asked for the first
    // place, and after the start menu's tree, which the program's functions are read from at the left.
    QWidget* startTree = m_startMenu ? m_startMenu->tree() : nullptr;
    m_splitter->insertWidget(startTree && m_splitter->indexOf(startTree) == 0 ? 1 : 0, parser);
    // A menu that stood first has just been pushed to place 1 by the form; placing it again brings
    // it back to 0.
    if (topMenu())
        setRingMenuPosition(m_ringMenuPosition);
    if (m_actionMenu)
        setActionPanelPosition(m_actionPanelPosition);
    // The index is looked up after the panels have moved. With factor 1 against their 0 the form
    // takes the room a larger window gives.
    m_splitter->setStretchFactor(m_splitter->indexOf(parser), 1);

    // These lists and m_recordViews must come from the same form, because the find methods look a
    // name up in both together.
    m_fieldList = parser->getFieldList();
    m_fieldListConst = parser->getFieldListConst();
    m_formFieldList = parser->getFormFieldList();
    m_recordViews.read(docLayout);
    m_currentField = nullptr;

    // A combo box makes its list on first use; made now, the list is watched like the box.
    const QList<QComboBox*> combos = parser->findChildren<QComboBox*>();
    for (QComboBox* combo : combos)
        combo->view();
    const QList<QWidget*> widgets = parser->findChildren<QWidget*>();
    for (QWidget* widget : widgets)
        widget->installEventFilter(this);
    for (QObject* field : std::as_const(m_fieldList)) {
        connectFieldChecks(field);
        if (auto* edit = qobject_cast<LineEdit*>(field)) {
            connect(edit, &LineEdit::fieldEvent, this, &FglForm::fieldEvent);
            connect(edit, &LineEdit::error, this, &FglForm::error);
            // textEdited is emitted for the user's typing, not for text set by the program, so
            // only the former marks the buffer touched here.
            connect(edit, &QLineEdit::textEdited, this, &FglForm::setBufferTouched);
            connect(edit, &QLineEdit::cursorPositionChanged, this, qOverload<int, int>(&FglForm::setLastCursor));
        } else if (auto* button = qobject_cast<Button*>(field)) {
            connect(button, &Button::fieldEvent, this, &FglForm::fieldEvent);
        } else if (auto* text = qobject_cast<TextEdit*>(field)) {
            connect(text, &TextEdit::fieldEvent, this, &FglForm::fieldEvent);
        } else if (auto* combo = qobject_cast<ComboBox*>(field)) {
            connect(combo, &QComboBox::currentIndexChanged, this, &FglForm::setBufferTouched);
        }
    }
    connectContextMenus();
    // A table can turn up once per column, through the delegates among the fields. It is collected
    // once, or one event would be passed on as many times as it turned up.
    QList<TableView*> tables;
    for (QObject* field : std::as_const(m_fieldList)) {
        auto* delegate = qobject_cast<FieldEditorDelegate*>(field);
        if (delegate && delegate->view() && !tables.contains(delegate->view()))
            tables.append(delegate->view());
    }
    for (TableView* view : std::as_const(tables)) {
        connect(view, &TableView::fieldEvent, this, &FglForm::fieldEvent);
        connect(view, &TableView::addToQueue, this, qOverload<const Fgl::Event&>(&FglForm::addToQueue));
        connect(view, &TableView::accepted, this, &FglForm::acceptTriggered);
        connect(view, &TableView::error, this, &FglForm::error);
    }
}

QObject* FglForm::findFieldByName(const QString& fieldName) const
{
    // Several fields can answer to one name; the first index the record views give is taken, and a
    // name without a field gives null.
    const QList<int> found = m_recordViews.indexesOf(fieldName, m_fieldList);
    if (found.isEmpty())
        return nullptr;
    return m_fieldList.at(found.first());
}

int FglForm::findFieldIdByName(const QString& fieldName) const
{
    const QList<int> found = m_recordViews.indexesOf(fieldName, m_fieldList);
    return found.isEmpty() ? -1 : found.first();
}

QList<QObject*> FglForm::findFieldsByName(const QString& fieldName) const
{
    QList<QObject*> result;
    const QList<int> found = m_recordViews.indexesOf(fieldName, m_fieldList);
    for (int index : found)
        result.append(m_fieldList.at(index));
    return result;
}

void FglForm::setFormColor(const QColor& colour)
{
    if (!m_formWidget || !colour.isValid())
        return;
    QPalette palette = m_formWidget->palette();
    palette.setColor(QPalette::All, QPalette::Window, colour);
    m_formWidget->setPalette(palette);
    m_formWidget->setAutoFillBackground(true);
    m_formWidget->setVisible(true);
}

// ---- panels and bars ---------------------------------------------------------------------------

void FglForm::placeInSplitter(QWidget* panel, const QString& position)
{
    if (!panel)
        return;
    // A hidden panel keeps its place in the splitter, and the splitter its direction.
    if (position == QLatin1String("none")) {
        panel->hide();
        return;
    }
    const bool stacked = position == QLatin1String("top") || position == QLatin1String("bottom");
    // The splitter has one direction for all its panels, so the panel placed last decides: a menu
    // at the top followed by an action panel at the right puts everything side by side.
    m_splitter->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    const bool first = position == QLatin1String("top") || position == QLatin1String("left");
    m_splitter->insertWidget(first ? 0 : m_splitter->count(), panel);
    // The form keeps the place it had relative to the other panels; only this panel moves.
    if (!first && m_formWidget && m_splitter->indexOf(m_formWidget) > m_splitter->indexOf(panel))
        m_splitter->insertWidget(m_splitter->indexOf(panel), m_formWidget);
    m_splitter->setStretchFactor(m_splitter->indexOf(panel), 0);
}

void FglForm::setRingMenuPosition(const QString& sm)
{
    const QString position = sm.trimmed().toLower();
    if (!panelPositions().contains(position))
        return;
    // Kept even without a menu; setFormLayout applies it to one that is there by then.
    m_ringMenuPosition = position;
    RingMenu* menu = topMenu();
    if (!menu)
        return;
    const bool stacked = position == QLatin1String("top") || position == QLatin1String("bottom");
    menu->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    // Above or below the form the menu fills the width at its own height; beside it, it fills the
    // height at its own width.
    menu->setSizePolicy(
        stacked ? QSizePolicy::Expanding : QSizePolicy::Fixed, stacked ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    placeInSplitter(menu, position);
}

void FglForm::setActionPanelPosition(const QString& sm)
{
    const QString position = sm.trimmed().toLower();
    if (!panelPositions().contains(position))
        return;
    m_actionPanelPosition = position;
    if (!m_actionMenu)
        return;
    const bool stacked = position == QLatin1String("top") || position == QLatin1String("bottom");
    m_actionMenu->setOrientation(stacked ? Qt::Vertical : Qt::Horizontal);
    placeInSplitter(m_actionMenu, position);
}

void FglForm::setToolBarPosition(const QString& sm)
{
    m_toolBarPosition = sm;
    // A position may arrive before the bar; it is then used when the bar is set.
    if (m_toolBar)
        setToolBar(m_toolBar.data());
}

void FglForm::setToolBar(ToolBar* toolBar)
{
    if (!toolBar)
        return;
    m_toolBar = toolBar;
    const QString position = m_toolBarPosition.trimmed().toLower();
    Qt::ToolBarArea area = Qt::TopToolBarArea;
    if (position == QLatin1String("left"))
        area = Qt::LeftToolBarArea;
    else if (position == QLatin1String("right"))
        area = Qt::RightToolBarArea;
    else if (position == QLatin1String("bottom"))
        area = Qt::BottomToolBarArea;
    if (position == QLatin1String("none")) {
        toolBar->hide();
        return;
    }
    addToolBar(area, toolBar);
}

void FglForm::setToolBar(const QDomDocument& xmlFile)
{
    NWT_TRACE(m_windowName);
    if (m_toolBar) {
        // Taken out at once, since the old bar lives on until the event loop deletes it and would
        // stand beside the new one.
        removeToolBar(m_toolBar);
        m_toolBar->deleteLater();
    }
    auto* toolBar = new ToolBar(this);
    toolBar->parseFile(xmlFile);
    const QList<Action*> items = toolBar->items();
    for (Action* item : items)
        connect(item, &QAction::triggered, this, &FglForm::actionTriggered);
    setToolBar(toolBar);
}

void FglForm::setStyles(const QDomDocument& doc)
{
    if (doc.isNull() || !doc.hasChildNodes())
        return;
    XML2Style converter;
    converter.readXML(doc);
    // Replaces the window's whole sheet. The font rules come last, so they win over equally
    // specific ones before them.
    setStyleSheet(converter.styleSheet() + converter.childFontSheet());
}

void FglForm::setStartMenu(const QDomDocument& doc)
{
    NWT_TRACE(m_windowName);
    if (!doc.hasChildNodes())
        return;
    if (m_startMenu) {
        // The old menu's widget sits in the splitter or serves as the menu bar, so it is deleted
        // on its own besides the menu object.
        if (QWidget* old = m_startMenu->widget(m_startMenu->mode()))
            old->deleteLater();
        m_startMenu->deleteLater();
    }
    auto* menu = new XML2Menu(this, m_windowId);
    // The window's own choice: the user's setting, unless the program's style sets another. The
    // style's declarations reach the property when the window is polished.
    ensurePolished();
    menu->setMode(m_startMenuPosition);
    if (menu->build(doc) < 0) {
        menu->deleteLater();
        return;
    }
    connect(menu, &XML2Menu::sendMenuCommand, this, &FglForm::sendMenuCommand);
    m_startMenu = menu;
    // A mode other than these two, or one whose widget was not made, puts nothing into the window.
    if (menu->mode() == QLatin1String("tree") && menu->tree()) {
        // Beside the form, before it: the program's functions are read from the left.
        m_splitter->insertWidget(0, menu->tree());
        m_splitter->setStretchFactor(0, 0);
        menu->restoreExpanded();
    } else if (menu->mode() == QLatin1String("menu") && menu->menuBar()) {
        setMenuBar(menu->menuBar());
    }
}

void FglForm::sendMenuCommand(const QString& cmd)
{
    NWT_TRACE(cmd);
    // The document escapes quotes and ampersands in the command. Indent -1 adds no line breaks, so
    // the message stays on one line.
    QDomDocument doc;
    QDomElement triggered = doc.createElement(FormNames::triggeredElement);
    triggered.setAttribute(FormNames::idAttribute, QStringLiteral("EXEC"));
    triggered.setAttribute(QStringLiteral("PROGRAMNAME"), cmd);
    doc.appendChild(triggered);
    Q_EMIT sendDirect(doc.toString(-1).trimmed());
}

// ---- geometry ----------------------------------------------------------------------------------

void FglForm::readSettingsLocal()
{
    const int x = m_createX;
    const int y = m_createY;
    const QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                          : QRect(0, 0, 1024, 768);
    const bool stored = !m_windowId.isEmpty();
    const Nwt::FormSettings settings(m_windowId);
    // The program places windows on a grid of 80 columns by 24 rows. On a screen of 1920 by 1080,
    // x 10 and y 4 give 1920 * 10 / 80 = 240 and 1080 * 4 / 24 = 180. -1 stands for a coordinate
    // that is not stored, and each coordinate falls back on its own.
    int posX = stored ? settings.geometry(Nwt::FormSettings::Geometry::PosX).value_or(-1) : -1;
    int posY = stored ? settings.geometry(Nwt::FormSettings::Geometry::PosY).value_or(-1) : -1;
    if (posX == -1)
        posX = screen.width() * x / 80;
    if (posY == -1)
        posY = screen.height() * y / 24;
    // A place beyond the screen, such as x 2500 on 1920, is not used: the window stays where it
    // is, and 0, 0 is stored for the next opening under this id.
    if (posX < screen.width() && posY < screen.height()) {
        move(posX, posY);
    } else if (!m_windowId.isEmpty()) {
        Nwt::FormSettings(m_windowId).setGeometry(Nwt::FormSettings::Geometry::PosX, 0);
        Nwt::FormSettings(m_windowId).setGeometry(Nwt::FormSettings::Geometry::PosY, 0);
    }
}

void FglForm::showWithSavedGeometry()
{
    NWT_TRACE(m_windowId);
    const Nwt::FormSettings settings(m_windowId);
    if (settings.geometry(Nwt::FormSettings::Geometry::Maximized).value_or(0) != 0) {
        showMaximized();
        activateWindow();
        return;
    }
    const QSize stored(settings.geometry(Nwt::FormSettings::Geometry::Width).value_or(0),
        settings.geometry(Nwt::FormSettings::Geometry::Height).value_or(0));
    // Without a stored size the width and height are 0: the window then counts as not sized by the
    // user and opens at the size it needs.
    m_userSized = !stored.isEmpty() && settings.geometry(Nwt::FormSettings::Geometry::UserSized).value_or(0) != 0;
    // A size stored only because the window was closed grows with a form that needs more; a size
    // the user chose is kept.
    ensurePolished();
    // Stored 400 by 300 with a need of 600 by 250 gives 600 by 300; chosen by the user, it stays
    // 400 by 300.
    resize(m_userSized ? stored : stored.expandedTo(neededSize(this, m_splitter)));
    fitIntoScreen();
    show();
    // The running statement shows its panels once the window is up: the window grows with them.
    QTimer::singleShot(0, this, [this]() {
        // Checked again, as the user may have resized, maximized or hidden the window before the
        // event loop gets here. With the window as context the call is dropped if it is deleted
        // first.
        if (!m_userSized && windowState() == Qt::WindowNoState && isVisible()) {
            resize(size().expandedTo(neededSize(this, m_splitter)));
            fitIntoScreen();
        }
    });
    // The program's new window is where the user works next, also where no window manager
    // hands it the keyboard.
    activateWindow();
}

void FglForm::fitIntoScreen()
{
    const QScreen* onScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect area = onScreen ? onScreen->availableGeometry() : QRect(0, 0, 1024, 768);
    const QSize size = this->size().expandedTo(minimumSizeHint()).boundedTo(area.size());
    if (size != this->size())
        resize(size);
    // Where the program's position would put part of the window off the screen, it moves in.
    QPoint at = pos();
    // On an area from 0 to 1920 a window 800 wide at 1500 would end at 2300, so it moves to 1120.
    if (at.x() + size.width() > area.x() + area.width())
        at.setX(qMax(area.x(), area.x() + area.width() - size.width()));
    if (at.y() + size.height() > area.y() + area.height())
        at.setY(qMax(area.y(), area.y() + area.height() - size.height()));
    if (at != pos())
        move(at);
}

void FglForm::writeSettingsLocal()
{
    if (isPlaceholder() || m_windowId.isEmpty())
        return;
    Nwt::FormSettings settings(m_windowId);
    // Only the mark of an earlier maximizing is removed here; changeEvent sets it.
    if (!isMaximized())
        settings.removeGeometry(Nwt::FormSettings::Geometry::Maximized);
    // The size the window returns to, not the screen-filling one, which would otherwise come back
    // as its normal size.
    const QRect normal = isMaximized() ? normalGeometry() : geometry();
    settings.setGeometry(Nwt::FormSettings::Geometry::Width, normal.width());
    settings.setGeometry(Nwt::FormSettings::Geometry::Height, normal.height());
    if (m_userSized)
        settings.setGeometry(Nwt::FormSettings::Geometry::UserSized, 1);
    else
        settings.removeGeometry(Nwt::FormSettings::Geometry::UserSized);
    const QPoint position = pos();
    if (position.x() >= 0 && position.y() >= 0) {
        settings.setGeometry(Nwt::FormSettings::Geometry::PosX, position.x());
        settings.setGeometry(Nwt::FormSettings::Geometry::PosY, position.y());
    }
}

void FglForm::saveWindowPos()
{
    // moveEvent starts no new timer while this one is set, so it has to be cleared before any
    // return, or later moves would not be stored. It may be emitting its timeout right now, hence
    // deleteLater.
    if (m_posTimer) {
        m_posTimer->deleteLater();
        m_posTimer = nullptr;
    }
    // Some window systems move a minimized window far into negative coordinates; such a place is
    // not worth keeping.
    if (isPlaceholder() || m_windowId.isEmpty() || pos().x() < -100 || pos().y() < -100)
        return;
    Nwt::FormSettings settings(m_windowId);
    settings.setGeometry(Nwt::FormSettings::Geometry::PosX, pos().x());
    settings.setGeometry(Nwt::FormSettings::Geometry::PosY, pos().y());
}

void FglForm::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // The first move starts the timer and later ones are ignored until it ends, so dragging writes
    // the settings about once a second, with the position reached by then. Moves of an inactive
    // window start no timer.
    if (!isEnabled() || !isActiveWindow() || m_posTimer)
        return;
    m_posTimer = new QTimer(this);
    m_posTimer->setSingleShot(true);
    connect(m_posTimer, &QTimer::timeout, this, &FglForm::saveWindowPos);
    m_posTimer->start(1000);
}

void FglForm::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // Stored at once; leaving the maximized state changes nothing until writeSettingsLocal runs at
    // the close.
    if (event->type() == QEvent::WindowStateChange && isVisible() && isMaximized() && !isPlaceholder()
        && !m_windowId.isEmpty())
        Nwt::FormSettings(m_windowId).setGeometry(Nwt::FormSettings::Geometry::Maximized, 1);
}

void FglForm::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // Only the window system resizes a shown window spontaneously: the user dragged its border.
    if (event->spontaneous() && isVisible() && !m_notYetShown && windowState() == Qt::WindowNoState
        && event->oldSize().isValid() && event->size() != event->oldSize())
        m_userSized = true;
}

// ---- closing -----------------------------------------------------------------------------------

void FglForm::closeEvent(QCloseEvent* event)
{
    NWT_TRACE(m_windowName);
    // Runs for each attempt, also for one that is ignored below.
    writeSettingsLocal();
    if (m_closedByProgram) {
        event->accept();
        return;
    }
    const int top = state();
    if (top == Menu) {
        // The user closes the window: the menu's own way out is taken, as if chosen.
        if (QAbstractButton* exit = topMenu() ? topMenu()->exitCommand() : nullptr) {
            // The click is delivered only after the button's animation, so the close is refused
            // now and the menu command decides what follows.
            exit->animateClick();
            event->ignore();
            return;
        }
        // The user may try again while the menu still runs; UniqueConnection keeps exitMenu from
        // running once more for every earlier attempt.
        connect(this, &FglForm::closeAction, this, &FglForm::exitMenu, Qt::UniqueConnection);
        Q_EMIT closeAction();
        event->ignore();
        return;
    }
    // Relies on the order of the statement kinds: all from Input to InputArray are interrupted, so
    // a kind added between them is too.
    if (top >= Input && top <= InputArray) {
        addToQueue(Fgl::Event { Fgl::UNTYPED_EVENT, FormNames::interruptId, QString(), QString() });
        event->ignore();
        return;
    }
    // Any other state lets the window go, and with it the object.
    event->accept();
}
