// NWT's command line: "-p PORT" adds a port only when PORT is one, "-a" and "-l" change nothing,
// "-D" asks for tracing, "-squish"/"-nwt2backup" anywhere keep listener errors quiet, and "-user" and
// "-server" carry the login of a restart after an update.
#include "app/commandlineoptions.h"

#include <QtTest>

class TestCommandLineOptions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("extraPort");
        QTest::addColumn<bool>("trace");
        QTest::addColumn<bool>("quiet");
        QTest::newRow("nothing") << QStringList { "nwt" } << 0 << false << false;
        QTest::newRow("extra port") << QStringList { "nwt", "-p", "4000" } << 4000 << false << false;
        QTest::newRow("highest port") << QStringList { "nwt", "-p", "65535" } << 65535 << false << false;
        QTest::newRow("port out of range") << QStringList { "nwt", "-p", "65536" } << 0 << false << false;
        QTest::newRow("port zero") << QStringList { "nwt", "-p", "0" } << 0 << false << false;
        QTest::newRow("port not a number") << QStringList { "nwt", "-p", "vier" } << 0 << false << false;
        // the value is taken even when it is not a port, so it is not read as a switch
        QTest::newRow("switch as port value") << QStringList { "nwt", "-p", "-D" } << 0 << false << false;
        QTest::newRow("-p last") << QStringList { "nwt", "-p" } << 0 << false << false;
        QTest::newRow("trace and port") << QStringList { "nwt", "-D", "-p", "4711", "-a", "-l" } << 4711 << true
                                        << false;
        QTest::newRow("-squish") << QStringList { "nwt", "-squish" } << 0 << false << true;
        QTest::newRow("-nwt2backup after a port")
            << QStringList { "nwt", "-p", "4000", "-nwt2backup" } << 4000 << false << true;
        QTest::newRow("argument 0 is no switch") << QStringList { "-D" } << 0 << false << false;
    }

    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, extraPort);
        QFETCH(bool, trace);
        QFETCH(bool, quiet);
        const CommandLineOptions options = CommandLineOptions::parse(arguments);
        QCOMPARE(options.programPath(), arguments.value(0));
        QCOMPARE(options.extraPort(), extraPort);
        QCOMPARE(options.trace(), trace);
        QCOMPARE(options.quietListenErrors(), quiet);
        QVERIFY(options.startFlag());
    }

    // The updater restarts NWT with "-user" and "-server"; the password never comes this way.
    void loginFromRestart_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("server");
        QTest::newRow("none") << QStringList { "nwt" } << "" << "";
        QTest::newRow("both") << QStringList { "nwt", "-user", "anna", "-server", "db.example" } << "anna"
                              << "db.example";
        QTest::newRow("with other switches")
            << QStringList { "nwt", "-D", "-server", "10.0.0.5", "-p", "4000", "-user", "bert" } << "bert"
            << "10.0.0.5";
        QTest::newRow("value missing") << QStringList { "nwt", "-user" } << "" << "";
    }

    void loginFromRestart()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, user);
        QFETCH(QString, server);
        const CommandLineOptions options = CommandLineOptions::parse(arguments);
        QCOMPARE(options.loginUser(), user);
        QCOMPARE(options.loginServer(), server);
    }
};

QTEST_GUILESS_MAIN(TestCommandLineOptions)
#include "test_commandlineoptions.moc"
