/*
 * Turns the text of a client reply into attributes, field names, values and array rows. parse()
 * first reads it as XML and accepts the result only if the root is TRIGGERED. Otherwise it starts
 * over with regular expressions, which also cope with values holding unescaped markup characters.
 * In both readings names and values grow in step, and value() relies on that to find a field by
 * its position.
 */
#include "reply.h"

#include "common/trace.h"

#include <QDomDocument>
#include <QRegularExpression>

QString Reply::value(const QString& fieldName) const
{
    // A repeated field name yields its first value. An unknown name gives a null string, so
    // compare with fieldNames to tell it from an empty value.
    const qsizetype i = fieldNames.indexOf(fieldName);
    return i < 0 || i >= values.size() ? QString() : values.at(i);
}

static QString decodeEntities(QString text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x?)([0-9A-Fa-f]+);"));
    QString out;
    qsizetype last = 0;
    auto it = reference.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, m.captured(1).isEmpty() ? 10 : 16);
        // "&#x41;" and "&#65;" both become "A". "&#4F;" has no x, fails as a decimal number and
        // stays as written.
        out += ok ? QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1) : m.captured(0);
        last = m.capturedEnd();
    }
    out += text.mid(last);
    out.replace(QLatin1String("&lt;"), QLatin1String("<"));
    out.replace(QLatin1String("&gt;"), QLatin1String(">"));
    out.replace(QLatin1String("&quot;"), QLatin1String("\""));
    out.replace(QLatin1String("&apos;"), QLatin1String("'"));
    // The ampersand has to be last: "&amp;lt;" must end as the text "&lt;", and replacing it
    // earlier would turn it into "<".
    out.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

// An SV without FN adds an empty name, which keeps both lists the same length. Array rows pass
// null for names, as their values go by position.
static void readSvs(const QDomElement& svs, QStringList* names, QStringList* values)
{
    for (QDomElement sv = svs.firstChildElement(QStringLiteral("SV")); !sv.isNull();
         sv = sv.nextSiblingElement(QStringLiteral("SV"))) {
        if (names)
            names->append(sv.attribute(QStringLiteral("FN")));
        values->append(sv.text());
    }
}

Reply Reply::parse(const QString& text)
{
    NWT_TRACE("QString text");
    Reply reply;
    reply.raw = text;
    QDomDocument doc;
    if (doc.setContent(text)) {
        const QDomElement root = doc.documentElement();
        reply.wellFormed = root.tagName() == QLatin1String("TRIGGERED");
        const QDomNamedNodeMap attrs = root.attributes();
        for (int i = 0; i < attrs.count(); ++i) {
            const QDomAttr a = attrs.item(i).toAttr();
            reply.attributes.insert(a.name(), a.value());
        }
        readSvs(root.firstChildElement(QStringLiteral("SVS")), &reply.fieldNames, &reply.values);
        const QDomElement syncRows = root.firstChildElement(QStringLiteral("SYNCROWS"));
        for (QDomElement row = syncRows.firstChildElement(QStringLiteral("ROW")); !row.isNull();
             row = row.nextSiblingElement(QStringLiteral("ROW"))) {
            QStringList values;
            readSvs(row.firstChildElement(QStringLiteral("SVS")), nullptr, &values);
            reply.rows.append({row.attribute(QStringLiteral("SUBSCRIPT")).toInt(), values});
        }
        if (reply.wellFormed)
            return reply;
        // The text was valid XML with another root element. What was collected is dropped, or the
        // lenient pass would append to it and list values twice.
        reply.attributes.clear();
        reply.fieldNames.clear();
        reply.values.clear();
        reply.rows.clear();
    }

    // Lenient reading: attributes of the start tag, then every SV in order.
    static const QRegularExpression startTag(QStringLiteral("<TRIGGERED\\b([^>]*)>"));
    // Group 3 holds a double-quoted value and group 4 a single-quoted one. One of them is empty,
    // so joining them gives the value.
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z_][\\w.-]*)\\s*=\\s*(\"([^\"]*)\"|'([^']*)')"));
    // The word boundary keeps SVS from matching as SV. A value ends at the first closing SV tag,
    // so "a < b & c" is read whole, and the dot option lets it span lines. A self-closed SV gives
    // an empty value.
    static const QRegularExpression sv(QStringLiteral("<SV\\b([^>]*?)(/>|>(.*?)</SV>)"),
                                       QRegularExpression::DotMatchesEverythingOption);
    const auto tag = startTag.match(text);
    if (tag.hasMatch()) {
        auto it = attribute.globalMatch(tag.captured(1));
        while (it.hasNext()) {
            const auto m = it.next();
            reply.attributes.insert(m.captured(1), decodeEntities(m.captured(3) + m.captured(4)));
        }
    }
    auto it = sv.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        const auto fn = attribute.match(m.captured(1));
        reply.fieldNames.append(fn.hasMatch() && fn.captured(1) == QLatin1String("FN")
                                        ? fn.captured(3) + fn.captured(4) : QString());
        // Unescaped values are taken as they stand; only character references are resolved.
        reply.values.append(m.captured(3).replace(QLatin1String("&#x0A;"), QLatin1String("\n")));
    }
    return reply;
}
