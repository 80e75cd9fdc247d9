// The screen handler's desktop operations as the user meets them: the file choosers and their
// replies (chosen, cancelled, file missing), the office selection window, EXECUTE of a received
// file and dialling, the last two through a fake xdg-open first on PATH.
#include "common/settings.h"
#include "screen/desktopreplies.h"
#include "screen/screenhandler.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QProcess>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The first argument of each emission, in order. Comparing the result with a one-element list
// therefore also proves that exactly one reply was sent.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result << args.first().toString();
    return result;
}

// One try at the modal file dialog; tries again shortly while it is not open yet.
void tryAnswerFileDialog(const QString& chosen, QString* caption)
{
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
        // The code that opens the dialog blocks in the dialog's event loop, so the answer has to
        // come from a timer. The retry has no limit, and the caption pointer must stay valid until
        // the dialog has been answered.
        QTimer::singleShot(20, [chosen, caption] { tryAnswerFileDialog(chosen, caption); });
        return;
    }
    if (caption)
        *caption = dialog->windowTitle();
    if (chosen.isEmpty()) {
        dialog->reject();
    } else {
        // Typed in as a user would; the dialog's own checks run on accept.
        auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit");
        QVERIFY(edit);
        edit->setText(chosen);
        // QFileDialog::accept is protected, so it is invoked by its slot name. Unlike a direct
        // done(), it goes through the checks on the typed name.
        QMetaObject::invokeMethod(dialog, "accept");
    }
}

// Answers the next modal file dialog: chosen path, or cancel when empty.
void answerFileDialog(const QString& chosen, QString* caption = nullptr)
{
    // Arm this before the call that opens the dialog, because that call returns only after the
    // dialog is closed. Each call answers one dialog.
    QTimer::singleShot(20, [chosen, caption] { tryAnswerFileDialog(chosen, caption); });
}

// A missing file gives an empty list, so QTRY_COMPARE can poll until the fake xdg-open has written
// its log. The newline at the end would add an empty entry: "a\n" splits into "a" and "", and the
// second is dropped.
QStringList readLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A path in the system's temporary folder, where the handler keeps received files. It is shared
// with other processes and outlives m_dir, so tests remove what they put there.
QString temp(const QString& name)
{
    return QDir::tempPath() + '/' + name;
}

// The text has to include the mnemonic sign, as in "&Apply". QFAIL leaves only this helper, so the
// test is marked as failed but its next lines still run.
void clickButton(QWidget* window, const QString& text)
{
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    QFAIL(qPrintable("no button " + text));
}

} // namespace

