/*
 * Serves what a program asks of the user's desktop: opening received files, mail links, file
 * choosers, office documents, sounds and dialling. File names from the server are reduced to names
 * in the temporary folder; a document may go elsewhere only when the user picked that exact path
 * in a file chooser here, which is remembered for this purpose. Opening a file with its program
 * and producing documents run on a protocol thread and may block it, so they queue their windows
 * and notices to the GUI thread. The set of chosen paths is used from both sides and has its own
 * lock.
 */
#include "screen/desktopoperations.h"

#include "common/fileutils.h"
#include "common/settings.h"
#include "common/trace.h"
#include "documents/documentinfo.h"
#include "documents/reportgenerator.h"
#include "platform/desktop.h"
#include "platform/desktopcommands.h"
#include "platform/officeconverter.h"
#include "screen/desktopreplies.h"
#include "screen/replypath.h"
#include "screen/screenparts.h"
#include "screen/soundplayer.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

using Nwt::DesktopCommands::receivedFileName;
using Nwt::DesktopCommands::receivedFilePath;

QString tempFolder()
{
    return QDir::tempPath();
}

// Long reports show their progress window only after this long; short ones show nothing.
constexpr int kReportProgressDelayMs = 700;

} // namespace

DesktopOperations::DesktopOperations(
    ReplyPath& replies, UserNotices& notices, std::function<QWidget*()> dialogParent, QObject* parent)
    : QObject(parent)
    , m_replies(replies)
    , m_notices(notices)
    , m_dialogParent(std::move(dialogParent))
{
}

DesktopOperations::~DesktopOperations()
{
    // The program that asked is gone: its question goes with it, and nothing is stored for it.
    if (m_officeWindow)
        m_officeWindow->close();
}

// The parent is asked for anew at each dialog, so it is the window that fits at that moment;
// without a callback dialogs have no parent.
QWidget* DesktopOperations::dialogParent() const
{
    return m_dialogParent ? m_dialogParent() : nullptr;
}

// ---- received files and mail (EXECUTE) ----------------------------------------------------------

void DesktopOperations::openLocalFile(const QString& text)
{
    const QString path = receivedFilePath(tempFolder(), text);
    // An empty path ends the test before anything is started.
    if (path.isEmpty() || !Nwt::Desktop::openDetached(QFileInfo(path).absoluteFilePath()))
        nwtWarning().noquote() << "cannot open" << text << "with its program";
}

void DesktopOperations::openEmail(const QString& text)
{
    const QUrl url(text, QUrl::TolerantMode);
    // Only a mail link goes to the desktop here, never a program or a file named by the server.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        nwtWarning().noquote() << "not a mail link:" << text;
        return;
    }
    // Tolerant parsing accepts a link with plain spaces, and full encoding hands it on in strict
    // form: "mailto:?subject=A B" goes out as "mailto:?subject=A%20B".
    if (!Nwt::Desktop::openDetached(url.toString(QUrl::FullyEncoded)))
        nwtWarning() << "no program for mail links";
}

void DesktopOperations::openEmailWithAttach(const QString& text)
{
    if (!Nwt::Desktop::sendMail(text, tempFolder()))
        nwtWarning() << "the mail program could not be started";
}

void DesktopOperations::openEmailWithTobit(const QString& text)
{
    if (!Nwt::Desktop::openTobitLink(text, tempFolder()))
        nwtWarning() << "no program for tic links";
}

void DesktopOperations::setClipboard(const QString& text)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

// ---- file and folder choosers -----------------------------------------------------------------

