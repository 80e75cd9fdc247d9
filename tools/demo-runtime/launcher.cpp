/*
 * Accepts client connections, checks who is asking for which program, and plays that program on
 * the same socket. loadConfig() fills the user and program tables and has to run before the first
 * connection, because serve() looks both up there. Each accepted descriptor goes to a thread of
 * its own, where serve() asks its three questions in turn, answers with a refusal or START, and
 * hands the connection to the demo or to a script. The text it returns is printed as the outcome.
 */
#include "launcher.h"

#include "common/trace.h"
#include "demoprogram.h"
#include "runtimeconnection.h"
#include "scriptrunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QThread>
#include <cstdio>

Launcher::Launcher(QObject* parent) : QTcpServer(parent) {}

QString Launcher::hashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    for (char& b : salt)
        b = char(QRandomGenerator::system()->bounded(256));
    // The raw salt bytes go before the UTF-8 password, and checkPassword() has to join them in the
    // same order. The text is 104 characters long: 7 for the prefix, 32 for the salt, a colon and
    // 64 for the hash.
    const QByteArray hash = QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("sha256:%1:%2").arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(hash.toHex()));
}

bool Launcher::checkPassword(const QString& stored, const QString& password)
{
    const QStringList parts = stored.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.at(0) != QLatin1String("sha256"))
        return false;
    const QByteArray salt = QByteArray::fromHex(parts.at(1).toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts.at(2).toLatin1());
    const QByteArray actual = QCryptographicHash::hash(salt + password.toUtf8(), QCryptographicHash::Sha256);
    // The loop below indexes both arrays by the size of the computed hash, so a stored hash of
    // another length must be turned away first.
    if (expected.size() != actual.size())
        return false;
    // Compare every byte so that the time taken does not tell how much matched.
    char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= char(actual.at(i) ^ expected.at(i));
    return diff == 0;
}

bool Launcher::loadConfig(const QString& fileName)
{
    NWT_TRACE(QStringLiteral("QString fileName=%1").arg(fileName));
    if (!QFileInfo::exists(fileName)) {
        m_error = QStringLiteral("%1: no such file").arg(fileName);
        return false;
    }
    QSettings ini(fileName, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        m_error = QStringLiteral("%1: cannot be read").arg(fileName);
        return false;
    }
    const QDir base = QFileInfo(fileName).absoluteDir();
    ini.beginGroup(QStringLiteral("users"));
    for (const QString& user : ini.childKeys()) {
        const QString stored = ini.value(user).toString();
        // One entry without the hash prefix fails the whole load, so the launcher does not start
        // with a password in plain text.
        if (!stored.startsWith(QLatin1String("sha256:"))) {
            m_error = QStringLiteral("%1: the password of \"%2\" is not a hash; make one with --hash-password").arg(fileName, user);
            return false;
        }
        m_users.insert(user, stored);
    }
    ini.endGroup();
    ini.beginGroup(QStringLiteral("programs"));
    for (const QString& name : ini.childKeys()) {
        const QString value = ini.value(name).toString();
        Program p;
        if (value == QLatin1String("demo")) {
            p.kind = value;
        } else if (value.startsWith(QLatin1String("script:"))) {
            p.kind = QStringLiteral("script");
            // mid(7) drops "script:". With the configuration in /etc/demo, "script:a.txt" becomes
            // /etc/demo/a.txt whatever the working directory is; an absolute path stays as it is.
            p.script = base.absoluteFilePath(value.mid(7));
        } else {
            m_error = QStringLiteral("%1: program \"%2\" is neither demo nor script:<file>").arg(fileName, name);
            return false;
        }
        m_programs.insert(name, p);
    }
    ini.endGroup();
    // Without users no login could succeed. An empty [programs] group is accepted, and then each
    // program name a client sends ends in FAILED TO START.
    if (m_users.isEmpty()) {
        m_error = QStringLiteral("%1: no [users]").arg(fileName);
        return false;
    }
    return true;
}

