// The login window's options menu: its entries in their order, and what each choice stores in the
// settings that the rest of the program reads.
#include "common/settings.h"
#include "compressionwindow.h"
#include "menus/dialog.h"
#include "officechoicewindow.h"
#include "optionsmenu.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QtTest>

// Triggers the menu's entries as a user would and reads back what they leave in the settings, in
// the entries' own ticks and texts and in the windows they open. Qt Test calls init() before every
// test and every data row, so each starts on empty settings with a new menu. A second build()
// inside a test plays the next program start: the new menu has nothing but the stored values to
// take its state from. Actions looked up before such a rebuild belong to the earlier menu and have
// to be looked up again.
class TestOptionsMenu : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void entriesInTheirOrder();
    void formatChoiceStoresAndTicks_data();
    void formatChoiceStoresAndTicks();
    void freshInstallationStoresNoFormat();
    void storedOldChoiceIsTicked();
    void fieldWidthSteps();
    void compressionWindow();
    void startMenuModeToggles();
    void tickedOptions_data();
    void tickedOptions();
    void officeChoice();
    void resetScreenFormsAsksFirst();
    void debugEntryFollowsTheWindow();

private:
    // Parent of the menu bar, so replacing the window in build() also deletes the old bar.
    std::unique_ptr<QWidget> m_window;
    OptionsMenu* m_menu = nullptr;
    QTemporaryDir m_settings;
    void build();
};

void TestOptionsMenu::initTestCase()
{
    QVERIFY(m_settings.isValid());
    // Has to come before the first settings access: init() deletes the settings files by path, and
    // those must be the ones in the temporary directory.
    qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
    // Lets "pics:" names resolve from the source tree. NWT_SOURCE_DIR must be a string literal, as
    // it is joined to the path at compile time.
    QDir::addSearchPath(QStringLiteral("pics"), QStringLiteral(NWT_SOURCE_DIR "/resources/pics"));
}

void TestOptionsMenu::init()
{
    QFile::remove(Nwt::localSettingsFilePath());
    QFile::remove(Nwt::settingsFilePath());
    // Deleting the files is not enough for the factor: fieldWidthSteps() leaves it at 1.0 and
    // expects 1.1 when it starts.
    Nwt::setFieldSizeFactor(Nwt::Settings::fieldSizeFactor.defaultValue);
    // Removed once more, so that nothing stored by the call above remains;
    // freshInstallationStoresNoFormat() depends on empty settings.
    QFile::remove(Nwt::localSettingsFilePath());
    build();
}

void TestOptionsMenu::build()
{
    m_window = std::make_unique<QWidget>();
    auto* bar = new QMenuBar(m_window.get());
    m_menu = new OptionsMenu(bar, m_window.get());
}

void TestOptionsMenu::entriesInTheirOrder()
{
    // Separators have no text of their own and are written as "---", which lets the comparison
    // cover the grouping too. The two in a row after "&Font" count separately, and trailing blanks
    // and "&" are part of the texts.
    QStringList texts;
    for (QAction* action : m_menu->menu()->actions())
        texts << (action->isSeparator() ? QStringLiteral("---") : action->text());
    const QStringList expected { "&Search for Update", "---", "&Change Default Office Software",
        "&Form Settings on Server", "---", "SSH Compression", "---", "&Font", "---", "---", "&Format in screen forms",
        "---", "Fieldwidth + ", "Fieldwidth - ", "Default Fieldwidth", "---", "Reset Screen Forms", "---",
        "Install update automatically", "---", "Remember Main Menu", "Main Menu: Pulldown", "&Toggle Debug", "---",
        "Convert UTF-8 to ISO-8859-1" };
    QCOMPARE(texts, expected);
    QCOMPARE(
        m_menu->action(QStringLiteral("searchForUpdate"))->statusTip(), QStringLiteral("Checks for a new NWT Update"));
    QCOMPARE(m_menu->action(QStringLiteral("resetScreenForms"))->statusTip(),
        QStringLiteral("Remove the settings.ini from the NWT"));
}

