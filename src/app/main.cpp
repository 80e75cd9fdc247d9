#include "mainframe.h"

#include "appnames.h"
#include "common/fileutils.h"
#include "common/log.h"
#include "common/settings.h"
#include "common/trace.h"
#include "loginform.h"
#include "platform/crashhandler.h"
#include "platform/pipedinput.h"
#include "platform/privatefolder.h"
#include "programhostquestion.h"
#include "soundmodule.h"
#include "ssh/vssh.h"
#include "typeaheadfilter.h"
#include "webparts.h"
#include "windows/debugwindow.h"

#include <QApplication>
#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QModelIndex>
#include <QSplashScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <cstdlib>
#include <libssh/callbacks.h>
#include <libssh/libssh.h>

namespace {
// How long the running SSH sessions may take to close their programs, channels and connections
// when the client ends. A server that stopped answering must not hold the exit for longer.
constexpr int kSessionEndMs = 5000;
// The splash leaves at the latest then, even when the window system never shows the login window.
constexpr int kSplashPatienceMs = 1000;

// Closes the splash once the login window's first frame is on the screen. QSplashScreen::finish
// waits for that inside the start-up, polling in steps of 10 ms, so the event loop, and with it the
// first key the user types, came some 20 ms after the window.
class SplashCloser final : public QObject {
public:
    SplashCloser(QSplashScreen* splash, QWindow* window)
        : QObject(splash)
        , m_splash(splash)
    {
        window->installEventFilter(this);
        QTimer::singleShot(kSplashPatienceMs, m_splash, &QWidget::close);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            // Queued: the window paints its first frame while handling this event.
            QTimer::singleShot(0, m_splash, &QWidget::close);
        }
        return false;
    }

private:
    QSplashScreen* m_splash;
};
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    // Everything the server sends, and every file made for it, lives in a folder of this session
    // that no other user of the machine can write to; set before any thread starts.
    Nwt::PrivateFolder::installSessionTemporaryFolder();
    QApplication app(argc, argv);
    // The window may be hidden in the tray while programs still connect.
    app.setQuitOnLastWindowClosed(false);

    ssh_threads_set_callbacks(ssh_threads_get_noop());
    ssh_init();

    Nwt::installCrashHandler();

    Nwt::setPictureSearchPaths();
    QSplashScreen splash(QPixmap(QStringLiteral("pics:QUENDA_10_splashscreen.png")));
    splash.show();
    app.processEvents();

    QCoreApplication::setOrganizationName(QStringLiteral("QUENDA"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quenda.de"));
    QCoreApplication::setApplicationName(AppNames::applicationName);

    QTranslator qtTranslator;
    if (qtTranslator.load(QStringLiteral("qt_") + QLocale::system().name(),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTranslator);

    QFontDatabase::addApplicationFont(QStringLiteral(":/font/LiberationMono-Regular.ttf"));
    QFont font(AppNames::defaultFontFamily, AppNames::defaultFontPointSize);
    font.setFixedPitch(true);
    QApplication::setFont(font);
    QApplication::setWindowIcon(QIcon(QStringLiteral("pics:nwt.png")));

    // Event types the form windows post, and the types that travel through queued calls.
    QEvent::registerEventType(1337);
    QEvent::registerEventType(1400);
    QEvent::registerEventType(1401);
    qRegisterMetaType<QStringList>("QStringList");
    qRegisterMetaType<QModelIndex>("QModelIndex");
    qRegisterMetaType<QDomDocument>("QDomDocument");
    qRegisterMetaType<QDomElement>("QDomElement");

    // A host the workstation does not know is held until the user answers.
    ProgramHostQuestion::install();
    // The protocol's debug window is the program's own: "-D" shows it without the web engine.
    DebugWindow::registerWithClientTcp();
    // The browser field, the browser, editors, charts and dashboard and the documentation page
    // come from the web parts module, loaded when the first of them is needed.
    WebParts::installLoaders();
    // QtMultimedia comes with the first sound a program plays.
    SoundModule::installLoader();

    const int posX = Nwt::setting(Nwt::Settings::mainWindowPosX);
    const int posY = Nwt::setting(Nwt::Settings::mainWindowPosY);
    MainFrame mainFrame(app.arguments());
    mainFrame.move(Nwt::validWindowPosition(posX, posY));
    // Restarted by the updater: the password follows the user on the input, never on the command line.
    if (!mainFrame.options().loginUser().isEmpty())
        mainFrame.loginForm()->fillLogin(QString(), Nwt::readPipedInputLine(), QString());

    if (mainFrame.listenToPort(1350)) {
        mainFrame.applySystemProxy();
        mainFrame.show();
        mainFrame.adjustSize();
        mainFrame.activateWindow();
        mainFrame.raise();
        new SplashCloser(&splash, mainFrame.windowHandle());
    } else {
        splash.close();
    }

    app.installEventFilter(mainFrame.typeAheadFilter());
    Nwt::installMessageHandler();
    const int code = app.exec();
    // However the event loop ended, the SSH sessions end before the library they run in.
    if (!VSSH::endAllSessions(kSessionEndMs)) {
        // Their threads are stuck in the library: neither it nor the objects they use may be torn
        // down under them. Settings and logs are already written.
        nwtWarning() << "Leaving without waiting for the SSH sessions";
        std::_Exit(code);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ssh_finalize();
    return code;
}