void Launcher::incomingConnection(qintptr descriptor)
{
    NWT_TRACE(QStringLiteral("qintptr descriptor=%1").arg(descriptor));
    // Connections are counted when they arrive, before the login, so a failed login also uses up
    // one of the permitted number.
    ++m_served;
    const bool last = m_maxConnections > 0 && m_served >= m_maxConnections;
    if (last)
        pauseAccepting();
    // Only the descriptor number passes to the thread. serve() creates the socket there, because a
    // QTcpSocket has to be used in the thread it belongs to.
    QThread* thread = QThread::create([this, descriptor]() {
        const QString outcome = serve(descriptor);
        std::printf("%s\n", qPrintable(outcome));
        std::fflush(stdout);
    });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Quitting waits for the end of this thread, not for the accept, so the last conversation can
    // run to its end first.
    if (last)
        connect(thread, &QThread::finished, qApp, &QCoreApplication::quit);
    thread->start();
}

QString Launcher::serve(qintptr descriptor)
{
    NWT_TRACE(QStringLiteral("qintptr descriptor=%1").arg(descriptor));
    auto* socket = new QTcpSocket;
    // Until adopt() is called the socket still belongs to this function, so the failure path
    // deletes it here.
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return QStringLiteral("connection refused: cannot take the socket");
    }
    RuntimeConnection connection;
    connection.setVerbose(m_verbose);
    connection.adopt(socket);
    const int answerMs = 30000;
    QString user, password, program;
    // The password is never printed, not even in the traffic trace.
    connection.setVerbose(false);
    // The chain stops at the first failure, so a question goes out only after the one before it
    // was answered. The 30 seconds are granted to each answer anew.
    const bool asked = connection.sendLine(QStringLiteral("USER?")) && connection.waitAnswer(&user, answerMs) == RuntimeConnection::Wait::Ok
            && connection.sendLine(QStringLiteral("PASSWORD?")) && connection.waitAnswer(&password, answerMs) == RuntimeConnection::Wait::Ok
            && connection.sendLine(QStringLiteral("PROGRAMNAME?")) && connection.waitAnswer(&program, answerMs) == RuntimeConnection::Wait::Ok;
    connection.setVerbose(m_verbose);
    if (!asked) {
        connection.sendLine(QStringLiteral("TIMEOUT"));
        connection.close();
        return QStringLiteral("connection ended: the client did not answer the launcher's questions");
    }
    // The user and program names are trimmed for the lookups below. The password is hashed as
    // received, since blanks may be part of it.
    user = user.trimmed();
    program = program.trimmed();
    const auto it = m_users.constFind(user);
    // The end test must come first, as the iterator has no value there. An unknown user and a
    // wrong password get the same answer, so the client cannot tell them apart.
    if (it == m_users.constEnd() || !checkPassword(it.value(), password)) {
        connection.sendLine(QStringLiteral("AUTHFAILED"));
        connection.close();
        return QStringLiteral("user \"%1\": authentication failed").arg(user);
    }
    const auto prog = m_programs.constFind(program);
    if (prog == m_programs.constEnd()) {
        connection.sendLine(QStringLiteral("FAILED TO START"));
        connection.close();
        return QStringLiteral("user \"%1\": program \"%2\" not found").arg(user, program);
    }
    connection.sendLine(QStringLiteral("START"));
    if (prog->kind == QLatin1String("demo")) {
        // The id joins the last five digits of the process id with the last digit of the
        // connection count: process 1234567 and count 12 give 345672.
        DemoProgram demo(&connection, int(QCoreApplication::applicationPid() % 100000) * 10 + m_served % 10);
        demo.setCustomerCount(m_customerCount);
        const auto outcome = demo.run();
        return QStringLiteral("user \"%1\": program \"%2\" ended (%3)")
                .arg(user, program, outcome == DemoProgram::Stopped ? QStringLiteral("stopped") : demo.errorString());
    }
    ScriptRunner runner;
    if (!runner.load(prog->script)) {
        connection.close();
        return runner.errorString();
    }
    runner.run(&connection);
    connection.close();
    return QStringLiteral("user \"%1\": program \"%2\": %3").arg(user, program, runner.report());
}
