#include "optionsmenu.h"

#include "common/settings.h"
#include "common/trace.h"
#include "compressionwindow.h"
#include "format/numbernotation.h"
#include "menus/dialog.h"
#include "menus/notice.h"
#include "officechoicewindow.h"
#include "platform/systeminfo.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

// The screenFormat and dbmoney columns are stored as they stand and compared with the settings by
// tickFormat. The first two rows share a screen format, so only dbmoney tells them apart. The row
// number becomes part of the entry's object name, format0 to format3, and the loops count to 4.
const OptionsMenu::Format OptionsMenu::kFormats[4] = {
    { "&1.234,56", Nwt::kGroupedScreenFormat, "," },
    { "&1,234.56", Nwt::kGroupedScreenFormat, "." },
    { "&1234,56", "-", "," },
    { "&1234.56", "--", "." },
};

namespace {
QString modeTitle(const QString& mode)
{
    return mode == QLatin1String("menu") ? QObject::tr("Main Menu: Explorer") : QObject::tr("Main Menu: Pulldown");
}
} // namespace

OptionsMenu::OptionsMenu(QMenuBar* menuBar, QWidget* window)
    : QObject(window)
    , m_window(window)
{
    m_menu = menuBar->addMenu(tr("&Options"));
    m_menu->setObjectName(QStringLiteral("optionsMenu"));

    QAction* update
        = addEntry(QStringLiteral("searchForUpdate"), tr("&Search for Update"), tr("Checks for a new NWT Update"));
    connect(update, &QAction::triggered, this, &OptionsMenu::checkForUpdate);
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("officeSoftware"), tr("&Change Default Office Software")), &QAction::triggered,
        this, &OptionsMenu::setOfficeInstallation);
    QAction* onServer = addEntry(QStringLiteral("formSettingsOnServer"), tr("&Form Settings on Server"));
    onServer->setCheckable(true);
    // The setting is the reverse of the tick: 0 shows a tick, 1 shows none.
    onServer->setChecked(Nwt::setting(Nwt::Settings::saveSettingsOnServer) == 0);
    connect(onServer, &QAction::triggered, this, &OptionsMenu::saveSettingsOnServer);
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("sshCompression"), tr("SSH Compression")), &QAction::triggered, this,
        &OptionsMenu::openCompOptions);
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("font"), tr("&Font"), tr("Opens the font settings")), &QAction::triggered, this,
        &OptionsMenu::font);
    m_menu->addSeparator();
    m_menu->addSeparator();

    QMenu* formats = m_menu->addMenu(tr("&Format in screen forms"));
    formats->setObjectName(QStringLiteral("formatMenu"));
    formats->menuAction()->setStatusTip(tr("Set the Format"));
    // Until the user picks an entry nothing is stored and none is ticked: the fields show their
    // own pictures, or the decimals of their types, with the program's DBMONEY.
    for (int i = 0; i < 4; ++i) {
        auto* entry = formats->addAction(QString::fromLatin1(kFormats[i].label));
        entry->setObjectName(QStringLiteral("format%1").arg(i));
        entry->setCheckable(true);
        // Both values travel as one string, "-|," for the third row; setFormat splits it again at
        // the bar, so neither value may contain one.
        const QString value = QString::fromLatin1(kFormats[i].screenFormat) + QLatin1Char('|')
            + QString::fromLatin1(kFormats[i].dbmoney);
        connect(entry, &QAction::triggered, this, [this, value] { setFormat(value); });
    }
    tickFormat(Nwt::setting(Nwt::Settings::screenFormat), Nwt::setting(Nwt::Settings::setDbmoney));
    m_menu->addSeparator();

    connect(addEntry(QStringLiteral("fieldWidthPlus"), tr("Fieldwidth + "),
                tr("Increase the form field width in the screen forms")),
        &QAction::triggered, this, [this] { setFactorWidth(QStringLiteral("0.1")); });
    connect(addEntry(QStringLiteral("fieldWidthMinus"), tr("Fieldwidth - "),
                tr("Decrease the form field width in the screen forms")),
        &QAction::triggered, this, [this] { setFactorWidth(QStringLiteral("-0.1")); });
    connect(addEntry(QStringLiteral("fieldWidthDefault"), tr("Default Fieldwidth"),
                tr("Restore the default fieldwidth settings for the screen forms")),
        &QAction::triggered, this, &OptionsMenu::resetFactor);
    m_menu->addSeparator();
    connect(addEntry(QStringLiteral("resetScreenForms"), tr("Reset Screen Forms"),
                tr("Remove the settings.ini from the NWT")),
        &QAction::triggered, this, &OptionsMenu::removeIni);
    m_menu->addSeparator();
    QAction* autoUpdate = addEntry(QStringLiteral("autoUpdate"), tr("Install update automatically"));
    autoUpdate->setCheckable(true);
    // Only a stored 2 takes the tick away. The entries for remembering the main menu and for the
    // text conversion read their settings the same way.
    autoUpdate->setChecked(Nwt::setting(Nwt::Settings::updateWithoutAsk) != 2);
    connect(autoUpdate, &QAction::triggered, this, &OptionsMenu::setAutoUpdate);
    m_menu->addSeparator();
    QAction* remember = addEntry(QStringLiteral("rememberMainMenu"), tr("Remember Main Menu"));
    remember->setCheckable(true);
    remember->setChecked(Nwt::setting(Nwt::Settings::rememberMainMenu) != 2);
    connect(remember, &QAction::triggered, this, &OptionsMenu::setRememberMenu);
    QAction* mode = addEntry(QStringLiteral("mainMenuMode"), modeTitle(Nwt::setting(Nwt::Settings::startMenuPosition)));
    connect(mode, &QAction::triggered, this, &OptionsMenu::setMainMenu);
    QAction* debug = addEntry(QStringLiteral("toggleDebug"), tr("&Toggle Debug"));
    debug->setCheckable(true);
    debug->setChecked(Nwt::traceEnabled());
    connect(debug, &QAction::triggered, this, &OptionsMenu::debugToggle);
    m_menu->addSeparator();
    QAction* convert = addEntry(QStringLiteral("convertText"), tr("Convert UTF-8 to ISO-8859-1"));
    convert->setCheckable(true);
    convert->setChecked(Nwt::setting(Nwt::Settings::convertText) != 2);
    connect(convert, &QAction::triggered, this, &OptionsMenu::convertTextToIso);
}