void DesktopOperations::fileBrowser(
    const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    const QString& startPath = p1;
    QString caption = p4;
    QString chosen;
    // The second value describes the file type and the third holds its patterns: "Text" and
    // "*.txt" give "Text (*.txt)". The folder chooser does not use the filter.
    const QString filter = QStringLiteral("%1 (%2)").arg(p2, p3);
    if (function == QLatin1String("opendir")) {
        if (caption.isEmpty())
            caption = tr("Open Directory");
        chosen = QFileDialog::getExistingDirectory(
            nullptr, caption, startPath, QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    } else if (function == QLatin1String("openfile")) {
        if (caption.isEmpty())
            caption = tr("Open File");
        chosen = QFileDialog::getOpenFileName(nullptr, caption, startPath, filter);
    } else if (function == QLatin1String("savefile")) {
        if (caption.isEmpty())
            caption = tr("Save File");
        chosen = QFileDialog::getSaveFileName(nullptr, caption, startPath, filter);
    }
    // A chosen folder is not remembered: choices are compared as complete paths, so it would not
    // cover the files inside it. A cancelled dialog leaves the path empty, and an unknown function
    // does the same; both are still answered below.
    if (function != QLatin1String("opendir"))
        rememberChosenPath(chosen);
    // The runtime waits for the path alone: it is never held back.
    m_replies.sendAnswer(Nwt::DesktopReplies::fileBrowserReply(m_replies.programId(), chosen));
}

// Moves a file between the temporary folder and a place the user picks: "savefile" copies a
// received file out, "openfile" copies the user's file in and answers with the path of that copy.
// Each branch sends one reply.
void DesktopOperations::getFileBrowser(const QString& function, const QString& name)
{
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (function == QLatin1String("savefile")) {
        const QString fileName = receivedFileName(name);
        const QString source = receivedFilePath(tempFolder(), name);
        const bool exists = !source.isEmpty() && QFileInfo(source).isFile();
        // The filter offers the received file's own type, with everything after the first dot:
        // "list.tar.gz" gives "*.tar.gz".
        const QString filter = QStringLiteral("%1 (%2)").arg(
            QStringLiteral(" "), QStringLiteral("*.") + QFileInfo(source).completeSuffix());
        const QString target = QFileDialog::getSaveFileName(
            dialogParent(), tr("Save File"), desktop + QLatin1Char('/') + fileName, filter);
        // Remembered even if the copy below fails, so a document generated later may still be
        // written to this path.
        rememberChosenPath(target);
        bool copied = false;
        if (!exists) {
            nwtDebug() << "cannot find file" << source;
        } else if (!target.isEmpty()) {
            // The dialog asked before an existing file is replaced.
            if (QFileInfo(target).absoluteFilePath() != QFileInfo(source).absoluteFilePath())
                QFile::remove(target);
            // QFile::copy never overwrites, which is why an existing target is removed first. If
            // the user picks the received file itself, removing it would destroy the only copy, so
            // it is left alone; the copy then fails, and the comparison of the paths counts it as
            // saved.
            copied = QFile::copy(source, target)
                || QFileInfo(target).absoluteFilePath() == QFileInfo(source).absoluteFilePath();
            if (!copied)
                nwtWarning().noquote() << "cannot copy" << source << "to" << target;
        }
        // Three facts decide the code and message: whether the received file exists, whether the
        // user picked a target, and whether the copy worked.
        const auto outcome = Nwt::DesktopReplies::saveOutcome(exists, !target.isEmpty(), copied);
        m_replies.sendReply(Nwt::DesktopReplies::twoValueReply(QString::number(outcome.code), outcome.message));
    } else if (function == QLatin1String("openfile")) {
        // The first value of the reply tells the cases apart: "0" comes with the path of the copy,
        // "2" means the user cancelled and "-1" that the copy failed.
        const QString chosen = QFileDialog::getOpenFileName(dialogParent(), tr("Open File"), desktop);
        if (chosen.isEmpty()) {
            // A path here would send the server after a file that was never written.
            m_replies.sendReply(Nwt::DesktopReplies::twoValueReply(QStringLiteral("2"), QString()));
            return;
        }
        const QString copy = Nwt::copyToTempFile(chosen);
        if (copy.isEmpty()) {
            nwtWarning().noquote() << "cannot copy" << chosen << "for the server";
            m_replies.sendReply(Nwt::DesktopReplies::twoValueReply(QStringLiteral("-1"), QString()));
            return;
        }
        m_replies.sendReply(Nwt::DesktopReplies::twoValueReply(QStringLiteral("0"), copy));
    } else {
        // The program waits for an answer to every call; one it cannot serve is a failure.
        nwtWarning() << "unknown file browser function:" << function;
        m_replies.sendFrontCallValue(QStringLiteral("-1"));
    }
}

// ---- opening a received file with its program (protocol thread) --------------------------------

int DesktopOperations::openFileWithProgram(int wait, const QString& name)
{
    const QString path = receivedFilePath(tempFolder(), name);
    const QString absolute = path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
    nwtDebug().noquote() << "fileName: " + absolute;
    nwtDebug().noquote() << "waitForFinish: " + QString::number(wait);
    if (wait == 0) {
        nwtDebug() << "Starte Prozess ohne warten.";
        if (absolute.isEmpty() || !Nwt::Desktop::openDetached(absolute)) {
            nwtWarning().noquote() << "cannot open" << name << "with its program";
            return 0;
        }
        return 1;
    }
    // Any other wait value starts nothing and counts as a failure.
    if (wait != 1)
        return 0;

    const QStringList command = absolute.isEmpty() ? QStringList() : Nwt::Desktop::defaultProgram(absolute);
    // Taken here so that the callback asks about this very thread. A request to interrupt it can
    // then end the wait while the user's program is still open.
    QThread* worker = QThread::currentThread();
    if (command.isEmpty()
        || !Nwt::Desktop::runAndWait(command, [worker] { return worker->isInterruptionRequested(); })) {
        // The notice must appear on the GUI thread. Being queued, it does not hold up the result
        // until the user closes the box, and it is dropped if this object is destroyed first.
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_notices.showMessageBox(QStringLiteral("ERROR"),
                    QStringLiteral("Can not found a default Program for this file."), QStringLiteral("Critical"),
                    QStringLiteral("Ok"), QStringLiteral("Ok"), 0);
            },
            Qt::QueuedConnection);
        nwtWarning() << "FEHLER BEI PROZESS ERSTELLEN!!!!" << command;
        return 0;
    }
    nwtDebug() << "Prozess wurde erstellt.";
    return 1;
}

