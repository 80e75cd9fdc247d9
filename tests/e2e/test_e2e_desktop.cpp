// Office documents and the workstation's programs through the real nwt, with this test as the 4GL
// runtime: templates and report data sent with FILE are filled by "ui.nwt.repgen", fetched back
// with REQUESTFILE and read by LibreOffice; "ui.nwt.checkodffile" lists a template's variables;
// "ui.nwt.execute" opens a received spreadsheet with the program the (private) desktop registers
// for it and answers only when that program has ended.
#include "e2esupport.h"

#include <QElapsedTimer>
#include <QUrl>

namespace {

// An unreadable fixture comes back as an empty array, not as a failed check, so a wrong name shows
// up later, in the reply or the converted text. NWT_SOURCE_DIR must be a string literal, because
// it is joined to the path at compile time.
QByteArray fixture(const QString& name)
{
    QFile f(QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/documents/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Builds the exact text of a front call's reply, blanks included: two before each value, one
// before the closing list tag. The values go in unescaped and in order. Throughout these tests
// their number equals the count handed to frontCall, for example 2 for repgen and 1 for execute.
QString syncReply(const QStringList& values)
{
    QString xml = QStringLiteral("<TRIGGERED ID=\"-123\"> <SVS>");
    for (const QString& v : values)
        xml += QStringLiteral("  <SV>%1</SV>").arg(v);
    return xml + QStringLiteral(" </SVS></TRIGGERED>");
}

// Takes out line feeds only. The indentation stays, which is why syncReply spells out its blanks.
QString oneLine(const QByteArray& reply)
{
    return QString::fromUtf8(reply).remove('\n');
}

// Blocks until the tool ends or the time is up. ok is written in every case and must not be null;
// it is true only for a normal exit with code 0, so a tool that cannot be started gives false.
// Error output is merged in, so the returned text can serve as the failure message.
QString runTool(const QString& program, const QStringList& args, int timeoutMs, bool* ok)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    *ok = p.waitForFinished(timeoutMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return QString::fromUtf8(p.readAll());
}

// A failed QVERIFY marks the test as failed but returns only from this helper, so the caller still
// runs on. The file is closed before it is made executable, because Linux refuses to run a file
// that is still open for writing.
void writeFile(const QString& path, const QByteArray& content, bool executable = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
    f.close();
    if (executable)
        QVERIFY(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
}

} // namespace

// One nwt process serves all the tests, while each test opens its own connection. The temporary
// folder is shared too, so tests use distinct file names or first remove the result they look for.
// m_nwt is declared after m_home and is therefore destroyed before the folder goes away.
class TestE2eDesktop : public QObject {
    Q_OBJECT
private:
    E2e::NwtHome m_home;
    QTemporaryDir m_profile; // LibreOffice's own
    QProcess m_nwt;
    quint16 m_port = 0;
    QString tempDir() const { return m_home.temporaryFolder(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_profile.isValid());
        // The desktop nwt sees: a viewer registered for spreadsheets in its private XDG folders,
        // which writes down what it was given and takes two seconds to be closed.
        const QString viewer = m_home.filePath("viewer.sh");
        // The arguments are first written to viewer.tmp, one per line, and renamed to viewer.txt
        // after the sleep. So viewer.txt exists only once the program has run to its end.
        writeFile(viewer,
            "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + m_home.filePath("viewer.tmp").toUtf8() + "'\nsleep 2\nmv '"
                + m_home.filePath("viewer.tmp").toUtf8() + "' '" + m_home.filePath("viewer.txt").toUtf8() + "'\n",
            true);
        writeFile(m_home.filePath("data/applications/nwt-test-calc.desktop"),
            "[Desktop Entry]\nType=Application\nName=Test Calc\nExec=" + viewer.toUtf8()
                + " %U\nMimeType=application/vnd.oasis.opendocument.spreadsheet;\n");
        writeFile(m_home.filePath("config/mimeapps.list"),
            "[Default Applications]\napplication/vnd.oasis.opendocument.spreadsheet=nwt-test-calc.desktop\n");
        // A named desktop may bring its own mimeapps list, which would take precedence over the
        // one just written. The variables are changed before nwt starts, since a child process can
        // inherit only what is set by then.
        qputenv("XDG_CURRENT_DESKTOP", "");
        qunsetenv("DESKTOP_SESSION");
        qunsetenv("KDE_FULL_SESSION");

        QVERIFY2(QFile::exists(E2e::nwtProgram()), qPrintable(E2e::nwtProgram()));
        m_port = m_home.startOnFreePort(m_nwt);
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void reportFromSentTemplate_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QString>("sedName");
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("inOrder");
        // The serial numbers stand between their own item and the next one: SN-1001 and SN-1002
        // must come after Schrauben and before Muttern. This checks the nesting of the rows as
        // well as their presence.
        QTest::newRow("spreadsheet") << "invoice.ods"
                                     << "invoice.sed"
                                     << "csv"
                                     << QStringList { "R-2026-0042", "Muster GmbH", "Schrauben", "SN-1001", "SN-1002",
                                            "Muttern", "Unterlegscheiben", "SN-3003" };
        QTest::newRow("text document") << "letter.odt"
                                       << "letter.sed"
                                       << "txt"
                                       << QStringList { "Erika Mustermann", "Heidestraße 17",
                                              "Betreff: Ihre Bestellung B-7781", "1. Beratung vor Ort: 1.200,00 EUR",
                                              "2. Schulung: 850,00 EUR", "Quenda Beispiel AG" };
    }
    void reportFromSentTemplate()
    {
        QFETCH(QString, templateName);
        QFETCH(QString, sedName);
        QFETCH(QString, format);
        QFETCH(QStringList, inOrder);
        const QString suffix = QFileInfo(templateName).suffix();
        const QString destination = "bericht." + suffix;

        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        // The server's folders are dropped everywhere: the files are the temporary folder's.
        runtime.sendEnvelope(11,
            E2e::fileElement("/srv/app/vorlagen/" + templateName, fixture(templateName))
                + E2e::fileElement(sedName, fixture(sedName))
                + E2e::frontCall("ui.nwt.repgen", 2,
                    { "/srv/app/vorlagen/" + templateName, sedName, "/srv/app/ausgabe/" + destination }));
        QCOMPARE(oneLine(runtime.nextReply(120000)), syncReply({ "0", "0" }));

        const QByteArray document = E2e::requestFile(runtime, 11, destination, 60000);
        QVERIFY(!document.isEmpty());
        const QString out = m_home.filePath("fetched");
        writeFile(out + '/' + destination, document);

        bool ok = false;
        // The private profile keeps the conversion apart from a LibreOffice already running for
        // the user, which would otherwise take over the request.
        const QString log = runTool("soffice",
            { "-env:UserInstallation=" + QUrl::fromLocalFile(m_profile.path()).toString(), "--headless", "--convert-to",
                format, "--outdir", out, out + '/' + destination },
            240000, &ok);
        // soffice keeps the base name and changes the suffix, so bericht.ods becomes bericht.csv.
        // The file is opened as well as the exit code checked, because a code of 0 alone does not
        // prove that it was written.
        QFile converted(out + "/bericht." + format);
        QVERIFY2(ok && converted.open(QIODevice::ReadOnly), qPrintable(log));
        const QString text = QString::fromUtf8(converted.readAll());
        // Each search starts behind the previous hit: an 11-character text found at 20 lets the
        // next search begin at 31. Other text may lie between the entries.
        qsizetype at = 0;
        for (const QString& expected : inOrder) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(
                found >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2").arg(expected, text)));
            at = found + expected.size();
        }
        // The template writes its variables with a leading @, as in @INVOICENO, so one found here
        // was not filled.
        for (const char* leftover : { "[P", "]P", "@" })
            QVERIFY2(!text.contains(QLatin1String(leftover)),
                qPrintable(QStringLiteral("%1 left in:\n%2").arg(leftover, text)));
    }

    void reportThatCannotBeWrittenIsAFailure()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.sendEnvelope(12,
            E2e::fileElement("kaputt.ods", "not a zip archive") + E2e::fileElement("daten.sed", fixture("invoice.sed"))
                + E2e::frontCall("ui.nwt.repgen", 2, { "kaputt.ods", "daten.sed", "kaputt-out.ods" }));
        // Only the template is broken, the data is valid. The first value tells success (0) from
        // failure (-1); the second is 0 either way.
        QCOMPARE(oneLine(runtime.nextReply(60000)), syncReply({ "-1", "0" }));
        QVERIFY(!QFile::exists(tempDir() + "/kaputt-out.ods"));
    }

    // The PDF lies beside the document and its path is the answer; LibreOffice reads it back.
    void odfToPdfConvertsTheDocument()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        QFile::remove(tempDir() + "/rechnung.pdf");
        runtime.sendEnvelope(14,
            E2e::fileElement("/srv/app/rechnung.ods", fixture("invoice.ods"))
                + E2e::frontCall("ui.nwt.odftopdf", 2, { "/srv/app/rechnung.ods" }));
        const QString pdf = QFileInfo(tempDir() + "/rechnung.pdf").absoluteFilePath();
        QCOMPARE(oneLine(runtime.nextReply(240000)), syncReply({ "0", pdf }));
        bool ok = false;
        const QString text = runTool("pdftotext", { pdf, "-" }, 60000, &ok);
        QVERIFY2(ok, qPrintable(text));
        // The variable must appear unfilled: this call converts the document as it stands, without
        // report data.
        QVERIFY2(text.contains("Rechnung @INVOICENO") && text.contains("Kunde"), qPrintable(text));
    }

    void odfToPdfWithoutADocumentFails_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("never sent") << "fehlt.odt";
        QTest::newRow("not an office document") << "kaputt.odt";
    }
    void odfToPdfWithoutADocumentFails()
    {
        QFETCH(QString, document);
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        // Both rows send the 64 zero bytes as kaputt.odt, but only the second row names that file.
        // The first asks for one that was never sent.
        runtime.sendEnvelope(15,
            E2e::fileElement("kaputt.odt", QByteArray(64, '\0'))
                + E2e::frontCall("ui.nwt.odftopdf", 2, { document }));
        QCOMPARE(oneLine(runtime.nextReply(240000)), syncReply({ "-1", "" }));
        QVERIFY(!QFile::exists(tempDir() + "/" + QFileInfo(document).completeBaseName() + ".pdf"));
    }

