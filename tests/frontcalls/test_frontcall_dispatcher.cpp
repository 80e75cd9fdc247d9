// The front-call dispatcher against a recording screen: names, parameters by position, which
// calls answer synchronously, which leave the answer to the screen, and the calls that wait.
#include "protocol/frontcalldispatcher.h"
#include "common/settings.h"
#include "recordingscreen.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace {

// Builds the FRONTCALL element as the server sends it. The parameters carry no names, just their
// position among the P elements. With withExpect false the EXPECT attribute is left out altogether
// and the value of expect is not used.
QDomElement frontCall(QDomDocument& doc, const QString& module, const QString& name, int expect,
                      const QStringList& params, bool withExpect = true)
{
    QDomElement call = doc.createElement("FRONTCALL");
    call.setAttribute("MODULE", module);
    call.setAttribute("NAME", name);
    if (withExpect)
        call.setAttribute("EXPECT", expect);
    QDomElement container = doc.createElement("PARAMS");
    // An empty text still gets its P element, so the parameters after it keep their positions.
    for (const QString& p : params) {
        QDomElement e = doc.createElement("P");
        e.appendChild(doc.createTextNode(p));
        container.appendChild(e);
    }
    call.appendChild(container);
    doc.appendChild(call);
    return call;
}

// Dispatches on this thread and lets the queued operations run.
void run(RecordingScreen& screen, const QString& name, const QStringList& params, int expect = 1, bool iso = true,
         const QString& module = "INTERNAL")
{
    QDomDocument doc;
    // The document lives until the end of this helper, so operations that the dispatcher has
    // queued can still run below while it exists.
    FrontCallDispatcher::dispatch(frontCall(doc, module, name, expect, params), &screen, iso);
    // Operations queued for the screen's thread run here. Without it, an answer such as the one to
    // ui.window.getcurrent would not have arrived when the caller compares.
    QCoreApplication::processEvents();
}

// Expected replies are built with the dispatcher's own function, so the other tests compare
// values; replyForms() pins down the text layout itself.
QString reply(const QStringList& values) { return FrontCallDispatcher::syncReply(values); }

QString tempPath(const QString& name) { return QDir::tempPath() + '/' + name; }

} // namespace