// ---- office selection -------------------------------------------------------------------------

void DesktopOperations::createStdProgWindow()
{
    // A stored choice above 0 is final and no window opens; 0 stands for the "Please choose..."
    // entry.
    m_officeChoice = Nwt::setting(Nwt::Settings::officeStdProg);
    if (m_officeChoice > 0)
        return;

    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("officeSelection"));
    window->setWindowTitle(QCoreApplication::applicationName());
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(tr("Please choose an Office installation: "), window));
    auto* box = new QComboBox(window);
    // The position in this list is the value saved in the settings: the first office entry saves
    // 1, the second 2. Changing the order would change the meaning of choices already stored.
    box->addItems({ tr("Please choose..."), QStringLiteral("Microsoft Office"), QStringLiteral("Open/Libre Office") });
    layout->addWidget(box);
    auto* buttons = new QHBoxLayout;
    auto* apply = new QPushButton(tr("&Apply"), window);
    auto* close = new QPushButton(tr("&Close"), window);
    apply->setDefault(true);
    buttons->addWidget(apply);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, window, &QWidget::close);
    // The button closes the window it belongs to, not m_officeWindow: when nothing was chosen,
    // saving has already opened a fresh window and put it into that member, and that one must stay
    // open.
    connect(apply, &QPushButton::clicked, this, [this, window] {
        saveOfficeInstallation();
        window->close();
    });
    m_officeWindow = window;
    m_officeBox = box;

    // The window has not been shown yet, so its size hint stands in for its size. On a 1920 x 1080
    // screen at the origin, a hint of 300 x 120 puts the corner at (809, 479).
    const QSize size = window->sizeHint();
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->geometry().center() - QPoint(size.width() / 2, size.height() / 2));
    window->show();
    window->raise();
    window->activateWindow();
    box->setFocus();
}

bool DesktopOperations::officeSelectionOpen() const
{
    // Closing hides the window at once but deletes it later, so a window that still exists but is
    // hidden counts as closed.
    return m_officeWindow && m_officeWindow->isVisible();
}

// Returns the saved choice, or 0 when there is no selection box or the user left the placeholder
// selected.
int DesktopOperations::saveOfficeInstallation()
{
    NWT_TRACE("");
    if (!m_officeBox)
        return 0;
    const int index = m_officeBox->currentIndex();
    if (index <= 0) {
        // Still no choice: a fresh window asks again.
        createStdProgWindow();
        return 0;
    }
    Nwt::setSetting(Nwt::Settings::officeStdProg, index);
    // Kept in step with the setting, so the choice holds without reading the settings again.
    m_officeChoice = index;
    return index;
}

// ---- office documents (protocol thread) -------------------------------------------------------

