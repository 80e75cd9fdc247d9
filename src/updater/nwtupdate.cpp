/*
 * Drives a whole update run behind a small progress window. startUpdate() first tries the SFTP
 * mirror for the version description and, when that fails, the web server; the source that
 * delivered it also delivers the package and its signature. Each asynchronous step starts the next
 * from its finished handler: description, comparison, package, signature, verification, unpacking,
 * installation, restart. The steps hand over through m_descriptionPath, m_packagePath and
 * m_signaturePath. A run that stops at a handled failure or completes reports through end(), which
 * emits updateEnded().
 */
#include "updater/nwtupdate.h"

#include "common/settings.h"
#include "documents/zipunzip.h"
#include "platform/detachedprocess.h"
#include "update/packageverifier.h"
#include "update/scpconnector.h"
#include "update/updateinstaller.h"
#include "update/updatenames.h"
#include "update/updateserver.h"
#include "update/versioncheck.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A stalled server must not leave the window waiting for ever.
constexpr int kTransferTimeoutMs = 60000;
const QString kFailureStyle = QStringLiteral("QLabel { color: red; font-weight: bold; }");
} // namespace

// Builds and shows the window and sets the proxy, but transfers nothing; that begins with
// startUpdate(). The widgets must exist before probeProxy(), which writes to the status label.
NWTUpdate::NWTUpdate(const QString& user, const QString& password, const QString& server,
    const QString& applicationFolder, QWidget* parent)
    : QWidget(parent)
    , m_user(user)
    , m_password(password)
    , m_server(server)
    , m_applicationFolder(applicationFolder)
    , m_network(new QNetworkAccessManager(this))
{
    setWindowTitle(tr("NWT Update"));
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":pics/QUENDA_11_splashscreen.png")));
    layout->addWidget(picture);
    m_status = new QLabel(this);
    layout->addWidget(m_status, 1);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, 100);
    layout->addWidget(m_progress, 2);
    m_button = new QPushButton(QIcon(QStringLiteral(":pics/escape.png")), tr("&Cancel"), this);
    m_button->setIconSize(QSize(53, 37));
    m_button->setShortcut(QKeySequence(Qt::Key_Escape));
    m_button->setStyleSheet(QStringLiteral(
        "QPushButton { border-image: url(:pics/QUENDA_11_btn_dialog_rot.png); padding-right: 10; text-align: left; "
        "min-width: 88px; }QPushButton:focus { border-image: url(:pics/QUENDA_11_btn_dialog_gelb.png); outline: "
        "none;}QPushButton:hover { border-image: url(:pics/QUENDA_11_btn_dialog_rot_grau.png);}QPushButton:focus:hover "
        "{ border-image: url(:pics/QUENDA_11_btn_dialog_gelb_grau.png);}"));
    layout->addWidget(m_button, 0, Qt::AlignRight);
    connect(m_button, &QPushButton::clicked, this, &NWTUpdate::abort);

    setStatus(tr("Searching for Proxy..."));
    m_progress->setValue(0);
    m_progress->setStyleSheet(QStringLiteral("QProgressBar { font-weight: bold; text-align: center; } "));
    show();
    adjustSize();

    writeLog(QStringLiteral("[DEBUG] ###START: Initialisiere Patchlauf - %1")
                 .arg(QLocale::c().toString(QDate::currentDate(), QStringLiteral("ddd MMM d yyyy"))));
    probeProxy();
    setStatus(tr("Initialise System."));
}

NWTUpdate::~NWTUpdate()
{
    // Waits for a running transfer while this object is still whole, since the reader is its child
    // and would otherwise be destroyed later, with the other children.
    if (m_reader && m_reader->isRunning())
        m_reader->wait();
}

QString NWTUpdate::status() const
{
    return m_status->text();
}

int NWTUpdate::progress() const
{
    return m_progress->value();
}

void NWTUpdate::setStatus(const QString& text, bool failure)
{
    m_status->setText(text);
    // The empty style sheet takes the red of an earlier failure away again.
    m_status->setStyleSheet(failure ? kFailureStyle : QString());
}

// The common last step of a run. installed tells whether the new files are in place, failure only
// how the text is shown; both are true when the update succeeded but NWT did not start.
void NWTUpdate::end(bool installed, const QString& text, bool failure)
{
    setStatus(text, failure);
    m_progress->setValue(100);
    // unzipPackage() disables the button, so it has to come back here for the user to close the
    // window.
    m_button->setEnabled(true);
    if (installed)
        m_button->setText(tr("&Close"));
    // Cleared before the signal, so a receiver finds the run already ended.
    m_running = false;
    Q_EMIT updateEnded(installed);
}

