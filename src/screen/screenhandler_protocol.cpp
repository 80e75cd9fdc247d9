// Start-up operations of a program: its environment, picture folders and icon document.
#include "common/fileutils.h"
#include "common/trace.h"
#include "screenhandler.h"

namespace {
QString arg(const QString& s)
{
    return s;
}
QString arg(const QDomDocument& d)
{
    return d.documentElement().tagName();
}
template <typename... A> QString args(const A&... a)
{
    return QStringList { arg(a)... }.join(QStringLiteral(", "));
}
} // namespace

void ScreenHandler::storeEnv(const QString& name, const QString& value)
{
    NWT_TRACE(args(name, value));
    // Stored from the protocol thread at once, so that the values of the same envelope are
    // already formatted with the program's DBDATE and DBMONEY. Only this program's environment:
    // another program's windows keep their own.
    m_environment->setEnv(name, value);
}

void ScreenHandler::setEnv(const QString& name, const QString& value)
{
    // storeEnv has stored the pair already, before the envelope's other commands ran.
    NWT_TRACE(args(name, value));
}

void ScreenHandler::refreshImageSearchPaths()
{
    NWT_TRACE("");
    // A program may bring picture folders of its own in its working folder.
    Nwt::setPictureSearchPaths();
}

void ScreenHandler::setIconDocument(const QDomDocument& document)
{
    NWT_TRACE(args(document));
    QMutexLocker locker(&m_iconLock);
    m_iconDocument = document;
}
