#pragma once
// The version description of a release ("nwtupdate.xml" on the servers, "nwt.xml" once fetched,
// "versions.xml" in an installation): the children of the first "WINDOWS" element, anywhere in
// the document, as key and text; a later duplicate replaces an earlier one.
// Example: <R><WINDOWS><NWT_CHECKSUM>ab12</NWT_CHECKSUM></WINDOWS></R> -> {"NWT_CHECKSUM": "ab12"}
// Stateless and thread-safe.
#include <QByteArray>
#include <QMap>
#include <QString>

class VersionDescription {
public:
    using Entries = QMap<QString, QString>;

    // Entries of a document; empty when it is no XML or has no "WINDOWS" element.
    static Entries parse(const QByteArray& xml);
    // Entries of a file; false (and no entries) when the file cannot be opened.
    static bool readFile(const QString& path, Entries* entries);
};