// The entry number n selects the action "format" + n. Rows 0 and 1 store the same screen format
// and differ only in the DBMONEY sign, so both settings are needed to tell the entries apart.
void TestOptionsMenu::formatChoiceStoresAndTicks_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("screenFormat");
    QTest::addColumn<QString>("dbmoney");
    QTest::newRow("1.234,56") << 0 << "##,###,###,###,##&.&&&&&&&&&&&&&&&&"
                              << ",";
    QTest::newRow("1,234.56") << 1 << "##,###,###,###,##&.&&&&&&&&&&&&&&&&"
                              << ".";
    QTest::newRow("1234,56") << 2 << "-"
                             << ",";
    QTest::newRow("1234.56") << 3 << "--"
                             << ".";
}

// The starting entry wraps around: for entry 3, (3 + 1) % 4 gives 0, so format0 is chosen first
// and must lose its tick to format3.
void TestOptionsMenu::formatChoiceStoresAndTicks()
{
    QFETCH(int, entry);
    QFETCH(QString, screenFormat);
    QFETCH(QString, dbmoney);
    // Start from another entry, so the tick has to move.
    m_menu->action(QStringLiteral("format%1").arg((entry + 1) % 4))->trigger();
    m_menu->action(QStringLiteral("format%1").arg(entry))->trigger();
    QCOMPARE(Nwt::setting(Nwt::Settings::screenFormat), screenFormat);
    QCOMPARE(Nwt::setting(Nwt::Settings::setDbmoney), dbmoney);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_menu->action(QStringLiteral("format%1").arg(i))->isChecked(), i == entry);
    // The next start ticks what is stored.
    build();
    // These are new actions, so a tick here can only come from the two stored settings.
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_menu->action(QStringLiteral("format%1").arg(i))->isChecked(), i == entry);
}

// Asks storedSetting() and not setting(), because setting() gives a value even where nothing was
// stored, as the -1 in officeChoice() shows.
void TestOptionsMenu::freshInstallationStoresNoFormat()
{
    // init() built the menu over empty settings: the fields keep their own formats and the
    // program's DBMONEY until the user picks an entry.
    QVERIFY(!Nwt::storedSetting(Nwt::Settings::screenFormat));
    QVERIFY(!Nwt::storedSetting(Nwt::Settings::setDbmoney));
    for (int i = 0; i < 4; ++i)
        QVERIFY(!m_menu->action(QStringLiteral("format%1").arg(i))->isChecked());
}

void TestOptionsMenu::storedOldChoiceIsTicked()
{
    // What earlier versions stored on their own at the first start.
    Nwt::setSetting(Nwt::Settings::screenFormat, QStringLiteral("##,###,###,###,##&.&&&&&&&&&&&&&&&&"));
    Nwt::setSetting(Nwt::Settings::setDbmoney, QStringLiteral(","));
    // The menu from init() was built before these values existed; the comma is what makes it entry
    // 0 and not entry 1.
    build();
    for (int i = 0; i < 4; ++i)
        QCOMPARE(m_menu->action(QStringLiteral("format%1").arg(i))->isChecked(), i == 0);
}

