#pragma once
// Reads one envelope in a single streaming pass. Small commands become elements of a DOM that
// the envelope owns; the rows of array commands go into compact lists instead of DOM nodes,
// because a DISPLAYARRAY may carry a hundred thousand rows. Rows and long values (a file's
// Base64) are read straight from the bytes, the rest by the XML reader, with the same result.
// Nothing is dispatched until the whole envelope has been read, so a malformed envelope never
// runs half of its commands.
#include "arrayrows.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct ParsedEnvelope {
    int id = 0;
    int pid = 0;
    QDomDocument document; // owns the command elements
    QList<QDomElement> commands; // children of the first COMMANDS element, in document order
    // A ROWS element read by the reader has no children in the DOM; its attribute rowsAttribute()
    // indexes this list instead.
    std::vector<std::shared_ptr<ArrayRows>> rowBlocks;

    static QString rowsAttribute() { return QStringLiteral("#rows"); }
    // The rows of a ROWS element: from the compact list when the reader made it, else from its DOM
    // children (commands built by hand).
    std::shared_ptr<const ArrayRows> rowsOf(const QDomElement& rowsElement) const;
    // The same, taken out of the envelope: a ROWS element is dispatched once, and its rows then
    // belong to whoever took them.
    ArrayRows takeRows(const QDomElement& rowsElement);
};

class EnvelopeReader {
public:
    // Reads the envelope text. On failure returns false and sets errorText to the parser's message
    // and errorLine/errorColumn to its position.
    static bool read(
        const QByteArray& bytes, ParsedEnvelope& envelope, QString& errorText, int& errorLine, int& errorColumn);
};