class TestFrontCallDispatcher : public QObject {
    Q_OBJECT
private:
    // Both folders exist for the life of the test object and are deleted with it, along with
    // whatever the tests leave inside.
    QTemporaryDir m_settings;
    QTemporaryDir m_temp;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_settings.isValid());
        QVERIFY(m_temp.isValid());
        qputenv("NWT_SETTINGS_DIR", m_settings.path().toUtf8());
        // Templates are looked up in the temporary folder: this test's own, never the shared one,
        // where another user's leftovers may sit under the same names.
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        // Stops the whole run if the platform does not take its temporary folder from TMPDIR: when
        // initTestCase() fails, no test function is run.
        QCOMPARE(QDir::tempPath(), m_temp.path());
    }
    // Runs after each test function and after each data row. Rows such as "nothing stored", and
    // the office tests that rely on no choice being stored, need the settings of the row before to
    // be gone.
    void cleanup()
    {
        QFile::remove(Nwt::settingsFilePath());
        QFile::remove(Nwt::localSettingsFilePath());
    }

    void replyForms()
    {
        // Without values the SVS element is still present but empty. The line breaks and indents
        // are part of the compared text.
        QCOMPARE(reply({}), QString("<TRIGGERED ID=\"-123\">\n <SVS/>\n</TRIGGERED>"));
        QCOMPARE(reply({ "nwt2" }), QString("<TRIGGERED ID=\"-123\">\n <SVS>\n  <SV>nwt2</SV>\n </SVS>\n</TRIGGERED>"));
        // Synchronous values are XML text; asynchronous ones go out literally.
        QVERIFY(reply({ "a&b<c" }).contains("<SV>a&amp;b&lt;c</SV>"));
        QCOMPARE(FrontCallDispatcher::asyncReply("a&b<c"),
                 QString("<TRIGGERED ID=\"-123\"><SVS><SV>a&b<c</SV></SVS></TRIGGERED>"));
    }

    // Calls that only hand their parameters to the screen; with EXPECT 1 they answer without values.
    void handedToScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<QStringList>("calls");
        // Positions count from zero: the title is the second parameter, and the "w" before it does
        // not reach the screen.
        QTest::newRow("window title is p1") << "ui.window.settext" << QStringList { "w", "Title" }
                                            << QStringList { "setWindowTitle(Title)" };
        QTest::newRow("interface text") << "ui.interface.settext" << QStringList { "Text" }
                                        << QStringList { "setInterfaceText(Text)" };
        // The first parameter is skipped here too. The flag text "1" becomes true before it is
        // handed on.
        QTest::newRow("element hidden") << "ui.form.setelementhidden" << QStringList { "f", "grp", "1" }
                                        << QStringList { "setElementHidden(grp, true)" };
        QTest::newRow("field shown") << "ui.form.setfieldhidden" << QStringList { "f", "fld", "0" }
                                     << QStringList { "setFieldHidden(fld, false)" };
        // Text that is not a number reads as 0, so the field is shown rather than hidden.
        QTest::newRow("hidden flag not a number") << "ui.form.setfieldhidden" << QStringList { "f", "fld", "x" }
                                                  << QStringList { "setFieldHidden(fld, false)" };
        QTest::newRow("page title") << "ui.form.setpagetitle" << QStringList { "Alt", "Neu" }
                                    << QStringList { "setNewTabName(Alt, Neu)" };
        QTest::newRow("attributes") << "ui.form.setattributes" << QStringList { "fld", "color", "red" }
                                    << QStringList { "setAttributes(fld, color, red)" };
        // The parameters are read in pairs of name and flag. "Rest" has no flag of its own, which
        // counts as not "Y" and therefore hides the option.
        QTest::newRow("showhide pairs, odd tail hides")
                << "ui.menu.showhide" << QStringList { "Neu", "Y", "Alt", "N", "Rest" }
                << QStringList { "showOption(Neu)", "hideOption(Alt)", "hideOption(Rest)" };
        QTest::newRow("combo additem") << "ui.combobox.additem" << QStringList { "12", "v1", "Text 1" }
                                       << QStringList { "comboBoxAddItem(12, v1, Text 1)" };
        QTest::newRow("combo removeitem") << "ui.combobox.removeitem" << QStringList { "12", "Text 1" }
                                          << QStringList { "comboBoxRemoveItem(12, Text 1)" };
        QTest::newRow("combo clear") << "ui.combobox.clear" << QStringList { "12" }
                                     << QStringList { "comboBoxClear(12)" };
        // The name is known and gets the usual empty reply, but no screen operation belongs to it.
        QTest::newRow("combo gettag does nothing") << "ui.combobox.gettag" << QStringList {} << QStringList {};
        QTest::newRow("progress show") << "ui.progress.show" << QStringList { "0" }
                                       << QStringList { "setProgressVisible(0, true)" };
        QTest::newRow("progress hide") << "ui.progress.hide" << QStringList { "0" }
                                       << QStringList { "setProgressVisible(0, false)" };
        QTest::newRow("progress title") << "ui.progress.settitle" << QStringList { "0", "Druck" }
                                        << QStringList { "setProgressTitle(0, Druck)" };
        QTest::newRow("progress text with value") << "ui.progress.settext" << QStringList { "0", "Seite", "42" }
                                                  << QStringList { "setProgressText(0, Seite, 42)" };
        // A missing parameter reads as empty text and so as the number 0; a short parameter list
        // is no error.
        QTest::newRow("progress text without value is 0") << "ui.progress.settext" << QStringList { "0", "Seite" }
                                                          << QStringList { "setProgressText(0, Seite, 0)" };
        QTest::newRow("progress close") << "ui.progress.close" << QStringList { "0" }
                                        << QStringList { "closeProgressWindow(0)" };
        QTest::newRow("browser close") << "ui.browser.close" << QStringList { "3" }
                                       << QStringList { "closeBrowser(3)" };
        QTest::newRow("dashboard item") << "ui.dashboard.additem" << QStringList { "act", "ico", "Text", "cmd" }
                                        << QStringList { "addDashboardItem(act, ico, Text, cmd)" };
        QTest::newRow("printpdf") << "ui.nwt.printpdf" << QStringList { "a.pdf" } << QStringList { "printpdf(a.pdf)" };
        QTest::newRow("clipboard") << "ui.nwt.setclipboard" << QStringList { "kopiert" }
                                   << QStringList { "setClipboard(kopiert)" };
        // The number is handed on as text, so its leading zero survives.
        QTest::newRow("dial") << "ui.nwt.dial" << QStringList { "0815" } << QStringList { "dial(0815)" };
    }
    void handedToScreen()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        QFETCH(QStringList, calls);
        RecordingScreen screen;
        run(screen, name, params, 1);
        QCOMPARE(screen.calls, calls);
        // Exactly one reply, and it holds no values: the program waits for an answer even when
        // there is nothing to tell.
        QCOMPARE(screen.replies, QStringList { reply({}) });

        // The same call with EXPECT 0 must have the same effect on the screen and differ only in
        // sending no reply. A separate screen keeps the two recordings apart.
        RecordingScreen quiet;
        run(quiet, name, params, 0);
        QCOMPARE(quiet.calls, calls);
        QVERIFY(quiet.replies.isEmpty());
    }

    // Asynchronous calls: the screen operation answers, the dispatcher never does.
    void answeredByScreen_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("params");
        QTest::addColumn<bool>("iso");
        QTest::addColumn<QString>("call");
        QTest::newRow("item count") << "ui.combobox.getitemcount" << QStringList { "7" } << true
                                    << "comboBoxGetItemCount(7)";
        QTest::newRow("item name") << "ui.combobox.getitemname" << QStringList { "7", "1" } << true
                                   << "comboBoxGetItemName(7, 1)";
        QTest::newRow("item text") << "ui.combobox.getitemtext" << QStringList { "7", "2" } << true
                                   << "comboBoxGetItemText(7, 2)";
        QTest::newRow("index of") << "ui.combobox.getindexof" << QStringList { "7", "Text" } << true
                                  << "comboBoxGetIndexOf(7, Text)";
        QTest::newRow("column name") << "ui.combobox.getcolumnname" << QStringList { "7" } << true
                                     << "comboBoxGetColumnName(7)";
        QTest::newRow("table name") << "ui.combobox.gettablename" << QStringList { "7" } << true
                                    << "comboBoxGetTableName(7)";
        // The call carries no parameters; the 1 is supplied by the dispatcher.
        QTest::newRow("progress create") << "ui.progress.create" << QStringList {} << true << "createProgressWindow(1)";
        QTest::newRow("browser create") << "ui.browser.create" << QStringList {} << true << "createBrowser()";
        QTest::newRow("open url, iso") << "ui.browser.openurl" << QStringList { "0", "http://x" } << true
                                       << "setUrl(0, http://x, true)";
        QTest::newRow("open url, utf8") << "ui.browser.openurl" << QStringList { "0", "http://x" } << false
                                        << "setUrl(0, http://x, false)";
        // The encoding flag is not a parameter of the call. It comes from the iso argument of
        // dispatch() and has to reach the screen unchanged, which is why rows with both values
        // exist.
        QTest::newRow("text editor") << "ui.nwt.texteditor" << QStringList { "a.txt", "wordwrap", "72" } << false
                                     << "createTextEditor(a.txt, wordwrap, 72, false)";
        QTest::newRow("chart") << "ui.nwt.openchartwindow" << QStringList { "bar", "1;2" } << true
                               << "openChartWindow(bar, 1;2)";
        QTest::newRow("abonnements") << "ui.dashboard.getabonnements" << QStringList {} << true
                                     << "getDashboardAbonnements()";
        QTest::newRow("file browser") << "ui.nwt.filebrowser" << QStringList { "savefile", "a.pdf" } << true
                                      << "getFileBrowser(savefile, a.pdf)";
        QTest::newRow("sound") << "ui.nwt.playsound" << QStringList { "ding.wav" } << true << "playSound(ding.wav)";
        // A text file is opened in the built-in editor instead of an external program, with fixed
        // values for the wrap mode and the width.
        QTest::newRow("execute text file") << "ui.nwt.execute" << QStringList { "notiz.txt" } << true
                                           << "createTextEditor(notiz.txt, nowrap, 0, true)";
        // A name without a suffix is treated like a text file.
        QTest::newRow("execute without suffix") << "ui.nwt.execute" << QStringList { "README" } << false
                                                << "createTextEditor(README, nowrap, 0, false)";
    }
    void answeredByScreen()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, params);
        QFETCH(bool, iso);
        QFETCH(QString, call);
        RecordingScreen screen;
        run(screen, name, params, 1, iso);
        QCOMPARE(screen.calls, QStringList { call });
        // EXPECT is 1 here, yet the dispatcher stays silent. A reply from it as well would give
        // the program two answers to one call, since the screen operation sends its own.
        QVERIFY(screen.replies.isEmpty());
    }

    void synchronousValues_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("values");
        // The name is a valid one, so the module alone decides that the values stay empty. An
        // unknown call is still answered, because the program is waiting.
        QTest::newRow("unknown module") << "Standard" << "ui.nwt.version" << QStringList {};
        QTest::newRow("unknown name") << "INTERNAL" << "ui.nwt.nosuchthing" << QStringList {};
        // "internal" does not match "INTERNAL", although the name that follows is known.
        QTest::newRow("module is case-sensitive") << "internal" << "ui.nwt.version" << QStringList {};
        QTest::newRow("version") << "INTERNAL" << "ui.nwt.version" << QStringList { "nwt2" };
        QTest::newRow("device") << "INTERNAL" << "ui.nwt.getdevice" << QStringList { "desktop", "max" };
        QTest::newRow("action") << "INTERNAL" << "ui.nwt.action" << QStringList { "0", "Test" };
    }
    void synchronousValues()
    {
        QFETCH(QString, module);
        QFETCH(QString, name);
        QFETCH(QStringList, values);
        RecordingScreen screen;
        run(screen, name, {}, 1, true, module);
        QCOMPARE(screen.replies, QStringList { reply(values) });
        // These answers come from the dispatcher itself; no recorded screen operation takes part
        // in them.
        QVERIFY(screen.calls.isEmpty());

        RecordingScreen quiet;
        run(quiet, name, {}, 0, true, module);
        QVERIFY(quiet.replies.isEmpty());
    }

    void unknownModuleRepliesEmptySvs()
    {
        // The reply is parsed instead of compared as text, so this holds whatever the indentation
        // is: the root and its ID are right, and SVS exists without children.
        RecordingScreen screen;
        run(screen, "ui.nwt.version", {}, 1, true, "Standard");
        QCOMPARE(screen.replies.size(), 1);
        QDomDocument doc;
        QVERIFY(doc.setContent(screen.replies.first()));
        QCOMPARE(doc.documentElement().tagName(), QString("TRIGGERED"));
        QCOMPARE(doc.documentElement().attribute("ID"), QString("-123"));
        QCOMPARE(doc.documentElement().firstChildElement("SVS").childNodes().count(), 0);
    }

    void missingExpectSendsNothing()
    {
        RecordingScreen screen;
        QDomDocument doc;
        // A call without the EXPECT attribute is treated like EXPECT 0, so even a call that has a
        // value to give stays unanswered.
        FrontCallDispatcher::dispatch(frontCall(doc, "INTERNAL", "ui.nwt.version", 0, {}, false), &screen, true);
        QVERIFY(screen.replies.isEmpty());
    }

    void currentWindowIsReadWhenQueuedWorkIsDone()
    {
        RecordingScreen screen;
        screen.currentWindow = -1;
        QDomDocument doc;
        // Dispatched directly instead of through run(), because run() also processes events and
        // would leave no moment to change the window in between.
        FrontCallDispatcher::dispatch(frontCall(doc, "INTERNAL", "ui.window.getcurrent", 1, {}), &screen, true);
        // A window created by a command queued before the call is already counted.
        screen.currentWindow = 2;
        // The answer must still be pending at this point. Had the window been read during
        // dispatch, the reply would be there already and would say "-1".
        QVERIFY(screen.replies.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(screen.replies, QStringList { reply({ "2" }) });

        // The screen answers the form question from the same field, so "2" is expected again.
        run(screen, "ui.window.getform", {}, 1);
        QCOMPARE(screen.replies.last(), reply({ "2" }));
        run(screen, "ui.window.getform", {}, 0);
        // Still two: the last call had EXPECT 0 and added nothing.
        QCOMPARE(screen.replies.size(), 2);
    }

    void md5HashFile_data()
    {
        QTest::addColumn<QString>("where"); // settings, absolute, temp, missing, folder
        QTest::addColumn<QString>("expected");
        // md5HashFile() writes the same text again, so the two literals have to be changed
        // together.
        const QByteArray content = "hallo welt\n";
        const QString md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
        QTest::newRow("settings.ini") << "settings" << md5;
        QTest::newRow("path as given") << "absolute" << md5;
        QTest::newRow("name in the temporary folder") << "temp" << md5;
        // Two failures are told apart: "0" means that no file was found, "-1" that something
        // exists under the name but cannot be read as a file.
        QTest::newRow("missing file") << "missing" << "0";
        QTest::newRow("unreadable (a folder)") << "folder" << "-1";
    }
    void md5HashFile()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QByteArray content = "hallo welt\n";
        QString name;
        // The QVERIFY inside returns from the lambda alone, so after a failed open the test
        // continues, already marked as failed.
        auto write = [&](const QString& path) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        };
        const QString tempName = "nwt-md5-" + QString::number(QCoreApplication::applicationPid());
        if (where == "settings") {
            write(Nwt::settingsFilePath());
            // The bare name is enough: settings.ini is looked up in the settings folder, where the
            // file has just been written.
            name = "settings.ini";
        } else if (where == "absolute") {
            name = dir.filePath("a.bin");
            write(name);
        } else if (where == "temp") {
            write(tempPath(tempName));
            name = tempName;
        } else if (where == "missing") {
            name = "no-such-file-anywhere.bin";
        } else {
            // The folder exists, so the look-up succeeds and the failure comes from reading it.
            name = dir.path();
        }
        RecordingScreen screen;
        run(screen, "ui.nwt.md5hashfile", { name });
        // Done ahead of the comparison, which would return on failure and leave the file for later
        // rows.
        QFile::remove(tempPath(tempName));
        QCOMPARE(screen.replies, QStringList { reply({ expected }) });
    }

    void lastSort_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("indicator");
        QTest::addColumn<QString>("expected");
        // The stored index counts from zero while the answer counts from one, so 2 becomes 3.
        // Index and direction go out as one value, separated by a blank.
        QTest::newRow("stored") << "2" << "ASC" << "3 ASC";
        // Each part has its own default: the stored 0 gives 1, and the missing direction becomes
        // DESC.
        QTest::newRow("indicator missing") << "0" << "" << "1 DESC";
        QTest::newRow("nothing stored") << "" << "" << "1 DESC";
        // The expected text is the plain one, because reply() applies the same escaping to both
        // sides of the comparison.
        QTest::newRow("escaped in the reply") << "4" << "A&B<" << "5 A&B<";
    }
    void lastSort()
    {
        QFETCH(QString, index);
        QFETCH(QString, indicator);
        QFETCH(QString, expected);
        // An empty column means that the key is not written at all, so the row tests a missing
        // setting and not an empty one.
        if (!index.isEmpty())
            Nwt::writeSetting("kunden", "sortLogicalIndex", index);
        if (!indicator.isEmpty())
            Nwt::writeSetting("kunden", "sortIndicator", indicator);
        RecordingScreen screen;
        run(screen, "ui.nwt.get_last_sort", { "kunden" });
        QCOMPARE(screen.replies, QStringList { reply({ expected }) });
    }

    void settingOnServer_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("expected");
        // The answer is the opposite of the stored value: "1" is answered with "0", and both "0"
        // and a missing setting with "1".
        QTest::newRow("missing") << "" << "1";
        QTest::newRow("1") << "1" << "0";
        QTest::newRow("0") << "0" << "1";
    }
    void settingOnServer()
    {
        QFETCH(QString, stored);
        QFETCH(QString, expected);
        if (!stored.isEmpty())
            Nwt::writeLocalSetting(QString(), "saveSettingsOnServer", stored);
        RecordingScreen screen;
        run(screen, "ui.nwt.settingonserver", {});
        QCOMPARE(screen.replies, QStringList { reply({ expected }) });
    }

    void execute_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("value");
        // The first argument tells the screen whether to wait for the program: 1 for the office
        // document types in these rows, 0 for a PDF. What the screen returns becomes the reply, 1
        // for opened and 0 for failed.
        QTest::newRow("odt waited, ran") << "brief.odt" << 1 << "openFileWithProgram(1, brief.odt)" << "1";
        QTest::newRow("xlsx waited, failed") << "liste.xlsx" << 0 << "openFileWithProgram(1, liste.xlsx)" << "0";
        // The suffix is compared without regard to case, but the file name is passed on exactly as
        // it came.
        QTest::newRow("upper-case suffix waited") << "LISTE.CSV" << 1 << "openFileWithProgram(1, LISTE.CSV)" << "1";
        QTest::newRow("html1 waited") << "seite.html1" << 1 << "openFileWithProgram(1, seite.html1)" << "1";
        QTest::newRow("pdf not waited") << "rechnung.pdf" << 1 << "openFileWithProgram(0, rechnung.pdf)" << "1";
        // no handler could be started: not reported as opened
        QTest::newRow("pdf, no handler") << "rechnung.pdf" << 0 << "openFileWithProgram(0, rechnung.pdf)" << "0";
    }
    void execute()
    {
        QFETCH(QString, file);
        QFETCH(int, result);
        QFETCH(QString, call);
        QFETCH(QString, value);
        RecordingScreen screen;
        // Set before the dispatch, since the screen returns this field at the moment it is asked
        // to open the file.
        screen.executeResult = result;
        run(screen, "ui.nwt.execute", { file });
        QCOMPARE(screen.calls, QStringList { call });
        QCOMPARE(screen.replies, QStringList { reply({ value }) });
    }

    void repgen_data()
    {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("written");
        // The rows share this name, so repgen() has to delete the file after each one; otherwise
        // "template missing" would find the file of the row before.
        const QString odt = "nwt-repgen-" + QString::number(QCoreApplication::applicationPid()) + ".odt";
        QTest::newRow("template present") << odt << true
                                          << QStringList { "generateReport(" + odt + ", daten.sed, ziel.odt)" }
                                          << QStringList { "0", "0" } << true;
        // A document that could not be written is not reported as success.
        QTest::newRow("generation failed") << odt << true
                                           << QStringList { "generateReport(" + odt + ", daten.sed, ziel.odt)" }
                                           << QStringList { "-1", "0" } << false;
        // The screen is not asked to generate anything, and the reply has a single "0", unlike the
        // pair "0", "0" after a successful report.
        QTest::newRow("template missing") << odt << false << QStringList {} << QStringList { "0" } << true;
        // Only the last component of a name counts: a file in a folder below is not the one sent.
        QTest::newRow("template only in a folder below")
                << "nwt-repgen-sub/" + odt << true << QStringList {} << QStringList { "0" } << true;
        // The file is there, so the refusal rests on the suffix alone: the values are 500 and 0,
        // and no report is started.
        QTest::newRow("other suffix") << "bericht.doc" << true << QStringList {} << QStringList { "500", "0" } << true;
    }
    void repgen()
    {
        QFETCH(QString, templateName);
        QFETCH(bool, present);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, values);
        QFETCH(bool, written);
        // The row with a folder in its name needs this folder, or its template could not be
        // created. mkpath() also succeeds when the folder already exists.
        QDir().mkpath(tempPath("nwt-repgen-sub"));
        if (present) {
            QFile f(tempPath(templateName));
            // Opening for writing is enough to create an empty file. Its content does not matter,
            // because the screen only records the request.
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        RecordingScreen screen;
        screen.reportWritten = written;
        run(screen, "ui.nwt.repgen", { templateName, "daten.sed", "ziel.odt" });
        QFile::remove(tempPath(templateName));
        QCOMPARE(screen.calls, calls);
        QCOMPARE(screen.replies, QStringList { reply(values) });
    }

    void checkOdfFile()
    {
        const QString doc = "nwt-check-" + QString::number(QCoreApplication::applicationPid()) + ".odt";
        // First run with no such document in the temporary folder: the answer is "0" and the
        // screen is not asked to list anything.
        RecordingScreen missing;
        run(missing, "ui.nwt.checkodffile", { doc, "vars.txt" });
        QVERIFY(missing.calls.isEmpty());
        QCOMPARE(missing.replies, QStringList { reply({ "0" }) });

        QFile f(tempPath(doc));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        RecordingScreen screen;
        // Differs from the "0" given for a missing document, so the reply shows that the result of
        // the screen was passed on.
        screen.listingResult = 1;
        // The output stays in the temporary folder whatever folders the name carries.
        run(screen, "ui.nwt.checkodffile", { "/srv/app/" + doc, "../../etc/vars.txt" });
        QFile::remove(tempPath(doc));
        // Both names are cut to their last component and then placed in the temporary folder:
        // "../../etc/vars.txt" becomes "vars.txt" there. The screen gets full paths here, whereas
        // a report is requested with bare names.
        QCOMPARE(screen.calls,
                 QStringList { "listTemplateVariables(" + tempPath(doc) + ", " + tempPath("vars.txt") + ")" });
        QCOMPARE(screen.replies, QStringList { reply({ "1" }) });
    }

    void comboBoxForName()
    {
        RecordingScreen screen;
        // The window question is answered false three times and true the fourth time, so the call
        // has to keep asking before it looks up the field.
        screen.windowQueriesUntilWindow = 3; // the window appears while the call waits
        screen.fieldIds.insert("kunde", 17);
        run(screen, "ui.combobox.forname", { "kunde" });
        QCOMPARE(screen.replies, QStringList { reply({ "17" }) });
        // One look-up is enough once the window is there. An entry more would mean that the field
        // was already searched for during the wait.
        QCOMPARE(screen.calls, QStringList { "fieldIdByName(kunde)" });
    }

    void comboBoxForNameNotFound()
    {
        RecordingScreen screen;
        QElapsedTimer timer;
        timer.start();
        // No field is registered and the window exists from the start, so the time measured is
        // spent on looking for the field.
        run(screen, "ui.combobox.forname", { "fehlt" });
        QCOMPARE(screen.replies, QStringList { reply({ "-1" }) });
        // The first look-up plus ten repeats. A field that turns up late is still found, while a
        // name that does not exist ends in "-1" after a second or a little more.
        QCOMPARE(screen.calls.size(), 11);
        QVERIFY(timer.elapsed() >= 1000);
    }

    void openEditorWaitsUntilClosed()
    {
        RecordingScreen screen;
        // The editor reports open twice and closed on the third poll, hence three
        // htmlEditorClosed() entries after createEditor().
        screen.editorPollsUntilClosed = 2;
        run(screen, "ui.nwt.openeditor", { "x", "seite.html" });
        // The extra parentheses are required: the preprocessor does not treat braces as grouping,
        // so the commas of the list would otherwise split the macro's arguments.
        QCOMPARE(screen.calls, (QStringList { "createEditor(seite.html)", "htmlEditorClosed()", "htmlEditorClosed()",
                                              "htmlEditorClosed()" }));
        QCOMPARE(screen.replies, QStringList { reply({ "0" }) });
    }

    void odfToPdfAnswersThePdf()
    {
        RecordingScreen screen;
        screen.convertedPdf = "/tmp/x/brief.pdf";
        // EXPECT is 2 because the answer has two values, a status and the path of the PDF.
        run(screen, "ui.nwt.odftopdf", { "brief.odt" }, 2);
        QCOMPARE(screen.calls, QStringList { "convertToPdf(brief.odt)" });
        QCOMPARE(screen.replies, QStringList { reply({ "0", "/tmp/x/brief.pdf" }) });

        // No PDF made: the failure, never "0".
        RecordingScreen failing;
        run(failing, "ui.nwt.odftopdf", { "fehlt.odt" }, 2);
        QCOMPARE(failing.calls, QStringList { "convertToPdf(fehlt.odt)" });
        // The failing screen keeps convertedPdf empty, which signals that no PDF was made. The
        // reply still carries two values, so the program finds as many as it expects.
        QCOMPARE(failing.replies, QStringList { reply({ "-1", "" }) });
    }

    void openEditorThatDidNotOpen()
    {
        RecordingScreen screen;
        // Without an open editor there is nothing to wait for: no poll is recorded, and "-1" sets
        // this case apart from the "0" after a closed editor.
        screen.editorOpens = false;
        run(screen, "ui.nwt.openeditor", { "x", "seite.html" });
        QCOMPARE(screen.calls, QStringList { "createEditor(seite.html)" });
        QCOMPARE(screen.replies, QStringList { reply({ "-1" }) });
    }

    void officeChoiceStored()
    {
        // A choice made earlier is answered straight from the local settings, with no selection
        // window and no wait.
        Nwt::writeLocalSetting(QString(), "officeStdProg", "1");
        RecordingScreen screen;
        run(screen, "ui.nwt.getstdofficeprog", {});
        QVERIFY(screen.calls.isEmpty());
        QCOMPARE(screen.replies, QStringList { reply({ "1" }) });
    }

    // The user closes the selection window without a choice: the program hears "0" at once
    // instead of waiting for a choice that cannot come.
    void officeChoiceWindowClosed()
    {
        RecordingScreen screen;
        // cleanup() has removed any stored choice, so the window is requested, found closed, and
        // the call gives up with "0".
        screen.officeWindowOpen = false;
        QElapsedTimer timer;
        timer.start();
        run(screen, "ui.nwt.getstdofficeprog", {});
        QCOMPARE(screen.calls, QStringList { "createStdProgWindow()" });
        QCOMPARE(screen.replies, QStringList { reply({ "0" }) });
        // A generous limit, meant to tell an immediate answer from a long wait without failing on
        // a slow machine.
        QVERIFY(timer.elapsed() < 5000);
    }

    void officeChoiceWaitsForTheUser()
    {
        RecordingScreen screen;
        // Plays the user who chooses after 1.5 seconds. The dispatcher is waiting on this same
        // thread, so the timer can fire only if the wait keeps processing events; a plain sleep
        // would never see the choice.
        QTimer::singleShot(1500, [] { Nwt::writeLocalSetting(QString(), "officeStdProg", "2"); });
        run(screen, "ui.nwt.getstdofficeprog", {});
        QCOMPARE(screen.calls, QStringList { "createStdProgWindow()" });
        // The value comes from the settings, where the selection is stored, and not from a return
        // value of the screen.
        QCOMPARE(screen.replies, QStringList { reply({ "2" }) });
    }

    // The real arrangement: the dispatcher on a protocol thread, the screen on this one. Questions
    // to the screen are answered in order behind earlier calls, and replies keep their order.
    void fromProtocolThread()
    {
        // Created on this thread, which makes it the one where queued operations and replies are
        // run. The worker holds a reference, so the screen must outlive it.
        RecordingScreen screen;
        screen.windowQueriesUntilWindow = 2;
        screen.fieldIds.insert("kunde", 5);
        screen.currentWindow = 0;
        QThread* worker = QThread::create([&screen] {
            // Each entry is a call name followed by its parameters. The empty text before "Titel"
            // fills the first position, which the title call skips.
            const QList<QStringList> calls { { "ui.window.settext", "", "Titel" },
                                             { "ui.combobox.forname", "kunde" },
                                             { "ui.window.getcurrent" },
                                             { "ui.nwt.version" } };
            for (const QStringList& c : calls) {
                // A new document for each call, since a document has a single root element.
                QDomDocument doc;
                FrontCallDispatcher::dispatch(frontCall(doc, "INTERNAL", c.first(), 1, c.mid(1)), &screen, true);
            }
        });
        worker->start();
        // The QTRY macros keep processing events while they wait, and the worker depends on that:
        // its questions are answered on this thread. A blocking wait on the worker would leave
        // both sides waiting for each other.
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 10000);
        // The worker may have finished while its last replies are still queued for this thread, so
        // their number is waited for as well.
        QTRY_COMPARE(screen.replies.size(), 4);
        // Only two entries, because the questions about the current window are not recorded. Their
        // order shows that the title was set before the field was looked up.
        QCOMPARE(screen.calls, (QStringList { "setWindowTitle(Titel)", "fieldIdByName(kunde)" }));
        // The later replies are checked by index, so each must sit at the place of its call even
        // though the second call had to wait for a window.
        QCOMPARE(screen.replies[1], reply({ "5" }));
        QCOMPARE(screen.replies[2], reply({ "0" }));
        QCOMPARE(screen.replies[3], reply({ "nwt2" }));
        // Allowed only now that the thread has finished; destroying a QThread that is still
        // running ends the program.
        delete worker;
    }

    void waitEndsWhenConnectionCloses()
    {
        RecordingScreen screen;
        // Far more polls than the test has time for, so the editor does not close by itself and
        // the interruption is what ends the wait.
        screen.editorPollsUntilClosed = 1000000;
        QThread* worker = QThread::create([&screen] {
            QDomDocument doc;
            FrontCallDispatcher::dispatch(frontCall(doc, "INTERNAL", "ui.nwt.openeditor", 1, { "", "a.html" }),
                                          &screen, true);
        });
        worker->start();
        // Waits for the first recorded poll, so that the interruption arrives while the call is
        // waiting for the editor and not before it has begun.
        QTRY_VERIFY(screen.calls.contains("htmlEditorClosed()"));
        // Only sets a flag on the thread. The waiting call has to look at it regularly, and the
        // limit below requires it to notice within three seconds.
        worker->requestInterruption();
        QTRY_VERIFY_WITH_TIMEOUT(worker->isFinished(), 3000);
        delete worker;
    }
};

// A core application without a display is enough, but it is needed: processEvents(), timers and
// calls queued from the worker all depend on its event handling.
QTEST_GUILESS_MAIN(TestFrontCallDispatcher)
#include "test_frontcall_dispatcher.moc"
