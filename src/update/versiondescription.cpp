/*
 * Turns the XML of a release into a map from key to text. readFile() only loads the bytes and
 * leaves their interpretation to parse(), so a file that opens but holds broken XML gives true
 * with an empty map; callers must test for that as well.
 */
#include "update/versiondescription.h"
#include "common/trace.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>

VersionDescription::Entries VersionDescription::parse(const QByteArray& xml)
{
    Entries entries;
    QDomDocument document;
    if (!document.setContent(xml))
        return entries;
    const QDomElement windows = document.elementsByTagName(QStringLiteral("WINDOWS")).item(0).toElement();
    // Without a WINDOWS element, item(0) converts to a null element whose first child is null too,
    // so the loop body never runs.
    for (QDomElement entry = windows.firstChildElement(); !entry.isNull(); entry = entry.nextSiblingElement()) {
        entries.insert(entry.tagName(), entry.text());
        nwtDebug().noquote() << "key: " + entry.tagName() + " - value: " + entry.text();
    }
    return entries;
}

bool VersionDescription::readFile(const QString& path, Entries* entries)
{
    entries->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *entries = parse(file.readAll());
    return true;
}