bool DesktopOperations::generateReport(const QString& templateFile, const QString& sedFile, const QString& destination)
{
    // The server's files are read from, and the document written to, the temporary folder only.
    const QString templateName = receivedFileName(templateFile);
    const QString sedName = receivedFileName(sedFile);
    const QString destinationName = documentTarget(destination);
    if (templateName.isEmpty() || sedName.isEmpty() || destinationName.isEmpty()) {
        nwtWarning().noquote() << "report not generated, a file name is missing:" << templateFile << sedFile
                               << destination;
        return false;
    }
    // The data file must have arrived already; nothing here waits for it.
    if (!QFileInfo(receivedFilePath(tempFolder(), sedName)).isFile()) {
        nwtWarning().noquote() << "report not generated, the data file is missing:" << sedFile;
        return false;
    }
    // The name is captured by value because the GUI thread may run this after the call has moved
    // on.
    QMetaObject::invokeMethod(
        this, [this, templateName] { showReportProgress(tr("Report"), tr("Generating %1 ...").arg(templateName)); },
        Qt::QueuedConnection);
    bool written = false;
    {
        ReportGenerator generator(templateName, sedName, destinationName);
        // A success reported by the generator is not enough: the document must also exist at the
        // path the generator names.
        written = generator.generate() && QFileInfo(generator.destinationPath()).isFile();
        if (written)
            nwtDebug().noquote() << "report written to" << generator.destinationPath();
        else
            nwtWarning().noquote() << "report" << templateName << "could not be generated";
    }
    // Queued on success and failure alike. Qt delivers queued calls from one thread to one object
    // in order, so the closing cannot overtake the showing, however quickly the report is done.
    QMetaObject::invokeMethod(
        this, [this] { closeReportProgress(); }, Qt::QueuedConnection);
    return written;
}

namespace {
// Storing and looking up a choice both use this form, so different spellings of one path compare
// equal: "/data/x/../a.pdf" becomes "/data/a.pdf". Symbolic links are not followed, and case is
// kept.
QString comparablePath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(path.trimmed())).absoluteFilePath());
}
} // namespace

void DesktopOperations::rememberChosenPath(const QString& path)
{
    // A cancelled dialog gives an empty path, which is no choice.
    if (path.trimmed().isEmpty())
        return;
    // The choosers add paths on the GUI thread while a report may be looking one up on its
    // protocol thread.
    QMutexLocker lock(&m_chosenPathsLock);
    m_chosenPaths.insert(comparablePath(path));
}

bool DesktopOperations::wasChosen(const QString& path) const
{
    const QString normalised = QDir::fromNativeSeparators(path.trimmed());
    // A relative path would be completed with the current folder and could then match a choice by
    // accident, so it is turned down first.
    if (!QDir::isAbsolutePath(normalised))
        return false;
    QMutexLocker lock(&m_chosenPathsLock);
    // Looking a path up does not use it up: one choice serves later documents written to the same
    // path too.
    return m_chosenPaths.contains(comparablePath(normalised));
}

// Decides where a document goes. "a.pdf" stays a bare name; "/data/a.pdf" is kept whole if the
// user chose exactly that path, and otherwise becomes "a.pdf". An empty result means that no file
// was named.
QString DesktopOperations::documentTarget(const QString& destination) const
{
    const QString name = receivedFileName(destination);
    // A name equal to the trimmed destination had no folder to drop, so there is nothing to look
    // up.
    if (name.isEmpty() || name == destination.trimmed())
        return name;
    if (wasChosen(destination))
        return comparablePath(destination);
    // A folder the user did not choose here could be any folder of the user's: the server's name
    // keeps only its last part.
    nwtDebug().noquote() << "document" << destination
                         << "goes to the temporary folder: its folder was not chosen by the user";
    return name;
}

int DesktopOperations::listTemplateVariables(const QString& documentFile, const QString& outputFile)
{
    // Both names lose their folders, so a choice made in a dialog has no effect here, unlike for
    // the destination of a report.
    DocumentInfo info(receivedFileName(documentFile), receivedFileName(outputFile));
    return info.check();
}

