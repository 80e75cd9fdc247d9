// Generated documents opened by LibreOffice: each fixture template is filled, converted to PDF
// by a headless LibreOffice and the PDF's text is checked for the filled values in order.
#include "documents/reportgenerator.h"
#include "odftestutil.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace OdfTest;

// Each row goes through the same chain: copy the fixtures into a temporary folder, draw the
// pictures, generate the document, convert it and examine the PDF with the command line tools. The
// output folder and the LibreOffice profile are shared by all rows.
class TestReportRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void roundTrip_data();
    void roundTrip();

private:
    // Runs a program to its end and returns what it printed. Success is reported only through ok,
    // so callers have to check it before they use the text.
    QString run(const QString& program, const QStringList& arguments, int timeoutMs, bool* ok);

    QString m_systemTemp;
    QString m_outputFolder;
    // A LibreOffice profile of its own, so that the user's settings or an already running instance
    // don't interfere. It is deleted with the test object.
    QTemporaryDir m_profile;
};

void TestReportRoundTrip::initTestCase()
{
    // A missing tool fails the test here, before any row starts, with a message that names it.
    for (const char* tool : { "soffice", "pdftotext", "pdftoppm", "pdfimages" }) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is not installed; run scripts/install-deps.sh").arg(tool)));
    }
    m_systemTemp = QDir::tempPath();
    // Kept after the run so the pages can be looked at.
    m_outputFolder = QStringLiteral(NWT_BINARY_DIR) + QStringLiteral("/documents-roundtrip");
    // Removes the results of earlier runs. Otherwise an old PDF could pass for the output of a
    // conversion that wrote nothing.
    QDir(m_outputFolder).removeRecursively();
    QVERIFY(QDir().mkpath(m_outputFolder));
    QVERIFY(m_profile.isValid());
}

void TestReportRoundTrip::cleanupTestCase()
{
    qputenv("TMPDIR", m_systemTemp.toUtf8());
}

QString TestReportRoundTrip::run(const QString& program, const QStringList& arguments, int timeoutMs, bool* ok)
{
    QProcess process;
    // Error output is mixed in, so a failure message built from the result shows what the program
    // complained about.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    *ok = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Still running means that the time ran out. The process is killed and waited for, so that
    // none is left behind. A program that never started is not running either and gives false and
    // an empty text.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAll());
}

void TestReportRoundTrip::roundTrip_data()
{
    QTest::addColumn<QString>("templateName");
    QTest::addColumn<QString>("sedName");
    // Texts that must occur in the PDF in this order, each one after the end of the previous
    // match.
    QTest::addColumn<QStringList>("inOrder");
    // How many images pdfimages must list for the PDF.
    QTest::addColumn<int>("pictures");

    // The invoice number is expected twice, first within the header sentence and then by itself.
    // The figures fit together: 60 + 40 = 100 and 234.5 + 500 + 500 = 1234.5.
    QTest::newRow("invoice spreadsheet") << "invoice.ods"
                                         << "invoice.sed"
                                         << QStringList { "Rechnung R-2026-0042 fuer Muster GmbH", "R-2026-0042",
                                                "Muster GmbH", "14.12.2026", "Schrauben", "100", "234.5", "SN-1001",
                                                "60", "SN-1002", "40", "Muttern", "200", "500", "Unterlegscheiben",
                                                "1000", "500", "SN-3001", "SN-3002", "SN-3003", "Summe", "1234.5" }
                                         << 0;
    // The same template after LibreOffice saved it: its own XML layout, folders and thumbnail.
    QTest::newRow("invoice saved by LibreOffice")
        << "invoice-saved.ods"
        << "invoice.sed"
        << QStringList { "Rechnung R-2026-0042 fuer Muster GmbH", "R-2026-0042", "Muster GmbH", "14.12.2026",
               "Schrauben", "100", "234.5", "SN-1001", "60", "SN-1002", "40", "Muttern", "200", "500",
               "Unterlegscheiben", "1000", "500", "SN-3001", "SN-3002", "SN-3003", "Summe", "1234.5" }
        << 0;
    // The closing words are two entries, so a line break between them in the PDF does no harm.
    QTest::newRow("letter text document")
        << "letter.odt"
        << "letter.sed"
        << QStringList { "Quenda Beispiel AG - Briefbogen", "Erika Mustermann", "Heidestraße 17", "51147 Köln",
               "Deutschland", "Datum: 14.12.2026", "Betreff: Ihre Bestellung B-7781",
               "1. Beratung vor Ort: 1.200,00 EUR", "2. Schulung: 850,00 EUR", "Mit freundlichen", "Grüßen",
               "Quenda Beispiel AG" }
        << 4;
}

