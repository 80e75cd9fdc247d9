/*
 * Builds reply texts and save results from their arguments alone.
 */
#include "desktopreplies.h"

namespace Nwt::DesktopReplies {

// The path is filled in last, so a "%1" inside a file name stays literal.
QString fileBrowserReply(int programId, const QString& path)
{
    // Written out rather than serialised from a DOM, whose attribute order changes from run to run.
    return QStringLiteral("<TRIGGERED ID=\"RETURN\" ENVELOPEID=\"%1\">\n <SVS>\n  <SV>%2</SV>\n </SVS>\n</TRIGGERED>\n")
        .arg(programId)
        .arg(path.toHtmlEscaped());
}

// The first failed step decides: with no source and no target the code is 404, not 2.
SaveOutcome saveOutcome(bool sourceExists, bool targetChosen, bool copied)
{
    if (!sourceExists)
        return { 404, QStringLiteral("File not found on the Client.") };
    if (!targetChosen)
        return { 2, QStringLiteral("Save was aborted.") };
    if (!copied)
        return { 500, QStringLiteral("File could not be saved on the Client.") };
    return { 0, QString() };
}

// Both values go in unescaped, so callers must pass text that is valid inside XML.
QString twoValueReply(const QString& first, const QString& second)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>") + first + QStringLiteral("</SV><SV>") + second
        + QStringLiteral("</SV></SVS></TRIGGERED>");
}

} // namespace Nwt::DesktopReplies
