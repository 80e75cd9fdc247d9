/*
 * Checks the settings files through both of their interfaces, the untyped read and write functions
 * and the typed keys with FormSettings, and then some file, colour and window helpers. Every test
 * starts with an empty folder named by NWT_SETTINGS_DIR. Values are often written through one
 * interface and read through the other, which pins the groups, key names and text forms that
 * existing files use. Missing values matter throughout: the local file reports them as "-1", the
 * other file as an empty text, and the typed side as no value or a default.
 */
#include "common/fileutils.h"
#include "common/formsettings.h"
#include "common/settings.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>
#include <atomic>

using namespace Nwt;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    // Runs before each test. The variable is set again every time because readsTodaysFiles()
    // points it to another folder.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        qputenv("NWT_SETTINGS_DIR", m_dir.path().toUtf8());
    }

    void defaultsWithoutFiles()
    {
        // Callers can append a file name directly, so the closing slash is part of the contract.
        QVERIFY(settingsFolder().endsWith(QLatin1Char('/')));
        QCOMPARE(sshCompressionLevel(), 2);
        QCOMPARE(tableviewRowHeight(), -1);
        // The two files report a missing key differently: "-1" for the local one, an empty text or
        // the caller's default for the other.
        QCOMPARE(readLocalSetting(QString(), QStringLiteral("officeStdProg")), QStringLiteral("-1"));
        QCOMPARE(readSetting(QString(), QStringLiteral("a4gl_version")), QString());
        QCOMPARE(readSetting(QStringLiteral("g"), QStringLiteral("k"), QStringLiteral("dflt")), QStringLiteral("dflt"));
    }

    void corrections_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("level");
        QTest::newRow("zero") << "0" << 2;
        QTest::newRow("negative") << "-3" << 2;
        QTest::newRow("text") << "abc" << 2;
        QTest::newRow("valid") << "6" << 6;
    }
    // Only a positive number is taken as the level. "0", "-3" and "abc" all fall back to 2, while
    // "6" stays 6.
    void corrections()
    {
        QFETCH(QString, stored);
        QFETCH(int, level);
        writeLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("sshCompressionLevel"), stored);
        QCOMPARE(sshCompressionLevel(), level);
    }

    void fieldSizeFactorDefaultsAndCache()
    {
        setFieldSizeFactor(0); // an invalid factor never sticks
        QCOMPARE(fieldSizeFactor(), 1.1);
        setFieldSizeFactor(1.25);
        QCOMPARE(fieldSizeFactor(), 1.25);
        // The factor is also written to the local file, not just kept in memory.
        QCOMPARE(readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")), QStringLiteral("1.25"));
    }

    void keysAndRemoval()
    {
        QCOMPARE(settingKeys(QStringLiteral("empty")), QString());
        writeSetting(QStringLiteral("grp"), QStringLiteral("x"), QStringLiteral("1"));
        writeSetting(QStringLiteral("grp"), QStringLiteral("y"), QStringLiteral("2"));
        // Every key is followed by a bar, the last one too, so an empty group gives an empty text
        // and not a lone bar.
        QCOMPARE(settingKeys(QStringLiteral("grp")), QStringLiteral("x|y|"));

        writeSetting(QStringLiteral("menu"), QStringLiteral("a/setAutoExpanded"), QStringLiteral("1"));
        writeSetting(QStringLiteral("menu"), QStringLiteral("b/c/setAutoExpanded"), QStringLiteral("1"));
        writeSetting(QStringLiteral("menu"), QStringLiteral("other"), QStringLiteral("1"));
        // Matches a part of the key at any depth: "a/setAutoExpanded" and "b/c/setAutoExpanded"
        // both go, "other" stays.
        removeSettingsContaining(QStringLiteral("menu"), QStringLiteral("setAutoExpanded"));
        QCOMPARE(settingKeys(QStringLiteral("menu")), QStringLiteral("other|"));

        removeSetting(QStringLiteral("grp"), QStringLiteral("x"));
        QCOMPARE(settingKeys(QStringLiteral("grp")), QStringLiteral("y|"));
    }

    void bytesRoundTrip()
    {
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end. It is three bytes, a space and the six letters of "header", together 10.
        const QByteArray state("\x00\x01\xff header", 10);
        writeSettingBytes(QStringLiteral("table"), QStringLiteral("/state"), state);
        QCOMPARE(readSettingBytes(QStringLiteral("table"), QStringLiteral("/state")), state);
    }

    // Files as users have them today; the typed accessors must read every value.
    void readsTodaysFiles()
    {
        const QString folder = m_dir.filePath(QStringLiteral("todays-layout"));
        QVERIFY(QDir().mkpath(folder));
        // The test works on copies, so nothing it does can change the fixtures.
        for (const char* name : { "settings.ini", "settings-local.ini" })
            QVERIFY(QFile::copy(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/settings/") + QLatin1String(name),
                folder + QLatin1Char('/') + QLatin1String(name)));
        qputenv("NWT_SETTINGS_DIR", folder.toUtf8());

        // Each row pairs a typed key with the text that the fixture files hold for it.
        const struct {
            SettingKey<QString> key;
            const char* expected;
        } texts[] = {
            { Settings::a4glVersion, "1.10.85" },
            { Settings::xmlVersion, "2.3" },
            { Settings::lastNwtUpdate, "03.03.2025" },
            { Settings::screenFormat, "-" },
            { Settings::setDbmoney, "," },
            { Settings::startMenuPosition, "menu" },
            { Settings::nwtInstallDir, "/opt/quenda/nwt" },
            { Settings::debugNwt, "yes" },
            { Settings::allowedHosts, "build.example.com" },
            { Settings::demoKeyword, "demo" },
            { Settings::demoHost, "demo.example.com" },
            { Settings::demoUser, "guest" },
            { Settings::demoPassword, "guest-pass" },
        };
        for (const auto& row : texts) {
            // setting() falls back to a default, so a misspelt key could go unnoticed. This check
            // proves that the value really comes from the file, and the key's name tells which row
            // failed.
            QVERIFY2(storedSetting(row.key).has_value(), row.key.key);
            QCOMPARE(setting(row.key), QString::fromLatin1(row.expected));
        }
        const struct {
            SettingKey<int> key;
            int expected;
        } numbers[] = {
            { Settings::mainWindowPosX, 120 },
            { Settings::mainWindowPosY, 80 },
            { Settings::sshCompressionLevel, 6 },
            { Settings::sshSliderValue, 5 },
            { Settings::tableviewRowHeight, 22 },
            { Settings::sshPort, 2222 },
            { Settings::compression, 1 },
            { Settings::convertText, 2 },
            { Settings::updateWithoutAsk, 2 },
            { Settings::rememberMainMenu, 2 },
            { Settings::saveSettingsOnServer, 1 },
            { Settings::officeStdProg, 2 },
        };
        for (const auto& row : numbers) {
            QVERIFY2(storedSetting(row.key).has_value(), row.key.key);
            QCOMPARE(setting(row.key), row.expected);
        }
        QCOMPARE(setting(Settings::fieldSizeFactor), 1.25);
        // The older accessors must agree with the typed keys checked above.
        QCOMPARE(sshCompressionLevel(), 6);
        QCOMPARE(tableviewRowHeight(), 22);
        QCOMPARE(sshPort(), 2222);
        QCOMPARE(dashboardEntries(), QStringLiteral("offene_posten|umsatz|"));

        const FormSettings form(QStringLiteral("w_kunden"));
        QCOMPARE(form.geometry(FormSettings::Geometry::PosX), std::optional<int>(10));
        QCOMPARE(form.geometry(FormSettings::Geometry::PosY), std::nullopt); // stored as -1
        QCOMPARE(form.geometry(FormSettings::Geometry::Width), std::optional<int>(640));
        QCOMPARE(form.geometry(FormSettings::Geometry::Height), std::optional<int>(480));
        QCOMPARE(form.geometry(FormSettings::Geometry::Maximized), std::optional<int>(1));
        // A column's visibility has three outcomes: hidden, shown, or nothing stored. The last
        // must stay distinct from false, so that the form's own default can apply.
        QCOMPARE(form.columnHidden(QStringLiteral("s_pos/preis")), std::optional<bool>(true));
        QCOMPARE(form.columnHidden(QStringLiteral("s_pos/menge")), std::optional<bool>(false));
        QCOMPARE(form.columnHidden(QStringLiteral("s_pos/artikel")), std::nullopt);
        // A column can also be named without a table before it.
        QCOMPARE(form.columnHidden(QStringLiteral("city")), std::optional<bool>(true));
        QCOMPARE(form.columnId(QStringLiteral("s_pos/preis")), 3);
        QCOMPARE(form.columnWidth(QStringLiteral("s_pos/preis")), std::optional<int>(77));
        QCOMPARE(form.columnWidth(QStringLiteral("s_pos/menge")), std::nullopt);
        // Zero bytes come first, so the expected value needs its length of 4; without it the array
        // would be empty.
        QCOMPARE(form.headerState(QStringLiteral("s_pos")), QByteArray("\x00\x00\x00\xff", 4));
        QCOMPARE(form.initialHeaderState(QStringLiteral("s_pos")), QByteArray("old"));
        QCOMPARE(form.columnCount(), 6);
        QCOMPARE(form.sortColumn(), std::optional<int>(2));
        QCOMPARE(form.sortIndicator(), QStringLiteral("DESC"));
        QCOMPARE(form.sortOrder(), std::optional<Qt::SortOrder>(Qt::DescendingOrder));
        QVERIFY(form.branchExpanded(QStringLiteral("Stammdaten")));
        QVERIFY(form.branchExpanded(QStringLiteral("Stammdaten/Kunden")));
        // Unlike the column values, a branch with nothing stored is simply not expanded.
        QVERIFY(!form.branchExpanded(QStringLiteral("Auswertungen")));
        QCOMPARE(FormSettings(QLatin1String(Settings::editorWindowId)).geometry(FormSettings::Geometry::Width),
            std::optional<int>(800));
    }

    void typedDefaultsWithoutFiles()
    {
        QCOMPARE(storedSetting(Settings::a4glVersion), std::nullopt);
        QCOMPARE(setting(Settings::a4glVersion), QString());
        QCOMPARE(setting(Settings::startMenuPosition), QStringLiteral("tree"));
        // storedSetting() tells that the value is missing, while setting() gives the default. Here
        // that default is -1, the same mark the untyped reader returns as text.
        QCOMPARE(storedSetting(Settings::officeStdProg), std::nullopt);
        QCOMPARE(setting(Settings::officeStdProg), -1);
        QCOMPARE(setting(Settings::mainWindowPosX), 0);
        QCOMPARE(setting(Settings::fieldSizeFactor), 1.1);
        QCOMPARE(sshPort(), 22);
        // A form that was never saved must be usable as it is: no sort order, no columns and an
        // empty header state.
        const FormSettings form(QStringLiteral("w_new"));
        QCOMPARE(form.sortColumn(), std::nullopt);
        QCOMPARE(form.sortOrder(), std::nullopt);
        QCOMPARE(form.columnCount(), 0);
        QVERIFY(form.headerState(QStringLiteral("t")).isEmpty());
    }

    // What has always counted as missing still does: "-1" in the local file, and numbers that do
    // not parse.
    void missingValues_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("present");
        QTest::addColumn<int>("value");
        QTest::newRow("number") << "1350" << true << 1350;
        QTest::newRow("zero") << "0" << true << 0;
        // A stored "-1" can't be told from a missing entry in the local file, so the port becomes
        // its default, 22.
        QTest::newRow("minus one") << "-1" << false << 22;
        QTest::newRow("not a number") << "abc" << false << 22;
        QTest::newRow("empty") << "" << false << 22;
    }
    void missingValues()
    {
        QFETCH(QString, stored);
        QFETCH(bool, present);
        QFETCH(int, value);
        writeLocalSetting(QString(), QStringLiteral("sshport"), stored);
        QCOMPARE(storedSetting(Settings::sshPort).has_value(), present);
        QCOMPARE(setting(Settings::sshPort), value);

        // The same texts under a text key: "abc" and the empty text are valid values here, and
        // only "-1" still counts as missing.
        writeLocalSetting(QString(), QStringLiteral("setDBMONEY"), stored);
        QCOMPARE(storedSetting(Settings::setDbmoney).has_value(), stored != QLatin1String("-1"));
    }

    // A list typed into the file by hand, without quotes, must not read as empty: for "allowedHosts"
    // empty means everyone may connect.
    void handWrittenListReadsAsText()
    {
        // Written as raw text, because the writing functions would go through QSettings, which
        // puts quotes around a value with a comma.
        QFile file(localSettingsFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General]\nallowedHosts=10.0.0.0/8, 127.0.0.1\n");
        file.close();
        // QSettings reads an unquoted value with commas as a list, and a list of several entries
        // converts to an empty string. The entries have to be joined again, with the comma and
        // space between them.
        QCOMPARE(setting(Settings::allowedHosts), QStringLiteral("10.0.0.0/8, 127.0.0.1"));
        QCOMPARE(readLocalSetting(QString(), QStringLiteral("allowedHosts")), QStringLiteral("10.0.0.0/8, 127.0.0.1"));
    }

    void sshPortOutOfRange_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("port");
        QTest::newRow("valid") << 2222 << 2222;
        QTest::newRow("zero") << 0 << 22;
        // 70000 is above 65535, the highest port number, so the default 22 is used, just as for 0.
        QTest::newRow("too large") << 70000 << 22;
    }
    void sshPortOutOfRange()
    {
        QFETCH(int, stored);
        QFETCH(int, port);
        setSetting(Settings::sshPort, stored);
        QCOMPARE(sshPort(), port);
    }

    // Typed writes land under the groups and keys the files have always had.
    void writesTodaysKeys()
    {
        // Writes through the typed keys and reads back through the untyped functions, so a changed
        // group, key or file shows up here even if both typed directions still agree.
        setSetting(Settings::mainWindowPosX, 300);
        setSetting(Settings::sshSliderValue, 4);
        setSetting(Settings::debugNwt, QStringLiteral("yes"));
        setSetting(Settings::allowedHosts, QStringLiteral("a.example.com"));
        // Numbers are stored with six significant digits, so 1.123456789 ends up as "1.12346" in
        // the file.
        setSetting(Settings::fieldSizeFactor, 1.123456789);
        setSetting(Settings::font, QStringLiteral("Arial,8"));
        QCOMPARE(readSetting(QStringLiteral("Quenda AG"), QStringLiteral("posX")), QStringLiteral("300"));
        // This key lies under "QUENDA AG" in capitals, while the others use "Quenda AG". The
        // spelling is part of the file layout and must not be unified.
        QCOMPARE(readLocalSetting(QStringLiteral("QUENDA AG"), QStringLiteral("sshSliderValue")), QStringLiteral("4"));
        QCOMPARE(readLocalSetting(QString(), QStringLiteral("debugNWT")), QStringLiteral("yes"));
        QCOMPARE(readLocalSetting(QString(), QStringLiteral("allowedHosts")), QStringLiteral("a.example.com"));
        QCOMPARE(readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")),
            QStringLiteral("1.12346"));
        // The font isn't read from the two settings files but through the native settings.
        QCOMPARE(readNativeSetting(QStringLiteral("font")), QStringLiteral("Arial,8"));
        removeSetting(Settings::debugNwt);
        // After removal the local file gives "-1" again, the same as for a key that was never
        // written.
        QCOMPARE(readLocalSetting(QString(), QStringLiteral("debugNWT")), QStringLiteral("-1"));
        removeSetting(Settings::font);
        QCOMPARE(storedSetting(Settings::font), std::nullopt);

        FormSettings form(QStringLiteral("w_test"));
        form.setColumnHidden(QStringLiteral("t/a"), true);
        form.setColumnId(QStringLiteral("t/a"), 2);
        form.setColumnWidth(QStringLiteral("t/a"), 55);
        form.setHeaderState(QStringLiteral("t"), QByteArray("now"));
        form.setInitialHeaderState(QStringLiteral("t"), QByteArray("first"));
        form.setColumnCount(4);
        form.setSortOrder(1, Qt::AscendingOrder);
        form.setBranchExpanded(QStringLiteral("A/B"));
        form.setGeometry(FormSettings::Geometry::Maximized, 1);
        // The window's name is the group, and a column or branch path becomes the front part of
        // the key, as in "t/a" with "hideColumn".
        const QString g = QStringLiteral("w_test");
        QCOMPARE(readSetting(g, QStringLiteral("t/a/hideColumn")), QStringLiteral("1"));
        QCOMPARE(readSetting(g, QStringLiteral("t/a/columnId")), QStringLiteral("2"));
        QCOMPARE(readSetting(g, QStringLiteral("t/a/columnWidth")), QStringLiteral("55"));
        // The current and the initial header state have separate keys, "state" and "oldstate", so
        // saving one leaves the other alone.
        QCOMPARE(readSettingBytes(g, QStringLiteral("t/state")), QByteArray("now"));
        QCOMPARE(readSettingBytes(g, QStringLiteral("t/oldstate")), QByteArray("first"));
        QCOMPARE(readSetting(g, QStringLiteral("columnCount")), QStringLiteral("4"));
        // One setSortOrder() call fills two keys: the direction as a word and the column as a
        // number.
        QCOMPARE(readSetting(g, QStringLiteral("sortIndicator")), QStringLiteral("ASC"));
        QCOMPARE(readSetting(g, QStringLiteral("sortLogicalIndex")), QStringLiteral("1"));
        QCOMPARE(readSetting(g, QStringLiteral("A/B/setAutoExpanded")), QStringLiteral("1"));
        QCOMPARE(readSetting(g, QStringLiteral("windowIsMaximized")), QStringLiteral("1"));

        // Showing a column stores "0" and keeps the key. Only removeColumnHidden() brings back the
        // state in which nothing is stored.
        form.setColumnHidden(QStringLiteral("t/a"), false);
        QCOMPARE(readSetting(g, QStringLiteral("t/a/hideColumn")), QStringLiteral("0"));
        form.removeColumnHidden(QStringLiteral("t/a"));
        QCOMPARE(form.columnHidden(QStringLiteral("t/a")), std::nullopt);
        form.forgetExpandedBranches();
        QVERIFY(!form.branchExpanded(QStringLiteral("A/B")));
        // Forgetting the branches must leave the form's other values in place.
        QCOMPARE(readSetting(g, QStringLiteral("sortIndicator")), QStringLiteral("ASC"));
    }

    // The protocol and SSH threads read while the GUI thread writes; every reader sees a whole
    // value and no write is lost.
    void readsFromOtherThreads()
    {
        // A valid value has to be there before the readers start, or their first read could give
        // the default -1 and count as bad.
        setSetting(Settings::officeStdProg, 1);
        std::atomic<bool> stop { false };
        std::atomic<int> badReads { 0 };
        QList<QThread*> readers;
        for (int t = 0; t < 3; ++t) {
            // The lambda refers to the flags by reference, so each thread has to end before this
            // function's variables go; the loop with wait() below sees to that.
            readers << QThread::create([&] {
                while (!stop.load()) {
                    const int choice = setting(Settings::officeStdProg);
                    // The writer stores nothing but 1 and 2, so anything else is a value seen half
                    // written or missing.
                    if (choice != 1 && choice != 2)
                        badReads.fetch_add(1);
                    // The result is ignored; the read is there to meet the writer in the same
                    // group.
                    FormSettings(QStringLiteral("w_threads")).sortColumn();
                }
            });
            readers.last()->start();
        }
        for (int i = 0; i < 40; ++i) {
            // Alternates between 1 and 2 while i runs from 0 to 39, so the readers keep meeting a
            // changing value.
            setSetting(Settings::officeStdProg, 1 + i % 2);
            // Forty different keys, one per round, so that a lost write leaves a gap the last loop
            // finds.
            FormSettings(QStringLiteral("w_threads")).setColumnWidth(QStringLiteral("t/c%1").arg(i), i);
        }
        // The readers loop until this is set, so it has to come before the wait.
        stop.store(true);
        for (QThread* reader : std::as_const(readers)) {
            QVERIFY(reader->wait(10000));
            delete reader;
        }
        QCOMPARE(badReads.load(), 0);
        for (int i = 0; i < 40; ++i)
            QCOMPARE(FormSettings(QStringLiteral("w_threads")).columnWidth(QStringLiteral("t/c%1").arg(i)),
                std::optional<int>(i));
    }

    void windowPosition_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("negative") << QPoint(-20, -20) << QPoint(0, 0);
        // Each axis is corrected by itself: 5000 lies outside the width of 1920 and becomes 0,
        // while 10 is kept.
        QTest::newRow("too wide") << QPoint(5000, 10) << QPoint(0, 10);
        QTest::newRow("too high") << QPoint(10, 3000) << QPoint(10, 0);
    }
    void windowPosition()
    {
        QFETCH(QPoint, stored);
        QFETCH(QPoint, expected);
        QCOMPARE(validWindowPosition(stored.x(), stored.y(), QSize(1920, 1080)), expected);
    }

    void md5()
    {
        QTemporaryDir dir;
        const QString empty = dir.filePath(QStringLiteral("empty"));
        QFile f(empty);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The well-known MD5 of empty input, so an empty file still gets a real checksum. A file
        // that can't be read gives "-1" instead.
        QCOMPARE(fileMd5(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(fileMd5(dir.filePath(QStringLiteral("missing"))), QStringLiteral("-1"));
    }

    void copyFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("src/sub"));
        // A hidden file in a subfolder covers two cases at once, since a plain directory listing
        // leaves out names that start with a dot.
        QFile a(dir.filePath(QStringLiteral("src/sub/.hidden")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("new");
        // Closing writes the buffered text to disk; before that the copy could be made from an
        // empty file.
        a.close();
        QVERIFY(copyRecursively(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst")), false));
        QCOMPARE(fileMd5(dir.filePath(QStringLiteral("dst/sub/.hidden"))), fileMd5(a.fileName()));
    }

    void colours()
    {
        QCOMPARE(colorByName(QStringLiteral("yellow")), QColor(255, 236, 139));
        QCOMPARE(colorByName(QStringLiteral("red")), QColor(255, 12, 128));
        // This name has no colour of its own here and comes back fully transparent, which paints
        // nothing.
        QCOMPARE(colorByName(QStringLiteral("purple")).alpha(), 0);
    }

    void pictureSearchPathOrder()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        // "images" is created first on purpose to no effect: the expected order below puts "pics"
        // ahead of it.
        QVERIFY(QDir(work.path()).mkdir("images"));
        QVERIFY(QDir(work.path()).mkdir("pics"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        // A path that was registered earlier must survive, placed after the working folder's own
        // and before the built-in resources.
        QDir::setSearchPaths("pics", { "/opt/customer/pics" });
        setPictureSearchPaths();
        setPictureSearchPaths(); // a program start registers them again: no path twice
        // Goes back before the first comparison, so a failure can't leave the process in a folder
        // that is about to be deleted.
        QDir::setCurrent(before);
        // The temporary folder may be reached through a symbolic link, so both sides are brought
        // to the same form before they are compared.
        const QString root = QDir(work.path()).canonicalPath();
        QStringList got = QDir::searchPaths("pics");
        for (QString& path : got)
            path.replace(work.path(), root);
        QCOMPARE(got, QStringList({ root + "/pics", root + "/images", "/opt/customer/pics", ":/pics/" }));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
