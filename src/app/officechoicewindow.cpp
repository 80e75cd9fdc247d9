#include "officechoicewindow.h"

#include "common/settings.h"
#include "common/trace.h"
#include "menus/dialog.h"
#include "menus/menunames.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

OfficeChoiceWindow::OfficeChoiceWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("officeChoiceWindow"));
    setWindowTitle(tr("NWT - Office Software"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(tr("Please choose an Office installation: "), this));
    m_choice = new QComboBox(this);
    m_choice->addItems({ tr("Please choose..."), tr("Microsoft Office"), tr("Open/Libre Office") });
    const int stored = Nwt::setting(Nwt::Settings::officeStdProg);
    m_choice->setCurrentIndex(stored == 1 || stored == 2 ? stored : 0);
    layout->addWidget(m_choice);

    m_apply = new QPushButton(QIcon(QStringLiteral("pics:ok_gruen.png")), tr("&Apply"), this);
    m_cancel = new QPushButton(QIcon(QStringLiteral("pics:escape.png")), tr("&Cancel"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { m_apply, m_cancel }) {
        button->setStyleSheet(Dialog::skinButtonStyleSheet());
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    auto* apply = new QAction(tr("&Apply"), this);
    apply->setShortcuts({ QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return) });
    apply->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(apply);
    auto* cancel = new QAction(tr("&Cancel"), this);
    cancel->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Q));
    cancel->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(cancel);
    connect(apply, &QAction::triggered, this, &OfficeChoiceWindow::saveOfficeInstallation);
    connect(m_apply, &QPushButton::clicked, this, &OfficeChoiceWindow::saveOfficeInstallation);
    connect(cancel, &QAction::triggered, this, &QWidget::close);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
}

void OfficeChoiceWindow::saveOfficeInstallation()
{
    NWT_TRACE(QString::number(m_choice->currentIndex()));
    // Also covers -1, the index of a list without a selection.
    if (m_choice->currentIndex() <= 0) {
        show();
        return;
    }
    Nwt::setSetting(Nwt::Settings::officeStdProg, m_choice->currentIndex());
    close();
}
