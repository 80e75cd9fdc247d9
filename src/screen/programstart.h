#pragma once
// What a program brings when it starts and what ties it to the programs it starts: its client
// environment (DBDATE, DBMONEY and the other ENV variables), its name, the picture folders of its
// working folder, the general icon document, the update check of a main program's start, and the
// RUN chain (a program started with RUN keeps the user's attention until it ends).
//
// GUI thread, except storeEnv, setIconDocument and iconDocument (any thread: the protocol thread
// stores at once what the rest of the envelope already needs).
//
// Example of the RUN chain: program 5 runs "p_kunde 7" and program 9 then starts with the name
// "./p_kunde.4ae": program 5's child is 9, activating a window of 5 activates 9's, and when 9 is
// gone 5's windows take the focus again.
#include "format/clientenvironment.h"

#include <QDomDocument>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ProgramWindows;
class QTimer;

class ProgramStart : public QObject {
    Q_OBJECT
public:
    // programId: the program's envelope id, its identity in the RUN chain; programs: every live
    // program's start, in the order the programs began.
    ProgramStart(std::shared_ptr<Nwt::ClientEnvironment> environment, ProgramWindows& windows,
        std::function<int()> programId, std::function<QList<ProgramStart*>()> programs, QObject* parent = nullptr);

    // ---- start-up ----
    // Stores the pair at once, before the envelope's other commands run. Any thread.
    void storeEnv(const QString& name, const QString& value);
    // A program may bring picture folders of its own in its working folder.
    void refreshImageSearchPaths();
    // The general icon document ("nwt.4id"), kept unchanged. Any thread.
    void setIconDocument(const QDomDocument& document);
    QDomDocument iconDocument() const;
    void setProgramName(const QString& name) { m_programName = name; }
    QString programName() const { return m_programName; }

    // ---- the update check at a main program's start ----
    // Runs the check installed with Nwt::setProgramStartUpdateCheck when the start rule lets it.
    void checkForUpdate();
    void showUpdateError();

    // ---- RUN ----
    void setRuninfo(int mode, const QString& cmd, int runCount, bool start);
    // Links every running program to the child its RUN started, once that child has told its name.
    void relinkRunChain();
    bool runInProgress() const { return m_runInProgress; }
    // The "p_" word of the command being run, and the program id it led to (0 = none).
    QString runWord() const { return m_runWord; }
    int childPid() const { return m_childPid; }

protected:
    // Installed on the program's windows: activating one passes the focus down the RUN chain.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const std::shared_ptr<Nwt::ClientEnvironment> m_environment;
    ProgramWindows& m_windows;
    const std::function<int()> m_programId;
    const std::function<QList<ProgramStart*>()> m_programs;

    QString m_programName;
    // Set from the protocol thread (setIconDocument is direct), read on this one.
    mutable QMutex m_iconLock;
    QDomDocument m_iconDocument;

    bool m_runInProgress = false;
    QPointer<QTimer> m_runTimer;
    // The RUN chain: the "p_" word of the command being run, its mode (2 keeps window activation
    // here), and the program id of the child program that word led to.
    QString m_runWord;
    int m_runMode = 0;
    int m_childPid = 0;
};
