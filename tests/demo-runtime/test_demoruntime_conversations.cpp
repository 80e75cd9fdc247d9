// The scripted conversations of a folder, each played by the demo runtime against the real nwt.
// The folder is the environment variable CONVERSATIONS; a conversation may leave an "error.log"
// that its sibling file NAME.errorlog must equal.
#include "../e2e/e2esupport.h"

#include <QDirIterator>
#include <QFile>

// Starts one nwt process for the whole run and plays every *.conv script of the folder against it,
// each with a demo runtime process of its own. A conversation passes when the runtime exits with
// code 0, nwt is still running and the error log equals the expected one, if there is one. Because
// nwt is shared, whatever state a conversation leaves in it is met by the next, in order of file
// name.
class TestDemoRuntimeConversations : public QObject {
    Q_OBJECT
private:
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;
    // Set in initTestCase, which Qt Test runs before it asks conversation_data for its rows.
    QDir m_folder;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        m_folder = QDir(qEnvironmentVariable("CONVERSATIONS"));
        QVERIFY2(m_folder.exists() && !m_folder.path().isEmpty(), "CONVERSATIONS names no folder");
        QVERIFY2(QFile::exists(E2e::nwtProgram()), qPrintable(E2e::nwtProgram()));
        // Chosen before either process starts, since both get the port on their command line.
        m_port = E2e::freePort();
        QVERIFY(m_port > 0);
        m_nwt.setProcessChannelMode(QProcess::ForwardedChannels);
        // On the test's own platform: offscreen, or the X server where the user's part is played.
        m_home.start(m_nwt, { QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-squish") },
            qEnvironmentVariable("QT_QPA_PLATFORM"));
        QVERIFY(m_nwt.waitForStarted(10000));
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void conversation_data()
    {
        QTest::addColumn<QString>("script");
        const QStringList scripts = m_folder.entryList({ QStringLiteral("*.conv") }, QDir::Files, QDir::Name);
        // A folder without scripts counts as a failure, not as a run with nothing to do.
        QVERIFY2(!scripts.isEmpty(), qPrintable(m_folder.path()));
        for (const QString& name : scripts)
            QTest::newRow(qPrintable(name)) << m_folder.filePath(name);
    }

    void conversation()
    {
        QFETCH(QString, script);
        const QString log = m_home.filePath(QStringLiteral("logs/logs/error.log"));
        // Removes what an earlier conversation logged, as the comparison below covers the whole
        // file.
        QFile::remove(log);
        QProcess runtime;
        runtime.start(QStringLiteral(DEMO_RUNTIME_BINARY),
            { QStringLiteral("--script"), script, QStringLiteral("--port"), QString::number(m_port),
                QStringLiteral("--retry"), QStringLiteral("30"), QStringLiteral("--client-pid"),
                QString::number(m_nwt.processId()) });
        QVERIFY(runtime.waitForFinished(180000));
        const QString report = QString::fromUtf8(runtime.readAllStandardOutput() + runtime.readAllStandardError());
        QVERIFY2(runtime.exitStatus() == QProcess::NormalExit && runtime.exitCode() == 0, qPrintable(report));
        // The runtime can end normally although nwt has died, so nwt is checked separately.
        QCOMPARE(m_nwt.state(), QProcess::Running);

        // Cuts the five characters of ".conv": "a.conv" leads to "a.errorlog". Without such a file
        // the log is not checked.
        QFile expected(script.left(script.size() - 5) + QStringLiteral(".errorlog"));
        if (expected.open(QIODevice::ReadOnly)) {
            const QByteArray want = expected.readAll();
            QFile written(log);
            // nwt writes the log in its own process, perhaps after the runtime has ended, so the
            // size is polled for up to 10 seconds. Equal size does not mean equal content, hence
            // the comparison of the bytes afterwards.
            QTRY_VERIFY_WITH_TIMEOUT(written.exists() && written.size() == want.size(), 10000);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), want);
        }
    }
};

QTEST_GUILESS_MAIN(TestDemoRuntimeConversations)
#include "test_demoruntime_conversations.moc"
