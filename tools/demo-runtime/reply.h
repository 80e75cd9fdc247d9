#pragma once
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One TRIGGERED element as the client sent it, with the parts a program reads from it.
struct Reply
{
    QString raw;                        // the element's text, as decoded
    bool wellFormed = false;            // false when only the lenient reading found the parts
    QMap<QString, QString> attributes;  // ID, ENVELOPEID, INFIELD, ARRLINE, FILEID ...
    QStringList fieldNames;             // FN of each SV under the top-level SVS, in order
    QStringList values;                 // text of each SV under the top-level SVS, in order
    QList<QPair<int, QStringList>> rows; // SYNCROWS: subscript and values of each ROW

    QString id() const { return attributes.value(QStringLiteral("ID")); }
    int intAttribute(const QString& name) const { return attributes.value(name).toInt(); }
    // Value of the field named `fieldName`, empty when the reply does not carry it.
    QString value(const QString& fieldName) const;

    // Reads one TRIGGERED element. Asynchronous front-call replies carry values without XML
    // escaping, so text that does not parse is read leniently instead of being refused.
    static Reply parse(const QString& text);
};
