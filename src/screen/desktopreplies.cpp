#include "desktopreplies.h"

#include <QDomDocument>
#include <QDomElement>

namespace Nwt::DesktopReplies {

QString fileBrowserReply(int programId, const QString& path)
{
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("TRIGGERED"));
    root.setAttribute(QStringLiteral("ID"), QStringLiteral("RETURN"));
    root.setAttribute(QStringLiteral("ENVELOPEID"), programId);
    doc.appendChild(root);
    QDomElement svs = doc.createElement(QStringLiteral("SVS"));
    root.appendChild(svs);
    QDomElement sv = doc.createElement(QStringLiteral("SV"));
    sv.appendChild(doc.createTextNode(path));
    svs.appendChild(sv);
    return doc.toString(1);
}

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

QString twoValueReply(const QString& first, const QString& second)
{
    return QStringLiteral("<TRIGGERED ID=\"-123\"><SVS><SV>") + first + QStringLiteral("</SV><SV>") + second
            + QStringLiteral("</SV></SVS></TRIGGERED>");
}

} // namespace Nwt::DesktopReplies
