#pragma once
// The program's own dialog look: a MENU in "dialog" style, and the notice and question dialogs
// of the login window, error display, update notices and editors.
#include <QDialog>
#include <QList>
#include <QString>

class Action;
class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QPushButton;

class Dialog : public QDialog {
    Q_OBJECT
public:
    Dialog(const QString& title, const QString& comment, const QString& style, const QString& image,
           QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // A command button; image is a picture file name under "pics:" ("ok.png").
    QPushButton* createButton(int id, const QString& text, const QString& tooltip, const QString& image);
    // A command without a visible button, reached only through its action.
    QPushButton* createAction(int id, const QString& text);

    QList<QAbstractButton*> buttons() const;
    // The actions of all enabled buttons.
    QList<Action*> actions() const;
    // Never null: an unknown name gives a fresh empty action.
    Action* getAction(const QString& name);
    void hideButton(const QString& name);
    void showButton(const QString& name);
    void selectButton(const QString& name = QString());

    void setMessageText(const QString& text);
    QString messageText() const;
    void applySkin();
    // The skinned button look of the program's own notice dialogs, shared by its other panels.
    static QString skinButtonStyleSheet();

    // While set, a close request passes without the menu's exit handling.
    void setClosing(bool closing) { m_closing = closing; }
    bool isClosing() const { return m_closing; }
    QButtonGroup* buttonGroup() const { return m_buttonGroup; }

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* addButton(int id, const QString& text, const QString& icon, Action* action);

    QLabel* m_imageLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    QButtonGroup* m_buttonGroup = nullptr;
    bool m_closing = false;
};
