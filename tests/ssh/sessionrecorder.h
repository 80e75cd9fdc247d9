/*
 * Stands in for the user and the log in tests of a VSSH session. watch() makes it the session's
 * user interface and connects it to the signals, after which each signal is stored as text in the
 * order it was emitted. Questions are stored in a separate list and answered from values the test
 * has set beforehand. One mutex guards both lists, since the session may call from another thread.
 */
#pragma once
// Writes down every signal of a session in order ("authfailed(1,)") and answers its questions like
// a user would, as the test tells it to.
#include "ssh/sshuserinterface.h"
#include "ssh/vssh.h"

#include <QMutex>
#include <QStringList>

// Has to outlive the sessions it watches, because they keep a pointer to it and their connections
// end with the session, not with the recorder.
class SessionRecorder : public SshUserInterface {
public:
    HostKeyAnswer hostKeyAnswer = HostKeyAnswer::Refuse;
    QStringList keyboardAnswers; // one per prompt, in order; none left: the dialog is cancelled

    // Call it once per session and before the session starts: earlier signals are lost, and a
    // second call would record each one twice.
    void watch(VSSH* session)
    {
        session->setUserInterface(this);
        auto add = [this](const QString& text) {
            QMutexLocker locker(&m_lock);
            m_events.append(text);
        };
        // A direct connection runs in the emitting thread, so the order is kept and no event loop
        // is needed.
        const auto direct = Qt::DirectConnection;
        QObject::connect(session, &VSSH::connection_established, session, [=] { add(QStringLiteral("connection_established")); }, direct);
        QObject::connect(session, &VSSH::authsuccess, session, [=] { add(QStringLiteral("authsuccess")); }, direct);
        QObject::connect(session, &VSSH::enviorment_set, session, [=] { add(QStringLiteral("enviorment_set")); }, direct);
        QObject::connect(session, &VSSH::command_executed, session,
                         [=](const QString& c) { add(QStringLiteral("command_executed(%1)").arg(c)); }, direct);
        QObject::connect(session, &VSSH::connectionfailed, session,
                         [=](int rc, const QString& h) { add(QStringLiteral("connectionfailed(%1,%2)").arg(rc).arg(h)); }, direct);
        QObject::connect(session, &VSSH::authfailed, session,
                         [=](int rc, const QString& u) { add(QStringLiteral("authfailed(%1,%2)").arg(rc).arg(u)); }, direct);
        QObject::connect(session, &VSSH::commandnotfound, session,
                         [=](int rc, const QString& c) { add(QStringLiteral("commandnotfound(%1,%2)").arg(rc).arg(c)); }, direct);
        QObject::connect(session, &VSSH::error, session, [=](const QString& t) { add(QStringLiteral("error(%1)").arg(t)); }, direct);
        QObject::connect(session, &VSSH::fail, session, [=] { add(QStringLiteral("fail")); }, direct);
        QObject::connect(session, &VSSH::closeMainWindow, session, [=] { add(QStringLiteral("closeMainWindow")); }, direct);
    }

    // Returns a copy made under the lock, so a test may look while the session is still running.
    QStringList events() const
    {
        QMutexLocker locker(&m_lock);
        return m_events;
    }
    QStringList questions() const
    {
        QMutexLocker locker(&m_lock);
        return m_questions;
    }

    HostKeyAnswer askUnknownHostKey(const QString& host, int port, const QString& keyType,
                                    const QString& fingerprint) override
    {
        QMutexLocker locker(&m_lock);
        m_questions.append(QStringList { host, QString::number(port), keyType, fingerprint }.join(QLatin1Char('|')));
        return hostKeyAnswer;
    }
    bool askKeyboardInteractive(const QString&, const QString&, const QString& prompt, bool echo,
                                QString& answer) override
    {
        QMutexLocker locker(&m_lock);
        // Line breaks and repeated spaces in the prompt are collapsed, and echo becomes 1 or 0, as
        // in "prompt|Password:|0".
        m_questions.append(QStringLiteral("prompt|%1|%2").arg(prompt.simplified()).arg(echo));
        if (keyboardAnswers.isEmpty())
            return false;
        // Taking the answer out makes the next prompt use the following one.
        answer = keyboardAnswers.takeFirst();
        return true;
    }

private:
    mutable QMutex m_lock;
    QStringList m_events;
    QStringList m_questions;
};
