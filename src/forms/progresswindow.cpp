/*
 * Shows the state of long work in a framed window whose lowest row is either a running animation
 * or a bar. All widgets are created once in the constructor, and setText swaps the two by moving
 * them in and out of m_column. The getters read back from the widgets, so no separate copy of the
 * state has to be kept in step.
 */
#include "forms/progresswindow.h"

#include "common/trace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>

namespace {
const char* const kBarStyle = " QProgressBar {  border: 2px solid #b9b9b9; border-radius: 5px; text-align: center } "
                              "QProgressBar::chunk { background-color: #fcb10e; } ";
} // namespace

ProgressWindow::ProgressWindow(QWidget* parent)
    : QFrame(parent, Qt::Window)
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(3);
    setMidLineWidth(3);

    m_icon = new QLabel(this);
    m_icon->setPixmap(
        QPixmap(QStringLiteral("pics:nwt.png")).scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("progressTitle"));
    QFont bold = m_title->font();
    bold.setWeight(QFont::Bold); // weight 75 of the old scale
    m_title->setFont(bold);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("progressText"));
    m_animation = new QLabel(this);
    m_animation->setObjectName(QStringLiteral("progressAnimation"));
    // The label is the movie's parent and deletes it; setMovie alone would not take ownership.
    m_movie = new QMovie(QStringLiteral("pics:progressbar.gif"), QByteArray(), m_animation);
    m_animation->setMovie(m_movie);
    m_movie->start();
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("progressBar"));
    m_bar->setStyleSheet(QLatin1String(kBarStyle));
    m_bar->setFixedWidth(250);
    m_bar->setMaximumHeight(20);
    // The bar starts hidden and outside the column, matching the animation state that setText
    // gives for value 0.
    m_bar->hide();

    auto* row = new QHBoxLayout(this);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    // Made without a parent; row->addLayout below hands it to the window's layout.
    m_column = new QVBoxLayout;
    m_column->addWidget(m_title);
    m_column->addWidget(m_text);
    m_column->addWidget(m_animation);
    row->addLayout(m_column);
}

void ProgressWindow::setTitle(const QString& title)
{
    NWT_TRACE(title);
    setWindowTitle(title);
    m_title->setText(title);
}

void ProgressWindow::setText(const QString& text, int value)
{
    NWT_TRACE(text + QLatin1String(", ") + QString::number(value));
    if (value != 0) {
        m_animation->hide();
        m_movie->stop();
        // This takes the label out of the layout only. It remains a child of the window, so a
        // later value of 0 can put it back.
        m_column->removeWidget(m_animation);
        // Repeated calls with a non-zero value find the bar already in place and must not add it
        // twice.
        if (m_column->indexOf(m_bar) < 0)
            m_column->addWidget(m_bar);
        // QProgressBar ignores a value outside its range, by default 0 to 100, and keeps the
        // former one.
        m_bar->setValue(value);
        m_bar->show();
    } else {
        m_bar->hide();
        m_column->removeWidget(m_bar);
        if (m_column->indexOf(m_animation) < 0)
            m_column->addWidget(m_animation);
        m_animation->show();
        m_movie->start();
    }
    m_text->setText(text);
    // Runs last, because both the new text and the swapped row change the size needed.
    adjustSize();
}

void ProgressWindow::showCentredOn(const QRect& area)
{
    // The hint is used because a window not yet shown may not have its final size. A centre of
    // (500, 400) and a hint of 300 by 100 put the top left corner at (350, 350).
    const QSize size = sizeHint();
    move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    show();
    raise();
}

QString ProgressWindow::title() const
{
    return m_title->text();
}

QString ProgressWindow::text() const
{
    return m_text->text();
}

bool ProgressWindow::showsBar() const
{
    // Tests the bar's own hidden flag, so the answer is right even before the window itself is
    // shown.
    return !m_bar->isHidden();
}

int ProgressWindow::value() const
{
    return m_bar->value();
}