QString NWTUpdate::logFilePath() const
{
    return m_applicationFolder + QStringLiteral("/logs/patchlog.log");
}

// Opens and closes the file for each line, so the log is complete up to the last step even when
// the process ends abruptly. A line that cannot be written is dropped and the update goes on.
void NWTUpdate::writeLog(const QString& text)
{
    QDir().mkpath(m_applicationFolder + QStringLiteral("/logs"));
    QFile log(logFilePath());
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(text.toUtf8() + "\r\n");
}

// Gives the folder for downloads and unpacking, beside the application folder. A parent path with
// "tmp" anywhere in it is used as it is, otherwise a "tmp" folder is created in it:
// "/opt/tmp/updater" gives "/opt/tmp", and "/opt/NWT" gives "/opt/tmp" as well.
QString NWTUpdate::workingFolder() const
{
    const QString parent = QFileInfo(m_applicationFolder).absolutePath();
    if (parent.contains(QStringLiteral("tmp"), Qt::CaseSensitive))
        return parent;
    const QString folder = parent + QStringLiteral("/tmp");
    QDir().mkpath(folder);
    return folder;
}

void NWTUpdate::probeProxy()
{
    setStatus(tr("Searching for Proxy."));
    const QList<QNetworkProxy> proxies
        = QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(UpdateServer::fileUrl(QString())));
    for (const QNetworkProxy& proxy : proxies) {
        // An entry without a host name stands for a direct connection and leaves the proxy setting
        // alone.
        if (proxy.hostName().isEmpty())
            continue;
        writeLog(QStringLiteral("[DEBUG] Using Proxy: %1").arg(proxy.hostName()));
        // Set for the whole application, so the requests of m_network use it without being told.
        QNetworkProxy::setApplicationProxy(proxy);
    }
}

// Waits for the mirror in a nested event loop, so this call returns only after the SFTP attempt.
// What follows, on either path, runs asynchronously and is reported by updateEnded().
void NWTUpdate::startUpdate()
{
    m_running = true;
    setStatus(tr("Trying to Download from local mirror."));
    ScpConnector reader(m_user, m_password, m_server, UpdateNames::versionDescriptionFile);
    // Without an explicit port the reader keeps the one from the local settings.
    if (m_sshPort > 0)
        reader.setPort(m_sshPort);
    // The window stays live while the reader works in its own thread.
    reader.readServingEvents();
    writeLog(QStringLiteral("Rueckgabewert bei nwtupdate.xml vom Server holen: %1").arg(reader.resultFlag()));
    if (reader.resultFlag() != 0) {
        // Remembered for downloadPackage(), so the package is not looked for on a mirror that has
        // just failed.
        m_remoteMode = true;
        fetchVersionFromWebServer();
        return;
    }
    m_descriptionPath = reader.localPath();
    if (compareVersions())
        downloadPackage();
}

void NWTUpdate::fetchVersionFromWebServer()
{
    writeLog(QStringLiteral("[DEBUG] Hole nwtupdate.xml vom Server"));
    setStatus(tr("Trying to Download from remote mirror."));
    QNetworkRequest request(UpdateServer::fileUrl(UpdateNames::versionDescriptionFile));
    // A timeout aborts the request, which then arrives in the finished handler as an error like
    // any other.
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { loadServerXmlFinished(reply); });
}

void NWTUpdate::loadServerXmlFinished(QNetworkReply* reply)
{
    // Deleted later, not at once, because this runs inside a signal of the reply itself.
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        writeLog(QStringLiteral("[DEBUG] XML konnte nicht vom Server geholt werden"));
        end(false, tr("Could not connect to the Update Server. Please check your Network connection."), true);
        return;
    }
    writeLog(QStringLiteral("[DEBUG] Datei erfolgreich geholt."));
    setStatus(tr("Xml file successfully loaded."));
    m_descriptionPath = workingFolder() + QStringLiteral("/nwt.xml");
    QFile file(m_descriptionPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(reply->readAll()) < 0) {
        end(false, tr("Cannot write file to disk."), true);
        return;
    }
    // Closed before the comparison, which opens the same file again by its path and must find all
    // of it on the disk.
    file.close();
    if (compareVersions())
        downloadPackage();
}

