/*
 * Builds a small settings window for SSH compression and writes its two controls to the local
 * settings along separate paths. Moving the slider stores both the derived level and the position
 * through saveCompression, while the check box reaches the settings only through compression,
 * which the OK button calls before it closes the window.
 */
#include "compressionwindow.h"

#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/menunames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {
// Compression "on" in the local setting "compression"; "1" is off.
constexpr int kCompressionOn = 2;
constexpr int kCompressionOff = 1;
} // namespace

CompressionWindow::CompressionWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("compressionWindow"));
    setWindowTitle(tr("SSH Compression"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(background);

    auto* layout = new QGridLayout(this);
    m_enable = new QCheckBox(tr("Enable Compression"), this);
    m_enable->setChecked(Nwt::setting(Nwt::Settings::compression) == kCompressionOn);
    layout->addWidget(m_enable, 0, 0, 1, 7);

    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 4);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(1);
    const int stored = Nwt::setting(Nwt::Settings::sshSliderValue);
    // The setting holds the position plus one, so 0 or less is no stored position and shows
    // position 1. A stored 1 gives position 0, a stored 5 gives position 4.
    m_slider->setValue(stored <= 0 ? 1 : stored - 1);
    layout->addWidget(new QLabel(tr("Lowest "), this), 1, 0);
    layout->addWidget(m_slider, 1, 1, 1, 5);
    layout->addWidget(new QLabel(tr("Highest "), this), 1, 6);
    for (int tick = 0; tick <= 4; ++tick) {
        auto* label = new QLabel(QString::number(tick), this);
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label, 2, 1 + tick);
    }

    m_ok = new QPushButton(QIcon(QStringLiteral("pics:ok_gruen.png")), tr("OK"), this);
    m_ok->setStyleSheet(Dialog::skinButtonStyleSheet());
    m_ok->setShortcut(QKeySequence(Qt::Key_F12));
    layout->addWidget(m_ok, 3, 6);

    // Connected only after setValue above, so that showing the stored position does not write it
    // back.
    connect(m_slider, &QSlider::valueChanged, this, &CompressionWindow::saveCompression);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        compression();
        close();
    });
}

int CompressionWindow::levelOfPosition(int position)
{
    // The cast cuts the fraction: position 1 gives 2.25 and so 2, position 3 gives 6.75 and so 6,
    // position 4 gives exactly 9.
    return int(position * 2.25);
}

void CompressionWindow::saveCompression(int position)
{
    NWT_TRACE(QString::number(position));
    Nwt::setSshCompressionLevel(levelOfPosition(position));
    Nwt::setSetting(Nwt::Settings::sshSliderValue, position + 1);
}

void CompressionWindow::compression()
{
    Nwt::setSetting(Nwt::Settings::compression, m_enable->isChecked() ? kCompressionOn : kCompressionOff);
}
