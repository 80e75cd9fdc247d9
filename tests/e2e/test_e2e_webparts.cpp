// The web engine's windows come from the module beside nwt, loaded on the first front call that
// needs one: before it nwt has neither the module nor the web engine mapped, "-D" included. A copy of nwt without
// a usable module answers every such call with the failure and logs why. The sound player comes
// the same way from a module of its own, with QtMultimedia.
#include "e2esupport.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QtTest>

namespace {

QByteArray answer(const QString& value)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>%1</SV></SVS></TRIGGERED>").arg(value).toUtf8();
}

QString startup(int id)
{
    return QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"e2ewebparts\" ID=\"%1\"/>").arg(id);
}

QString mappedFiles(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    return maps.open(QIODevice::ReadOnly) ? QString::fromLatin1(maps.readAll()) : QString();
}

// Starts program on the test's X server in home, on a free port; the port, 0 when it did not
// start or show its main window. Its output (the log goes there) is kept for the test to read.
quint16 startNwt(QProcess& nwt, const E2e::NwtHome& home, const QString& program, const QStringList& extra = {})
{
    const quint16 port = E2e::freePort();
    QProcessEnvironment env = home.environment(QString());
    env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    nwt.setProcessEnvironment(env);
    nwt.setWorkingDirectory(home.filePath("work"));
    nwt.setProcessChannelMode(QProcess::MergedChannels);
    nwt.start(program, QStringList { "-p", QString::number(port), "-squish" } + extra);
    if (!nwt.waitForStarted(10000))
        return 0;
    if (E2e::waitForWindowMatching(nwt.processId(), "Quenda Desktop Client", 30000).isEmpty()) {
        qWarning().noquote() << "nwt showed no main window:" << nwt.readAll();
        return 0;
    }
    return port;
}

// A WAV file of a tenth of a second of silence (8 kHz, 8 bits, mono).
QByteArray silentWave()
{
    const QByteArray samples(800, char(0x80));
    QByteArray wave;
    QDataStream out(&wave, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples.size());
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << quint32(samples.size());
    out.writeRawData(samples.constData(), int(samples.size()));
    return wave;
}

} // namespace

