// Fills a spreadsheet report of many records and prints the time and the peak memory. Numbers only;
// nothing passes or fails on time.
//   bench_report            10,000, 100,000 and 1,000,000 records, each in a process of its own,
//                           so that the growth shows (both must stay linear)
//   bench_report RECORDS    one report of that many records
#include "common/log.h"
#include "documents/reportgenerator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <sys/resource.h>

namespace {

// With a count, the program writes a small ODS template and a matching SED file of values, runs
// ReportGenerator on the pair and prints labelled figures. Without one, growth() starts the same
// executable once per count and turns the labelled lines of each child into a table row. The
// labels and the exit code are therefore the interface between the two modes. The template and the
// SED file must agree on the field names, and both files and TMPDIR have to be in place before the
// generator runs.
const char* const kNamespaces
    = "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\"";

// The text goes into the XML unescaped, so callers must pass nothing that contains & or <. An
// empty style leaves the style attribute out altogether.
QString cell(const QString& text, const QString& style = QString())
{
    const QString styleAttribute = style.isEmpty() ? QString() : QStringLiteral(" table:style-name=\"%1\"").arg(style);
    // Both values go into one arg() call, which replaces in a single pass, so a %1 inside the text
    // would stay as it is.
    return QStringLiteral("<table:table-cell%1 office:value-type=\"string\"><text:p>%2</text:p></table:table-cell>")
        .arg(styleAttribute, text);
}

bool writeTemplate(const QString& path)
{
    // The names after @ must match those writeSed() writes: @NO inside P1 pairs with @1NO, @2NO
    // and so on, @LINE inside the nested P2 with @1_1LINE and @1_2LINE.
    const QString rows = QStringLiteral("<table:table-row>") + cell("Bericht") + cell("@TITLE")
        + QStringLiteral("</table:table-row>") + QStringLiteral("<table:table-row>") + cell("[P1[") + cell("@NO", "ce1")
        + cell("@NAME", "ce1") + cell("@CITY", "ce1") + cell("@AMOUNT", "ce1") + cell("@QTY", "ce1")
        + QStringLiteral("</table:table-row>") + QStringLiteral("<table:table-row>") + cell("[P2[") + cell("@LINE")
        + cell("@NOTE") + cell("]P2]") + QStringLiteral("</table:table-row>") + QStringLiteral("<table:table-row>")
        + cell("]P1]") + QStringLiteral("</table:table-row>") + QStringLiteral("<table:table-row>") + cell("Summe")
        + cell("@TOTAL") + QStringLiteral("</table:table-row>");
    // The style ce1 defined here is the one the record cells name; renaming it in one place only
    // would leave those cells without their border.
    const QByteArray content
        = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>"
                         "<office:automatic-styles><style:style style:name=\"ce1\" style:family=\"table-cell\">"
                         "<style:table-cell-properties fo:border=\"0.5pt solid #000000\"/></style:style>"
                         "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"T\">"
                         "%2</table:table></office:spreadsheet></office:body></office:document-content>")
              .arg(QLatin1String(kNamespaces), rows)
              .toUtf8();
    const QByteArray styles = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>"
                                             "<office:styles/></office:document-styles>")
                                  .arg(QLatin1String(kNamespaces))
                                  .toUtf8();
    const QByteArray mime = "application/vnd.oasis.opendocument.spreadsheet";
    const QByteArray manifest = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
                                "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                                "<manifest:file-entry manifest:full-path=\"/\" manifest:media-type=\""
        + mime + "\"/></manifest:manifest>";

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    // A list keeps its order, so mimetype becomes the first entry of the archive, where the
    // OpenDocument package format wants it.
    const QList<QPair<QString, QByteArray>> entries { { "mimetype", mime }, { "META-INF/manifest.xml", manifest },
        { "content.xml", content }, { "styles.xml", styles } };
    for (const auto& [name, data] : entries) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
            return false;
        file.write(data);
        // A QuaZip archive writes one entry at a time, so each is closed before the next is
        // opened.
        file.close();
    }
    // Closing writes the central directory of the ZIP, without which the archive cannot be read.
    zip.close();
    return true;
}

