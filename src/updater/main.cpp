// The `update` program: replaces the NWT installation with the newest release and starts NWT again.
#include "updater/nwtupdate.h"
#include "updater/updaterarguments.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Qt derives default settings locations from names like these, so they are set before the
    // window is built; its constructor already asks for the update server's address.
    QCoreApplication::setOrganizationName(QStringLiteral("QUENDA"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("quenda.de"));
    QCoreApplication::setApplicationName(QStringLiteral("NWT - Quenda Desktop Client"));

    const UpdaterArguments arguments = UpdaterArguments::fromCommandLine(app.arguments(), stdin);
    NWTUpdate window(arguments.user, arguments.password, arguments.server, QCoreApplication::applicationDirPath());
    // User and server are logged, the password is left out.
    window.writeLog(
        QStringLiteral("[DEBUG] user: ") + arguments.user + QStringLiteral(" - server: ") + arguments.server);
    // The mirror attempt takes place inside this call. A web server download begun here needs the
    // event loop of exec() to move on.
    window.startUpdate();
    return app.exec();
}
