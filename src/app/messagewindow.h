#pragma once
// The window in which the user writes a message to the maker's support (at most 500 characters)
// and sends it through the MessageService.
#include <QWidget>

class MessageService;
class QPushButton;
class QTextEdit;

class MessageWindow : public QWidget {
    Q_OBJECT
public:
    MessageWindow(MessageService* service, QWidget* parent = nullptr);

    QTextEdit* editor() const { return m_editor; }
    QPushButton* sendButton() const { return m_send; }

public Q_SLOTS:
    // Keeps the text at 500 characters: what goes beyond is removed before the cursor.
    void quendaMessageChanged();
    void sendMessageToQuenda();

private:
    MessageService* m_service = nullptr;
    QTextEdit* m_editor = nullptr;
    QPushButton* m_send = nullptr;
};
