#pragma once
// The program's own dialog look: a MENU in "dialog" style, and the notice and question dialogs
// of the login window, error display, update notices and editors.
#include "menus/statementmenu.h"

#include <QDialog>
#include <QList>
#include <QString>

class Action;
class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;

class Dialog : public QDialog, public StatementMenu {
    Q_OBJECT
public:
    Dialog(const QString& title, const QString& comment, const QString& style, const QString& image,
           QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // A command button; image is a picture file name under "pics:" ("ok.png").
    QPushButton* createButton(int id, const QString& text, const QString& tooltip, const QString& image);
    // A command without a visible button, reached only through its action.
    QPushButton* createAction(int id, const QString& text);

    // The actions of all enabled buttons.
    QList<Action*> actions() const override;
    // Never null: an unknown name gives a fresh empty action. Names are compared without case.
    Action* getAction(const QString& name) override;
    // A dialog knows no "_all_" and no hideButtons: the first command of that name goes, and the
    // dialog shrinks to fit.
    void hideButton(const QString& name) override;
    void showButton(const QString& name) override;

    void setMessageText(const QString& text);
    QString messageText() const;
    void applySkin();
    // The skinned button look of the program's own notice dialogs, shared by its other panels.
    static QString skinButtonStyleSheet();

    // While set, a close request passes without the menu's exit handling.
    void setClosing(bool closing) { m_closing = closing; }
    bool isClosing() const { return m_closing; }

    // As a statement's menu.
    Look look() const override { return Look::Dialog; }
    QPushButton* addCommand(int id, const QString& text, const QString& description, bool visible) override;
    QAbstractButton* exitCommand() const override;
    void present(const QRect& area) override;
    // The dialog is window-modal: its form waits behind it.
    bool blocksFields() const override { return true; }
    void closeByProgram() override;
    QMetaObject::Connection onChosen(QObject* context, std::function<void(Action*)> slot) override;

Q_SIGNALS:
    void actionTriggered(Action* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reportChosen(Action* action) override { Q_EMIT actionTriggered(action); }

private:
    QPushButton* addButton(int id, const QString& text, const QString& icon, Action* action, bool clickChooses);
    // The button's text without one leading "&" is name.
    static bool isNamed(const QAbstractButton* button, const QString& name);

    QLabel* m_imageLabel = nullptr;
    QLabel* m_messageLabel = nullptr;
    QHBoxLayout* m_buttonLayout = nullptr;
    bool m_closing = false;
};
