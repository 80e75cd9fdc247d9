/*
 * Shows short-lived texts in one label and a separate waiting text with an animation in two
 * others. Comments, errors and messages all pass through show(), which colours the label and
 * starts the single-shot timer that later empties it. The waiting labels are created on first use
 * and have no timer: they are filled by setMessageWithIcon and emptied by closeMessageWithIcon.
 */
#include "forms/statusbar.h"

#include "common/trace.h"

#include <QLabel>
#include <QMovie>
#include <QTimer>

StatusBar::StatusBar(QWidget* parent)
    : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("statusMessage"));
    // Stretch 10 against 1 for each waiting label leaves most of the spare width to the message.
    addWidget(m_message, 10);
    m_overwriteLabel = new QLabel(QStringLiteral("OVR"), this);
    // The label stays in the bar all the time; its disabled, greyed look means overwrite mode is
    // off.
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
    // Without this the label would not paint the white Window colour set above; clearStylesheet()
    // turns it off again.
    m_message->setAutoFillBackground(true);
    m_message->setText(QLatin1Char(' ') + text);
    // Calling start() on a running QTimer begins the interval anew.
    m_clearTimer->start();
}

// Unlike errors and messages, a comment keeps its surrounding blanks.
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

// Leaves the text in place. Since the timer is stopped too, a text still showing then stays until
// another replaces it.
void StatusBar::clearStylesheet()
{
    m_message->setAutoFillBackground(false);
    m_clearTimer->stop();
}

void StatusBar::setMessageWithIcon(const QString& text, const QString& animationFile)
{
    NWT_TRACE(text + QLatin1String(", ") + animationFile);
    // The text, not the label, tells whether a wait is on, because the labels outlive it.
    if (m_iconText && !m_iconText->text().isEmpty())
        return;
    // The labels of an earlier wait stay empty in the bar; they are reused rather than stacked.
    if (!m_iconText) {
        m_iconText = new QLabel(this);
        m_iconText->setObjectName(QStringLiteral("waitingText"));
        m_iconText->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        addWidget(m_iconText, 1);
        m_icon = new QLabel(this);
        m_icon->setObjectName(QStringLiteral("waitingIcon"));
        m_icon->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        addWidget(m_icon, 1);
    }
    m_iconText->setText(text);
    // Limits the label to its text so that the icon stands right beside it; it is worked out anew
    // for each text.
    m_iconText->setMaximumSize(m_iconText->sizeHint());
    auto* movie = new QMovie(animationFile, QByteArray(), m_icon);
    // An unreadable animation is only logged; the text still appears.
    if (!movie->isValid())
        nwtWarning().noquote() << "Animation not readable:" << animationFile;
    m_icon->setMovie(movie);
    movie->start();
    m_iconText->show();
    m_icon->show();
}

void StatusBar::closeMessageWithIcon()
{
    NWT_TRACE("");
    if (m_icon) {
        // QLabel does not own its movie, so it is stopped, detached and then deleted here.
        // Otherwise each wait would leave one more movie under m_icon.
        if (QMovie* movie = m_icon->movie()) {
            movie->stop();
            m_icon->clear();
            delete movie;
        }
        m_icon->clear();
    }
    // The emptied text is what lets the next setMessageWithIcon() through.
    if (m_iconText)
        m_iconText->clear();
}

QString StatusBar::messageWithIconText() const
{
    return m_iconText ? m_iconText->text() : QString();
}

bool StatusBar::messageWithIconAnimated() const
{
    return m_icon && m_icon->movie() && m_icon->movie()->state() == QMovie::Running;
}