class TestE2eWebParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        const QString missing = E2e::missingForXTest(false);
        if (!missing.isEmpty())
            QFAIL(qPrintable(missing));
    }

    void moduleLoadsOnTheFirstBrowser()
    {
        E2e::NwtHome home;
        QProcess nwt;
        const quint16 port = startNwt(nwt, home, E2e::nwtProgram());
        QVERIFY(port > 0);
        QVERIFY2(!mappedFiles(nwt.processId()).contains("libQt6WebEngineCore"), "the web engine is mapped at start");
        QVERIFY(!mappedFiles(nwt.processId()).contains("nwt_webparts"));

        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(1, startup(1) + E2e::frontCall("ui.browser.create", 1, {}));
        QCOMPARE(runtime.nextReply(60000), answer("0"));
        const QString mapped = mappedFiles(nwt.processId());
        QVERIFY(mapped.contains("nwt_webparts"));
        QVERIFY(mapped.contains("libQt6WebEngineCore"));
        // The module's maker is the one installed now: a second browser gets the next id.
        runtime.sendEnvelope(1, E2e::frontCall("ui.browser.create", 1, {}));
        QCOMPARE(runtime.nextReply(60000), answer("1"));
        QCOMPARE(nwt.state(), QProcess::Running);
        E2e::stopNwt(nwt);
    }

    void formWithABrowserFieldLoadsTheModule()
    {
        E2e::NwtHome home;
        QProcess nwt;
        const quint16 port = startNwt(nwt, home, E2e::nwtProgram());
        QVERIFY(port > 0);
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(1,
            startup(1)
                + QStringLiteral("<OPENWINDOWWITHFORM WINDOW=\"w_all\" ID=\"1\" X=\"2\" Y=\"2\" SOURCE=\"f_all\" "
                                 "STYLE=\"\"><XMLFORM>%1</XMLFORM></OPENWINDOWWITHFORM>")
                      .arg(E2e::base64Fixture("allwidgets.xml"))
                + QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>"));
        QVERIFY2(!E2e::waitForWindow(nwt.processId(), "w_all", 60000).isEmpty(), "the form window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(mappedFiles(nwt.processId()).contains("libQt6WebEngineCore"), 20000);
        QVERIFY(mappedFiles(nwt.processId()).contains("nwt_webparts"));
        QCOMPARE(nwt.state(), QProcess::Running);
        E2e::stopNwt(nwt);
    }

    // "-D" shows the protocol's traffic at once: the debug window is nwt's own, so neither the
    // module nor the web engine is loaded for it, and a copy of nwt without the module shows it too.
    void traceShowsTheDebugWindowWithoutTheWebEngine_data()
    {
        QTest::addColumn<bool>("withModule");
        QTest::newRow("module beside nwt") << true;
        QTest::newRow("no module") << false;
    }

    void traceShowsTheDebugWindowWithoutTheWebEngine()
    {
        QFETCH(bool, withModule);
        E2e::NwtHome home;
        QTemporaryDir folder;
        QString program = E2e::nwtProgram();
        if (!withModule) {
            program = folder.filePath("nwt");
            QVERIFY(QFile::copy(E2e::nwtProgram(), program));
        }
        QProcess nwt;
        const quint16 port = startNwt(nwt, home, program, { "-D" });
        QVERIFY(port > 0);
        QVERIFY2(!E2e::waitForWindow(nwt.processId(), "Debug", 20000).isEmpty(), "no debug window with -D");
        // A program's envelope passes through the window: that loads nothing either.
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(1, startup(1) + QStringLiteral("<WAITFOREVENT CACHED=\"0\" CHANGED=\"0\"/>"));
        QTest::qWait(500);
        const QString mapped = mappedFiles(nwt.processId());
        QVERIFY2(!mapped.contains("nwt_webparts"), "the module was loaded for the debug window");
        QVERIFY2(!mapped.contains("libQt6WebEngineCore"), "the web engine was loaded for the debug window");
        QCOMPARE(nwt.state(), QProcess::Running);
        E2e::stopNwt(nwt);
    }

    void withoutTheModuleTheProgramHearsTheFailure_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QString>("expected");
        // No module: a copy of nwt alone. A broken one: a file of that name that is no library.
        QTest::newRow("browser, no module") << QByteArray() << "ui.browser.create" << QStringList() << "-1";
        QTest::newRow("chart, no module") << QByteArray() << "ui.nwt.openchartwindow"
                                          << QStringList { "bar", "umsatz.txt" } << "-1";
        // The editor answers that nothing was edited.
        QTest::newRow("text editor, no module")
            << QByteArray() << "ui.nwt.texteditor" << QStringList { "notiz.txt", "wordwrap", "80" } << "0";
        QTest::newRow("browser, broken module")
            << QByteArray("not a library") << "ui.browser.create" << QStringList() << "-1";
    }

    void withoutTheModuleTheProgramHearsTheFailure()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, call);
        QFETCH(QStringList, params);
        QFETCH(QString, expected);
        E2e::NwtHome home;
        QTemporaryDir folder;
        const QString program = folder.filePath("nwt");
        QVERIFY(QFile::copy(E2e::nwtProgram(), program));
        if (!module.isEmpty()) {
            QFile broken(folder.filePath("nwt_webparts.so"));
            QVERIFY(broken.open(QIODevice::WriteOnly));
            broken.write(module);
        }
        QProcess nwt;
        const quint16 port = startNwt(nwt, home, program);
        QVERIFY(port > 0);

        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(1, startup(1) + E2e::frontCall(call, 1, params));
        QCOMPARE(runtime.nextReply(), answer(expected));
        // Asked again, it tries again and answers the same.
        runtime.sendEnvelope(1, E2e::frontCall(call, 1, params));
        QCOMPARE(runtime.nextReply(), answer(expected));
        QCOMPARE(nwt.state(), QProcess::Running);
        QVERIFY(!mappedFiles(nwt.processId()).contains("libQt6WebEngineCore"));
        E2e::stopNwt(nwt);
        const QString log = QString::fromLocal8Bit(nwt.readAll());
        QVERIFY2(log.contains("The web engine's windows cannot be loaded"), qPrintable(log));
    }

    // The program plays a sound from the "media" folder beside nwt: the first one loads the sound
    // module and QtMultimedia, which nwt has not mapped before; without the module the program
    // hears that the sound was not played. Where the workstation has no audio output the sound is
    // not played either, and nwt goes on: Qt's media backends crashed it there.
    void soundModuleLoadsOnTheFirstSound_data()
    {
        QTest::addColumn<bool>("withModule");
        QTest::newRow("module beside nwt") << true;
        QTest::newRow("no module") << false;
    }

    void soundModuleLoadsOnTheFirstSound()
    {
        QFETCH(bool, withModule);
        const bool audio = !QMediaDevices::audioOutputs().isEmpty();
        const QString expected = withModule && audio ? "1" : "0";
        E2e::NwtHome home;
        QTemporaryDir folder;
        const QString program = folder.filePath("nwt");
        QVERIFY(QFile::copy(E2e::nwtProgram(), program));
        if (withModule) {
            QVERIFY(QFile::copy(QFileInfo(E2e::nwtProgram()).dir().filePath("nwt_sound.so"),
                folder.filePath("nwt_sound.so")));
        }
        QVERIFY(QDir(folder.path()).mkdir("media"));
        QFile sound(folder.filePath("media/ding.wav"));
        QVERIFY(sound.open(QIODevice::WriteOnly));
        sound.write(silentWave());
        sound.close();
        QProcess nwt;
        const quint16 port = startNwt(nwt, home, program);
        QVERIFY(port > 0);
        QVERIFY2(!mappedFiles(nwt.processId()).contains("libQt6Multimedia"), "QtMultimedia is mapped at start");
        QVERIFY(!mappedFiles(nwt.processId()).contains("nwt_sound"));

        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(port));
        runtime.sendEnvelope(1, startup(1) + E2e::frontCall("ui.nwt.playsound", 1, { "ding.wav" }));
        QCOMPARE(runtime.nextReply(30000), answer(expected));
        const QString mapped = mappedFiles(nwt.processId());
        QCOMPARE(mapped.contains("nwt_sound"), withModule);
        QCOMPARE(mapped.contains("libQt6Multimedia"), withModule);
        // The next sound plays with the player loaded (or tries again, and answers the same), and
        // nwt is still there once it has come to rest.
        runtime.sendEnvelope(1, E2e::frontCall("ui.nwt.playsound", 1, { "ding.wav" }));
        QCOMPARE(runtime.nextReply(30000), answer(expected));
        QVERIFY(E2e::settle({ nwt.processId() }));
        QCOMPARE(nwt.state(), QProcess::Running);
        E2e::stopNwt(nwt);
        const QString log = QString::fromLocal8Bit(nwt.readAll());
        if (!withModule)
            QVERIFY2(log.contains("The sound player cannot be loaded"), qPrintable(log));
        else if (!audio)
            QVERIFY2(log.contains("No audio output to play the sound on"), qPrintable(log));
    }
};

QTEST_MAIN(TestE2eWebParts)
#include "test_e2e_webparts.moc"
