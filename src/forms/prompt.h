#pragma once
// The window of a PROMPT statement. Unlike the menus it answers the program itself.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

class Prompt : public QDialog {
    Q_OBJECT
public:
    Prompt(const QString& text, bool charMode, int fieldAttribute, const QString& style, QWidget* parent = nullptr,
           Qt::WindowFlags flags = {});

    bool isCharMode() const { return m_charMode; }
    bool isAccepted() const { return m_accepted; }
    QLineEdit* lineEdit() const { return m_lineEdit; }
    QLabel* label() const { return m_label; }

    // The reply for the program: TRIGGERED "ACCEPT" with the entered text, or TRIGGERED "INTERRUPT".
    static QString replyText(bool accepted, const QString& text);

Q_SIGNALS:
    void sendDirect(const QString& text);

public Q_SLOTS:
    void promptLineEditTextChanged(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QLineEdit* m_lineEdit = nullptr;
    bool m_charMode = false;
    bool m_accepted = false;
};
