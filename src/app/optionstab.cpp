#include "optionstab.h"

#include "appnames.h"
#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/menunames.h"

#include <QApplication>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Only family and size go in: "Arial" at 8 points gives "Arial,8(Default)", and applyFont looks
// for that ending to choose its message. A font sized in pixels has a point size of -1.
QString describe(const QFont& font)
{
    QString text = font.family() + QLatin1Char(',') + QString::number(font.pointSize());
    if (text == QLatin1String("Arial,8"))
        text += QStringLiteral("(Default)");
    return text;
}
} // namespace

OptionsTab::OptionsTab(QWidget* parent)
    : QWidget(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setBrush(QPalette::Window, QPixmap(MenuNames::skinBackground));
    setPalette(palette);

    m_fontLabel = new QLabel(this);
    m_fontLabel->setObjectName(QStringLiteral("fontLabel"));
    m_fontLabel->setFrameShape(QFrame::StyledPanel);
    m_fontLabel->setMinimumWidth(220);

    struct ButtonSpec {
        QString text;
        const char* picture;
        void (OptionsTab::*slot)();
    };
    const ButtonSpec specs[] = {
        { tr("&Select"), "pics:vor.png", &OptionsTab::fontdialog },
        { tr("&Reset"), "pics:loeschen.png", &OptionsTab::reset },
        { tr("Save"), "pics:ok_gruen.png", nullptr },
        { tr("&Close"), "pics:nein.png", nullptr },
    };
    auto* buttons = new QHBoxLayout;
    for (const ButtonSpec& spec : specs) {
        auto* button = new QPushButton(QIcon(QLatin1String(spec.picture)), spec.text, this);
        button->setIconSize(QSize(40, 25));
        button->setStyleSheet(Dialog::skinButtonStyleSheet());
        if (spec.slot)
            connect(button, &QPushButton::clicked, this, spec.slot);
        else
            connect(button, &QPushButton::clicked, this, &QWidget::close);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Font:"), this));
    layout->addWidget(m_fontLabel);
    layout->addLayout(buttons);
    showCurrentFont();
}

QString OptionsTab::fontText() const { return m_fontLabel->text(); }

void OptionsTab::showCurrentFont() { m_fontLabel->setText(describe(QApplication::font())); }

void OptionsTab::fontdialog()
{
    NWT_TRACE("");
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QApplication::font(), this);
    // False after a cancelled dialog, which leaves the font and the settings untouched.
    if (ok)
        applyFont(font);
}

void OptionsTab::applyFont(const QFont& font)
{
    NWT_TRACE(font.toString());
    QApplication::setFont(font);
    const QString text = describe(font);
    m_fontLabel->setText(text);
    if (text.endsWith(QLatin1String("(Default)")))
        Q_EMIT showMessage(tr("Font set to Default"));
    else
        Q_EMIT showMessage(tr("Font set to ") + text);
    writeSettings();
}

void OptionsTab::reset()
{
    NWT_TRACE("");
    QApplication::setFont(QFont(AppNames::defaultFontFamily, AppNames::defaultFontPointSize));
    m_fontLabel->setText(QStringLiteral("Arial,8(Default)"));
    Q_EMIT showMessage(tr("Font set to Default"));
    writeSettings();
}

void OptionsTab::writeSettings()
{
    NWT_TRACE("");
    // toString also keeps attributes the label leaves out, such as weight and italics.
    Nwt::setSetting(Nwt::Settings::font, QApplication::font().toString());
}
