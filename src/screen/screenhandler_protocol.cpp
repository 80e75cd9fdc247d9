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

void ScreenHandler::stopProtocolTimer()
{
    NWT_TRACE("");
}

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

void ScreenHandler::checkForUpdate()
{
    NWT_TRACE("");
}

void ScreenHandler::showUpdateError()
{
    NWT_TRACE("");
}

void ScreenHandler::setIconDocument(const QDomDocument& document)
{
    NWT_TRACE(args(document));
}

void ScreenHandler::openLocalFile(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::openEmailWithAttach(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::openEmail(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::openEmailWithTobit(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::fileBrowser(
    const QString& function, const QString& p1, const QString& p2, const QString& p3, const QString& p4)
{
    NWT_TRACE(args(function, p1, p2, p3, p4));
}

void ScreenHandler::createPrompt(const QString& text, int charMode, int fieldAttribute, const QString& style)
{
    NWT_TRACE(args(text, charMode, fieldAttribute, style));
}

void ScreenHandler::displayError(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::displayMessage(const QString& text)
{
    NWT_TRACE(args(text));
}

void ScreenHandler::MsgBox(const QString& title, const QString& text, const QString& icon, const QString& buttons,
    const QString& defaultButton, int reply)
{
    NWT_TRACE(args(title, text, icon, buttons, defaultButton, reply));
}

void ScreenHandler::clearDisplayArrayRows(const QStringList& names)
{
    NWT_TRACE(args(names));
}

void ScreenHandler::setArrayBuffer(int row, const QStringList& values)
{
    NWT_TRACE(args(row, values));
}

void ScreenHandler::setArrayBuffer(int row, const QString& fieldName, const QStringList& values)
{
    NWT_TRACE(args(row, fieldName, values));
}

void ScreenHandler::setScreenRecordEnabled(const QString& name, bool enabled, bool input)
{
    NWT_TRACE(args(name, enabled, input));
}

void ScreenHandler::setArrLine(int line)
{
    NWT_TRACE(args(line));
}

void ScreenHandler::setScrLine(int line)
{
    NWT_TRACE(args(line));
}