void TestReportRoundTrip::roundTrip()
{
    QFETCH(QString, templateName);
    QFETCH(QString, sedName);
    QFETCH(QStringList, inOrder);
    QFETCH(int, pictures);

    QTemporaryDir tmp(m_systemTemp + QStringLiteral("/nwt-roundtrip-XXXXXX"));
    // The generator gets bare file names and finds them through TMPDIR. The programs started below
    // inherit it too.
    qputenv("TMPDIR", tmp.path().toUtf8());
    const QString fixtures = QStringLiteral(NWT_SOURCE_DIR) + QStringLiteral("/tests/fixtures/documents/");
    // Works on copies, so the fixtures in the source tree stay as they are.
    QVERIFY(QFile::copy(fixtures + templateName, tmp.filePath(templateName)));
    QVERIFY(QFile::copy(fixtures + sedName, tmp.filePath(sedName)));

    // The pictures the letter names: a logo and a barcode, drawn here.
    QImage logo(240, 120, QImage::Format_RGB32);
    // A new QImage has undefined content, so the background has to be painted first.
    logo.fill(Qt::white);
    {
        QPainter painter(&logo);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor("#2a6fb0"));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(10, 10, 100, 100);
        painter.setBrush(QColor("#e0a020"));
        painter.drawRect(120, 30, 110, 60);
    }
    QVERIFY(logo.save(tmp.filePath(QStringLiteral("logo.png"))));
    QImage barcode(380, 80, QImage::Format_RGB32);
    barcode.fill(Qt::white);
    {
        QPainter painter(&barcode);
        // Bars for even i, gaps for odd i. The factor 1 + i * 7 % 4 runs through 1, 4, 3, 2, so
        // bars are 2 and 6 pixels wide and gaps 8 and 4. One round takes 20 pixels, and 18 rounds
        // lead from x = 10 to exactly 370, which leaves a white margin of 10 on both sides.
        int x = 10;
        for (int i = 0; x < 370; ++i) {
            const int width = 1 + (i * 7 % 4);
            if (i % 2 == 0)
                painter.fillRect(x, 5, width * 2, 70, Qt::black);
            x += width * 2;
        }
    }
    QVERIFY(barcode.save(tmp.filePath(QStringLiteral("barcode.png"))));

    const QString document = m_outputFolder + QLatin1Char('/') + templateName;
    ReportGenerator generator(templateName, sedName, document);
    QVERIFY(generator.generate());
    QVERIFY(QFile::exists(document));

    bool ok = false;
    // LibreOffice expects the profile folder as a file URL, not as a plain path.
    const QString profile = QUrl::fromLocalFile(m_profile.path()).toString();
    const QString converted = run(QStringLiteral("soffice"),
        { "-env:UserInstallation=" + profile, "--headless", "--convert-to", "pdf", "--outdir", m_outputFolder,
            document },
        240000, &ok);
    // The converter picks the PDF's name itself: the document's name with only the last suffix
    // replaced, so invoice-saved.ods becomes invoice-saved.pdf.
    const QString pdf = m_outputFolder + QLatin1Char('/') + QFileInfo(templateName).completeBaseName() + ".pdf";
    // The exit code alone is not relied on: the output must be free of "Error" and the PDF must
    // exist.
    QVERIFY2(ok && !converted.contains(QLatin1String("Error")) && QFile::exists(pdf), qPrintable(converted));

    // The layout option keeps the cells of a table row side by side, which the order check below
    // needs. The "-" sends the text to standard output.
    const QString text = run(QStringLiteral("pdftotext"), { "-layout", pdf, "-" }, 60000, &ok);
    QVERIFY(ok);
    qsizetype at = 0;
    for (const QString& expected : inOrder) {
        const qsizetype found = text.indexOf(expected, at);
        QVERIFY2(found >= 0, qPrintable(QStringLiteral("\"%1\" missing or out of order in:\n%2").arg(expected, text)));
        // Continues behind the match, so the same value listed twice needs two occurrences in the
        // text.
        at = found + expected.size();
    }
    // Block markers, variable signs or line break tags in the PDF mean that a part of the template
    // was not filled. Expected values therefore can't contain an "@".
    for (const char* leftover : { "[P", "]P", "@", "<line-break>" })
        QVERIFY2(
            !text.contains(QLatin1String(leftover)), qPrintable(QStringLiteral("%1 left in:\n%2").arg(leftover, text)));

    const QString images = run(QStringLiteral("pdfimages"), { "-list", pdf }, 60000, &ok);
    QVERIFY(ok);
    // A PDF without images still prints the two header lines, which gives 0.
    const qsizetype imageLines = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() - 2; // two header lines
    QCOMPARE(imageLines, qsizetype(pictures));

    // The first page as a picture, to be looked at.
    run(QStringLiteral("pdftoppm"),
        { "-png", "-r", "70", "-f", "1", "-l", "1", pdf,
            m_outputFolder + QLatin1Char('/') + QFileInfo(templateName).completeBaseName() },
        60000, &ok);
    QVERIFY(ok);
}

QTEST_MAIN(TestReportRoundTrip)
#include "test_report_roundtrip.moc"
