#include "documentinfo.h"

#include "common/trace.h"
#include "documents/odfnames.h"
#include "zipunzip.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

QStringList serialisedLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QDomDocument doc;
    if (!doc.setContent(&file))
        return {};
    // Serialising again with indentation breaks the XML into lines, which the callers examine one
    // by one. A file that cannot be opened or parsed gives an empty list, which they treat like a
    // file without variables.
    return doc.toString(1).split(QLatin1Char('\n'));
}

} // namespace

DocumentInfo::DocumentInfo(const QString& qs_document, const QString& qs_output, QObject* parent)
    : QObject(parent)
    , m_document(QFileInfo(qs_document).fileName())
    , m_output(qs_output)
    , m_packageFolder(QDir::tempPath() + QLatin1Char('/') + QFileInfo(qs_document).completeBaseName())
{
}

QString DocumentInfo::outputPath() const
{
    // Folders in the requested output name are dropped, so the file lands directly in the
    // temporary folder.
    return QDir::tempPath() + QLatin1Char('/') + QFileInfo(m_output).fileName();
}

int DocumentInfo::check()
{
    NWT_TRACE(m_document + QLatin1String(", ") + m_output);
    if (!ZipUnzip().unzipArchiv(QDir::tempPath(), m_document, m_packageFolder))
        return 0;

    readDescription();
    QStringList entries;
    readVariables(m_packageFolder + OdfNames::contentPart, entries);
    readVariables(m_packageFolder + OdfNames::stylesPart, entries);

    QFile out(outputPath());
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    static const char* const levels[] = { "", "01", "012", "0123" };
    QString text = QStringLiteral("EBENEN:") + QLatin1String(levels[qBound(0, m_level, 3)]) + QLatin1Char('\n');
    for (const QString& word : std::as_const(m_descriptionWords))
        text += QStringLiteral("0:") + word.mid(1) + QLatin1Char('\n');
    for (const QString& entry : std::as_const(entries))
        text += entry + QLatin1Char('\n');
    out.write(text.toUtf8());
    return 1;
}

void DocumentInfo::readDescription()
{
    const QStringList lines = serialisedLines(m_packageFolder + QStringLiteral("/meta.xml"));
    for (QString line : lines) {
        if (!line.contains(QLatin1String("<dc:description>")))
            continue;
        line.remove(QLatin1String("<dc:description>"));
        line.remove(QLatin1String("</dc:description>"));
        QString word;
        bool inWord = false;
        auto finish = [&]() {
            const QString trimmed = word.trimmed();
            if (inWord && !trimmed.isEmpty())
                m_descriptionWords << trimmed;
            word.clear();
            inWord = false;
        };
        // A word starts at "@" and ends at a blank, at the next "@" or at the end of the line;
        // other text is skipped. "@AB@CD x" gives "@AB" and "@CD".
        for (const QChar ch : std::as_const(line)) {
            if (ch == QLatin1Char('@')) {
                finish();
                inWord = true;
                word = ch;
            } else if (ch == QLatin1Char(' ')) {
                finish();
            } else if (inWord) {
                word += ch;
            }
        }
        finish();
    }
}

void DocumentInfo::readVariables(const QString& qs_file, QStringList& entries)
{
    static const QRegularExpression variable(QStringLiteral("^(.*)(@([A-Z][A-Z0-9_]+))(.*)$"));
    int depth = 0;
    const QStringList lines = serialisedLines(qs_file);
    for (QString line : lines) {
        if (line.contains(QLatin1String("[P1[")))
            m_level = 1;
        if (line.contains(QLatin1String("[P2[")))
            m_level = 2;
        if (line.contains(QLatin1String("[P3[")))
            m_level = 3;
        const bool opens = line.contains(QLatin1Char('['));
        const bool closes = line.contains(QLatin1Char(']'));
        // A line that both opens and closes leaves the depth alone. An opening line counts before
        // its own variables are read: "[P1[" at depth 0 makes a name on that line "1:NAME", while
        // names on the closing line already have the outer depth.
        if (opens && !closes)
            ++depth;
        else if (closes && !opens)
            --depth;
        if (!line.contains(QLatin1Char('@')))
            continue;
        // The first group is greedy, so the last variable of the line is found first: "@AB @CD"
        // yields CD, then AB. Each round cuts one occurrence out, so the line gets shorter and the
        // loop ends.
        for (QRegularExpressionMatch match = variable.match(line); match.hasMatch(); match = variable.match(line)) {
            // Only this occurrence goes: removing the name everywhere would also cut it out of a
            // longer name that starts the same way.
            line = match.captured(1) + match.captured(4);
            const QString entry = (QString::number(depth) + QLatin1Char(':') + match.captured(3)).trimmed();
            if (!entries.contains(entry))
                entries << entry;
        }
    }
}
