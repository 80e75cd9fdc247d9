// The password line a restarted NWT takes from its input: only the first line, only from a pipe or
// a file, never from a terminal or a device.
#include "platform/pipedinput.h"

#include <QtTest>
#include <fcntl.h>
#include <unistd.h>

class TestPipedInput : public QObject {
    Q_OBJECT
    int m_savedInput = -1;

    // Makes fd the standard input for one read.
    QString readFrom(int fd)
    {
        ::dup2(fd, STDIN_FILENO);
        ::close(fd);
        return Nwt::readPipedInputLine();
    }

private Q_SLOTS:
    void initTestCase() { m_savedInput = ::dup(STDIN_FILENO); }
    void cleanupTestCase() { ::dup2(m_savedInput, STDIN_FILENO); }

    void firstLineOfAPipe_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("line");
        QTest::newRow("password and more") << QByteArray("pw 1\nrest\n") << "pw 1";
        QTest::newRow("Windows line end") << QByteArray("geheim\r\n") << "geheim";
        QTest::newRow("no line end") << QByteArray("ohne") << "ohne";
        QTest::newRow("UTF-8") << QByteArray("Gr\xc3\xbc\xc3\x9f\n") << "Grüß";
        QTest::newRow("nothing") << QByteArray() << "";
    }

    void firstLineOfAPipe()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, line);
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        QCOMPARE(::write(fds[1], written.constData(), size_t(written.size())), ssize_t(written.size()));
        ::close(fds[1]);
        QCOMPARE(readFrom(fds[0]), line);
    }

    void deviceIsNotRead()
    {
        const int fd = ::open("/dev/zero", O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(readFrom(fd), QString());
    }
};

QTEST_GUILESS_MAIN(TestPipedInput)
#include "test_pipedinput.moc"
