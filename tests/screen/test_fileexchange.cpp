// FileExchange on its own: a FILE element stored under its last name in the temporary folder, or
// at the path the user chose, a file that cannot be stored, and a requested file written to the
// connection in FILEREQUEST chunks.
#include "screen/fileexchange.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QDomElement fileElement(QDomDocument& document, const QString& name, const QByteArray& content)
{
    document.setContent(
        QStringLiteral("<FILE NAME=\"%1\">%2</FILE>").arg(name, QString::fromLatin1(content.toBase64())));
    return document.documentElement();
}

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
}

} // namespace

class TestFileExchange : public QObject {
    Q_OBJECT
    QStringList m_written;
    QStringList m_asked;
    QString m_chosen;

    FileExchange exchange()
    {
        return FileExchange(
            [this](const QString& name) {
                m_asked << name;
                return m_chosen.isEmpty() ? QFileInfo(name).fileName() : m_chosen;
            },
            [this](const QString& text) { m_written << text; });
    }

private Q_SLOTS:
    void init()
    {
        m_written.clear();
        m_asked.clear();
        m_chosen.clear();
    }

    // A name the server sends keeps its last part only; a path the user chose is written there.
    void storedWhereItBelongs_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("chosen");
        QTest::addColumn<QString>("stored");
        QTest::newRow("a server path") << "/u/prog/liste.txt" << false << "temp/liste.txt";
        QTest::newRow("a plain name") << "liste.txt" << false << "temp/liste.txt";
        QTest::newRow("the path the user chose") << "/u/prog/liste.txt" << true << "chosen/liste.txt";
    }
    void storedWhereItBelongs()
    {
        QFETCH(QString, name);
        QFETCH(bool, chosen);
        QFETCH(QString, stored);
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir("chosen"));
        if (chosen)
            m_chosen = folder.filePath("chosen/liste.txt");
        const QString expected = stored.startsWith(QLatin1String("temp/"))
            ? QDir(QDir::tempPath()).filePath(stored.mid(5))
            : folder.filePath(stored);
        QFile::remove(expected);
        QDomDocument document;
        QVERIFY(exchange().saveFile(fileElement(document, name, "Zeile 1\n"), QString()));
        QCOMPARE(m_asked, QStringList { name });
        QCOMPARE(contentOf(expected), QByteArray("Zeile 1\n"));
        QFile::remove(expected);
        QVERIFY(m_written.isEmpty());
    }

    // Not a FILE element, or a file that cannot be written: false, and nothing for the runtime.
    void whatCannotBeStored()
    {
        QDomDocument document;
        document.setContent(QStringLiteral("<OTHER NAME=\"a.txt\"/>"));
        QVERIFY(!exchange().saveFile(document.documentElement(), QString()));
        QTemporaryDir folder;
        QVERIFY(!exchange().saveFile(fileElement(document, "a.txt", "x"), folder.filePath("no such folder/a.txt")));
        QVERIFY(m_written.isEmpty());
    }

    void aRequestedFileGoesStraightToTheConnection()
    {
        QTemporaryDir folder;
        const QString path = folder.filePath("bericht.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Bericht");
        file.close();
        QVERIFY(exchange().sendFile(path));
        QVERIFY(!m_written.isEmpty());
        QVERIFY(m_written.first().startsWith("<TRIGGERED ID=\"FILEREQUEST\""));
        QVERIFY(m_written.join(QString()).contains(QString::fromLatin1(QByteArray("Bericht").toBase64())));
        m_written.clear();
        QVERIFY(!exchange().sendFile(QString()));
        QVERIFY(m_written.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFileExchange)
#include "test_fileexchange.moc"
