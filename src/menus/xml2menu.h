#pragma once
// The program's start menu: its groups and commands as a tree beside the form ("tree") or as a
// menu bar ("menu", the local setting "startMenuPosition"). Choosing a command asks the program
// to start that function; in the tree the expanded groups are remembered per form.
#include <QDomDocument>
#include <QKeySequence>
#include <QList>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

class QAction;
class QMenu;

class XML2Menu : public QObject {
    Q_OBJECT
public:
    XML2Menu(QWidget* parent, const QString& qs_settingsGroup);

    QString mode() const { return m_mode; }
    // "tree" or "menu" instead of the user's setting (a window whose style names its own); empty
    // and "-1" mean "tree". Call before build().
    void setMode(const QString& qs_mode);
    // Builds the tree or the menu bar; 1 when one was built, -1 for an unknown mode.
    int build(const QDomDocument& document);
    // The built widget of the mode: the tree, the menu bar, or none.
    QWidget* widget(const QString& qs_mode) const;
    QTreeWidget* tree() const { return m_tree; }
    QMenuBar* menuBar() const { return m_menuBar; }
    // Expands the groups remembered for this form (when the user keeps them).
    void restoreExpanded();
    // The key that takes the keyboard to the tree from anywhere in its window.
    static QKeySequence treeShortcut();

protected:
    // Return, Enter and Space in the tree start the command under the cursor (or open and close
    // a group), as a double click does.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void sendMenuCommand(QString cmd);

public Q_SLOTS:
    void execAction();
    void saveExpanded();

private:
    void readTree(const QDomNode& element, QTreeWidgetItem* parent);
    void execTreeItem(QTreeWidgetItem* item);
    void readMenu(const QDomNode& element, QMenu* parent);
    static QString branchPath(const QTreeWidgetItem* item);
    bool remembersTree() const;

    QWidget* m_parent = nullptr;
    QString m_settingsGroup;
    QString m_mode;
    QPointer<QTreeWidget> m_tree;
    QPointer<QMenuBar> m_menuBar;
    QList<QObject*> m_menuCommands;
    QList<QTreeWidgetItem*> m_treeCommands;
    QStringList m_execs;
};
