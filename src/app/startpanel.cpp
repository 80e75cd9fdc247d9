/*
 * Builds the panel once in the constructor from a logo and title row, a status line and a row of
 * two buttons, whose clicks are passed on as the panel's own signals. Afterwards only the status
 * line changes, through setPorts(), and text() reads both labels back.
 */
#include "startpanel.h"

#include "common/trace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The "pics:" prefix is a Qt search path, which must be registered before these images can be
// found.
const char kButtonStyle[] = "QPushButton { border-image: url(pics:QUENDA_9_knopf_menu_inaktiv.png); padding-top: -1; "
                            "padding-right: 10; text-align: left; height: 36px; min-width: 50px; }";
}

StartPanel::StartPanel(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("startPanel"));
    // Without this a plain child widget would not paint the Window brush set below.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QPixmap(QStringLiteral("pics:QUENDA_9_alu_1080p.png")));
    setPalette(palette);

    auto* logo = new QLabel(this);
    logo->setPixmap(QPixmap(QStringLiteral("pics:nwt.png")));
    m_title = new QLabel(tr("NWT - Quenda Desktop Client"), this);
    QFont titleFont = m_title->font();
    // Relative to the inherited font, so a 10 point default gives a 16 point title.
    titleFont.setPointSize(titleFont.pointSize() + 6);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("listeningLabel"));
    m_status->setWordWrap(true);

    auto* font = new QPushButton(QIcon(QStringLiteral("pics:vor.png")), tr("&Font"), this);
    auto* exit = new QPushButton(QIcon(QStringLiteral("pics:nein.png")), tr("E&xit"), this);
    for (QPushButton* button : { font, exit }) {
        button->setIconSize(QSize(40, 25));
        button->setStyleSheet(QLatin1String(kButtonStyle));
    }
    connect(font, &QPushButton::clicked, this, &StartPanel::fontRequested);
    connect(exit, &QPushButton::clicked, this, &StartPanel::exitRequested);

    auto* header = new QHBoxLayout;
    header->addWidget(logo);
    // The stretch factor gives the title all spare width, while the logo keeps its own.
    header->addWidget(m_title, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(font);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addLayout(header);
    layout->addSpacing(12);
    layout->addWidget(m_status);
    // Takes up the spare height and so keeps the buttons at the bottom edge.
    layout->addStretch(1);
    layout->addLayout(buttons);
    // Gives the status line a text until the owner reports its ports; it has to follow the
    // creation of m_status.
    setPorts({ 1350 });
}

void StartPanel::setPorts(const QList<int>& ports)
{
    QStringList numbers;
    for (int port : ports)
        numbers << QString::number(port);
    // Ports 1350 and 1351 read as "1350 and 1351"; a single port stands alone.
    m_status->setText(tr("NWT listens on port %1 for 4GL programs.").arg(numbers.join(tr(" and "))));
}

QString StartPanel::text() const { return m_title->text() + QLatin1Char('\n') + m_status->text(); }

void StartPanel::debugCheck() { NWT_TRACE(""); }
