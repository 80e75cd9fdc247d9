/*
 * Turns a start menu document into a tree or a menu bar and emits sendMenuCommand with the "exec"
 * text of the chosen entry. While reading, each command is appended to m_treeCommands or
 * m_menuCommands and its text to m_execs, so the same position links the two when a command is
 * chosen. The tree also saves its expanded groups at every change; restoreExpanded brings them
 * back and has an effect only after build has made the tree.
 */
#include "menus/xml2menu.h"

#include "common/formsettings.h"
#include "common/settings.h"
#include "common/trace.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTreeWidget>

namespace {

bool isGroup(const QDomElement& e)
{
    return e.tagName() == QLatin1String("StartMenuGroup");
}

bool isCommand(const QDomElement& e)
{
    return e.tagName() == QLatin1String("StartMenuCommand");
}

} // namespace

XML2Menu::XML2Menu(QWidget* parent, const QString& qs_settingsGroup)
    : QObject(parent)
    , m_parent(parent)
    , m_settingsGroup(qs_settingsGroup)
{
    // An empty setting falls back to the default. Unlike in setMode, the value is taken as it
    // stands, without trimming or lowering the case.
    const QString position = Nwt::setting(Nwt::Settings::startMenuPosition);
    m_mode = position.isEmpty() ? QString::fromLatin1(Nwt::Settings::startMenuPosition.defaultValue) : position;
}

void XML2Menu::setMode(const QString& qs_mode)
{
    const QString mode = qs_mode.trimmed().toLower();
    // Other words are kept unchecked; build then refuses them with -1.
    m_mode = mode.isEmpty() || mode == QLatin1String("-1") ? QStringLiteral("tree") : mode;
}

int XML2Menu::build(const QDomDocument& document)
{
    NWT_TRACE(m_mode);
    const QDomElement root = document.documentElement();
    if (m_mode == QLatin1String("tree")) {
        m_tree = new QTreeWidget(m_parent);
        m_tree->setObjectName(QStringLiteral("startMenuTree"));
        m_tree->setMinimumSize(250, 200);
        m_tree->setStyleSheet(QStringLiteral("QTreeView::item:selected { background-color: #E5F3FF; color: #000000; }"));
        m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
        m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_tree->setColumnCount(1);
        m_tree->setHeaderLabel(root.attribute(QStringLiteral("text")));
        // The document node itself is passed, so the root element is examined too: a root that is
        // no group or command just hands its children on to the top level.
        readTree(document, nullptr);
        connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &XML2Menu::execAction);
        m_tree->setFocusPolicy(Qt::StrongFocus);
        m_tree->installEventFilter(this);
        m_tree->setToolTip(tr("Start a command with a double click, Return or Space; %1 takes the keyboard here.")
                               .arg(treeShortcut().toString(QKeySequence::NativeText)));
        // The shortcut is a child of the tree and works while the tree's window is active, so it
        // disappears together with the tree.
        auto* focusKey = new QShortcut(treeShortcut(), m_tree, nullptr, nullptr, Qt::WindowShortcut);
        connect(focusKey, &QShortcut::activated, m_tree, [tree = m_tree] {
            tree->setFocus(Qt::ShortcutFocusReason);
            // Without a current item, Return and Space would have nothing to act on after the
            // jump.
            if (!tree->currentItem() && tree->topLevelItemCount() > 0)
                tree->setCurrentItem(tree->topLevelItem(0));
        });
        connect(m_tree, &QTreeWidget::itemExpanded, this, &XML2Menu::saveExpanded);
        connect(m_tree, &QTreeWidget::itemCollapsed, this, &XML2Menu::saveExpanded);
        return 1;
    }
    if (m_mode == QLatin1String("menu")) {
        m_menuBar = new QMenuBar(m_parent);
        m_menuBar->setObjectName(QStringLiteral("startMenuBar"));
        readMenu(document, nullptr);
        return 1;
    }
    return -1;
}

// Groups become branches, commands leaves; other elements only pass their children on.
void XML2Menu::readTree(const QDomNode& element, QTreeWidgetItem* parent)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (isGroup(e) || isCommand(e)) {
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree.data());
            item->setText(0, e.attribute(QStringLiteral("text")));
            if (isCommand(e)) {
                // Both lists must grow together. With a group holding "x" and "y" and then a lone
                // "z", the positions are 0, 1 and 2; the group itself gets none. Elements inside a
                // command are not read.
                m_treeCommands.append(item);
                m_execs.append(e.attribute(QStringLiteral("exec")));
                continue;
            }
            readTree(e, item);
        } else {
            readTree(e, parent);
        }
    }
}