// An unreadable file gives empty entries, which the comparison turns into NoDescription; so a
// missing file ends the run there and needs no check by the caller.
VersionDescription::Entries NWTUpdate::readVersionFile(const QString& path)
{
    VersionDescription::Entries entries;
    if (!VersionDescription::readFile(path, &entries))
        writeLog(QStringLiteral("[ERROR] Cannot open file: %1").arg(path));
    return entries;
}

// Returns true only when the release is to be installed. In the other cases it has already called
// end(), so a caller just stops on false. The forced flag of the verdict plays no part here.
bool NWTUpdate::compareVersions()
{
    const VersionDescription::Entries server = readVersionFile(m_descriptionPath);
    // The installed state is read from the application folder, while the files are later copied to
    // the folder in the setting nwtInstallDir.
    const VersionDescription::Entries installed
        = readVersionFile(m_applicationFolder + QStringLiteral("/versions.xml"));
    const QString clientA4gl = Nwt::setting(Nwt::Settings::a4glVersion);
    writeLog(QStringLiteral("[DEBUG] Client A4GL Version: %1").arg(clientA4gl));
    writeLog(QStringLiteral("[DEBUG] Server A4GL Version: %1").arg(server.value(QStringLiteral("A4GL_VERSION"))));
    switch (
        VersionCheck::compare(server, installed, clientA4gl, Nwt::setting(Nwt::Settings::xmlVersion))
            .outcome) {
    case VersionCheck::Outcome::UpdateApplies:
        writeLog(QStringLiteral("[DEBUG] Lade Paket herunter."));
        setStatus(tr("Attempt to download the Package..."));
        return true;
    case VersionCheck::Outcome::NoDescription:
        end(false, tr("Cannot open file"), true);
        break;
    case VersionCheck::Outcome::UpToDate:
        writeLog(QStringLiteral("[DEBUG] Der Client ist aktuell."));
        end(false, tr("The Client is up to date."), false);
        break;
    case VersionCheck::Outcome::NoUpdateForA4gl:
        end(false, tr("No new Update found for this A4GL Version."), false);
        break;
    case VersionCheck::Outcome::NoUpdateForXml:
        end(false, tr("No new Version for this XML Version."), false);
        break;
    }
    return false;
}

// The installation is only touched once the whole package is here, verified and unpacked, so a
// broken download leaves it as it was.
void NWTUpdate::downloadPackage()
{
    if (m_remoteMode)
        downloadFromWebServer();
    else
        downloadFromMirror();
}

void NWTUpdate::downloadFromMirror()
{
    setStatus(tr("Trying to Download from local mirror."));
    writeLog(QStringLiteral("[DEBUG] Beginne download des Paketes %1 vom localen Server").arg(packageName()));
    // Created on the heap, unlike the reader in startUpdate(), because this method returns while
    // the transfer is still running.
    m_reader = new ScpConnector(m_user, m_password, m_server, packageName(), this);
    if (m_sshPort > 0)
        m_reader->setPort(m_sshPort);
    // The signal is emitted in the transfer thread; queuing it moves the update of the progress
    // bar to the window's thread, where widgets must be used.
    connect(m_reader, &ScpConnector::bytesChanged, this, &NWTUpdate::updateProgressValue, Qt::QueuedConnection);
    connect(
        m_reader, &QThread::finished, this,
        [this] {
            if (m_reader->resultFlag() != 0) {
                writeLog(QStringLiteral("[ERROR] Failed to download archive."));
                end(false, tr("Failed to download archive. Please check error logs."), true);
                return;
            }
            // The path is taken and the old reader released before the next call, which puts a new
            // reader into m_reader.
            m_packagePath = m_reader->localPath();
            m_reader->deleteLater();
            fetchSignatureFromMirror();
        },
        Qt::QueuedConnection);
    m_reader->start();
}

// Runs after the package has arrived, with a second reader. Its progress is not connected, so the
// bar stays where the package left it.
void NWTUpdate::fetchSignatureFromMirror()
{
    m_reader = new ScpConnector(m_user, m_password, m_server, PackageVerifier::signatureName(packageName()), this);
    if (m_sshPort > 0)
        m_reader->setPort(m_sshPort);
    connect(
        m_reader, &QThread::finished, this,
        [this] {
            // A missing signature shows up in the verification, with its own message.
            m_signaturePath = m_reader->localPath();
            // A failed transfer may leave a partial file, or one of the same name from an earlier
            // run; neither must be checked against this package.
            if (m_reader->resultFlag() != 0)
                QFile::remove(m_signaturePath);
            m_reader->deleteLater();
            unzipPackage();
        },
        Qt::QueuedConnection);
    m_reader->start();
}

