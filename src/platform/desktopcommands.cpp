/*
 * Builds command lines and links from text, without starting anything or touching the file system.
 * Mail text is parsed into a MailRequest and turned into xdg-email arguments, or pasted into the
 * registered command on Windows. Desktop entries pass through two steps in a fixed order:
 * desktopEntryExec undoes the escapes of the file format, then desktopExecArguments undoes the
 * quoting and fills in the file. Attachment names for xdg-email and Tobit links are cut to their
 * last part and placed in the temp folder.
 */
#include "platform/desktopcommands.h"

#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

namespace Nwt::DesktopCommands {

// Keeps what follows the last slash or backslash, whichever comes later: "C:\docs/a.pdf" gives
// "a.pdf". With neither, both searches return -1 and the whole name remains. The result is empty
// for "." and "..", which name folders, and for a name that ends in a separator.
QString receivedFileName(const QString& name)
{
    const qsizetype cut = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    const QString last = name.mid(cut + 1);
    if (last == QLatin1String(".") || last == QLatin1String(".."))
        return QString();
    return last;
}

// An empty result means that the name holds no file; callers have to check for it, as
// xdgEmailArguments does.
QString receivedFilePath(const QString& tempFolder, const QString& name)
{
    const QString last = receivedFileName(name);
    return last.isEmpty() ? QString() : tempFolder + QLatin1Char('/') + last;
}

QString windowsMailCommand(const QString& registeredCommand, const QString& text, const QString& tempFolderNative)
{
    QString command = registeredCommand;
    command.replace(QLatin1String("%1"), text);
    const QString folder = tempFolderNative + QLatin1Char('\\');
    if (!command.contains(QLatin1String("OUTLOOK"))) {
        // The text names attachments without their folder, so the folder goes in front of each
        // one.
        command.replace(QLatin1String("attachment="), QLatin1String("attachment=") + folder);
        return command;
    }
    command.replace(QLatin1String("/mailto"), QLatin1String("/m"));
    // Outlook's fields are joined by ampersands. This runs before the folder is inserted, so
    // commas in the folder's path are kept.
    command.replace(QLatin1Char(','), QLatin1Char('&'));
    command.remove(QLatin1String("to="));
    // Closes the quoted mail argument and opens a new one for the attachment: "attachment=x.pdf"
    // becomes "\" /a \"C:\tmp\x.pdf" for the folder C:\tmp.
    command.replace(QLatin1String("attachment="), QLatin1String("\" /a \"") + folder);
    command += QLatin1Char('"');
    // Empty fields have this form only once the commas are ampersands: "body=,subject=Hi" has
    // become "body=&subject=Hi" and now shrinks to "subject=Hi".
    command.remove(QLatin1String("body=&"));
    command.remove(QLatin1String("subject=&"));
    return command;
}

namespace {

// "a,'b,c',d" -> {"a", "'b,c'", "d"}: commas inside single quotes do not separate.
QStringList splitOutsideQuotes(const QString& text)
{
    QStringList parts;
    QString current;
    bool quoted = false;
    for (const QChar ch : text) {
        // The quote itself stays in the piece, because unquoted() needs it later. After an
        // unmatched quote the rest of the text is one piece.
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        if (ch == QLatin1Char(',') && !quoted) {
            parts << current;
            current.clear();
        } else {
            current += ch;
        }
    }
    parts << current;
    return parts;
}

QString unquoted(const QString& value)
{
    const QString v = value.trimmed();
    // The size check keeps a lone quote, which both starts and ends the text, from counting as a
    // pair. Blanks inside the quotes are kept.
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2);
    return v;
}

// Removes the quotes before splitting, so "'ann, bob,'" gives "ann" and "bob"; empty items are
// dropped.
QStringList listValue(const QString& value)
{
    QStringList items;
    for (const QString& item : unquoted(value).split(QLatin1Char(','))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    return items;
}

// Recipients and attachments add up over repeated keys, while a later subject or body replaces the
// earlier one. Unknown keys are ignored.
void addField(MailRequest& mail, const QString& key, const QString& value)
{
    const QString k = key.trimmed().toLower();
    if (k == QLatin1String("to"))
        mail.to << listValue(value);
    else if (k == QLatin1String("cc"))
        mail.cc << listValue(value);
    else if (k == QLatin1String("bcc"))
        mail.bcc << listValue(value);
    else if (k == QLatin1String("subject"))
        mail.subject = unquoted(value);
    else if (k == QLatin1String("body"))
        mail.body = unquoted(value);
    else if (k == QLatin1String("attachment") || k == QLatin1String("attach"))
        mail.attachments << listValue(value);
}

// Expects text that starts with "mailto:" in any case, since that many characters are cut off
// unchecked. "mailto:ann?cc=bob&subject=Hi%20all" gives to "ann", cc "bob" and subject "Hi all".
MailRequest parseMailUrl(const QString& text)
{
    MailRequest mail;
    const QString rest = text.mid(int(qstrlen("mailto:")));
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    const QString addresses = question < 0 ? rest : rest.left(question);
    // Decoded before the split, so an encoded comma (%2C) separates addresses as well.
    mail.to << listValue(QUrl::fromPercentEncoding(addresses.toUtf8()));
    if (question >= 0) {
        const QUrlQuery query(rest.mid(question + 1));
        for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
            addField(mail, key, value);
    }
    return mail;
}

} // namespace

// Accepts a mailto link or a list of key=value pieces. "to=ann,bob,subject=Hi, all" splits into
// four pieces: "bob" has no key and joins the recipients, and " all" goes back to the subject with
// its comma, giving "Hi, all".
MailRequest parseMailText(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return parseMailUrl(trimmed);

    MailRequest mail;
    QString lastKey;
    for (const QString& part : splitOutsideQuotes(trimmed)) {
        const qsizetype equals = part.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : part.left(equals).trimmed().toLower();
        static const QStringList keys { "to", "cc", "bcc", "subject", "body", "attachment", "attach" };
        // A piece with an unknown key, such as "x=1" in the middle of a body, counts as a
        // continuation and is kept whole. Before the first known key it is dropped.
        if (keys.contains(key)) {
            lastKey = key;
            addField(mail, key, part.mid(equals + 1));
        } else if (lastKey == QLatin1String("subject")) {
            // An unquoted comma belonged to the text.
            mail.subject += QLatin1Char(',') + part;
        } else if (lastKey == QLatin1String("body")) {
            mail.body += QLatin1Char(',') + part;
        } else if (!lastKey.isEmpty()) {
            addField(mail, lastKey, part); // one more recipient or attachment
        }
    }
    return mail;
}

QStringList xdgEmailArguments(const MailRequest& mail, const QString& tempFolder)
{
    QStringList args;
    for (const QString& cc : mail.cc)
        args << QStringLiteral("--cc") << cc;
    for (const QString& bcc : mail.bcc)
        args << QStringLiteral("--bcc") << bcc;
    if (!mail.subject.isEmpty())
        args << QStringLiteral("--subject") << mail.subject;
    if (!mail.body.isEmpty())
        args << QStringLiteral("--body") << mail.body;
    for (const QString& attachment : mail.attachments) {
        const QString path = receivedFilePath(tempFolder, attachment);
        if (!path.isEmpty())
            args << QStringLiteral("--attach") << path;
    }
    for (const QString& to : mail.to) {
        // Recipients are bare arguments without an option in front, so one with a leading hyphen
        // would be read as an option; it is left out.
        if (!to.startsWith(QLatin1Char('-')))
            args << to;
    }
    return args;
}

// Points each attachment of the link into the temp folder and copies everything else unchanged.
// With the folder /tmp, "to=1&attachment=docs/b.pdf&n=2" becomes "to=1&attachment=/tmp/b.pdf&n=2".
QString tobitLink(const QString& text, const QString& tempFolderNative)
{
    const QChar separator = tempFolderNative.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    static const QRegularExpression attachment(QStringLiteral("&attachment=([^&]*)"));
    QString link;
    // End of the last match: the text between two matches is copied from here, and after the loop
    // the remainder.
    qsizetype from = 0;
    for (auto it = attachment.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        link += text.mid(from, m.capturedStart() - from);
        link += QLatin1String("&attachment=") + tempFolderNative + separator + receivedFileName(m.captured(1));
        from = m.capturedEnd();
    }
    return link + text.mid(from);
}

// Replaces every plus sign and leaves the other characters alone: "+4930" becomes "0004930".
QString dialNumber(const QString& number)
{
    QString dialled = number;
    return dialled.replace(QLatin1Char('+'), QLatin1String("000"));
}

QString telLink(const QString& number)
{
    return QStringLiteral("tel:") + dialNumber(number);
}

// Returns the first Exec value of the main group, or an empty string. Other groups, such as those
// for extra actions, can have an Exec of their own, so the group is tracked line by line.
QString desktopEntryExec(const QString& desktopEntry)
{
    bool inEntry = false;
    for (const QString& rawLine : desktopEntry.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry || !line.startsWith(QLatin1String("Exec")))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The prefix test above also lets longer keys through; only the exact key counts, with or
        // without blanks before the equals sign.
        if (equals < 0 || line.left(equals).trimmed() != QLatin1String("Exec"))
            continue;
        // The string escapes of desktop entries; the Exec quoting is desktopExecArguments' part.
        const QString value = line.mid(equals + 1).trimmed();
        QString result;
        for (qsizetype i = 0; i < value.size(); ++i) {
            // An unknown escape keeps its backslash, so \" reaches desktopExecArguments intact and
            // is resolved there. A backslash at the very end is copied as it is.
            if (value[i] == QLatin1Char('\\') && i + 1 < value.size()) {
                const QChar next = value[++i];
                if (next == QLatin1Char('s'))
                    result += QLatin1Char(' ');
                else if (next == QLatin1Char('n'))
                    result += QLatin1Char('\n');
                else if (next == QLatin1Char('t'))
                    result += QLatin1Char('\t');
                else if (next == QLatin1Char('r'))
                    result += QLatin1Char('\r');
                else if (next == QLatin1Char('\\'))
                    result += QLatin1Char('\\');
                else
                    result += QLatin1Char('\\') + next;
            } else {
                result += value[i];
            }
        }
        return result;
    }
    return QString();
}

