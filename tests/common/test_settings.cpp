#include "common/fileutils.h"
#include "common/settings.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace Nwt;

class TestSettings : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        qputenv("NWT_SETTINGS_DIR", m_dir.path().toUtf8());
    }

    void defaultsWithoutFiles()
    {
        QVERIFY(settingsFolder().endsWith(QLatin1Char('/')));
        QCOMPARE(sshCompressionLevel(), 2);
        QCOMPARE(tableviewRowHeight(), -1);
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
        QCOMPARE(readLocalSetting(QStringLiteral("Quenda AG"), QStringLiteral("fieldSizeFactor")), QStringLiteral("1.25"));
    }

    void keysAndRemoval()
    {
        QCOMPARE(settingKeys(QStringLiteral("empty")), QString());
        writeSetting(QStringLiteral("grp"), QStringLiteral("x"), QStringLiteral("1"));
        writeSetting(QStringLiteral("grp"), QStringLiteral("y"), QStringLiteral("2"));
        QCOMPARE(settingKeys(QStringLiteral("grp")), QStringLiteral("x|y|"));

        writeSetting(QStringLiteral("menu"), QStringLiteral("a/setAutoExpanded"), QStringLiteral("1"));
        writeSetting(QStringLiteral("menu"), QStringLiteral("b/c/setAutoExpanded"), QStringLiteral("1"));
        writeSetting(QStringLiteral("menu"), QStringLiteral("other"), QStringLiteral("1"));
        removeSettingsContaining(QStringLiteral("menu"), QStringLiteral("setAutoExpanded"));
        QCOMPARE(settingKeys(QStringLiteral("menu")), QStringLiteral("other|"));

        removeSetting(QStringLiteral("grp"), QStringLiteral("x"));
        QCOMPARE(settingKeys(QStringLiteral("grp")), QStringLiteral("y|"));
    }

    void bytesRoundTrip()
    {
        const QByteArray state("\x00\x01\xff header", 10);
        writeSettingBytes(QStringLiteral("table"), QStringLiteral("/state"), state);
        QCOMPARE(readSettingBytes(QStringLiteral("table"), QStringLiteral("/state")), state);
    }

    void windowPosition_data()
    {
        QTest::addColumn<QPoint>("stored");
        QTest::addColumn<QPoint>("expected");
        QTest::newRow("inside") << QPoint(100, 200) << QPoint(100, 200);
        QTest::newRow("negative") << QPoint(-20, -20) << QPoint(0, 0);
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
        QCOMPARE(fileMd5(empty), QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
        QCOMPARE(fileMd5(dir.filePath(QStringLiteral("missing"))), QStringLiteral("-1"));
    }

    void copyFolder()
    {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("src/sub"));
        QFile a(dir.filePath(QStringLiteral("src/sub/.hidden")));
        QVERIFY(a.open(QIODevice::WriteOnly));
        a.write("new");
        a.close();
        QVERIFY(copyRecursively(dir.filePath(QStringLiteral("src")), dir.filePath(QStringLiteral("dst")), false));
        QCOMPARE(fileMd5(dir.filePath(QStringLiteral("dst/sub/.hidden"))), fileMd5(a.fileName()));
    }

    void colours()
    {
        QCOMPARE(colorByName(QStringLiteral("yellow")), QColor(255, 236, 139));
        QCOMPARE(colorByName(QStringLiteral("red")), QColor(255, 12, 128));
        QCOMPARE(colorByName(QStringLiteral("purple")).alpha(), 0);
    }

    void pictureSearchPathOrder()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        QVERIFY(QDir(work.path()).mkdir("images"));
        QVERIFY(QDir(work.path()).mkdir("pics"));
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(work.path()));
        QDir::setSearchPaths("pics", { "/opt/customer/pics" });
        setPictureSearchPaths();
        setPictureSearchPaths(); // a program start registers them again: no path twice
        QDir::setCurrent(before);
        const QString root = QDir(work.path()).canonicalPath();
        QStringList got = QDir::searchPaths("pics");
        for (QString& path : got)
            path.replace(work.path(), root);
        QCOMPARE(got, QStringList({ root + "/pics", root + "/images", "/opt/customer/pics", ":/pics/" }));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
