#include "forms/statusbar.h"

#include "common/trace.h"

#include <QLabel>
#include <QTimer>

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    addWidget(m_message, 10);
    m_overwriteLabel = new QLabel(QStringLiteral("OVR"), this);
    m_overwriteLabel->setEnabled(false);
    addPermanentWidget(m_overwriteLabel);
    m_clearTimer = new QTimer(this);
    m_clearTimer->setSingleShot(true);
    m_clearTimer->setInterval(kShowMs);
    connect(m_clearTimer, &QTimer::timeout, this, [this] {
        m_message->clear();
        clearStylesheet();
    });
}

// Every new text gets its full time: a second error shortly before the first one's time is over
// would otherwise vanish before it could be read.
void StatusBar::show(const QString& text, const QColor& colour)
{
    QPalette palette = m_message->palette();
    palette.setColor(QPalette::Window, QColor(QStringLiteral("#ffffff")));
    palette.setColor(QPalette::WindowText, colour);
    m_message->setPalette(palette);
    m_message->setAutoFillBackground(true);
    m_message->setText(QLatin1Char(' ') + text);
    m_clearTimer->start();
}

void StatusBar::displayComment(const QString& text)
{
    NWT_TRACE(text);
    show(text, Qt::red);
}

void StatusBar::displayError(const QString& text)
{
    NWT_TRACE(text);
    show(text.trimmed(), Qt::red);
}

void StatusBar::displayMessage(const QString& text)
{
    NWT_TRACE(text);
    show(text.trimmed(), Qt::black);
}

void StatusBar::toggleOverwriteMode()
{
    m_overwrite = !m_overwrite;
    m_overwriteLabel->setEnabled(m_overwrite);
}

void StatusBar::clearStylesheet()
{
    m_message->setAutoFillBackground(false);
    m_clearTimer->stop();
}
