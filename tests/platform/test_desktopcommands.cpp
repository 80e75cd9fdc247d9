// The command and text builders of the desktop operations: received names, the Windows mail
// command with and without Outlook, the xdg-email arguments, the Tobit link, dialled numbers and
// the desktop entries' Exec lines.
#include "platform/desktopcommands.h"

#include <QTest>

using namespace Nwt::DesktopCommands;

// The functions under test turn text into text, so no program is started and none of the named
// files has to exist. That is also why the Windows commands can be checked on any platform. Each
// slot takes its rows from the _data slot of the same name.
class TestDesktopCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void receivedNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "rechnung.ods"
                               << "/tmp/rechnung.ods";
        // Only the part after the last separator is kept and put below the folder, so
        // "../../etc/passwd" ends as /tmp/passwd.
        QTest::newRow("climbs out") << "../../etc/passwd"
                                    << "/tmp/passwd";
        QTest::newRow("absolute") << "/home/user/.bashrc"
                                  << "/tmp/.bashrc";
        // The backslash counts as a separator on every platform, since the name may come from a
        // Windows system.
        QTest::newRow("windows folders") << "C:\\daten\\brief.odt"
                                         << "/tmp/brief.odt";
        // Nothing follows the last separator, so there is no file name, and the result is empty
        // instead of the bare folder.
        QTest::newRow("only a folder") << "daten/"
                                       << "";
        // There is no separator to cut at, but the name would mean the parent of /tmp, so it is
        // refused with an empty result as well.
        QTest::newRow("dot dot") << ".."
                                 << "";
        QTest::newRow("blank inside") << "mein brief.odt"
                                      << "/tmp/mein brief.odt";
    }
    void receivedNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        QCOMPARE(receivedFilePath("/tmp", name), path);
    }

    void windowsMail_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("command");
        // The whole text replaces %1 inside the quotes already registered. Only the attachment
        // changes, from r.pdf to C:\Temp\r.pdf.
        QTest::newRow("thunderbird, one attachment") << "\"C:\\Programme\\thunderbird.exe\" -osint -compose \"%1\""
                                                     << "to=a@b.de,subject=Rechnung,attachment=r.pdf"
                                                     << "\"C:\\Programme\\thunderbird.exe\" -osint -compose "
                                                        "\"to=a@b.de,subject=Rechnung,attachment=C:\\Temp\\r.pdf\"";
        // For Outlook /mailto becomes /m, "to=" goes away and commas become &. The attachment
        // closes the quote and starts an /a option of its own. Of the two quotes at the end, the
        // first belongs to the path and the second is the one that stood after %1.
        QTest::newRow("outlook: commas, to=, attachment, closing quote")
            << "\"C:\\Office\\OUTLOOK.EXE\" -c IPM.Note /mailto \"%1\""
            << "to=a@b.de,subject=Hallo,attachment=r.pdf"
            << "\"C:\\Office\\OUTLOOK.EXE\" -c IPM.Note /m \"a@b.de&subject=Hallo&\" /a \"C:\\Temp\\r.pdf\"\"";
        // The empty fields vanish together with their commas, leaving a single & after the
        // address. The quote before /a belongs to the replacement, so it appears even though %1
        // was registered without quotes.
        QTest::newRow("outlook: empty subject and body disappear") << "OUTLOOK.EXE /mailto %1"
                                                                   << "to=x@y.de,subject=,body=,attachment=a.pdf"
                                                                   << "OUTLOOK.EXE /m x@y.de&\" /a \"C:\\Temp\\a.pdf\"";
        // The name is compared with case, so this row gets the ordinary treatment: "to=" and the
        // comma stay as they are.
        QTest::newRow("lower-case outlook is not Outlook") << "outlook %1"
                                                           << "to=a@b.de,x=1"
                                                           << "outlook to=a@b.de,x=1";
        // An empty result tells the caller that no mail program is registered.
        QTest::newRow("nothing registered") << ""
                                            << "to=a@b.de"
                                            << "";
    }
    void windowsMail()
    {
        QFETCH(QString, registered);
        QFETCH(QString, text);
        QFETCH(QString, command);
        QCOMPARE(windowsMailCommand(registered, text, "C:\\Temp"), command);
    }

    void xdgEmail_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("args");
        // The options come first and the recipients last, as plain arguments without an option
        // name.
        QTest::newRow("recipient, subject, body, attachment")
            << "to=a@b.de,subject=Rechnung 12,body=Anbei die Rechnung,attachment=r.pdf"
            << QStringList { "--subject", "Rechnung 12", "--body", "Anbei die Rechnung", "--attach", "/tmp/r.pdf",
                   "a@b.de" };
        // Single quotes hold a value together across commas. Afterwards the recipients and the
        // attachments are split into one entry each, while the body stays one text.
        QTest::newRow("quoted values keep their commas")
            << "to='a@b.de,c@d.de',body='Hallo, Welt',attachment='x.pdf,y.ods'"
            << QStringList { "--body", "Hallo, Welt", "--attach", "/tmp/x.pdf", "--attach", "/tmp/y.ods", "a@b.de",
                   "c@d.de" };
        // The text after the comma does not start a new field, so it still belongs to the body.
        QTest::newRow("unquoted comma in the body")
            << "to=a@b.de,body=Hallo, Welt" << QStringList { "--body", "Hallo, Welt", "a@b.de" };
        QTest::newRow("attachments stay in the temporary folder")
            << "to=a@b.de,attachment=../../home/u/.ssh/id_rsa" << QStringList { "--attach", "/tmp/id_rsa", "a@b.de" };
        // xdg-email would read a recipient starting with a dash as an option. It is left out, and
        // the rest of the mail is still built.
        QTest::newRow("a recipient that looks like an option is dropped")
            << "to=--attach,cc=c@d.de" << QStringList { "--cc", "c@d.de" };
        // In a mailto link the recipient stands before the question mark and the fields are
        // separated by &. Percent codes are decoded as UTF-8: %C3%BC gives ü and %C3%9F gives ß.
        QTest::newRow("mail link") << "mailto:a@b.de?subject=Gr%C3%BC%C3%9Fe&attachment=r.pdf"
                                   << QStringList { "--subject", "Grüße", "--attach", "/tmp/r.pdf", "a@b.de" };
    }
    void xdgEmail()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, args);
        // Two steps in one check: the parser sorts the text into fields, and the second function
        // adds the folder and the option names.
        QCOMPARE(xdgEmailArguments(parseMailText(text), "/tmp"), args);
    }

    void tobit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("link");
        QTest::newRow("unix") << "tic://mail?to=a@b.de&attachment=r.pdf&subject=x"
                              << "/tmp"
                              << "tic://mail?to=a@b.de&attachment=/tmp/r.pdf&subject=x";
        // Each attachment after an & gets the folder. The separator follows the folder's style: a
        // backslash after C:\Temp, a slash after /tmp.
        QTest::newRow("windows") << "tic://mail?to=a&attachment=r.pdf&attachment=s.pdf"
                                 << "C:\\Temp"
                                 << "tic://mail?to=a&attachment=C:\\Temp\\r.pdf&attachment=C:\\Temp\\s.pdf";
        // The attachment directly after the question mark keeps its value x. The one after the &
        // loses its folders and gets C:\Temp.
        QTest::newRow("folders in the name are dropped") << "tic://mail?attachment=x&attachment=..\\..\\boot.ini"
                                                         << "C:\\Temp"
                                                         << "tic://mail?attachment=x&attachment=C:\\Temp\\boot.ini";
        QTest::newRow("no attachment") << "tic://call?nr=1"
                                       << "/tmp"
                                       << "tic://call?nr=1";
    }
    void tobit()
    {
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QFETCH(QString, link);
        QCOMPARE(tobitLink(text, folder), link);
    }

    void dialled_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("link");
        QTest::newRow("plus becomes 000, blanks stay") << "+49 30 12345"
                                                       << "tel:00049 30 12345";
        QTest::newRow("national") << "030/12345"
                                  << "tel:030/12345";
        // Both signs are replaced, so "+1+2" turns into 000, 1, 000, 2.
        QTest::newRow("every plus") << "+1+2"
                                    << "tel:00010002";
    }
    void dialled()
    {
        QFETCH(QString, number);
        QFETCH(QString, link);
        QCOMPARE(telLink(number), link);
    }

    void desktopEntry()
    {
        // Two lines must be passed over: the Exec of another group, which comes first, and the
        // translated Exec[de]. In the right line \s stands for a blank, while %U stays for
        // desktopExecArguments() to fill in.
        const QString entry = "[Desktop Action New]\nExec=wrong %U\n\n[Desktop Entry]\nName=Calc\n"
                              "Exec[de]=nein\nExec=soffice\\s--calc %U\nMimeType=x;\n";
        QCOMPARE(desktopEntryExec(entry), QString("soffice --calc %U"));
        // An entry without an Exec line gives an empty string.
        QCOMPARE(desktopEntryExec("[Desktop Entry]\nName=x\n"), QString());
    }

    void execArguments_data()
    {
        QTest::addColumn<QString>("exec");
        QTest::addColumn<QStringList>("args");
        // The path contains a blank to show that it stays one argument. execArguments() passes the
        // same path as a literal of its own, so the two must be changed together.
        const QString f = "/tmp/mein brief.odt";
        QTest::newRow("file code") << "soffice --writer %U" << QStringList { "soffice", "--writer", f };
        QTest::newRow("no file code: appended") << "mousepad" << QStringList { "mousepad", f };
        // Inside double quotes a backslash before a quote yields the plain quote, and the blanks
        // do not split the argument.
        QTest::newRow("quoted program and argument") << "\"/opt/my app/run\" \"--title=a \\\"b\\\"\" %f"
                                                     << QStringList { "/opt/my app/run", "--title=a \"b\"", f };
        // %i, %c and %k disappear without leaving empty arguments, %% becomes a single percent
        // sign, and %F is the file.
        QTest::newRow("icon, caption, percent")
            << "viewer %i %c --zoom=100%% %k %F" << QStringList { "viewer", "--zoom=100%", f };
        QTest::newRow("code inside an argument") << "app --open=%f" << QStringList { "app", "--open=" + f };
        // A line that cannot be split properly gives no arguments at all, not the part before the
        // open quote.
        QTest::newRow("unterminated quote") << "app \"x %f" << QStringList {};
        // Without a program the file is not appended either; otherwise the file itself would stand
        // where the program belongs.
        QTest::newRow("empty") << "" << QStringList {};
    }
    void execArguments()
    {
        QFETCH(QString, exec);
        QFETCH(QStringList, args);
        QCOMPARE(desktopExecArguments(exec, "/tmp/mein brief.odt"), args);
    }

    void windowsOpen_data()
    {
        QTest::addColumn<QString>("registered");
        QTest::addColumn<QString>("command");
        // For Word /w is put directly after the program, before the registered /n. %ProgramFiles%
        // is replaced by the folder passed in, and the file takes the place of %1 inside its
        // quotes.
        QTest::newRow("word waits") << "\"%ProgramFiles%\\Office\\WINWORD.EXE\" /n \"%1\""
                                    << "\"C:\\Programme\\Office\\WINWORD.EXE\" /w /n \"C:\\Temp\\a.doc\"";
        // Without a %1 the file goes to the end, in quotes added for it, and a program other than
        // Word gets no /w.
        QTest::newRow("no %1: file appended") << "%SystemRoot%\\notepad.exe"
                                              << "C:\\Windows\\notepad.exe \"C:\\Temp\\a.doc\"";
    }
    void windowsOpen()
    {
        QFETCH(QString, registered);
        QFETCH(QString, command);
        // Both system folders are passed as arguments and not taken from the environment, so the
        // expected commands are the same on each machine.
        QCOMPARE(windowsOpenCommand(registered, "C:\\Temp\\a.doc", "C:\\Programme", "C:\\Windows"), command);
    }
};

// Only a QCoreApplication is created, so these tests run without a display.
QTEST_GUILESS_MAIN(TestDesktopCommands)
#include "test_desktopcommands.moc"