// Each test drives a ScreenHandler of its own and checks its fglFormResponse signals, the files on
// disk or the arguments that reached the fake xdg-open. The temporary folder, the log and the
// settings are shared by all tests, so init() and cleanup() reset the last two, while tests that
// reuse a file name in the folder remove the file themselves.
class TestDesktopOperations : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // Holds the arguments of the latest xdg-open call, one per line. It does not exist until there
    // has been a call.
    QString m_log;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        qputenv("NWT_SETTINGS_DIR", m_dir.filePath("settings").toUtf8());
        QDir().mkpath(m_dir.filePath("settings"));
        m_log = m_dir.filePath("xdg-open.txt");
        QDir().mkpath(m_dir.filePath("bin"));
        QFile fake(m_dir.filePath("bin/xdg-open"));
        QVERIFY(fake.open(QIODevice::WriteOnly));
        // Each argument gets its own line, so a path with a space can be told from two arguments.
        // The list is written to a side file and then renamed, so a polling test never reads half
        // of it.
        fake.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + m_log.toUtf8() + ".tmp'\nmv '"
            + m_log.toUtf8() + ".tmp' '" + m_log.toUtf8() + "'\n");
        // Closed before its first use: the script has to be flushed, and Linux refuses to execute
        // a file that is still open for writing.
        fake.close();
        fake.setPermissions(fake.permissions() | QFileDevice::ExeOwner);
        // Put in front, so that the fake is found before an installed xdg-open. The rest of PATH
        // has to stay because the script needs mv and a later test starts soffice.
        qputenv("PATH", m_dir.filePath("bin").toUtf8() + ':' + qgetenv("PATH"));
    }
    // Without this, the call of an earlier test or data row could pass for the one under test.
    void init() { QFile::remove(m_log); }
    // Drops a stored office choice, which would keep the selection window from opening in the next
    // test.
    void cleanup() { QFile::remove(Nwt::localSettingsFilePath()); }

    // An empty caption gives the standard title of the function, such as "Open File" for openfile,
    // while "Beleg" is shown as it is. An empty chosen name means cancel.
    void fileBrowserReplies_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("title");
        QTest::newRow("openfile cancelled: empty SV") << "openfile"
                                                      << ""
                                                      << ""
                                                      << "Open File";
        QTest::newRow("openfile chosen") << "openfile"
                                         << "Beleg"
                                         << "beleg.pdf"
                                         << "Beleg";
        QTest::newRow("openfile chosen, name to escape") << "openfile"
                                                         << ""
                                                         << "a&b<c.pdf"
                                                         << "Open File";
        QTest::newRow("savefile cancelled") << "savefile"
                                            << ""
                                            << ""
                                            << "Save File";
        QTest::newRow("opendir cancelled") << "opendir"
                                           << ""
                                           << ""
                                           << "Open Directory";
    }
    void fileBrowserReplies()
    {
        QFETCH(QString, function);
        QFETCH(QString, caption);
        QFETCH(QString, chosen);
        QFETCH(QString, title);
        // The empty name has to stay empty: filePath("") would give the folder itself, and the
        // dialog would be answered instead of cancelled.
        const QString chosenPath = chosen.isEmpty() ? QString() : m_dir.filePath(chosen);
        // Created empty beforehand, so that the dialog can accept the name as an existing file.
        if (!chosenPath.isEmpty()) {
            QFile f(chosenPath);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        ScreenHandler screen;
        screen.pid = 17;
        QSignalSpy replies(&screen, &ScreenHandler::fglFormResponse);
        QString seenTitle;
        answerFileDialog(chosenPath, &seenTitle);
        screen.fileBrowser(function, m_dir.path(), "Belege", "*.pdf *.txt", caption);
        QCOMPARE(seenTitle, title);
        // The expected text comes from the builder under test, so this checks only that one reply
        // with the right pid and path went out. Parsing it below is the independent check:
        // "a&b<c.pdf" must come back unchanged, which fails if the name is not escaped.
        QCOMPARE(texts(replies), QStringList { Nwt::DesktopReplies::fileBrowserReply(17, chosenPath) });
        QDomDocument doc;
        QVERIFY(doc.setContent(texts(replies).value(0)));
        QCOMPARE(doc.documentElement().attribute("ID"), QString("RETURN"));
        QCOMPARE(doc.documentElement().attribute("ENVELOPEID"), QString("17"));
        QCOMPARE(doc.documentElement().firstChildElement("SVS").firstChildElement("SV").text(), chosenPath);
    }

    // The first SV is the result: 0 for saved, 2 for cancelled, 404 when the file is not in the
    // temporary folder. The last row shows that 404 takes precedence over the cancel.
    void saveFromTemporaryFolder_data()
    {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("choose");
        QTest::addColumn<QString>("reply");
        QTest::newRow("saved") << true << true << "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV><SV></SV></SVS></TRIGGERED>";
        QTest::newRow("cancelled")
            << true << false << "<TRIGGERED ID=\"-123\"><SVS><SV>2</SV><SV>Save was aborted.</SV></SVS></TRIGGERED>";
        QTest::newRow("not sent, cancelled: still 404")
            << false << false
            << "<TRIGGERED ID=\"-123\"><SVS><SV>404</SV><SV>File not found on the Client.</SV></SVS></TRIGGERED>";
    }
    void saveFromTemporaryFolder()
    {
        QFETCH(bool, sent);
        QFETCH(bool, choose);
        QFETCH(QString, reply);
        // The process ID keeps test runs on the same machine apart.
        const QString name = "nwt-save-" + QString::number(QCoreApplication::applicationPid()) + ".csv";
        QFile::remove(temp(name));
        if (sent) {
            QFile f(temp(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("a;b\n");
        }
        const QString target = m_dir.filePath("gespeichert.csv");
        // The "saved" row leaves this file in m_dir, and the "cancelled" row expects it to be
        // absent.
        QFile::remove(target);
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenHandler::fglFormResponse);
        answerFileDialog(choose ? target : QString());
        // The folders of the name stay on the server.
        screen.getFileBrowser("savefile", "/srv/export/" + name);
        QFile::remove(temp(name));
        QCOMPARE(texts(replies), QStringList { reply });
        QCOMPARE(QFile::exists(target), sent && choose);
    }

    // The chosen file is copied into the temporary folder and the reply names the copy, not the
    // file the user picked.
    void openFileForTheServer()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenHandler::fglFormResponse);
        const QString source = m_dir.filePath("beleg.pdf");
        {
            QFile f(source);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF");
        }
        answerFileDialog(source);
        screen.getFileBrowser("openfile", QString());
        static const QRegularExpression form("^<TRIGGERED ID=\"-123\"><SVS><SV>0</SV><SV>(.*)</SV></SVS></TRIGGERED>$");
        auto m = form.match(texts(replies).value(0));
        QVERIFY2(m.hasMatch(), qPrintable(texts(replies).value(0)));
        // Only the folder is compared, since the name of the copy is left to the handler.
        QCOMPARE(QFileInfo(m.captured(1)).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        QFile copy(m.captured(1));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), QByteArray("%PDF"));
        // The copy lies outside m_dir and would otherwise be left behind.
        copy.remove();

        // Cancelled: the cancel, never a path of a file that was not written.
        replies.clear();
        answerFileDialog(QString());
        screen.getFileBrowser("openfile", QString());
        QCOMPARE(texts(replies), QStringList { "<TRIGGERED ID=\"-123\"><SVS><SV>2</SV><SV></SV></SVS></TRIGGERED>" });
    }

    // A FILE the program sends to the path the user just chose in its save dialog is written there;
    // any other folder in the name stays on the server's side of the rule: the last part only, in the
    // temporary folder.
    void fileWhereTheUserChose_data()
    {
        QTest::addColumn<QString>("chosen"); // in the dialog, under the test's folder
        QTest::addColumn<QString>("sent"); // the FILE's NAME, under the test's folder
        QTest::addColumn<bool>("atTheName");
        // The permission covers one path, not its folder: after choosing Export/liste.csv,
        // Export/andere.csv still goes to the temporary folder. The dot folder row shows that the
        // paths are compared by meaning and not letter by letter.
        QTest::newRow("the chosen path") << "Export/liste.csv" << "Export/liste.csv" << true;
        QTest::newRow("the chosen path, spelt with a dot folder") << "Export/liste.csv" << "Export/./liste.csv" << true;
        QTest::newRow("another file in the chosen folder") << "Export/liste.csv" << "Export/andere.csv" << false;
        QTest::newRow("nothing chosen") << "" << "Export/liste.csv" << false;
    }
    void fileWhereTheUserChose()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, sent);
        QFETCH(bool, atTheName);
        // A new folder for each row, so a liste.csv written by one row cannot disturb the check
        // for absence in the next.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder exists in every row, so when nothing is written there it is because of the
        // rule and not because the path is missing.
        QVERIFY(QDir(dir.path()).mkpath("Export"));
        const QString name = dir.filePath(sent);
        const QString last = QFileInfo(name).fileName();
        QFile::remove(temp(last));
        ScreenHandler screen;
        screen.pid = 17;
        if (!chosen.isEmpty()) {
            answerFileDialog(dir.filePath(chosen));
            screen.fileBrowser("savefile", dir.path(), "Export", "*.csv", "Speichern");
        }
        QDomDocument doc;
        QDomElement file = doc.createElement("FILE");
        file.setAttribute("NAME", name);
        // The content of a FILE travels as Base64 text.
        file.appendChild(doc.createTextNode(QString::fromLatin1(QByteArray("1;2;3\n").toBase64())));
        QVERIFY(screen.saveFile(file, QString()));
        // For the row "another file in the chosen folder", name ends in Export/andere.csv and last
        // is andere.csv, so the file is expected as andere.csv in the temporary folder.
        const QString written = atTheName ? name : temp(last);
        QFile result(written);
        QVERIFY2(result.open(QIODevice::ReadOnly), qPrintable(written));
        QCOMPARE(result.readAll(), QByteArray("1;2;3\n"));
        // The other possible place must stay empty, which rules out a file written to both.
        QCOMPARE(QFile::exists(atTheName ? temp(last) : name), false);
        QFile::remove(temp(last));
    }

    // The program waits for an answer to every function; one the workstation does not serve fails.
    void fileBrowserUnknownFunction_data()
    {
        QTest::addColumn<QString>("function");
        // fileBrowser serves opendir, but getFileBrowser does not.
        QTest::newRow("opendir") << "opendir";
        QTest::newRow("misspelt") << "openfiles";
        QTest::newRow("empty") << "";
    }
    void fileBrowserUnknownFunction()
    {
        QFETCH(QString, function);
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenHandler::fglFormResponse);
        // No dialog answer is armed, so the reply has to come without a dialog; one that opened
        // would block the test.
        screen.getFileBrowser(function, "C:/daten");
        QCOMPARE(texts(replies), QStringList { "<TRIGGERED ID=\"-123\"><SVS><SV>-1</SV></SVS></TRIGGERED>" });
    }

    // The program asks where to save, then writes its document there: it lands exactly where the
    // user chose; a folder the user did not choose keeps the document in the temporary folder.
    void documentWhereTheUserChose_data()
    {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("chosen in the save dialog") << true;
        QTest::newRow("folder not chosen") << false;
    }
    void documentWhereTheUserChose()
    {
        QFETCH(bool, chosen);
        // The suffix keeps the two rows apart, so files of one are not found by the other.
        const QString tag = QString::number(QCoreApplication::applicationPid()) + (chosen ? "a" : "b");
        const QString templateName = "vorlage-" + tag + ".ods";
        const QString sedName = "daten-" + tag + ".sed";
        const QString documentName = "rechnung-" + tag + ".ods";
        const QString fixtures = QStringLiteral(NWT_SOURCE_DIR "/tests/fixtures/documents/");
        QFile::remove(temp(templateName));
        QFile::remove(temp(sedName));
        QFile::remove(temp(documentName));
        QVERIFY(QFile::copy(fixtures + "invoice.ods", temp(templateName)));
        QVERIFY(QFile::copy(fixtures + "invoice.sed", temp(sedName)));
        // The save dialog copies a document that is already in the temporary folder; without this
        // file the answer would be 404 and nothing would reach the target.
        QVERIFY(QFile::copy(fixtures + "invoice.ods", temp(documentName)));
        const QString folder = m_dir.filePath("Dokumente " + tag);
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + "/" + documentName;

        ScreenHandler screen;
        if (chosen) {
            answerFileDialog(target);
            screen.getFileBrowser("savefile", "/srv/app/" + documentName);
            QVERIFY(QFile::exists(target));
            // Choosing has already put a copy here. It is removed so that the file found later can
            // only come from generateReport.
            QFile::remove(target);
        }
        // Removed for the same reason: in the row "folder not chosen" the report is expected under
        // this very name.
        QFile::remove(temp(documentName));
        QVERIFY(screen.generateReport(templateName, sedName, target));
        const QString written = chosen ? target : temp(documentName);
        QVERIFY2(QFile::exists(written), qPrintable(written));
        QCOMPARE(QFile::exists(chosen ? temp(documentName) : target), false);

        // LibreOffice reads the document where it was written.
        QTemporaryDir profile;
        // The office gets a profile of its own, so it neither joins an instance that is already
        // running nor depends on the user's settings.
        const QString out = m_dir.filePath("gelesen-" + tag);
        QProcess office;
        // Merged, so that the failure message below also shows what soffice wrote to its error
        // output.
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.start("soffice", { "-env:UserInstallation=" + QUrl::fromLocalFile(profile.path()).toString(),
                                    "--headless", "--convert-to", "csv", "--outdir", out, written });
        // The time limit is generous because a first start has to set up the empty profile.
        QVERIFY(office.waitForFinished(240000));
        // The converter keeps the base name and changes the suffix: rechnung-<tag>.ods becomes
        // rechnung-<tag>.csv.
        QFile csv(out + "/" + QFileInfo(documentName).completeBaseName() + ".csv");
        QVERIFY2(csv.open(QIODevice::ReadOnly), office.readAll().constData());
        const QByteArray content = csv.readAll();
        QVERIFY2(content.contains("R-2026-0042") && content.contains("Muster GmbH"), content.constData());
        QFile::remove(temp(templateName));
        QFile::remove(temp(sedName));
        QFile::remove(temp(documentName));
    }

    void officeSelection()
    {
        ScreenHandler screen;
        screen.createStdProgWindow();
        // A QPointer, because the window is deleted after a click and the test has to see it turn
        // null.
        QPointer<QWidget> first = screen.officeSelectionWindow();
        QVERIFY(first && first->isVisible());
        QVERIFY(first->windowFlags() & Qt::WindowStaysOnTopHint);
        auto* box = first->findChild<QComboBox*>();
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QString("Open/Libre Office"));

        // "Please choose..." and Apply: a new window asks again, nothing is stored.
        box->setCurrentIndex(0);
        clickButton(first, "&Apply");
        // The deletion needs the event loop, so it is polled for rather than checked at once.
        QTRY_VERIFY(!first);
        QPointer<QWidget> second = screen.officeSelectionWindow();
        QVERIFY(second && second->isVisible());
        // "-1" is what an unset choice reads as. Otherwise the stored value is the index in the
        // box, so entry 2 is stored as "2".
        QCOMPARE(Nwt::readLocalSetting(QString(), "officeStdProg"), QString("-1"));
        QVERIFY(screen.officeSelectionOpen());

        // "Open/Libre Office" and Apply: stored as "2", the window closes.
        second->findChild<QComboBox*>()->setCurrentIndex(2);
        clickButton(second, "&Apply");
        QTRY_VERIFY(!second);
        QCOMPARE(Nwt::readLocalSetting(QString(), "officeStdProg"), QString("2"));
        QCOMPARE(screen.officeChoice(), 2);
        QVERIFY(!screen.officeSelectionOpen());

        // With a stored choice no window opens.
        screen.createStdProgWindow();
        QVERIFY(!screen.officeSelectionWindow());
    }

    // Close ends the question, whereas Apply without a choice asks again: no new window opens and
    // the choice stays unset.
    void officeSelectionClosed()
    {
        ScreenHandler screen;
        screen.createStdProgWindow();
        QPointer<QWidget> window = screen.officeSelectionWindow();
        QVERIFY(window);
        clickButton(window, "&Close");
        QTRY_VERIFY(!window);
        QVERIFY(!screen.officeSelectionOpen());
        QCOMPARE(Nwt::readLocalSetting(QString(), "officeStdProg"), QString("-1"));
    }

    // The server's folders are dropped, so /srv/app/rechnung 7.pdf is opened from the temporary
    // folder. The single log line shows that the name with its space arrived as one argument. The
    // log is polled because xdg-open runs as a separate process.
    void executeOpensTheSentFile()
    {
        ScreenHandler screen;
        screen.openLocalFile("/srv/app/rechnung 7.pdf");
        QTRY_COMPARE(readLines(m_log), QStringList { temp("rechnung 7.pdf") });
    }

    // Only mail links go to the desktop from the mail path; anything else the text might name stays closed.
    void mailLinks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("handed");
        // The space in the subject is handed over as %20.
        QTest::newRow("mail link") << "mailto:info@example.com?subject=Angebot 7"
                                   << QStringList { "mailto:info@example.com?subject=Angebot%207" };
        // This text contains "mailto:" but does not start with it, so searching for the word
        // anywhere would wrongly let it through.
        QTest::newRow("not a mail link") << "file:///usr/bin/xterm#mailto:x" << QStringList {};
    }
    void mailLinks()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, handed);
        ScreenHandler screen;
        screen.openEmail(text);
        if (handed.isEmpty()) {
            // That nothing happens cannot be polled for, so a process started by mistake gets 300
            // ms to leave its log.
            QTest::qWait(300);
            QVERIFY(!QFile::exists(m_log));
        } else {
            QTRY_COMPARE(readLines(m_log), handed);
        }
    }

    void dialling_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("handed");
        // The plus becomes 000, so +49 turns into 00049, while the spaces of the number are kept.
        QTest::newRow("plus") << "+49 30 1234" << QStringList { "tel:00049 30 1234" };
        QTest::newRow("national") << "030 1234" << QStringList { "tel:030 1234" };
    }
    void dialling()
    {
        QFETCH(QString, number);
        QFETCH(QStringList, handed);
        ScreenHandler screen;
        screen.dial(number);
        QTRY_COMPARE(readLines(m_log), handed);
    }

    // An empty number must not start xdg-open at all, not even with a bare "tel:", which would
    // leave a log.
    void emptyNumberDialsNothing()
    {
        ScreenHandler screen;
        screen.dial(QString());
        QTest::qWait(300);
        QVERIFY(!QFile::exists(m_log));
    }

    // A sound that does not exist is still answered, once and with 0, so the program is not left
    // waiting for a reply.
    void missingSound()
    {
        ScreenHandler screen;
        QSignalSpy replies(&screen, &ScreenHandler::fglFormResponse);
        screen.playSound("../gibt-es-nicht.wav");
        QCOMPARE(texts(replies), QStringList { "<TRIGGERED ID=\"-123\"><SVS><SV>0</SV></SVS></TRIGGERED>" });
    }
};

// The dialogs and windows are widgets, so this main has to provide a QApplication; the guiless
// variant would not do.
QTEST_MAIN(TestDesktopOperations)
#include "test_desktopoperations.moc"
