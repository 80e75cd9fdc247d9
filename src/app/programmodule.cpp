#include "programmodule.h"

#include "common/trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QSet>

namespace {

QSet<QString>& loadedModules()
{
    static QSet<QString> loaded;
    return loaded;
}

// QLibrary adds the platform's suffix.
QString modulePath(const QString& baseName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(baseName);
}

} // namespace

bool Nwt::isProgramModuleLoaded(const QString& baseName)
{
    return loadedModules().contains(baseName);
}

bool Nwt::loadProgramModule(const QString& baseName, const char* entry, const QString& what)
{
    if (isProgramModuleLoaded(baseName))
        return true;
    QElapsedTimer timer;
    timer.start();
    QLibrary module(modulePath(baseName));
    module.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!module.load()) {
        nwtWarning().noquote() << what << "cannot be loaded:" << module.errorString();
        return false;
    }
    using Entry = void (*)();
    const auto call = reinterpret_cast<Entry>(module.resolve(entry));
    if (!call) {
        nwtWarning().noquote() << what << "cannot be loaded:" << module.errorString();
        module.unload();
        return false;
    }
    call();
    loadedModules().insert(baseName);
    nwtDebug().noquote() << "Loaded" << module.fileName() << "in" << timer.elapsed() << "ms";
    return true;
}
