#pragma once
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class RuntimeConnection;

// Plays a scripted conversation (docs/scripted-conversations.md) against the client:
// sends envelopes and handshake words, checks each reply against a pattern.
class ScriptRunner
{
public:
    enum Result { Passed = 0, Mismatch = 1, ConnectionFailed = 2, ScriptError = 3 };

    struct Step
    {
        int line = 0;
        QString verb;
        QString argument;
        QList<Step> body; // for "repeat"
    };

    // Reads the script; false with errorString() on a syntax error.
    bool load(const QString& fileName);
    bool parse(const QString& text, const QString& fileName, const QString& baseDir);

    // Runs the script on an open connection and returns the outcome; report() tells what happened.
    Result run(RuntimeConnection* connection);
    QString report() const { return m_report; }
    // The client's process, which "settle" watches until it has come to rest.
    void setClientPid(qint64 pid) { m_clientPid = pid; }
    QString errorString() const { return m_error; }
    const QList<Step>& steps() const { return m_steps; }
    int repliesChecked() const { return m_replies; }

private:
    Result runSteps(const QList<Step>& steps, RuntimeConnection* connection);
    Result fail(const Step& step, Result result, const QString& text);
    QString substitute(const QString& text) const;
    bool parseBlock(const QStringList& lines, int* index, QList<Step>* out, bool inRepeat);

    QList<Step> m_steps;
    QString m_fileName;
    QString m_baseDir;
    QString m_error;
    QString m_report;
    QHash<QString, QString> m_variables;
    int m_timeoutMs = 10000;
    qint64 m_clientPid = 0;
    int m_replies = 0;
    QElapsedTimer m_clock;
    qint64 m_lastMark = 0;
};
