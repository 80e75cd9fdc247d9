// The real nwt program over loopback, with this test as the 4GL runtime: a file sent with FILE comes
// back byte for byte through REQUESTFILE, a front-call reply made while the program is busy waits
// for the next WAITFOREVENT, and replies change from Latin-1 to UTF-8 with a UTF8 DB_LOCALE.
#include "common/settings.h"
#include "e2esupport.h"

#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

QString startup(const QString& dbLocale = QString())
{
    QString env;
    if (!dbLocale.isEmpty())
        env = QStringLiteral("<ENV NAME=\"DB_LOCALE\" VALUE=\"%1\"/>").arg(dbLocale);
    return QStringLiteral("<PROGRAMSTARTUP PROGRAMNAME=\"e2etest\" ID=\"0\">%1</PROGRAMSTARTUP>").arg(env);
}

} // namespace

class TestE2eFileTransfer : public QObject {
    Q_OBJECT
private:
    E2e::NwtHome m_home;
    QProcess m_nwt;
    quint16 m_port = 0;
    QString tempDir() const { return m_home.temporaryFolder(); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        qputenv("NWT_SETTINGS_DIR", m_home.filePath("settings").toUtf8());
        // A reply text with a character that Latin-1 and UTF-8 write differently.
        Nwt::writeSetting("kunden", "sortLogicalIndex", "0");
        Nwt::writeSetting("kunden", "sortIndicator", QString::fromUtf8("AUFWÄRTS"));
        Nwt::writeSetting("Dashboard", "umsatz", "1");

        QVERIFY2(QFile::exists(E2e::nwtProgram()), qPrintable(E2e::nwtProgram()));
        m_port = m_home.startOnFreePort(m_nwt);
        QVERIFY(m_port > 0);
    }

    void cleanupTestCase() { E2e::stopNwt(m_nwt); }

    void fileComesBackByteForByte()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        QByteArray content(250000, Qt::Uninitialized);
        QRandomGenerator rng(42);
        for (char& c : content)
            c = char(rng.bounded(256));
        // The server's folders are dropped: the file lands in the temporary folder.
        runtime.sendEnvelope(11,
            QStringLiteral("<FILE NAME=\"/srv/app/export/daten.bin\">%1</FILE>"
                           "<REQUESTFILE FILEID=\"daten.bin\"/>")
                .arg(QString::fromLatin1(content.toBase64())));
        static const QRegularExpression chunkForm(
            "^<TRIGGERED ID=\"FILEREQUEST\" FILEID=\"daten.bin\" FILELEN=\"(-?\\d+)\"><SVS><SV>([A-Za-z0-9+/=]*)"
            "</SV></SVS></TRIGGERED>$");
        QByteArray base64;
        QList<int> lengths;
        for (;;) {
            const QByteArray reply = runtime.nextReply();
            const auto m = chunkForm.match(QString::fromLatin1(reply));
            QVERIFY2(m.hasMatch(), reply.left(200).constData());
            lengths << m.captured(1).toInt();
            base64 += m.captured(2).toLatin1();
            if (lengths.last() >= 0)
                break;
        }
        // 250000 bytes are 333336 Base64 characters: three full chunks and the rest.
        QCOMPARE(lengths, (QList<int> { -100000, -100000, -100000, 33336 }));
        QCOMPARE(QByteArray::fromBase64(base64), content);
        QFile stored(QDir(tempDir()).filePath("daten.bin"));
        QVERIFY(stored.open(QIODevice::ReadOnly));
        QCOMPARE(stored.readAll(), content);
    }

    void replyHeldUntilWaitForEvent()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        // After the start-up the program has its placeholder window and is busy: the version
        // reply is held. The asynchronous one behind it is not, so it arrives first.
        runtime.sendEnvelope(
            21, startup() + E2e::frontCall("ui.nwt.version", 1) + E2e::frontCall("ui.dashboard.getabonnements", 1));
        const QByteArray first = runtime.nextReply();
        QCOMPARE(first, QByteArray("<TRIGGERED ID=\"-123\"><SVS><SV>umsatz|</SV></SVS></TRIGGERED>"));
        runtime.sendEnvelope(21, "<WAITFOREVENT/>");
        const QByteArray held = runtime.nextReply();
        QVERIFY2(held.contains("<SV>nwt2</SV>"), held.constData());
        QVERIFY(held.startsWith("<TRIGGERED ID=\"-123\">"));
    }

    void replyEncodingFollowsDbLocale()
    {
        E2e::RuntimeConnection runtime;
        QVERIFY(runtime.connectTo(m_port));
        const QByteArray latin1("AUFW\xc4RTS");
        const QByteArray utf8("AUFW\xc3\x84RTS");

        // No window yet: the reply goes out at once, as Latin-1.
        runtime.sendEnvelope(31, E2e::frontCall("ui.nwt.get_last_sort", 1, { "kunden" }));
        const QByteArray before = runtime.nextReply();
        QVERIFY2(before.contains("<SV>1 " + latin1 + "</SV>"), before.toHex().constData());

        runtime.sendEnvelope(
            31, startup("de_DE.UTF8") + E2e::frontCall("ui.nwt.get_last_sort", 1, { "kunden" }) + "<WAITFOREVENT/>");
        const QByteArray after = runtime.nextReply();
        QVERIFY2(after.contains("<SV>1 " + utf8 + "</SV>"), after.toHex().constData());
    }
};

QTEST_GUILESS_MAIN(TestE2eFileTransfer)
#include "test_e2e_filetransfer.moc"
