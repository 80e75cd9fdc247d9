// The desktop services against stand-ins: fake xdg-open and xdg-email put first on PATH record the
// arguments they received; a test program registered for a test MIME type in a private XDG data
// folder stands for the default program that is waited for. The real xdg-mime finds it.
#include "platform/desktop.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Missing folders are created on the way, so callers can name deep paths such as
// data/mime/packages at once. A failing QVERIFY marks the test as failed but returns from this
// helper only, not from its caller.
void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    // Execute permission is added to what the file already has; the fake programs could not be
    // started without it.
    if (executable)
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// A program that writes each argument on a line of its own into log.
QByteArray recorder(const QString& log, const QByteArray& after = {})
{
    // The arguments go to a .tmp file that is renamed at the end, so a reader that polls finds
    // either no log or a complete one. The text in after runs between the two steps and must end
    // with a newline. The log path stands in single quotes and so must not contain one.
    return "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log.toUtf8() + ".tmp'\n" + after + "mv '"
        + log.toUtf8() + ".tmp' '" + log.toUtf8() + "'\n";
}

QStringList readLines(const QString& path)
{
    QFile f(path);
    // A log that is not there yet counts as empty, which lets QTRY_COMPARE call this until the
    // program has written it.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    // The newline after the last argument leaves one empty piece: "a\nb\n" splits into a, b and
    // "". Only that piece is dropped, so an empty last argument would still show up.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_log;

    QString path(const QString& name) const { return m_root.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        m_log = path("received.txt");
        writeFile(path("bin/xdg-open"), recorder(m_log), true);
        writeFile(path("bin/xdg-email"), recorder(m_log), true);
        // The fakes come first and hide the real programs of the same name, while sh, sleep and
        // xdg-mime are still found further along.
        qputenv("PATH", path("bin").toUtf8() + ':' + qgetenv("PATH"));

        // A private desktop: a test MIME type, a program registered for it, nothing else.
        qputenv("XDG_DATA_HOME", path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("config").toUtf8());
        // No "system" folder is ever created, so programs installed on the machine cannot turn up
        // as the default.
        qputenv("XDG_DATA_DIRS", path("system").toUtf8());
        qputenv("XDG_CONFIG_DIRS", path("system").toUtf8());
        // With the desktop variables empty or unset, the xdg tools do not take the route of a
        // particular desktop and read the files written here.
        qputenv("XDG_CURRENT_DESKTOP", "");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");
        writeFile(path("data/mime/packages/nwt-test.xml"),
            "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
            "<mime-type type=\"application/x-nwt-test\"><comment>NWT test</comment>"
            "<glob pattern=\"*.nwttest\"/></mime-type></mime-info>\n");
        // The type is known only once the database has been built from the XML file, so this must
        // follow writeFile(). It needs update-mime-database on the machine.
        QCOMPARE(QProcess::execute("update-mime-database", { path("data/mime") }), 0);
        // The one-second sleep comes before the log is renamed, which gives
        // defaultProgramIsWaitedFor() a delay to measure.
        writeFile(path("viewer.sh"), recorder(path("viewer.txt"), "sleep 1\n"), true);
        writeFile(path("data/applications/nwt-test-viewer.desktop"),
            "[Desktop Entry]\nType=Application\nName=Viewer\nExec=\"" + path("viewer.sh").toUtf8()
                + "\" --view %f\nMimeType=application/x-nwt-test;\n");
        writeFile(
            path("config/mimeapps.list"), "[Default Applications]\napplication/x-nwt-test=nwt-test-viewer.desktop\n");
    }

    // Runs before each data row too; otherwise the log of the previous row could be read as the
    // answer of the current one.
    void init() { QFile::remove(m_log); }

    void handedToTheDesktop_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QStringList>("received");
        QTest::newRow("file") << "open" << QStringList { "/tmp/r 1.ods" };
        QTest::newRow("tel link, plus as 000") << "dial" << QStringList { "tel:00049 30 1234" };
        QTest::newRow("tic link") << "tobit" << QStringList { "tic://m?to=a&attachment=/tmp/r.pdf" };
        // The subject arrives as one argument with its blanks, semicolon and tilde unchanged, and
        // "../r.pdf" is cut to its file name below /tmp.
        QTest::newRow("mail with attachment")
            << "mail" << QStringList { "--subject", "Rechnung; rm -rf ~", "--attach", "/tmp/r.pdf", "a@b.de" };
    }
    void handedToTheDesktop()
    {
        QFETCH(QString, what);
        QFETCH(QStringList, received);
        bool started = false;
        if (what == "open")
            started = Nwt::Desktop::openDetached("/tmp/r 1.ods");
        else if (what == "dial")
            started = Nwt::Desktop::dial("+49 30 1234");
        else if (what == "tobit")
            started = Nwt::Desktop::openTobitLink("tic://m?to=a&attachment=r.pdf", "/tmp");
        else
            started = Nwt::Desktop::sendMail("to=a@b.de,subject=Rechnung; rm -rf ~,attachment=../r.pdf", "/tmp");
        QVERIFY(started);
        // The call may return before the fake program has written its log, so the comparison is
        // repeated until it matches or times out.
        QTRY_COMPARE(readLines(m_log), received);
    }

    void defaultProgramIsWaitedFor()
    {
        const QString file = path("bericht 1.nwttest");
        writeFile(file, "x");
        const QStringList command = Nwt::Desktop::defaultProgram(file);
        // The quotes of the Exec line are gone and %f has become the path, which stays one
        // argument despite its blank.
        QCOMPARE(command, (QStringList { path("viewer.sh"), "--view", file }));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(Nwt::Desktop::runAndWait(command, [] { return false; }));
        // The viewer sleeps for 1000 ms; the limit of 900 leaves some room for timer inaccuracy.
        QVERIFY2(timer.elapsed() >= 900, "returned before the program ended");
        // Read once without polling, because the program must have ended by now.
        QCOMPARE(readLines(path("viewer.txt")), (QStringList { "--view", file }));
    }

    void waitEndsWhenStopped()
    {
        // The callback asks to stop after 300 ms while the program sleeps for 20 seconds. An end
        // before 5000 ms can therefore only come from the callback, and the result is still true.
        QElapsedTimer timer;
        timer.start();
        // The program stays running; it lets go of this test's output at once.
        QVERIFY(Nwt::Desktop::runAndWait(
            { "sh", "-c", "exec sleep 20 >/dev/null 2>&1" }, [&timer] { return timer.elapsed() > 300; }));
        QVERIFY(timer.elapsed() < 5000);
    }

    void nothingRegistered()
    {
        const QString file = path("x.nwt-unknown-type");
        // Neither the ending nor the content points to the one type that has a program here.
        writeFile(file, QByteArray(64, '\0'));
        QCOMPARE(Nwt::Desktop::defaultProgram(file), QStringList {});
        // An empty command and a program that cannot be started both give false, here without a
        // stop callback.
        QVERIFY(!Nwt::Desktop::runAndWait({}, {}));
        QVERIFY(!Nwt::Desktop::runAndWait({ path("does-not-exist") }, {}));
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
