// How the update program learns the login: from its input with "-stdin", else from its arguments.
#include "updater/updaterarguments.h"

#include <QElapsedTimer>
#include <QtTest>

#include <cstdio>

// The table test feeds argument lists and input bytes straight to parse(), while the two pipe
// tests go through fromCommandLine() with a real stream from popen(). The first covers the rules
// for splitting and choosing the source, the others the reading itself: one input that ends and
// one that stays silent past the time limit.
class TestUpdateArguments : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("login"); // user, password, server
        // The space in "pw 1" shows that a whole line is one value, not a word.
        QTest::newRow("three lines on input") << QStringList { "update", "-stdin" } << QByteArray("anna\npw 1\nhost\n")
                                              << QStringList { "anna", "pw 1", "host" };
        QTest::newRow("windows line ends, no last one")
            << QStringList { "update", "-stdin" } << QByteArray("a\r\nb\r\nc") << QStringList { "a", "b", "c" };
        QTest::newRow("input cut short") << QStringList { "update", "-stdin" } << QByteArray("anna\n")
                                         << QStringList { "anna", "", "" };
        QTest::newRow("manual start") << QStringList { "update", "anna", "pw", "host" } << QByteArray("ignored\n")
                                      << QStringList { "anna", "pw", "host" };
        // Two of three values give no partial login: user, password and server all stay empty.
        QTest::newRow("fewer than three arguments")
            << QStringList { "update", "anna", "pw" } << QByteArray() << QStringList { "", "", "" };
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, login);
        const UpdaterArguments parsed = UpdaterArguments::parse(arguments, input);
        QCOMPARE((QStringList { parsed.user, parsed.password, parsed.server }), login);
    }

    void readsPipe()
    {
        // The doubled backslashes leave \n for the shell's printf, which turns it into real line
        // ends.
        FILE* input = popen("printf 'anna\\nsecret\\nhost\\n'", "r");
        QVERIFY(input);
        const UpdaterArguments parsed = UpdaterArguments::fromCommandLine({ "update", "-stdin" }, input);
        pclose(input);
        QCOMPARE(parsed.password, QStringLiteral("secret"));
        QCOMPARE(parsed.server, QStringLiteral("host"));
    }

    // An input that is never closed must not hold the program.
    void givesUpOnSilentInput()
    {
        FILE* input = popen("sleep 3", "r");
        QVERIFY(input);
        QElapsedTimer timer;
        timer.start();
        // The limit is 300 ms while the pipe stays open for 3 s, so returning before 2500 ms
        // proves that the limit ended the wait and not the end of input.
        const UpdaterArguments parsed = UpdaterArguments::fromCommandLine({ "update", "-stdin" }, input, 300);
        QVERIFY(timer.elapsed() < 2500);
        QVERIFY(parsed.user.isEmpty());
        // Not closed here: the reading thread still waits on it until the process ends.
    }
};

QTEST_GUILESS_MAIN(TestUpdateArguments)
#include "test_update_arguments.moc"