// Each step is 0.1: three steps up lead from 1.1 to 1.4, one down to 1.3. QCOMPARE allows for
// rounding in doubles, but the stored text is compared exactly, so it must not carry a rounding
// tail such as 1.4000000000000001.
void TestOptionsMenu::fieldWidthSteps()
{
    QCOMPARE(Nwt::fieldSizeFactor(), 1.1);
    for (int i = 0; i < 3; ++i)
        m_menu->action(QStringLiteral("fieldWidthPlus"))->trigger();
    QCOMPARE(Nwt::fieldSizeFactor(), 1.4);
    QCOMPARE(
        Nwt::readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")), QStringLiteral("1.4"));
    m_menu->action(QStringLiteral("fieldWidthMinus"))->trigger();
    QCOMPARE(
        Nwt::readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")), QStringLiteral("1.3"));
    // "Default Fieldwidth" means 1.0, not the 1.1 that applies while nothing is stored.
    m_menu->action(QStringLiteral("fieldWidthDefault"))->trigger();
    QCOMPARE(Nwt::fieldSizeFactor(), 1.0);
    QCOMPARE(
        Nwt::readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")), QStringLiteral("1"));
}

void TestOptionsMenu::compressionWindow()
{
    m_menu->action(QStringLiteral("sshCompression"))->trigger();
    // A QPointer turns null when the window is destroyed, which is how the test notices below that
    // F12 closed it.
    QPointer<CompressionWindow> window = m_menu->compressionWindow();
    QVERIFY(window && window->isVisible());
    // Never stored: the slider starts at 1, compression off.
    QCOMPARE(window->slider()->value(), 1);
    QVERIFY(!window->enableBox()->isChecked());

    // Pairs of slider position and stored compression level. The position itself is stored one
    // higher: position 3 gives level 6 and slider value 4. Starting with 0 matters, since the
    // slider stands at 1 and Qt reports no change when the same value is set again.
    const QList<QPair<int, int>> levels { { 0, 0 }, { 1, 2 }, { 2, 4 }, { 3, 6 }, { 4, 9 } };
    for (const auto& [position, level] : levels) {
        window->slider()->setValue(position);
        QCOMPARE(
            Nwt::readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("sshCompressionLevel")).toInt(), level);
        QCOMPARE(Nwt::setting(Nwt::Settings::sshSliderValue), position + 1);
    }
    window->enableBox()->setChecked(true);
    // Qt matches shortcuts only in the active window, so activation is awaited before the key is
    // sent.
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keyClick(window, Qt::Key_F12);
    QTRY_VERIFY(!window);
    QCOMPARE(Nwt::setting(Nwt::Settings::compression), 2);

    // Reopened at "Highest ", compression on; unticked and confirmed it is off ("1").
    m_menu->action(QStringLiteral("sshCompression"))->trigger();
    window = m_menu->compressionWindow();
    // The loop ended at position 4, stored as 5, and reopening has to take the one off again.
    QCOMPARE(window->slider()->value(), 4);
    QVERIFY(window->enableBox()->isChecked());
    window->enableBox()->setChecked(false);
    window->okButton()->click();
    QCOMPARE(Nwt::setting(Nwt::Settings::compression), 1);
}

void TestOptionsMenu::startMenuModeToggles()
{
    // The same action is kept through both switches, so its text must change in place.
    QAction* mode = m_menu->action(QStringLiteral("mainMenuMode"));
    QCOMPARE(mode->text(), QStringLiteral("Main Menu: Pulldown"));
    mode->trigger();
    QCOMPARE(Nwt::setting(Nwt::Settings::startMenuPosition), QStringLiteral("menu"));
    QCOMPARE(mode->text(), QStringLiteral("Main Menu vertical"));
    mode->trigger();
    QCOMPARE(Nwt::setting(Nwt::Settings::startMenuPosition), QStringLiteral("tree"));
    QCOMPARE(mode->text(), QStringLiteral("Main Menu horizontal"));
    // A value this menu does not know stays as it is.
    Nwt::setSetting(Nwt::Settings::startMenuPosition, QStringLiteral("left"));
    mode->trigger();
    QCOMPARE(Nwt::setting(Nwt::Settings::startMenuPosition), QStringLiteral("left"));
    // A stored "menu" shows as the explorer at the next start.
    Nwt::setSetting(Nwt::Settings::startMenuPosition, QStringLiteral("menu"));
    // Right after switching, "menu" read "Main Menu vertical"; the text therefore depends on how
    // the value was reached, not on the value alone.
    build();
    QCOMPARE(m_menu->action(QStringLiteral("mainMenuMode"))->text(), QStringLiteral("Main Menu: Explorer"));
}

void TestOptionsMenu::tickedOptions_data()
{
    // Entry, key, what unticking stores ("" = removed), what ticking again stores.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("unticked");
    QTest::addColumn<QString>("ticked");
    QTest::newRow("form settings on server") << "formSettingsOnServer"
                                             << "saveSettingsOnServer"
                                             << "1"
                                             << "-1";
    // The numbers have no common meaning across keys: "1" is the ticked state here but the
    // unticked one for the form settings above.
    QTest::newRow("install automatically") << "autoUpdate"
                                           << "updateWithoutAsk"
                                           << "2"
                                           << "1";
    QTest::newRow("remember main menu") << "rememberMainMenu"
                                        << "rememberMainMenu"
                                        << "2"
                                        << "-1";
    QTest::newRow("convert text") << "convertText"
                                  << "convertText"
                                  << "2"
                                  << "-1";
}

void TestOptionsMenu::tickedOptions()
{
    QFETCH(QString, entry);
    QFETCH(QString, key);
    QFETCH(QString, unticked);
    QFETCH(QString, ticked);
    QAction* action = m_menu->action(entry);
    // Missing settings count as ticked.
    QVERIFY(action->isChecked());
    action->trigger();
    QVERIFY(!action->isChecked());
    QCOMPARE(Nwt::readLocalSetting(QString(), key), unticked);
    // Shows that the unticked state survives a restart and is not taken for a missing setting,
    // which would count as ticked.
    build();
    QVERIFY(!m_menu->action(entry)->isChecked());
    m_menu->action(entry)->trigger();
    QCOMPARE(Nwt::readLocalSetting(QString(), key), ticked);
}

// The combo box index is stored as it is, so index 0, the prompt, can never be a valid choice and
// -1 stands for nothing stored.
void TestOptionsMenu::officeChoice()
{
    m_menu->action(QStringLiteral("officeSoftware"))->trigger();
    QPointer<OfficeChoiceWindow> window = m_menu->officeWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->choice()->currentIndex(), 0);
    // "Please choose..." is no choice: the window stays and nothing is stored.
    window->applyButton()->click();
    QVERIFY(window && window->isVisible());
    QCOMPARE(Nwt::setting(Nwt::Settings::officeStdProg), -1);
    window->choice()->setCurrentIndex(2);
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Sent to the combo box and not to the window, so the key must also work while the list has
    // the focus.
    QTest::keyClick(window->choice(), Qt::Key_F12);
    QTRY_VERIFY(!window);
    QCOMPARE(Nwt::setting(Nwt::Settings::officeStdProg), 2);

    m_menu->action(QStringLiteral("officeSoftware"))->trigger();
    window = m_menu->officeWindow();
    QCOMPARE(window->choice()->currentIndex(), 2);
    // Differs from the stored 2, otherwise a cancel that stored the choice would go unnoticed.
    window->choice()->setCurrentIndex(1);
    window->cancelButton()->click();
    QTRY_VERIFY(!window);
    QCOMPARE(Nwt::setting(Nwt::Settings::officeStdProg), 2);
}

void TestOptionsMenu::resetScreenFormsAsksFirst()
{
    Nwt::writeSetting(QStringLiteral("W1"), QStringLiteral("geometry"), QStringLiteral("x"));
    // Finds the open question among the top-level widgets by its object name. The visibility check
    // passes over one that is closed but not yet deleted.
    auto question = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QLatin1String("resetScreenFormsQuestion") && widget->isVisible())
                return qobject_cast<Dialog*>(widget);
        }
        return static_cast<Dialog*>(nullptr);
    };
    // trigger() has to return while the question is still open; a blocking dialog would stop the
    // test here.
    m_menu->action(QStringLiteral("resetScreenForms"))->trigger();
    QPointer<Dialog> dialog = question();
    QVERIFY(dialog);
    QCOMPARE(dialog->messageText(), QStringLiteral("Do you really want to reset all screen forms?"));
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Reset Screen Forms "));
    qobject_cast<QPushButton*>(dialog->buttons().at(1))->click(); // "No"
    QTRY_VERIFY(!dialog);
    QCOMPARE(Nwt::readSetting(QStringLiteral("W1"), QStringLiteral("geometry")), QStringLiteral("x"));

    m_menu->action(QStringLiteral("resetScreenForms"))->trigger();
    dialog = question();
    qobject_cast<QPushButton*>(dialog->buttons().at(0))->click(); // "Yes"
    QTRY_VERIFY(!dialog);
    QVERIFY(Nwt::readSetting(QStringLiteral("W1"), QStringLiteral("geometry")).isEmpty());
}

// Requests are counted from the start: the first trigger gives number 0 (true), debugCheck() adds
// none, and the last two triggers give number 1 for on and number 2 for off.
void TestOptionsMenu::debugEntryFollowsTheWindow()
{
    QSignalSpy requested(m_menu, &OptionsMenu::debugWindowRequested);
    QAction* debug = m_menu->action(QStringLiteral("toggleDebug"));
    debug->trigger();
    QCOMPARE(requested.size(), 1);
    QCOMPARE(requested.at(0).at(0).toBool(), true);
    // The window was closed by its own close button: the entry loses its tick without a request.
    m_menu->debugCheck();
    QVERIFY(!debug->isChecked());
    QCOMPARE(requested.size(), 1);
    debug->trigger();
    debug->trigger();
    QCOMPARE(requested.at(2).at(0).toBool(), false);
}

// Supplies a QApplication, which the widgets need.
QTEST_MAIN(TestOptionsMenu)
#include "test_optionsmenu.moc"
