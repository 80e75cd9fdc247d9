#include "common/log.h"
#include "common/trace.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Nwt;

class TestLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineFormat()
    {
        const QDateTime when(QDate(2025, 3, 3), QTime(14, 7, 31));
        QCOMPARE(formatLogLine(when, QStringLiteral("hello")), QStringLiteral("[14:07 - 03.03.2025] hello\n"));
    }

    void channels()
    {
        QTemporaryDir dir;
        qputenv("NWT_LOG_DIR", dir.path().toUtf8());
        logMessage(QStringLiteral("NWT"), QStringLiteral("first"));
        logMessage(QStringLiteral("NWT"), QStringLiteral("second"));
        logMessage(QStringLiteral("CALLTREE"), QStringLiteral("tree"));
        logMessage(QStringLiteral("OTHER"), QStringLiteral("nothing"));
        QFile log(dir.filePath(QStringLiteral("logs/NWT.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = log.readAll().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[0].endsWith("] first"));
        QVERIFY(lines[1].endsWith("] second"));
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("logs/calltree.log"))));
        QCOMPARE(QDir(dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files).size(), 2);
    }

    void messageHandlerWritesTheLogWhenLoggingIsOn()
    {
        QTemporaryDir dir;
        qputenv("NWT_LOG_DIR", dir.path().toUtf8());
        installMessageHandler();
        qWarning("before the main frame");
        setMessageHandlerReady(true);
        setMessageLogging(true);
        qWarning("disk full");
        qDebug("details");
        qInfo("ignored");
        setMessageLogging(false);
        setMessageHandlerReady(false);
        qInstallMessageHandler(nullptr);
        QFile log(dir.filePath(QStringLiteral("logs/NWT.log")));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(log.readAll());
        QVERIFY(text.contains(QStringLiteral("] [WARNING] - disk full\n")));
        QVERIFY(text.contains(QStringLiteral("] [Debug] - details\n")));
        QVERIFY(!text.contains(QStringLiteral("before the main frame")));
        QVERIFY(!text.contains(QStringLiteral("ignored")));
    }

    void traceNames()
    {
        QCOMPARE(traceFunctionName("void ProtocolHandler::run()"), QStringLiteral("ProtocolHandler::run"));
        QCOMPARE(traceFunctionName("QString* Nwt::Foo::bar(int, const QString&)"), QStringLiteral("Foo::bar"));
    }
};

QTEST_GUILESS_MAIN(TestLog)
#include "test_log.moc"
