#include "forms/prompt.h"

#include "common/trace.h"
#include "forms/formnames.h"
#include "forms/lineedit.h"
#include "forms/promptfield.h"

#include <QCloseEvent>
#include <QDomDocument>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

Prompt::Prompt(const QString& text, bool charMode, int fieldAttribute, const QString& style, QWidget* parent,
               Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_charMode(charMode)
{
    NWT_TRACE(text + QLatin1String(", ") + QString::number(charMode) + QLatin1String(", ")
              + QString::number(fieldAttribute) + QLatin1String(", ") + style);
    setModal(true);
    auto* layout = new QHBoxLayout(this);
    m_label = new QLabel(text, this);
    m_lineEdit = createPromptField(fieldAttribute, this);
    m_label->setBuddy(m_lineEdit);
    layout->addWidget(m_label);
    layout->addWidget(m_lineEdit);
    m_lineEdit->setEnabled(true);
    // In character mode one change of the text is the whole answer, with no Return needed. The
    // signal is connected after the editor is set up, so its creation cannot answer the prompt.
    if (m_charMode)
        connect(m_lineEdit, &QLineEdit::textChanged, this, &Prompt::promptLineEditTextChanged);
    show();
    m_lineEdit->setFocus(Qt::OtherFocusReason);
}

void Prompt::promptLineEditTextChanged(const QString& text)
{
    NWT_TRACE(text);
    m_accepted = true;
    close();
}

void Prompt::keyPressEvent(QKeyEvent* event)
{
    // These keys are handled here rather than by QDialog so that they end in close() and thus in
    // closeEvent, which sends the reply.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_accepted = true;
        close();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

QString Prompt::replyText(bool accepted, const QString& text)
{
    QDomDocument doc;
    QDomElement triggered = doc.createElement(FormNames::triggeredElement);
    doc.appendChild(triggered);
    if (accepted) {
        triggered.setAttribute(FormNames::idAttribute, FormNames::acceptId);
        QDomElement svs = doc.createElement(FormNames::valuesElement);
        QDomElement sv = doc.createElement(FormNames::valueElement);
        if (!text.isEmpty())
            sv.appendChild(doc.createTextNode(text));
        svs.appendChild(sv);
        triggered.appendChild(svs);
    } else {
        triggered.setAttribute(FormNames::idAttribute, FormNames::interruptId);
    }
    return doc.toString(1);
}

// QWidget::close() delivers this event before hiding the window, so the visibility test below
// passes when the user ends the prompt. A further close() on the hidden window sends no second
// reply.
void Prompt::closeEvent(QCloseEvent* event)
{
    NWT_TRACE(QString::number(m_accepted));
    // A prompt that the program itself removes is hidden first and must not answer.
    if (isVisible())
        Q_EMIT sendDirect(replyText(m_accepted, m_lineEdit->text()));
    event->accept();
    // The keys go back to the window the prompt was asked in, where the program waits next; a desktop
    // without a window manager, or one that picks another window, would leave them nowhere.
    if (QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr; owner && owner->isVisible())
        owner->activateWindow();
}
