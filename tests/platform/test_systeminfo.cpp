// What NWT asks of the running system: the Windows versions whose updates are refused (Windows 7
// or higher is needed), and the workstation user's name from the environment.
#include "platform/systeminfo.h"

#include <QTest>

class TestSystemInfo : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void updatesNeedNewerWindows_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("refused");
        const int windows = QOperatingSystemVersion::Windows;
        QTest::newRow("Windows 95") << windows << 4 << 0 << true;
        QTest::newRow("Windows 98") << windows << 4 << 10 << true;
        QTest::newRow("Windows 2000") << windows << 5 << 0 << true;
        QTest::newRow("Windows XP") << windows << 5 << 1 << true;
        QTest::newRow("Windows XP x64") << windows << 5 << 2 << true;
        QTest::newRow("Windows Vista") << windows << 6 << 0 << true;
        QTest::newRow("Windows 7") << windows << 6 << 1 << false;
        QTest::newRow("Windows 8.1") << windows << 6 << 3 << false;
        QTest::newRow("Windows 10") << windows << 10 << 0 << false;
        QTest::newRow("macOS 10.5") << int(QOperatingSystemVersion::MacOS) << 10 << 5 << false;
        // Linux and the other systems Qt does not name: their version numbers mean nothing here.
        QTest::newRow("unknown system 5.1") << int(QOperatingSystemVersion::Unknown) << 5 << 1 << false;
    }

    void updatesNeedNewerWindows()
    {
        QFETCH(int, type);
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(bool, refused);
        const QOperatingSystemVersion system(QOperatingSystemVersion::OSType(type), major, minor);
        QCOMPARE(Nwt::updatesNeedNewerWindows(system), refused);
    }

    void thisSystemTakesUpdates()
    {
        // Every system this client is built on is newer than Vista.
        QVERIFY(!Nwt::updatesNeedNewerWindows());
        QVERIFY(!Nwt::systemVersion().isEmpty());
    }

    void workstationUserName()
    {
        const bool wasSet = qEnvironmentVariableIsSet("USER");
        const QByteArray saved = qgetenv("USER");
        qputenv("USER", "anna.schmidt");
        QCOMPARE(Nwt::workstationUserName(), QStringLiteral("anna.schmidt"));
        qunsetenv("USER");
        QCOMPARE(Nwt::workstationUserName(), QString());
        if (wasSet)
            qputenv("USER", saved);
    }
};

QTEST_APPLESS_MAIN(TestSystemInfo)
#include "test_systeminfo.moc"