// Splits the command at blanks outside quotes, then expands the field codes. app "my dir" %f with
// the file /tmp/a.txt gives app, my dir and /tmp/a.txt. An empty result means that the command
// cannot be used.
QStringList desktopExecArguments(const QString& exec, const QString& file)
{
    struct Token {
        QString text;
        // Set when any part of the token was quoted; the whole token is then taken literally.
        bool quoted = false;
    };
    QList<Token> tokens;
    Token current;
    // Kept apart from the text, so that "" still produces an empty argument.
    bool inToken = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar ch = exec[i];
        if (quoted) {
            if (ch == QLatin1Char('"')) {
                // A closing quote does not end the token: a"b c"d becomes the single argument ab
                // cd.
                quoted = false;
            } else if (ch == QLatin1Char('\\') && i + 1 < exec.size()
                && QStringLiteral("\"`$\\").contains(exec[i + 1])) {
                current.text += exec[++i];
            } else {
                current.text += ch;
            }
        } else if (ch.isSpace()) {
            if (inToken)
                tokens << current;
            current = Token();
            inToken = false;
        } else if (ch == QLatin1Char('"')) {
            quoted = true;
            current.quoted = true;
            inToken = true;
        } else {
            current.text += ch;
            inToken = true;
        }
    }
    // A quote left open makes the division into arguments unclear, so the whole command is
    // rejected.
    if (quoted)
        return {};
    if (inToken)
        tokens << current;

    QStringList args;
    bool fileUsed = false;
    for (const Token& token : std::as_const(tokens)) {
        if (token.quoted) {
            args << token.text; // field codes are not expanded inside quotes
            continue;
        }
        static const QStringList fileCodes { "%f", "%F", "%u", "%U" };
        if (fileCodes.contains(token.text)) {
            // The file is passed once; further codes standing alone add nothing.
            if (!fileUsed)
                args << file;
            fileUsed = true;
            continue;
        }
        QString arg;
        bool dropped = false;
        for (qsizetype i = 0; i < token.text.size(); ++i) {
            const QChar ch = token.text[i];
            // A percent sign at the end of the token has no code after it and stays as text.
            if (ch != QLatin1Char('%') || i + 1 >= token.text.size()) {
                arg += ch;
                continue;
            }
            const QChar code = token.text[++i];
            if (code == QLatin1Char('%')) {
                arg += QLatin1Char('%');
            } else if (QStringLiteral("fFuU").contains(code)) {
                // A code inside a longer token is replaced in place: --file=%f becomes
                // --file=/tmp/a.txt.
                arg += file;
                fileUsed = true;
            } else if (code == QLatin1Char('i') || code == QLatin1Char('c') || code == QLatin1Char('k')) {
                dropped = arg.isEmpty() && i + 1 == token.text.size();
            }
            // deprecated codes (%d %D %n %N %v %m) expand to nothing
        }
        // A token that began with a code and expanded to nothing is left out, as the program would
        // otherwise get an empty argument. --name=%c stays, as --name=.
        if (!dropped && !(arg.isEmpty() && token.text.startsWith(QLatin1Char('%'))))
            args << arg;
    }
    // Checked before the file is added, or the file itself would become the program to start.
    if (args.isEmpty())
        return {};
    // A command without a file code still has to open the file, so it goes last.
    if (!fileUsed)
        args << file;
    return args;
}

// Fills the file into a registered open command. A command without "%1" gets the file appended in
// quotes: notepad.exe becomes notepad.exe "C:\a.txt". Around an existing "%1" no quotes are added.
QString windowsOpenCommand(
    const QString& registeredCommand, const QString& fileNative, const QString& programFiles, const QString& systemRoot)
{
    QString command = registeredCommand;
    if (command.contains(QLatin1String("/n")))
        command.replace(QLatin1String("/n"), QLatin1String("/w /n"));
    if (command.contains(QLatin1String("%1")))
        command.replace(QLatin1String("%1"), fileNative);
    else
        command += QLatin1String(" \"") + fileNative + QLatin1Char('"');
    // No shell runs the command, so these variables are replaced here by the values passed in; the
    // names must match in case.
    command.replace(QLatin1String("%ProgramFiles%"), programFiles);
    command.replace(QLatin1String("%SystemRoot%"), systemRoot);
    return command;
}

} // namespace Nwt::DesktopCommands
