#pragma once
// The ring menu of a MENU statement, placed inside its form window.
#include "menus/statementmenu.h"

#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QString>

class Action;
class QAbstractButton;
class QBoxLayout;
class QPushButton;
class QStyleOptionGroupBox;

class RingMenu : public QGroupBox, public StatementMenu {
    Q_OBJECT
    // Set by the window's style sheet ("qproperty-hideButtons", "qproperty-menuStyle").
    Q_PROPERTY(QString menuStyle READ menuStyle WRITE setMenuStyle)
    Q_PROPERTY(QString hideButtons READ hideButtonsText WRITE setHideButtons)
public:
    RingMenu(const QString& title, QWidget* form, const QString& style = QString(), QWidget* parent = nullptr);

    QPushButton* createButton(int id, const QString& text, const QString& tooltip);
    // A command without a visible button, chosen only through its accelerators or by the program.
    QPushButton* createAction(int id, const QString& text);

    using StatementMenu::actions;
    // Focuses the command of that name (its text without the "&" the menu gave it) and remembers it.
    void selectButton(const QString& name) override;

    void setMenuStyle(const QString& text);
    QString menuStyle() const { return m_menuStyle; }
    void setOrientation(Qt::Orientation orientation);
    bool isActionButton(QAbstractButton* button) const;

    QString currentText() const { return m_currentText; }
    QWidget* form() const { return m_form; }

    // "Beenden" -> "beenden.png", "Lösche&n" -> "loesche&n.png".
    static QString iconFileName(const QString& text);

    QSize minimumSizeHint() const override;

    // As a statement's menu.
    Look look() const override { return Look::Ring; }
    QPushButton* addCommand(int id, const QString& text, const QString& description, bool visible) override;
    void selectCommand(const QString& name) override { selectButton(name); }
    // The first of "&Ende", "&Cancel", "&Abbrechen", "&Abbruch", "&Nein" and "&Beenden".
    QAbstractButton* exitCommand() const override;
    void present(const QRect& area) override;
    // The form window enables its ring menu while the MENU runs.
    bool blocksFields() const override { return isEnabled(); }
    void closeByProgram() override { }
    void adoptImage(Action* command, const QString& image) override;
    QMetaObject::Connection onChosen(QObject* context, std::function<void(Action*)> slot) override;

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame and the title keep a few pixels from the right edge: the style draws a title
    // aligned to the right up to that edge, where the window's border cuts its last letter.
    void initStyleOption(QStyleOptionGroupBox* option) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void reportChosen(Action* action) override { Q_EMIT actionTriggered(action); }
    // A command made without a button stays invisible whatever the program shows.
    void setCommandShown(QAbstractButton* button, bool shown) override;

private:
    QBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_form;
    QString m_menuStyle;
    QString m_currentText;
};