void XML2Menu::readMenu(const QDomNode& element, QMenu* parent)
{
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const QString text = e.attribute(QStringLiteral("text"));
        if (isGroup(e)) {
            QMenu* menu = parent ? parent->addMenu(text) : m_menuBar->addMenu(text);
            readMenu(e, menu);
        } else if (isCommand(e)) {
            // A command outside any group stands in the menu bar itself.
            QAction* action = parent ? parent->addAction(text) : m_menuBar->addAction(text);
            // Kept in step with m_execs as in readTree. m_execs serves both modes and is never
            // emptied, so the positions hold only while one object builds in one mode.
            m_menuCommands.append(action);
            m_execs.append(e.attribute(QStringLiteral("exec")));
            connect(action, &QAction::triggered, this, &XML2Menu::execAction);
        } else {
            readMenu(e, parent);
        }
    }
}

QWidget* XML2Menu::widget(const QString& qs_mode) const
{
    if (qs_mode == QLatin1String("tree"))
        return m_tree;
    if (qs_mode == QLatin1String("menu"))
        return m_menuBar;
    return nullptr;
}

void XML2Menu::execAction()
{
    // The slot finds its command through sender(), so it works only when a signal calls it; a
    // direct call does nothing.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        const int index = int(m_menuCommands.indexOf(action));
        if (index < 0 || index >= m_execs.size())
            return;
        NWT_TRACE(m_execs.at(index));
        Q_EMIT sendMenuCommand(m_execs.at(index));
    } else if (m_tree && sender() == m_tree) {
        // The slot takes no arguments from the double click, so it relies on the clicked item
        // being the current one.
        execTreeItem(m_tree->currentItem());
    }
}

void XML2Menu::execTreeItem(QTreeWidgetItem* item)
{
    // A group or a null item is not in the list and gives -1, so nothing is sent; a double click
    // on a group is left to the tree, which opens or closes it.
    const int index = int(m_treeCommands.indexOf(item));
    if (index < 0 || index >= m_execs.size())
        return;
    NWT_TRACE(m_execs.at(index));
    Q_EMIT sendMenuCommand(m_execs.at(index));
}

QKeySequence XML2Menu::treeShortcut()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M);
}

bool XML2Menu::eventFilter(QObject* watched, QEvent* event)
{
    // The event type first: while the tree is being destroyed it is no longer a QTreeWidget, and the
    // pointer comparison would cast it to one.
    if (event->type() != QEvent::KeyPress || watched != m_tree)
        return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
        return QObject::eventFilter(watched, event);
    QTreeWidgetItem* item = m_tree->currentItem();
    // Without a current item the key goes on to the tree.
    if (!item)
        return false;
    if (m_treeCommands.contains(item))
        execTreeItem(item);
    else
        item->setExpanded(!item->isExpanded());
    // The key ends here, so the tree does not handle it a second time.
    return true;
}

bool XML2Menu::remembersTree() const
{
    // The value 2 switches remembering off; every other value leaves it on.
    return Nwt::setting(Nwt::Settings::rememberMainMenu) != 2;
}

// "A", "A/B", "A/B/C".
QString XML2Menu::branchPath(const QTreeWidgetItem* item)
{
    QStringList path;
    // Groups with the same text under the same parent share one path, so they are remembered and
    // expanded together.
    for (const QTreeWidgetItem* i = item; i; i = i->parent())
        path.prepend(i->text(0));
    return path.join(QLatin1Char('/'));
}

void XML2Menu::saveExpanded()
{
    // Changes in a tree that is not visible are not saved, so expanding groups before the window
    // is shown leaves the stored state alone.
    if (!remembersTree() || !m_tree || !m_tree->isVisible())
        return;
    Nwt::FormSettings settings(m_settingsGroup);
    // All stored branches are dropped and the open ones written again; otherwise a group that was
    // closed would stay remembered as open.
    settings.forgetExpandedBranches();
    const std::function<void(QTreeWidgetItem*, int)> save = [&](QTreeWidgetItem* item, int level) {
        // Top-level groups are level 1, so "A/B/C" is the deepest path stored. Entries without
        // children have nothing to expand and are skipped.
        if (level > 3 || item->childCount() == 0)
            return;
        if (item->isExpanded())
            settings.setBranchExpanded(branchPath(item));
        // Children are visited even under a closed group, so "A/B" stays remembered while "A" is
        // closed.
        for (int c = 0; c < item->childCount(); ++c)
            save(item->child(c), level + 1);
    };
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
        save(m_tree->topLevelItem(t), 1);
}

void XML2Menu::restoreExpanded()
{
    if (!remembersTree() || !m_tree)
        return;
    // In a visible tree each setExpanded() would otherwise call saveExpanded, which clears the
    // stored branches while they are still being read.
    const QSignalBlocker blocker(m_tree);
    const Nwt::FormSettings settings(m_settingsGroup);
    const std::function<void(QTreeWidgetItem*, int)> restore = [&](QTreeWidgetItem* item, int level) {
        if (level > 3 || item->childCount() == 0)
            return;
        // Groups are only opened here; one that is already open but not remembered stays open.
        if (settings.branchExpanded(branchPath(item)))
            item->setExpanded(true);
        for (int c = 0; c < item->childCount(); ++c)
            restore(item->child(c), level + 1);
    };
    for (int t = 0; t < m_tree->topLevelItemCount(); ++t)
        restore(m_tree->topLevelItem(t), 1);
}
