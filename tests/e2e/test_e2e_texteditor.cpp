// The text editor through the real nwt on a real X server, with this test as the 4GL runtime: the
// program sends a file and opens the editor with "ui.nwt.texteditor"; the user types and presses
// OK, or closes the window as a window manager does. The program gets exactly one answer
// (TRIGGERED -123 with the value 1) and then reads back the text the editor saved; an editor whose
// program's connection ended first closes without harm. With NWT_E2E_SCREENSHOTS set to a folder,
// the screen is saved there.
#include "e2esupport.h"
#include "windowmanagerclose.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QByteArray kAnswer("<TRIGGERED ID=\"-123\"><SVS><SV>1</SV></SVS></TRIGGERED>");
const QString kTitle = QStringLiteral("QUENDA - Text Editor");

QString startup(int id)
{
    return QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"e2enote\" ID=\"%1\"/>").arg(id);
}

QString openEditor(const QString& name)
{
    return E2e::frontCall(
        QStringLiteral("ui.nwt.texteditor"), 1, { name, QStringLiteral("nowrap"), QStringLiteral("0") });
}

} // namespace

class TestE2eTextEditor : public QObject {
    Q_OBJECT
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;

    qint64 pid() const { return m_nwt.processId(); }
    QString temporaryFile(const QString& name) const { return m_home.temporaryFolder() + "/" + name; }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString missing = E2e::missingForXTest(false);
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
        m_port = m_home.startOnXServer(m_nwt);
        QVERIFY2(m_port > 0, "nwt did not start");
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void savedTextComesBackAfterOneAnswer()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.sendEnvelope(71,
            startup(71)
                + E2e::fileElement("note-71.txt",
                    "Kunde ruft an.\nGr\xfc\xdf"
                    "e\n")
                + openEditor("note-71.txt"));
        const QString editor = E2e::waitForWindowMatching(pid(), "^" + kTitle + "$");
        QVERIFY2(!editor.isEmpty(), "the text editor did not appear");
        // The program waits for the user.
        QVERIFY(runtime.nextReply(500).isEmpty());

        E2e::runTool("xdotool", { "windowfocus", "--sync", editor });
        QTest::qWait(300);
        E2e::runTool("xdotool", { "key", "ctrl+End" });
        E2e::runTool("xdotool", { "type", "--delay", "20", "Rueckruf morgen" });
        QVERIFY(!E2e::waitForWindowMatching(pid(), "^" + kTitle + " - modified$", 5000).isEmpty());
        E2e::screenshot("texteditor-typed");
        E2e::runTool("xdotool", { "key", "F12" }); // OK: save and close

        QCOMPARE(runtime.nextReply(), kAnswer);
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "^" + kTitle), "the editor did not close");
        // Exactly one answer.
        QVERIFY(runtime.nextReply(1000).isEmpty());
        // The file was saved before the answer, in the connection's encoding (ISO-8859-15).
        QCOMPARE(E2e::requestFile(runtime, 71, "note-71.txt"),
            QByteArray("Kunde ruft an.\nGr\xfc\xdf"
                       "e\nRueckruf morgen"));
    }

    void closedByTheWindowManagerAnswersOnce_data()
    {
        QTest::addColumn<bool>("modified");
        QTest::newRow("unchanged text") << false;
        QTest::newRow("changed text, changes discarded") << true;
    }

    void closedByTheWindowManagerAnswersOnce()
    {
        QFETCH(bool, modified);
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        // Each row is a program of its own: the previous row's program may still be ending.
        const int id = modified ? 74 : 72;
        const QString file = QStringLiteral("note-%1.txt").arg(id);
        runtime.sendEnvelope(id, startup(id) + E2e::fileElement(file, "Alt\n") + openEditor(file));
        const QString editor = E2e::waitForWindowMatching(pid(), "^" + kTitle + "$");
        QVERIFY2(!editor.isEmpty(), "the text editor did not appear");
        if (modified) {
            E2e::runTool("xdotool", { "windowfocus", "--sync", editor });
            QTest::qWait(300);
            E2e::runTool("xdotool", { "type", "--delay", "20", "Neu" });
            QVERIFY(!E2e::waitForWindowMatching(pid(), "^" + kTitle + " - modified$", 5000).isEmpty());
        }
        QVERIFY(E2e::closeLikeWindowManager(editor.toULong()));
        if (modified) {
            // A changed text is not thrown away unasked: the question comes, and nothing is sent.
            const QString question = E2e::waitForWindowMatching(pid(), "^File is modified$", 10000);
            QVERIFY2(!question.isEmpty(), "no question about the changed text");
            QVERIFY(runtime.nextReply(500).isEmpty());
            E2e::screenshot("texteditor-question");
            // The question settles before the key: a key that arrives while its buttons are still
            // being laid out reaches the dialog itself, which closes without an answer.
            QTest::qWait(800);
            E2e::runTool("xdotool", { "windowfocus", "--sync", question });
            QTest::qWait(300);
            E2e::runTool("xdotool", { "key", "Escape" }); // Discard
        }
        QCOMPARE(runtime.nextReply(), kAnswer);
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "^" + kTitle), "the editor did not close");
        QVERIFY(runtime.nextReply(1000).isEmpty());
        QCOMPARE(E2e::requestFile(runtime, id, file), QByteArray("Alt\n"));
    }

    void editorOutlivesItsConnection()
    {
        {
            E2e::RuntimeConnection runtime;
            QVERIFY(runtime.connectTo(m_port));
            runtime.sendEnvelope(
                73, startup(73) + E2e::fileElement("note-73.txt", "Bleibt\n") + openEditor("note-73.txt"));
            QVERIFY2(
                !E2e::waitForWindowMatching(pid(), "^" + kTitle + "$").isEmpty(), "the text editor did not appear");
            runtime.abort();
        }
        QTest::qWait(1000);
        // The user keeps the text; closing the editor later sends nothing anywhere and harms nothing.
        const QString editor = E2e::waitForWindowMatching(pid(), "^" + kTitle + "$");
        QVERIFY2(!editor.isEmpty(), "the editor closed with the connection");
        QVERIFY(E2e::closeLikeWindowManager(editor.toULong()));
        QVERIFY2(E2e::waitForNoWindowMatching(pid(), "^" + kTitle), "the editor did not close");
        QTest::qWait(500);
        QCOMPARE(m_nwt.state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestE2eTextEditor)
#include "test_e2e_texteditor.moc"
