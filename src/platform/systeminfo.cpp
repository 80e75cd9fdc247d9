#include "platform/systeminfo.h"

#include <QSysInfo>

namespace Nwt {

QString systemVersion()
{
    return QSysInfo::productVersion();
}

bool updatesNeedNewerWindows()
{
    return updatesNeedNewerWindows(QOperatingSystemVersion::current());
}

bool updatesNeedNewerWindows(const QOperatingSystemVersion& system)
{
    if (system.type() != QOperatingSystemVersion::Windows)
        return false;
    // 95, 2000 and XP are 4.x and 5.x, Vista is 6.0; 7 is 6.1.
    return system.majorVersion() < 6 || (system.majorVersion() == 6 && system.minorVersion() == 0);
}

QString workstationUserName()
{
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    return qEnvironmentVariable("USER");
#endif
}

} // namespace Nwt
