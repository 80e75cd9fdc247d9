#include "screen/programstart.h"

#include "common/fileutils.h"
#include "common/settings.h"
#include "common/trace.h"
#include "common/updatestartrule.h"
#include "screen/programstartupdate.h"
#include "screen/screenparts.h"
#include "screen/updatenotice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>

namespace {
std::function<void()>& programStartCheck()
{
    static std::function<void()> check;
    return check;
}
} // namespace

namespace Nwt {

void setProgramStartUpdateCheck(std::function<void()> check)
{
    programStartCheck() = std::move(check);
}

bool runProgramStartUpdateCheck()
{
    if (!programStartCheck())
        return false;
    programStartCheck()();
    return true;
}

} // namespace Nwt

ProgramStart::ProgramStart(std::shared_ptr<Nwt::ClientEnvironment> environment, ProgramWindows& windows,
    std::function<int()> programId, std::function<QList<ProgramStart*>()> programs, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_windows(windows)
    , m_programId(std::move(programId))
    , m_programs(std::move(programs))
{
}

// ---- start-up ----------------------------------------------------------------------------------

void ProgramStart::storeEnv(const QString& name, const QString& value)
{
    // Stored from the protocol thread at once, so that the values of the same envelope are
    // already formatted with the program's DBDATE and DBMONEY. Only this program's environment:
    // another program's windows keep their own.
    m_environment->setEnv(name, value);
}

void ProgramStart::refreshImageSearchPaths()
{
    Nwt::setPictureSearchPaths();
}

void ProgramStart::setIconDocument(const QDomDocument& document)
{
    QMutexLocker locker(&m_iconLock);
    m_iconDocument = document;
}

QDomDocument ProgramStart::iconDocument() const
{
    QMutexLocker locker(&m_iconLock);
    return m_iconDocument;
}

// ---- the update check --------------------------------------------------------------------------

void ProgramStart::checkForUpdate()
{
    const QString programPath = QCoreApplication::arguments().value(0);
    const bool hasA4glVersion = Nwt::storedSetting(Nwt::Settings::a4glVersion).has_value();
    if (!Nwt::UpdateStartRule::checkRuns(programPath, hasA4glVersion))
        return;
    if (!Nwt::runProgramStartUpdateCheck())
        nwtDebug() << "No update check is installed";
}

void ProgramStart::showUpdateError()
{
    UpdateNotice::show();
}

// ---- RUN ---------------------------------------------------------------------------------------

bool ProgramStart::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::WindowActivate || !m_windows.isProgramWindow(watched))
        return QObject::eventFilter(watched, event);
    if (!m_runInProgress || m_runMode == 2 || m_childPid == 0) {
        m_windows.activeFocus();
        return false;
    }
    // A program started with RUN keeps the user's attention while it runs: the focus goes to the
    // last program of the chain that has no running child of its own.
    QSet<int> seen;
    int next = m_childPid;
    while (next != 0 && !seen.contains(next)) {
        seen.insert(next);
        ProgramStart* child = nullptr;
        const QList<ProgramStart*> programs = m_programs();
        for (ProgramStart* program : programs) {
            if (program->m_programId() == next)
                child = program;
        }
        if (!child)
            break;
        if (!child->m_runInProgress || child->m_childPid == 0) {
            child->m_windows.activeFocus();
            return false;
        }
        next = child->m_childPid;
    }
    m_windows.activeFocus();
    return false;
}

void ProgramStart::relinkRunChain()
{
    const QList<ProgramStart*> programs = m_programs();
    for (qsizetype i = programs.size() - 1; i >= 0; --i) {
        ProgramStart* parent = programs.at(i);
        if (!parent->m_runInProgress || parent->m_childPid != 0 || parent->m_runWord.isEmpty())
            continue;
        const QString marker = parent->m_runWord + QLatin1Char('.');
        const int parentPid = parent->m_programId();
        for (ProgramStart* child : programs) {
            const int childPid = child->m_programId();
            if (child == parent || childPid == parentPid || !child->m_programName.contains(marker))
                continue;
            NWT_TRACE(QStringLiteral("%1 runs %2").arg(parentPid).arg(childPid));
            parent->m_childPid = childPid;
            connect(child, &QObject::destroyed, parent, [parent] { parent->m_windows.activeFocus(); });
            break;
        }
    }
}

void ProgramStart::setRuninfo(int mode, const QString& cmd, int runCount, bool start)
{
    Q_UNUSED(runCount)
    QWidget* current = m_windows.currentWindowWidget();
    if (start) {
        m_runInProgress = true;
        QString runWord;
        const QStringList words = cmd.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& word : words) {
            if (word.startsWith(QLatin1String("p_"))) {
                runWord = word;
                break;
            }
        }
        m_runWord = runWord;
        m_runMode = mode;
        if (!runWord.isEmpty() && current) {
            current->setEnabled(false);
        } else if (current && !m_runTimer) {
            // A short RUN ends before the user would notice a disabled window.
            m_runTimer = new QTimer(this);
            m_runTimer->setSingleShot(true);
            QPointer<QWidget> form = current;
            connect(m_runTimer, &QTimer::timeout, this, [form] {
                if (form)
                    form->setEnabled(false);
            });
            m_runTimer->start(1000);
        }
        if (current)
            current->setCursor(Qt::BusyCursor);
        return;
    }
    if (m_runTimer)
        m_runTimer->deleteLater();
    m_runTimer = nullptr;
    m_runInProgress = false;
    // Another 4GL program had the user's attention; its windows are gone now, and the window
    // manager need not give the focus back to this program, so the keys would go nowhere.
    const bool ranProgram = !m_runWord.isEmpty();
    m_runWord.clear();
    m_childPid = 0;
    m_runMode = 0;
    if (current) {
        current->setEnabled(true);
        current->setCursor(Qt::ArrowCursor);
    }
    if (ranProgram)
        m_windows.activeFocus();
}
