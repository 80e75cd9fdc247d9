// Screen operations the command dispatcher calls. Each one traces and waits for the screen work
// that fills it in.
#include "common/trace.h"
#include "format/clientenvironment.h"
#include "screenhandler.h"

namespace {
QString arg(const QString& s)
{
    return s;
}
QString arg(int i)
{
    return QString::number(i);
}
QString arg(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
QString arg(const QStringList& l)
{
    return QLatin1Char('[') + l.join(QLatin1Char(',')) + QLatin1Char(']');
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
    // already formatted with the program's DBDATE and DBMONEY.
    Nwt::ClientEnvironment::global().setEnv(name, value);
}

void ScreenHandler::setEnv(const QString& name, const QString& value)
{
    // storeEnv has stored the pair already, before the envelope's other commands ran.
    NWT_TRACE(args(name, value));
}

void ScreenHandler::refreshImageSearchPaths()
{
    NWT_TRACE("");
}

void ScreenHandler::relinkRunChain()
{
    NWT_TRACE("");
}

void ScreenHandler::setIconDocument(const QDomDocument& document)
{
    NWT_TRACE(args(document));
}
