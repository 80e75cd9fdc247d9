#pragma once
// The ring menu of a MENU statement, placed inside its form window.
#include <QGroupBox>
#include <QList>
#include <QPointer>
#include <QString>

class Action;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QPushButton;
class QStyleOptionGroupBox;

class RingMenu : public QGroupBox {
    Q_OBJECT
    // Set by the window's style sheet ("qproperty-hideButtons", "qproperty-menuStyle").
    Q_PROPERTY(QString menuStyle READ menuStyle WRITE setMenuStyle)
    Q_PROPERTY(QString hideButtons READ hideButtonsText WRITE setHideButtons)
public:
    RingMenu(const QString& title, QWidget* form, const QString& style = QString(), QWidget* parent = nullptr);

    QPushButton* createButton(int id, const QString& text, const QString& tooltip);
    // A command without a visible button, chosen only through its accelerators or by the program.
    QPushButton* createAction(int id, const QString& text);

    QList<QAbstractButton*> buttons() const;
    QList<Action*> actions() const;
    // Never null: an unknown name gives a fresh empty action.
    Action* getAction(const QString& name);
    void hideButton(const QString& name);
    void showButton(const QString& name);
    void selectButton(const QString& name);

    void setHideButtons(const QString& text);
    QString hideButtonsText() const;
    bool hidesButtons() const { return m_hideButtons; }
    void setMenuStyle(const QString& text);
    QString menuStyle() const { return m_menuStyle; }
    void setOrientation(Qt::Orientation orientation);
    bool isActionButton(QAbstractButton* button) const;

    QString currentText() const { return m_currentText; }
    QWidget* form() const { return m_form; }
    QButtonGroup* buttonGroup() const { return m_buttonGroup; }

    // "Beenden" -> "beenden.png", "Lösche&n" -> "loesche&n.png".
    static QString iconFileName(const QString& text);

    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The frame and the title keep a few pixels from the right edge: the style draws a title
    // aligned to the right up to that edge, where the window's border cuts its last letter.
    void initStyleOption(QStyleOptionGroupBox* option) const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void setCommandShown(QAbstractButton* button, bool shown);
    void clickFocused();

    QBoxLayout* m_layout = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    QPointer<QWidget> m_form;
    QString m_menuStyle;
    QString m_currentText;
    bool m_hideButtons = true;
};
