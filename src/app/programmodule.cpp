#include "programmodule.h"

#include "common/trace.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLibrary>
#include <QSet>

QString Nwt::programModulePath(const QString& baseName)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(baseName);
}

bool Nwt::loadProgramModule(const QString& baseName, const char* entry, const QString& what)
{
    static QSet<QString> loaded;
    if (loaded.contains(baseName))
        return true;
    QElapsedTimer timer;
    timer.start();
    QLibrary module(programModulePath(baseName));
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
    loaded.insert(baseName);
    nwtDebug().noquote() << "Loaded" << module.fileName() << "in" << timer.elapsed() << "ms";
    return true;
}
