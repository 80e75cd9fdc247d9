#pragma once
// A MENU in "pulldown" style: a separate window on top of the others with numbered commands.
#include <QList>
#include <QString>
#include <QWidget>

class Action;
class QAbstractButton;
class QButtonGroup;
class QPushButton;
class QVBoxLayout;

class RingMenuPulldown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString hideButtons READ hideButtonsText WRITE setHideButtons)
public:
    // comment, style and image are carried by the protocol but not shown.
    RingMenuPulldown(const QString& title, const QString& comment, const QString& style, const QString& image,
                     QWidget* parent = nullptr);

    QPushButton* createButton(int id, const QString& text, const QString& tooltip);
    QList<QAbstractButton*> buttons() const;
    QList<Action*> actions() const;
    // Never null: an unknown name gives a fresh empty action.
    Action* getAction(const QString& name);
    void hideButton(const QString& name);
    void showButton(const QString& name);
    // Focuses the first shown command; the name is not used.
    void selectButton(const QString& name = QString());

    void setHideButtons(const QString& text);
    QString hideButtonsText() const;
    int pendingTrigger() const { return m_pendingTrigger; }
    QButtonGroup* buttonGroup() const { return m_buttonGroup; }

    // "pics:1.png" to "pics:9.png", then "pics:a.png" for 10, "pics:b.png" for 11, ...
    static QString numberIconName(int id);

public Q_SLOTS:
    // Leaving the window chooses its exit command, so the program learns that the menu was left.
    void closeWindowAndTrigger();

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool handleKey(QKeyEvent* event, QAbstractButton* on);
    void setCommandShown(QAbstractButton* button, bool shown);

    QVBoxLayout* m_layout = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    QList<QAbstractButton*> m_shownButtons;
    int m_pendingTrigger = 1;
    bool m_hideButtons = true;
};