// Blocks the protocol thread during the conversion. An empty result means the document was not in
// the temporary folder; otherwise the converter's result is passed on as it is.
QString DesktopOperations::convertToPdf(const QString& document)
{
    const QString path = receivedFilePath(tempFolder(), document);
    if (path.isEmpty() || !QFileInfo(path).isFile()) {
        nwtWarning().noquote() << "no PDF: the document is not in the temporary folder:" << document;
        return QString();
    }
    const QString name = receivedFileName(document);
    QMetaObject::invokeMethod(
        this, [this, name] { showReportProgress(tr("PDF"), tr("Converting %1 to PDF ...").arg(name)); },
        Qt::QueuedConnection);
    // The converter can ask through the callback whether this thread was told to stop, so a long
    // conversion need not run to its end.
    QThread* worker = QThread::currentThread();
    const QString pdf = Nwt::OfficeConverter::toPdf(
        path, tempFolder() + QStringLiteral("/office-profile"), [worker] { return worker->isInterruptionRequested(); });
    // Runs whatever the converter returned, so a failed conversion does not leave the progress
    // window behind.
    QMetaObject::invokeMethod(
        this, [this] { closeReportProgress(); }, Qt::QueuedConnection);
    return pdf;
}

void DesktopOperations::showReportProgress(const QString& title, const QString& text)
{
    // At most one progress window is kept: a new report replaces the one before it.
    closeReportProgress();
    auto* window = new QWidget(dialogParent(), Qt::Dialog);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setObjectName(QStringLiteral("reportProgress"));
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(new QLabel(text, window));
    auto* bar = new QProgressBar(window);
    bar->setRange(0, 0); // the generator does not know its end; the bar shows it is working
    layout->addWidget(bar);
    window->setMinimumWidth(320);
    // Stored before it is visible, so it can be closed during the delay. The timer belongs to the
    // window: for a report done after 300 ms the window is deleted before the 700 ms are up, and
    // nothing is shown.
    m_reportProgress = window;
    // Short reports finish before anything flickers up.
    QTimer::singleShot(kReportProgressDelayMs, window, [window] {
        // Over the program's window, or in the middle of the screen while it has none.
        const QWidget* over = window->parentWidget();
        const QRect area = over
            ? over->frameGeometry()
            : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->geometry() : QRect());
        // The layout must settle the size first, since the position is worked out from the width
        // and height.
        window->adjustSize();
        // Without a parent or a screen the rectangle is invalid, and the window system places the
        // window.
        if (area.isValid())
            window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
        window->show();
    });
}

void DesktopOperations::closeReportProgress()
{
    if (m_reportProgress)
        m_reportProgress->close();
    // The closed window is deleted later, so it is forgotten here at once; a second call then does
    // nothing.
    m_reportProgress = nullptr;
}

// ---- sounds and dialling ----------------------------------------------------------------------

void DesktopOperations::playSound(const QString& file)
{
    // Sounds come from the "media" folder beside the program, or from the program's own folder if
    // there is none. They are not looked up in the temporary folder.
    QDir folder(QCoreApplication::applicationDirPath());
    if (folder.exists(QStringLiteral("media")))
        folder.cd(QStringLiteral("media"));
    const QString name = receivedFileName(file);
    const QString path = folder.filePath(name);
    int result = 0;
    if (!name.isEmpty() && QFileInfo(path).isFile()) {
        SoundPlayer* player = SoundPlayer::installed();
        if (player && player->play(path))
            result = 1;
        else
            nwtWarning().noquote() << "The sound cannot be played:" << path;
    } else {
        nwtDebug().noquote() << "sound file not found:" << path;
    }
    // One answer for every outcome: "1" when the player took the file, "0" when the name is empty,
    // the file is missing, no player is installed or the player refuses it.
    m_replies.sendFrontCallValue(QString::number(result));
}

void DesktopOperations::dial(const QString& number)
{
    if (number.isEmpty()) {
        // An empty number is reported to the user, while a handler that does not start is only
        // logged.
        m_notices.displayError(QStringLiteral("Phone number is empty."));
        return;
    }
    if (!Nwt::Desktop::dial(number))
        nwtWarning() << "[TAPI3LIB] Error: no telephony handler could be started";
}

void DesktopOperations::printPdf(const QString& file)
{
    // The program expects no answer; printing a PDF is not offered on the workstation.
    nwtWarning().noquote() << QStringLiteral("ui.nwt.printpdf: printing %1 is not offered by this client").arg(file);
}