// Writes two lines for the whole report and nine per record, five fields plus two sub-lines of two
// fields: 10,000 records give 90,002 lines. Zero or fewer records leave just the title and the
// total.
bool writeSed(const QString& path, int records)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Declared after the file, so it is destroyed first and flushes its buffer while the file is
    // still open.
    QTextStream out(&file);
    out << "@TITLE%/Umsatzliste@#\n@TOTAL%/1.234.567,89@#\n";
    // The r % 5 below picks from this array, so the divisor and the number of entries must change
    // together.
    static const char* const colours[] = { "", "G", "", "R", "O" };
    for (int r = 1; r <= records; ++r) {
        out << '@' << r << "NO%/" << r << "@#\n";
        out << '@' << r << "NAME%/Kunde Nummer " << r << "@#\n";
        out << '@' << r << "CITY%/Stadt " << (r % 97) << "@#\n";
        // The second group stays within 100 to 999, so it has three digits as a thousands group
        // needs. Record 1 gives "@1AMOUNT%G/1.101,50@#", record 5 has no letter:
        // "@5AMOUNT%/5.105,50@#".
        out << '@' << r << "AMOUNT%" << colours[r % 5] << '/' << (r % 1000) << '.' << (100 + r % 900) << ",50@#\n";
        out << '@' << r << "QTY%/" << (r % 50) << "@#\n";
        for (int a = 1; a <= 2; ++a) {
            out << '@' << r << '_' << a << "LINE%/Zeile " << a << "@#\n";
            out << '@' << r << '_' << a << "NOTE%/Bemerkung zu " << r << "@#\n";
        }
    }
    return true;
}

// On Linux ru_maxrss is in KiB and is the highest value since the process started. It never falls,
// so several sizes measured in one process would hide each other.
long peakMemoryKiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

// Runs this program for each count and prints one line per count from what it reported.
int growth(const QStringList& counts)
{
    QTextStream out(stdout);
    out << "records     generate ms   us/record   peak KiB   document KiB\n";
    for (const QString& count : counts) {
        QProcess run;
        run.start(QCoreApplication::applicationFilePath(), { count });
        // -1 waits without a limit, as a large count may outlast the default 30 seconds. The first
        // failure ends the table, and larger counts are not tried.
        if (!run.waitForFinished(-1) || run.exitCode() != 0) {
            out << count << ": failed\n";
            return 1;
        }
        QHash<QString, QString> values;
        for (const QString& line : QString::fromUtf8(run.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            // Keeps the first word after the colon, without its unit: "generate time:      1234
            // ms" is stored as "generate time" with "1234". Lines without a label are skipped, as
            // is the empty piece after the last line break.
            if (colon > 0)
                values.insert(line.left(colon), line.mid(colon + 1).simplified().section(QLatin1Char(' '), 0, 0));
        }
        // A field width holds for every later item until it is changed, hence the reset to 0
        // before the last column and the line break.
        out << qSetFieldWidth(10) << Qt::left << count << qSetFieldWidth(14) << values.value("generate time")
            << qSetFieldWidth(12) << values.value("per record") << qSetFieldWidth(11) << values.value("peak memory")
            << qSetFieldWidth(0) << values.value("document") << '\n';
        out.flush();
    }
    return 0;
}

int main(int argc, char** argv)
{
    // Has to exist before growth() asks for applicationFilePath().
    QCoreApplication app(argc, argv);
    // Only the numbers go to the output.
    Nwt::silenceDebugOutput();
    if (argc < 2)
        return growth({ QStringLiteral("10000"), QStringLiteral("100000"), QStringLiteral("1000000") });
    const int records = QString::fromLocal8Bit(argv[1]).toInt();
    QTextStream out(stdout);

    QTemporaryDir tmp;
    QTemporaryDir destination;
    if (!tmp.isValid() || !destination.isValid())
        return 1;
    // The generator gets bare names for its two input files; on Unix, QDir::tempPath() follows
    // TMPDIR, which now names the folder they are written to.
    qputenv("TMPDIR", tmp.path().toUtf8());
    if (!writeTemplate(tmp.filePath("bench.ods")) || !writeSed(tmp.filePath("bench.sed"), records)) {
        out << "cannot write the input files\n";
        return 1;
    }
    out << "records:            " << records << '\n';
    out << "SED file:           " << QFileInfo(tmp.filePath("bench.sed")).size() / 1024 << " KiB\n";
    // Taken after the input files are written, as the base to compare the final peak with.
    out << "peak memory before: " << peakMemoryKiB() << " KiB\n";

    QElapsedTimer timer;
    // Starts after the input is written, so the time covers the generator's construction and
    // generate() alone.
    timer.start();
    const QString target = destination.filePath("bench-result.ods");
    ReportGenerator generator("bench.ods", "bench.sed", target);
    const bool written = generator.generate();
    const qint64 elapsed = timer.elapsed();

    // growth() looks up the labels from here on by their exact text; a renamed one leaves its
    // column empty.
    out << "written:            " << (written ? "yes" : "no") << '\n';
    out << "document:           " << QFileInfo(target).size() / 1024 << " KiB\n";
    out << "generate time:      " << elapsed << " ms\n";
    // Milliseconds times 1000 over records: 2500 ms for 10,000 records print as 250.0 us.
    out << "per record:         " << QString::number(double(elapsed) * 1000.0 / records, 'f', 1) << " us\n";
    out << "peak memory:        " << peakMemoryKiB() << " KiB\n";
    return written ? 0 : 1;
}
