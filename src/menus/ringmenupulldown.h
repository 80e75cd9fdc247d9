#pragma once
// A MENU in "pulldown" style: a separate window on top of the others with numbered commands.
#include "menus/statementmenu.h"

#include <QList>
#include <QString>
#include <QWidget>

class Action;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;

class RingMenuPulldown : public QWidget, public StatementMenu {
    Q_OBJECT
    Q_PROPERTY(QString hideButtons READ hideButtonsText WRITE setHideButtons)
public:
    // comment, style and image are carried by the protocol but not shown.
    RingMenuPulldown(const QString& title, const QString& comment, const QString& style, const QString& image,
                     QWidget* parent = nullptr);

    QPushButton* createButton(int id, const QString& text, const QString& tooltip);
    using StatementMenu::actions;

    int pendingTrigger() const { return m_pendingTrigger; }

    // "pics:1.png" to "pics:9.png", then "pics:a.png" for 10, "pics:b.png" for 11, ...
    static QString numberIconName(int id);

    // As a statement's menu. A command without a button is an ordinary numbered one here.
    Look look() const override { return Look::Pulldown; }
    QPushButton* addCommand(int id, const QString& text, const QString& description, bool visible) override;
    // The last of "&Ende", "&Abbruch" and "&Quit".
    QAbstractButton* exitCommand() const override;
    void present(const QRect& area) override;
    void bringToFront() override;
    // The window stands beside its form, which the user may still work in.
    bool blocksFields() const override { return false; }
    void closeByProgram() override;
    QMetaObject::Connection onChosen(QObject* context, std::function<void(Action*)> slot) override;

public Q_SLOTS:
    // Leaving the window chooses its exit command, so the program learns that the menu was left.
    void closeWindowAndTrigger();

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reportChosen(Action* action) override { Q_EMIT actionTriggered(action); }
    // The commands shown again are numbered in the order they came back.
    void setCommandShown(QAbstractButton* button, bool shown) override;

private:
    bool handleKey(QKeyEvent* event, QAbstractButton* on);

    QVBoxLayout* m_layout = nullptr;
    QList<QAbstractButton*> m_shownButtons;
    int m_pendingTrigger = 1;
};
