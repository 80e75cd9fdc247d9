#pragma once
// The texts and argument lists of the desktop operations: opening received files, mail, the Tobit
// link, dialling. Pure functions without side effects, so every rule is tested on every system;
// `Desktop` (desktop.h) hands their results to the OS.
//
// Nothing here builds a command line for a shell: programs get argument lists, and names the
// server sent keep only their last component inside the temporary folder.
//
// Thread-safe: no state.
#include <QString>
#include <QStringList>

namespace Nwt::DesktopCommands {

// The last component of a name the server sent, with "/" and "\" both taken as separators;
// empty for names that end in a separator, ".", "..".
//   receivedFileName("../../etc/passwd")  -> "passwd"
//   receivedFileName("C:\\daten\\a.ods")  -> "a.ods"
QString receivedFileName(const QString& name);
// That name inside tempFolder: tempFolder + "/" + receivedFileName(name); empty when the name is.
QString receivedFilePath(const QString& tempFolder, const QString& name);

// Windows: the mail command registered for mail URLs, with text for "%1" and the attachment
// names made into full paths of the temporary folder (tempFolderNative, without trailing
// backslash). Outlook's command line gets its own rewriting.
//   windowsMailCommand("thunderbird.exe -compose \"%1\"", "to=a@b.de,attachment=r.pdf", "C:\\Temp")
//     -> "thunderbird.exe -compose \"to=a@b.de,attachment=C:\\Temp\\r.pdf\""
QString windowsMailCommand(const QString& registeredCommand, const QString& text, const QString& tempFolderNative);

// One e-mail the program asks for ("to=a@b.de,subject=Rechnung,body=Anbei,attachment=r.pdf";
// values may be quoted with single quotes and then hold commas; "mailto:a@b.de?subject=x&..." is
// read as well). Attachments are kept as sent.
struct MailRequest {
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments;
};
MailRequest parseMailText(const QString& text);
// The arguments of xdg-email: options first, then the recipients. Attachments become files of
// tempFolder; recipients that could be read as options ("-...") are dropped.
//   xdgEmailArguments({to: {"a@b.de"}, subject: "Hallo", attachments: {"r.pdf"}}, "/tmp")
//     -> {"--subject", "Hallo", "--attach", "/tmp/r.pdf", "a@b.de"}
QStringList xdgEmailArguments(const MailRequest& mail, const QString& tempFolder);

// The "tic://" link with its attachments made into paths of the temporary folder.
//   tobitLink("tic://mail?to=x&attachment=a.pdf", "/tmp") -> "tic://mail?to=x&attachment=/tmp/a.pdf"
QString tobitLink(const QString& text, const QString& tempFolderNative);

// The number as it is dialled: every "+" becomes "000", the rest stays as it is, blanks included.
//   dialNumber("+49 30 1234") -> "00049 30 1234"
QString dialNumber(const QString& number);
// The link handed to the desktop's telephony handler: "tel:" and dialNumber(number).
QString telLink(const QString& number);

// The Exec value of a desktop entry's "[Desktop Entry]" group; empty when there is none.
QString desktopEntryExec(const QString& desktopEntry);
// The program and its arguments from an Exec value, for one local file: quoting as desktop
// entries define it, %f %F %u %U become the file (as one argument), %% a percent sign, the other
// field codes are dropped; an Exec without a file code gets the file appended. Empty for an
// empty or badly quoted Exec.
//   desktopExecArguments("soffice --calc %U", "/tmp/a b.ods") -> {"soffice", "--calc", "/tmp/a b.ods"}
QStringList desktopExecArguments(const QString& exec, const QString& file);

// Windows: the registered open command of a file type made into the command that opens file and
// waits: "/n" becomes "/w /n"; "%1" becomes the file, or the file is appended in double quotes;
// "%ProgramFiles%" and "%SystemRoot%" take the values given.
QString windowsOpenCommand(const QString& registeredCommand, const QString& fileNative, const QString& programFiles,
    const QString& systemRoot);

} // namespace Nwt::DesktopCommands
