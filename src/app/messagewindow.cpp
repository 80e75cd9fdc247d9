#include "messagewindow.h"

#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/menunames.h"
#include "messageservice.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

MessageWindow::MessageWindow(MessageService* service, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_service(service)
{
    setObjectName(QStringLiteral("messageWindow"));
    setWindowTitle(tr("Send message to QUENDA"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    m_editor = new QTextEdit(this);
    m_editor->setAcceptRichText(false);
    m_editor->setTabChangesFocus(true);
    layout->addWidget(m_editor);
    layout->addWidget(new QLabel(tr("Maximum: 500 Characters."), this));
    m_send = new QPushButton(QIcon(QStringLiteral("pics:ok_gruen.png")), tr("&Send"), this);
    m_send->setStyleSheet(Dialog::skinButtonStyleSheet());
    layout->addWidget(m_send, 0, Qt::AlignRight);
    resize(420, 300);

    connect(m_editor, &QTextEdit::textChanged, this, &MessageWindow::quendaMessageChanged);
    connect(m_send, &QPushButton::clicked, this, &MessageWindow::sendMessageToQuenda);
}

void MessageWindow::quendaMessageChanged()
{
    // A paste may bring many characters at once; they all go, not only the last one.
    QTextCursor cursor = m_editor->textCursor();
    const int excess = m_editor->toPlainText().size() - MessageService::kMaximumCharacters;
    if (excess <= 0)
        return;
    // Example: a paste makes 520 characters with the cursor at 510, so 20 go before the cursor.
    // With the cursor at 5 only 5 can go there, and the other 15 are cut from the end.
    const int removable = qMin(excess, cursor.position());
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, removable);
    // Removing text emits textChanged and enters this slot again; the nested call returns at once
    // when the text fits.
    cursor.removeSelectedText();
    m_editor->setTextCursor(cursor);
    // Nothing before the cursor to remove (typed at the start): cut the end instead.
    if (m_editor->toPlainText().size() > MessageService::kMaximumCharacters) {
        QTextCursor end = m_editor->textCursor();
        end.movePosition(QTextCursor::End);
        end.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor,
            m_editor->toPlainText().size() - MessageService::kMaximumCharacters);
        end.removeSelectedText();
    }
}

void MessageWindow::sendMessageToQuenda()
{
    NWT_TRACE("");
    // Without a service a click does nothing.
    if (m_service)
        m_service->sendMessageToQuenda(m_editor->toPlainText());
}