void NWTUpdate::downloadFromWebServer()
{
    setStatus(tr("Trying to download from remote mirror"));
    writeLog(QStringLiteral("[DEBUG] Beginne download des Paketes %1 vom Web Server").arg(packageName()));
    m_packagePath = workingFolder() + QLatin1Char('/') + packageName();
    // Derived from the full package path, so the signature lies beside the package. It is set
    // before the download starts because loadBinarieFinished() uses it as the next target.
    m_signaturePath = PackageVerifier::signatureName(m_packagePath);
    // Removes the signature of an earlier run, so that it is not there if this run stops before
    // fetching its own.
    QFile::remove(m_signaturePath);
    fetchFromWebServer(UpdateServer::packageUrl(packageName()), m_packagePath, &NWTUpdate::loadBinarieFinished);
}

// Streams one URL into a file and then calls done, whatever the result, so done must check the
// reply's error. The target file is the shared member m_download, so only one such download may
// run at a time; package and signature are fetched one after the other.
void NWTUpdate::fetchFromWebServer(const QUrl& url, const QString& target, void (NWTUpdate::*done)(QNetworkReply*))
{
    delete m_download;
    m_download = new QFile(target, this);
    if (!m_download->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        end(false, tr("Cannot write file to disk."), true);
        return;
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = m_network->get(request);
    // Written as it arrives, so a large package never sits in memory.
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { m_download->write(reply->readAll()); });
    connect(reply, &QNetworkReply::downloadProgress, this, &NWTUpdate::updateDownloadProgress);
    connect(reply, &QNetworkReply::finished, this, [this, reply, done] {
        // Takes the bytes still waiting in the reply, then closes the file, so done finds it
        // completely written. done has to come last: for the package it starts the signature
        // download, which deletes m_download.
        m_download->write(reply->readAll());
        m_download->close();
        (this->*done)(reply);
    });
}

void NWTUpdate::loadBinarieFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        writeLog(QStringLiteral("[DEBUG] Datei auf Webserver nicht gefunden: %1 Error Code: %2")
                     .arg(packageName())
                     .arg(int(reply->error())));
        end(false, tr("Cannot load File from Server: %1. Error code: %2 ").arg(packageName()).arg(int(reply->error())),
            true);
        return;
    }
    // The signature is requested only after the package arrived without an error; its handler
    // leads on to unzipPackage().
    fetchFromWebServer(UpdateServer::packageUrl(PackageVerifier::signatureName(packageName())), m_signaturePath,
        &NWTUpdate::loadSignatureFinished);
}

void NWTUpdate::loadSignatureFinished(QNetworkReply* reply)
{
    reply->deleteLater();
    if (reply->error() != QNetworkReply::NoError) {
        writeLog(QStringLiteral("[ERROR] No signature on the web server: %1 Error Code: %2")
                     .arg(PackageVerifier::signatureName(packageName()))
                     .arg(int(reply->error())));
        // After an HTTP error the file may hold the server's error page instead of a signature. It
        // is removed, and the verification then decides on the package without it.
        QFile::remove(m_signaturePath);
    }
    unzipPackage();
}

void NWTUpdate::updateDownloadProgress(qint64 received, qint64 total)
{
    // The total is -1 while the server has not told the size; the bar then keeps its value. With
    // 250 of 1000 bytes it shows 25.
    if (total > 0)
        m_progress->setValue(int(double(received) * 100.0 / double(total)));
}

void NWTUpdate::updateProgressValue()
{
    // The total stays 0 until the reader has asked for the size, and for good if that fails, so
    // the check also prevents a division by zero. 1000384 of 4001536 bytes give 25.
    if (m_reader && m_reader->totalSize() > 0)
        m_progress->setValue(int(double(m_reader->bytesRead()) * 100.0 / double(m_reader->totalSize())));
}

