/*
 * Builds the about box in two steps: the facts are collected as plain strings, then turned into
 * one block of rich text for a selectable label. The constructor runs both once, so an open window
 * keeps the values it was created with. The functions that collect and format are static and need
 * no window.
 */
#include "aboutwindow.h"

#include "buildrevision.h"
#include "common/log.h"
#include "common/settings.h"
#include "menus/dialog.h"
#include "menus/menunames.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A value of blanks only counts as missing; " 1.2 " comes back as "1.2".
QString orUnknown(const QString& text)
{
    return text.trimmed().isEmpty() ? QStringLiteral("unknown") : text.trimmed();
}
} // namespace

AboutWindow::AboutWindow(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(tr("About NWT"));
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setBrush(QPalette::Window, QBrush(QPixmap(MenuNames::skinBackground)));
    setPalette(background);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral("pics:QUENDA_9_logo-about.png")));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);
    m_text = new QLabel(aboutText(currentFacts()), this);
    m_text->setTextFormat(Qt::RichText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);
    m_ok = new QPushButton(QIcon(QStringLiteral("pics:ok_gruen.png")), tr("&OK"), this);
    m_ok->setStyleSheet(Dialog::skinButtonStyleSheet());
    layout->addWidget(m_ok, 0, Qt::AlignRight);

    auto* ok = new QAction(tr("&OK"), this);
    // Key_Enter is the keypad's key and Key_Return the main one, so both are listed.
    ok->setShortcuts({ QKeySequence(Qt::Key_F12), QKeySequence(Qt::Key_Enter), QKeySequence(Qt::Key_Return),
        QKeySequence(Qt::Key_Escape) });
    // The shortcuts work while the focus is in this window or a child of it; that needs the action
    // added to the window itself.
    ok->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(ok);
    connect(ok, &QAction::triggered, this, &QWidget::close);
    connect(m_ok, &QPushButton::clicked, this, &QWidget::close);
}

QString AboutWindow::buildRevision()
{
    return orUnknown(QStringLiteral(NWT_BUILD_REVISION));
}

QString AboutWindow::releaseDate(const QString& versionsFile)
{
    QFile file(versionsFile);
    QDomDocument document;
    // The order matters: the document is parsed only once the file is open. Malformed XML ends
    // here too.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return QStringLiteral("unknown");
    // Without such an element item(0) is a null node, and the calls after it yield empty text, not
    // a crash. Only the first child element is read: <WINDOWS><A>1.2</A><B>3</B></WINDOWS> gives
    // "1.2".
    const QDomElement windows = document.elementsByTagName(QStringLiteral("WINDOWS")).item(0).toElement();
    return orUnknown(windows.firstChildElement().text());
}

AboutWindow::Facts AboutWindow::currentFacts()
{
    // Filled by position: the order must follow the fields of Facts, as swapped strings would
    // still compile.
    return { buildRevision(), releaseDate(QCoreApplication::applicationDirPath() + QStringLiteral("/versions.xml")),
        orUnknown(Nwt::setting(Nwt::Settings::a4glVersion)), orUnknown(Nwt::setting(Nwt::Settings::xmlVersion)),
        QString::fromLatin1(qVersion()), QDir::toNativeSeparators(Nwt::logFilePath()) };
}

QString AboutWindow::aboutText(const Facts& facts)
{
    const auto line = [](const QString& label, const QString& value) {
        return label + value.toHtmlEscaped() + QStringLiteral("<br/>");
    };
    return QStringLiteral("<b>NWT - QUENDA Desktop Client for A4GL</b><br/><br/>")
        + line(tr("Client Revisions number: "), facts.revision) + line(tr("Release Date: "), facts.releaseDate)
        + line(tr("A4GL Version: "), facts.a4glVersion) + line(tr("XML Protocol Version: "), facts.xmlVersion)
        + line(tr("Qt Version: "), facts.qtVersion) + line(tr("Log file: "), facts.logFile) + QStringLiteral("<br/>")
        + tr("For support please contact QUENDA AG: support@quenda.de");
}