    void checkOdfFileListsVariables()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        runtime.sendEnvelope(13,
            E2e::fileElement("vorlage.ods", fixture("invoice.ods"))
                + E2e::frontCall("ui.nwt.checkodffile", 1, { "vorlage.ods", "variablen.txt" }));
        // Here 1 means success and 0 failure, unlike repgen, where 0 is success.
        QCOMPARE(oneLine(runtime.nextReply(60000)), syncReply({ "1" }));
        const QStringList lines = QString::fromUtf8(E2e::requestFile(runtime, 13, "variablen.txt", 60000)).split('\n');
        // The first line lists the levels, here 0, 1 and 2; the others pair a level with a
        // variable, such as 2:SERIAL. value(0) gives an empty string instead of asserting if there
        // are no lines.
        QCOMPARE(lines.value(0), QString("EBENEN:012"));
        for (const char* entry : { "0:INVOICENO", "0:CUSTOMER", "1:ITEM", "2:SERIAL" })
            QVERIFY2(lines.contains(QLatin1String(entry)), qPrintable(entry + QString(" not in ") + lines.join('|')));

        runtime.sendEnvelope(13, E2e::frontCall("ui.nwt.checkodffile", 1, { "fehlt.ods", "variablen.txt" }));
        QCOMPARE(oneLine(runtime.nextReply(60000)), syncReply({ "0" }));
    }

    void executeWaitsForTheProgram()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        QFile::remove(m_home.filePath("viewer.txt"));
        QElapsedTimer timer;
        timer.start();
        runtime.sendEnvelope(14,
            E2e::fileElement("liste.ods", fixture("invoice.ods"))
                + E2e::frontCall("ui.nwt.execute", 1, { "liste.ods" }));
        QCOMPARE(oneLine(runtime.nextReply(60000)), syncReply({ "1" }));
        // The viewer sleeps for 2000 ms; the limit of 1900 leaves some room for timer inaccuracy.
        // A slow start could also use up this time, so the viewer.txt check below is needed too.
        QVERIFY2(timer.elapsed() >= 1900, "answered before the program ended");
        QFile received(m_home.filePath("viewer.txt"));
        QVERIFY2(received.open(QIODevice::ReadOnly), "the registered program did not run to its end");
        // The comparison also proves that the viewer got exactly one argument, a plain local path
        // and not a file URL.
        QCOMPARE(QString::fromUtf8(received.readAll()), QFileInfo(tempDir() + "/liste.ods").absoluteFilePath() + '\n');
    }
};

QTEST_GUILESS_MAIN(TestE2eDesktop)
#include "test_e2e_desktop.moc"
