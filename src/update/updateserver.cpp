/*
 * Builds addresses from the configured server, or the default when the setting is blank, plus a
 * fixed folder and a file name. Both URL methods go through join(), which asks address() for the
 * server on each call.
 */
#include "update/updateserver.h"

#include "common/settings.h"

namespace {
const QString kUpdateFolder = QStringLiteral("/wp-content/uploads/downloads/autoupdate/");

QUrl join(const QString& path)
{
    QString base = UpdateServer::address();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return QUrl(base + path);
}
} // namespace

QString UpdateServer::defaultAddress()
{
    return QStringLiteral("https://www.quenda.de");
}

QString UpdateServer::address()
{
    const QString value = Nwt::setting(Nwt::Settings::updateServer).trimmed();
    return value.isEmpty() ? defaultAddress() : value;
}

QUrl UpdateServer::fileUrl(const QString& fileName)
{
    return join(kUpdateFolder + fileName);
}

QUrl UpdateServer::packageUrl(const QString& fileName)
{
    return join(kUpdateFolder + QStringLiteral("binaries/") + fileName);
}