QAction* OptionsMenu::addEntry(const QString& name, const QString& text, const QString& statusTip)
{
    QAction* entry = m_menu->addAction(text);
    entry->setObjectName(name);
    if (!statusTip.isEmpty())
        entry->setStatusTip(statusTip);
    return entry;
}

QAction* OptionsMenu::action(const QString& name) const
{
    // The menu is the parent of its actions, and the search goes into submenus too, so the format
    // entries are found as well. An unknown name gives null, so a name changed in the constructor
    // must also be changed in the slots that ask for it.
    return m_menu->findChild<QAction*>(name);
}

void OptionsMenu::checkForUpdate()
{
    NWT_TRACE("");
    if (Nwt::updatesNeedNewerWindows()) {
        QTimer::singleShot(0, this, &OptionsMenu::showUpdateError);
        return;
    }
    Q_EMIT updateRequested();
}

void OptionsMenu::showUpdateError()
{
    Nwt::showNotice(m_window, tr("NWT Update"), tr("NWT update available. Windows 7 or higher needed."),
        QStringLiteral("stop"), { { tr("Ok"), QStringLiteral("ok_gruen.png"), QStringLiteral("F12") } });
}

void OptionsMenu::setOfficeInstallation()
{
    NWT_TRACE("");
    // WA_DeleteOnClose destroys the window when it closes and the QPointer then turns null, so the
    // next call builds a new window that reads the setting afresh. While it is open, the same
    // window is brought to the front. openCompOptions works the same way.
    if (!m_office) {
        m_office = new OfficeChoiceWindow(m_window);
        m_office->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_office->show();
    m_office->raise();
    m_office->activateWindow();
}

void OptionsMenu::saveSettingsOnServer()
{
    // A tick removes the setting instead of writing 0, so the constructor's test for 0 relies on a
    // missing setting being read as 0.
    if (action(QStringLiteral("formSettingsOnServer"))->isChecked())
        Nwt::removeSetting(Nwt::Settings::saveSettingsOnServer);
    else
        Nwt::setSetting(Nwt::Settings::saveSettingsOnServer, 1);
}

void OptionsMenu::openCompOptions()
{
    NWT_TRACE("");
    if (!m_compression) {
        m_compression = new CompressionWindow(m_window);
        m_compression->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_compression->show();
    m_compression->raise();
    m_compression->activateWindow();
}

void OptionsMenu::font()
{
    Q_EMIT fontRequested();
}

// Ticks the row where both values match and unticks the others, since the entries are in no
// exclusive group. Values that match no row leave all four unticked.
void OptionsMenu::tickFormat(const QString& screenFormat, const QString& dbmoney)
{
    for (int i = 0; i < 4; ++i) {
        if (QAction* entry = m_menu->findChild<QAction*>(QStringLiteral("format%1").arg(i)))
            entry->setChecked(screenFormat == QLatin1String(kFormats[i].screenFormat)
                && dbmoney == QLatin1String(kFormats[i].dbmoney));
    }
}

void OptionsMenu::setFormat(const QString& value)
{
    nwtDebug().noquote() << "format: " + value;
    // value() gives an empty string for a missing part, so text without a bar stores an empty
    // dbmoney and ticks nothing.
    const QStringList parts = value.split(QLatin1Char('|'));
    Nwt::setSetting(Nwt::Settings::screenFormat, parts.value(0));
    Nwt::setSetting(Nwt::Settings::setDbmoney, parts.value(1));
    // Needed even when the ticked entry is picked again: the click has just unticked it, and this
    // puts the tick back.
    tickFormat(parts.value(0), parts.value(1));
}

void OptionsMenu::setFactorWidth(const QString& value)
{
    // The step is added to the current factor, so clicks add up: from 1.1, "0.1" leads to 1.2.
    // Text other than the two steps adds nothing.
    double factor = Nwt::fieldSizeFactor();
    if (value == QLatin1String("0.1"))
        factor += 0.1;
    else if (value == QLatin1String("-0.1"))
        factor -= 0.1;
    // Steps of a tenth stay tenths: 1.1 + 0.1 + 0.1 + 0.1 is 1.4, not 1.4000000000000001.
    factor = QString::number(factor, 'f', 6).toDouble();
    nwtDebug().noquote() << "New Fieldwidth factor: " + QString::number(factor);
    Nwt::setFieldSizeFactor(factor);
}

void OptionsMenu::resetFactor()
{
    Nwt::setFieldSizeFactor(1.0);
    nwtDebug().noquote() << "reset Factor to default: 1.0";
}

void OptionsMenu::removeIni()
{
    NWT_TRACE("");
    Dialog* question = Nwt::showNotice(m_window, tr("Reset Screen Forms "),
        tr("Do you really want to reset all screen forms?"), QStringLiteral("critical"),
        { { tr("Yes"), QStringLiteral("ok_gruen.png") }, { tr("No"), QStringLiteral("abbrechen_rot.png") } },
        [this](int index) {
            // index counts the buttons in the order given above, so 0 is Yes, and No, at 1, clears
            // nothing. A new order of the buttons would change what this test means.
            if (index == 0)
                clearIniFile();
        });
    question->setObjectName(QStringLiteral("resetScreenFormsQuestion"));
}

void OptionsMenu::clearIniFile()
{
    nwtDebug().noquote() << "Removing every saved screen form setting";
    Nwt::clearUserSettings();
}

void OptionsMenu::setAutoUpdate()
{
    // Writes a value for either state, where setRememberMenu and convertTextToIso remove the
    // setting when ticked.
    Nwt::setSetting(Nwt::Settings::updateWithoutAsk, action(QStringLiteral("autoUpdate"))->isChecked() ? 1 : 2);
}

void OptionsMenu::setRememberMenu()
{
    if (action(QStringLiteral("rememberMainMenu"))->isChecked())
        Nwt::removeSetting(Nwt::Settings::rememberMainMenu);
    else
        Nwt::setSetting(Nwt::Settings::rememberMainMenu, 2);
}

// Switches between two modes: "menu" becomes "tree"; "tree", "-1" and an empty setting become
// "menu". Another value changes neither the setting nor the entry.
void OptionsMenu::setMainMenu()
{
    const QString mode = Nwt::setting(Nwt::Settings::startMenuPosition);
    QAction* entry = action(QStringLiteral("mainMenuMode"));
    if (mode == QLatin1String("menu")) {
        Nwt::setSetting(Nwt::Settings::startMenuPosition, QStringLiteral("tree"));
        entry->setText(tr("Main Menu horizontal"));
    } else if (mode == QLatin1String("tree") || mode == QLatin1String("-1") || mode.isEmpty()) {
        Nwt::setSetting(Nwt::Settings::startMenuPosition, QStringLiteral("menu"));
        entry->setText(tr("Main Menu vertical"));
    }
}

void OptionsMenu::debugToggle(bool on)
{
    NWT_TRACE(QString::number(on));
    Q_EMIT debugWindowRequested(on);
}

void OptionsMenu::convertTextToIso()
{
    if (action(QStringLiteral("convertText"))->isChecked())
        Nwt::removeSetting(Nwt::Settings::convertText);
    else
        Nwt::setSetting(Nwt::Settings::convertText, 2);
}

void OptionsMenu::debugCheck()
{
    // setChecked does not emit triggered, so debugToggle is not called from here.
    if (QAction* debug = action(QStringLiteral("toggleDebug")))
        debug->setChecked(false);
}