// Verifies, unpacks and installs in one go in the window's thread. Both ways of downloading meet
// here, with m_packagePath and m_signaturePath set.
void NWTUpdate::unzipPackage()
{
    writeLog(QStringLiteral("[DEBUG] Dateien werden Entpackt."));
    setStatus(tr("Unzip files. This can take a while."));
    m_progress->setValue(1);
    // From here on the user can no longer cancel, because leaving in the middle of the copying
    // would break the installation. end() enables the button again.
    m_button->setEnabled(false);

    // Comes before the unpacking, so nothing from a refused package is written to the unpack
    // folder.
    const PackageVerifier::Result verified
        = PackageVerifier::verifyFile(m_packagePath, m_signaturePath, PackageVerifier::configuredPublicKey());
    if (!verified.ok) {
        writeLog(QStringLiteral("[ERROR] Package refused: %1").arg(verified.message));
        end(false, tr("The update package was refused: %1").arg(verified.message), true);
        return;
    }
    QString unpackFolder = workingFolder() + QStringLiteral("/NWT");
    // The unpack folder is emptied first; it must never be the installation itself.
    const QString installFolder = QDir::cleanPath(Nwt::setting(Nwt::Settings::nwtInstallDir));
    // Also catches an installation below the unpack folder. With "/opt/tmp/NWT" as unpack folder,
    // "/opt/tmp/NWT" and "/opt/tmp/NWT/bin" both switch to the other name; "/opt/tmp/NWT2" does
    // not, thanks to the added slash. Both paths are cleaned first, so a trailing slash in the
    // setting makes no difference.
    if (QDir::cleanPath(unpackFolder) == installFolder || installFolder.startsWith(QDir::cleanPath(unpackFolder) + '/'))
        unpackFolder = workingFolder() + QStringLiteral("/NWT_UNPACKED");
    // Files left from an earlier unpacking would otherwise be installed along with the new ones.
    QDir(unpackFolder).removeRecursively();
    ZipUnzip zip;
    const QFileInfo package(m_packagePath);
    if (!zip.unzipArchiv(package.absolutePath(), package.fileName(), unpackFolder, ZipUnzip::Logging::Update)) {
        writeLog(QStringLiteral("[DEBUG] Entpacken ist fehlgeschlagen."));
        end(false, tr("Unzip failed."), true);
        return;
    }
    setStatus(tr("Copy files to workdirectory."));
    m_progress->setValue(1);
    copyToInstallDir(unpackFolder);
}

void NWTUpdate::copyToInstallDir(const QString& unpackFolder)
{
    const QString installFolder = Nwt::setting(Nwt::Settings::nwtInstallDir);
    // Tested before the installer is called, so a missing or wrong setting ends the run with
    // nothing moved.
    if (installFolder.isEmpty() || !QFileInfo(installFolder).isDir()) {
        writeLog(QStringLiteral("[ERROR] No installation folder: %1").arg(installFolder));
        end(false, tr("The installation folder of NWT is not known. Please start the update from NWT."), true);
        return;
    }
    // Both functions are called during install(), in this thread, so they may use the widgets and
    // the log directly.
    UpdateInstaller installer(
        [this](const QString& line) { writeLog(line); }, [this](int percent) { m_progress->setValue(percent); });
    // Only Installed leads on to the restart. The other results end the run as not installed, each
    // with a text saying what state the installation is in.
    switch (installer.install(unpackFolder, installFolder)) {
    case UpdateInstaller::Result::Installed:
        break;
    case UpdateInstaller::Result::NotBackedUp:
        end(false, tr("No backup of the installation could be made; nothing was changed."), true);
        return;
    case UpdateInstaller::Result::Restored:
        end(false, tr("The new files could not all be written; the previous version was restored."), true);
        return;
    case UpdateInstaller::Result::RestoreFailed:
        end(false,
            tr("The update failed and the previous version could not be restored. Its backup is in %1")
                .arg(UpdateInstaller::backupFolder(installFolder)),
            true);
        return;
    }
    restartNwt(installFolder);
}

// Starts the installed program with the same user and server, so the user returns to the session's
// login data without typing them again.
void NWTUpdate::restartNwt(const QString& installFolder)
{
    const QString program = installFolder + QLatin1Char('/') + restartProgramName();
    writeLog(QStringLiteral("Starte NWT erneut: %1").arg(program));
    writeLog(QStringLiteral("[DEBUG] Starte NWT erneut mit Path: %1").arg(program));
    // The password goes through a pipe: a command line is readable by every user of the machine.
    const QStringList arguments { QStringLiteral("-user"), m_user, QStringLiteral("-server"), m_server };
    // The newline ends the password, so the started program can read it as one line.
    if (!Nwt::startDetachedWithInput(program, arguments, installFolder, m_password.toUtf8() + '\n')) {
        writeLog(QStringLiteral("[ERROR] NWT could not be started: %1").arg(program));
        // Still reported as installed, because the new files are in place and only the start
        // failed.
        end(true, tr("Update completed, but NWT could not be started: %1").arg(program), true);
        return;
    }
    end(true, tr("Update completed successfully."), false);
}

void NWTUpdate::abort()
{
    // Ends the event loop with exit code 0 but does not stop a transfer thread; the destructors
    // wait for that.
    QCoreApplication::exit(0);
}
